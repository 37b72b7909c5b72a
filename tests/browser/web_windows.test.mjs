// The web app's other windows: the contact form, the donation page, sharing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { env, useServerAndBrowser, open, at, waitText, text } from './lib/app.mjs';

useServerAndBrowser();

test('the contact form: a bad address refused, a good message stored on the server', async () => {
    const { context, page, errors } = await open();
    await at(page, 'Main/OpenInfo').click();
    await at(page, 'Info/OpenContact').click();
    // The address that makes a backtracking matcher run for seconds is refused as any bad address is.
    await at(page, 'Contact/InputEmailLimit').fill('a.'.repeat(38) + 'a!');
    await at(page, 'Contact/InputSubjectLimit').fill('Hello');
    await at(page, 'Contact/InputMessageLimit').fill('Bonjour à tous');
    await waitText(page, 'Contact/TotalMessageSize', /^14\//);
    await at(page, 'Contact/SendMessage').click();
    await waitText(page, 'Popup/MessagePopup', text('CP_Contact_Email_Error'));
    await at(page, 'Popup/ButtonOk').click();
    assert.doesNotMatch(env.server.admin('contacts'), /Bonjour/);

    await at(page, 'Contact/InputEmailLimit').fill('jean.dupont@mail.fr');
    await at(page, 'Contact/SendMessage').click();
    await page.waitForSelector(`#toasts p:text-is("${text('CP_Contact_Email_Sent')}")`);
    await page.waitForSelector('[data-path="Contact"][hidden]', { state: 'attached' });
    const stored = env.server.admin('contacts');
    assert.match(stored, /jean\.dupont@mail\.fr/);
    assert.match(stored, /Bonjour à tous/);
    assert.deepEqual(errors, []);
    await context.close();
});

test('the donation page opens in a frame over the app and closes with its window', async () => {
    const { context, page, errors } = await open();
    await at(page, 'Main/OpenInfo').click();
    await at(page, 'Info/OpenDonateWindow').click();
    await at(page, 'Donate/DonateAmount').fill('5');
    // Until the page has loaded, a spinner and "Loading…" stand in its place.
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await page.route('**/index_donation.php*', async (route) => { await held; await route.continue(); });
    await at(page, 'Donate/ConnectPaypal').click();
    const frame = page.locator('#frames iframe');
    await frame.waitFor({ state: 'visible' });
    await page.waitForSelector('#loading:not([hidden]) .spinner');
    assert.equal(await page.textContent('#loading'), text('CP_Loading'));
    release();
    await page.waitForSelector('#loading', { state: 'hidden' });
    // Tab goes from the window's cancel button to the page in the frame and back, no further.
    assert.equal(await page.evaluate(() => document.activeElement?.dataset.path), 'DonateWeb/ButtonCancel');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.tagName), 'IFRAME');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await page.evaluate(() => document.activeElement?.dataset.path), 'DonateWeb/ButtonCancel');
    assert.match(await frame.getAttribute('src'), /paypal\/index_donation\.php\?.*5/);
    // The server's page itself is shown (its policy lets only the app's own pages frame it).
    await page.frameLocator('#frames iframe').locator('body', { hasText: text('CP_Paypal_Donate_Web_Title') }).waitFor();
    await at(page, 'DonateWeb/ButtonCancel').click();
    await page.waitForFunction(() => document.querySelectorAll('#frames iframe').length === 0);
    assert.deepEqual(errors, []);
    await context.close();
});

test('each window takes the focus on its first control and keeps Tab inside', async () => {
    const { context, page, errors } = await open();
    const focused = () => page.evaluate(() => document.activeElement?.dataset.path);
    assert.equal(await focused(), 'Main/OpenInfo');
    await at(page, 'Main/OpenInfo').click();
    await page.waitForFunction(() => document.activeElement?.dataset.path === 'Info/OpenCalendar');
    assert.ok(await page.evaluate(() => document.querySelector('[data-path="Main"]').inert));
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(), 'Info/CloseWindow');
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'Info/OpenCalendar');
    for (let i = 0; i < 9; ++i) {
        await page.keyboard.press('Tab');
        assert.match(await focused(), /^Info\//);
    }
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.activeElement?.dataset.path === 'Main/OpenInfo');
    assert.deepEqual(errors, []);
    await context.close();
});

test('share without the Web Share interface copies to the clipboard and says so', async () => {
    const { context, page, errors } = await open({ permissions: ['geolocation', 'clipboard-read', 'clipboard-write'] });
    await page.evaluate(() => { delete Navigator.prototype.share; });
    await at(page, 'Main/ClickShare').click();
    await page.waitForSelector(`#toasts p:text-is("${text('CP_Share_Copied')}")`);
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    assert.match(copied, /\S+\n\S+/);
    assert.deepEqual(errors, []);
    await context.close();
});
