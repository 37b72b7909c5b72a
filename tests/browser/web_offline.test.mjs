// The installable web app: it starts with no network from what its service worker kept, while the app's
// own requests still go to the network (and so fail offline); a request in flight shows "Sending…".
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useServerAndBrowser, open, at, waitText, text, builtInText } from './lib/app.mjs';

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

test('offline, the app starts from its kept files and its requests fail instead of coming from a cache', async () => {
    const { context, page, errors } = await open();
    await page.evaluate(() => navigator.serviceWorker.ready);
    await context.setOffline(true);
    await page.reload();
    // The page, the code and the pictures came from the worker: the app runs, asks its server, cannot
    // reach it, and says so (in its built-in English: the language file cannot come either).
    await waitText(page, 'Popup/MessagePopup', builtInText('CP_ErrorNetwork_Close'));
    assert.equal(await page.evaluate(() => typeof Module._tolvane_frame), 'function');
    const requests = await page.evaluate(() => performance.getEntriesByType('resource')
        .filter((e) => e.name.includes('test_connexion.php')).length);
    assert.ok(requests >= 1);
    await context.setOffline(false);
    assert.deepEqual(errors, []);
    await context.close();
});
