// The launcher and the server helper every browser test stands on: a phone-shaped page of the real server,
// with touch and a position at Paris, and no position when it is not granted.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, phoneContext, PARIS } from './lib/browser.mjs';
import { startServer } from './lib/server.mjs';

let browser, server;
before(async () => {
    server = await startServer();
    browser = await launchBrowser();
});
after(async () => {
    await browser?.close();
    await server?.stop();
});

const position = () =>
    new Promise((resolve) =>
        navigator.geolocation.getCurrentPosition(
            (p) => resolve({ latitude: p.coords.latitude, longitude: p.coords.longitude }),
            (e) => resolve({ error: e.code }),
            { timeout: 5000 }));

test('a phone page of the server sees the phone and its position', async () => {
    const context = await phoneContext(browser);
    const page = await context.newPage();
    const reply = await page.goto(server.base + 'paypal/index_donation.php?lang=en');
    assert.equal(reply.status(), 200);
    const seen = await page.evaluate(() => ({
        width: innerWidth,
        touch: matchMedia('(pointer: coarse)').matches && navigator.maxTouchPoints > 0,
        secure: isSecureContext,
    }));
    assert.deepEqual(seen, { width: 412, touch: true, secure: true });
    assert.deepEqual(await page.evaluate(position), { latitude: PARIS.latitude, longitude: PARIS.longitude });
    await context.close();
});

test('a position not granted is refused', async () => {
    const context = await phoneContext(browser, { grantLocation: false });
    const page = await context.newPage();
    await page.goto(server.base + 'paypal/index_donation.php?lang=en');
    assert.deepEqual(await page.evaluate(position), { error: 1 });  // PERMISSION_DENIED
    await context.close();
});
