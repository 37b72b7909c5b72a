// A slow first visit: the page's own loading screen (the app's name and how much of the code has come) and
// no window before the app draws it; the files come compressed; then the start-up's line along the top
// until the main button can be pressed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { env, useServerAndBrowser, skipUntil, waitReady, READY } from './lib/app.mjs';
import { phoneContext } from './lib/browser.mjs';

useServerAndBrowser();

test('the loading screen until the app runs, compressed files, then the start-up line until the button', async () => {
    const context = await phoneContext(env.browser);
    await context.clock.install();
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    const codings = new Map();
    page.on('response', (r) => codings.set(new URL(r.url()).pathname.split('/').pop(), r.headers()['content-encoding'] ?? ''));
    // The code arrives only when the test lets it.
    let release;
    const held = new Promise((r) => (release = r));
    await page.route(/\.wasm$/, async (route) => { await held; await route.continue(); });
    await page.goto(env.server.base + 'app/', { waitUntil: 'domcontentloaded' });

    await page.waitForSelector('#boot-progress');
    assert.equal(await page.locator('#boot').isVisible(), true);
    assert.equal(await page.locator('#boot-name').textContent(), 'Tolvane');
    assert.equal(await page.getByRole('progressbar', { name: 'Tolvane' }).count(), 1);
    // Nothing of the windows shows before the app: no empty frame, no blank button.
    assert.equal(await page.locator('#app').isVisible(), false);
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('[data-path]')]
        .filter((n) => n.getClientRects().length > 0).map((n) => n.dataset.path)), []);

    release();
    await page.waitForSelector('#boot', { state: 'hidden' });
    assert.equal(await page.locator('#boot-progress').evaluate((p) => p.value), 1);
    // What the page and the code came in: brotli, which Chromium asks for first.
    for (const pattern of [/^$/, /^tolvane\.[0-9a-f]{10}\.wasm$/, /^tolvane\.[0-9a-f]{10}\.js$/, /^shell\.[0-9a-f]{10}\.js$/,
                           /^style\.[0-9a-f]{10}\.css$/]) {
        const name = [...codings.keys()].find((n) => pattern.test(n));
        assert.ok(name !== undefined, `${pattern}: ${[...codings.keys()].join(' ')}`);
        assert.equal(codings.get(name), 'br', name);
    }

    // The start-up: the line fills, named by what the app waits for, and goes once the button can be pressed.
    const line = page.locator('#startup');
    await line.waitFor();
    // Named as the status line reads: the app's own text, or that it connects where the app says nothing.
    const name = await line.getAttribute('aria-label');
    assert.ok(name.length > 0);
    assert.equal(await page.locator('[data-path="Main/MessageText"]').textContent(), name);
    const first = await line.evaluate((p) => p.value);
    await skipUntil(page, '[data-path="Main/MessageText"]:not([hidden])');
    await page.clock.fastForward(2000);
    await page.waitForTimeout(50);
    if (await line.isVisible()) assert.ok(await line.evaluate((p) => p.value) >= first);
    await skipUntil(page, READY);
    await waitReady(page);
    await line.waitFor({ state: 'hidden' });
    assert.deepEqual(errors, []);
    await context.close();
});
