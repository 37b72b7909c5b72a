// The installable web app: it starts with no network from what its service worker kept, while the app's
// own requests still go to the network (and so fail offline, and say so); a request in flight shows
// "Sending…".
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { env, useServerAndBrowser, open, at, waitText, shot, text, textIn, skipUntil, READY } from './lib/app.mjs';

useServerAndBrowser();

test('a request in flight shows the sending state', async () => {
    const { context, page, errors } = await open();
    await page.route(/manif_(add|confirm)\.php/, async (route) => {
        await new Promise((r) => setTimeout(r, 1500));
        await route.continue();
    });
    await at(page, 'Main/ButonManifest').click();
    await page.waitForSelector('#sending:not([hidden])');
    assert.equal(await page.textContent('#sending'), text('CP_Sending'));
    await page.waitForSelector('#sending', { state: 'hidden' });
    assert.deepEqual(errors, []);
    await context.close();
});

// After a participation, offline: the app starts from its kept files, its requests go to the network and
// fail, and it says so in the phone's language (the language file it last had), repeating what it last
// showed; "Try again", back online, starts it afresh with those counts on screen at once.
test('offline after a participation: why, in the phone language, with the counts; Try again starts afresh', async () => {
    const ru = (key) => textIn('Russian', key);
    const { context, page, errors } = await open({ locale: 'ru-RU', quick: true });
    await at(page, 'Main/ButonManifest').click();
    await waitText(page, 'Main/MessagePaysDate', /^France\n\d+\nParis\n/);  // other tests count too
    const counts = await at(page, 'Main/MessagePaysDate').textContent();
    const status = `Paris (France)\n${env.server.today}\n${ru('CP_Validation')}`;
    await waitText(page, 'Main/MessageText', status);
    // The state file's toast and the refresh popup's minutes are the phone's language too.
    await page.waitForFunction((t) => document.querySelector('#toasts p')?.textContent === t, ru('CP_File_Saved'));
    await at(page, 'Main/ButonRefresh').click();
    await waitText(page, 'Popup/MessagePopup', `${ru('CP_Next_Update')}\n\n2${ru('CP_Minutes')}`);
    await page.keyboard.press('Escape');

    await page.evaluate(() => navigator.serviceWorker.ready);
    await context.setOffline(true);
    await page.reload();
    const why = `${ru('CP_ErrorNetwork_Close')}\n\n${status}\n\n${counts}`;
    await waitText(page, 'Popup/MessagePopup', why);
    assert.equal(await page.evaluate(() => typeof Module._tolvane_frame), 'function');
    await skipUntil(page, '#closed:not([hidden])');
    assert.equal(await page.textContent('#closed-why'), why);
    assert.equal(await page.textContent('#closed-help'), '');
    assert.equal(await page.textContent('#closed-retry'), ru('CP_Try_Again'));
    await shot(page, 'offline-closed');

    await context.setOffline(false);
    await page.click('#closed-retry');
    await skipUntil(page, READY);
    await waitText(page, 'Main/MessagePaysDate', counts);
    assert.deepEqual(errors, []);
    await context.close();
});

test('offline at the press, the message names the network', async () => {
    const { context, page, errors } = await open({ locale: 'hi-IN', quick: true });
    await context.setOffline(true);
    await at(page, 'Main/ButonManifest').click();
    await waitText(page, 'Popup/MessagePopup', textIn('Hindi', 'CP_ErrorNoNetwork'));
    assert.deepEqual(errors, []);
    await context.close();
});
