// The web app's language and permissions: right to left for Arabic, a refused position.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useServerAndBrowser, open, at, waitText, shot, builtInText } from './lib/app.mjs';

useServerAndBrowser();

test('Arabic is laid out right to left', async () => {
    const { context, page, errors } = await open({ locale: 'ar-EG' });
    assert.equal(await page.evaluate(() => document.documentElement.dir), 'rtl');
    const info = await at(page, 'Main/OpenInfo').boundingBox();
    assert.ok(info.x > 412 / 2, 'the first button of the top row sits on the right');
    await shot(page, 'arabic');
    // In a right-to-left calendar the next day is on the left.
    await at(page, 'Main/OpenInfo').click();
    await at(page, 'Info/OpenCalendar').click();
    const cells = page.locator('[data-day]:not(.empty)');
    await cells.first().waitFor();
    const index = (path) => Number(/\[(\d+)\]/.exec(path)[1]);
    const first = index(await cells.first().getAttribute('data-path'));
    await cells.first().focus();
    await page.keyboard.press('ArrowLeft');
    assert.equal(index(await page.evaluate(() => document.activeElement.dataset.path)), first + 1);
    assert.deepEqual(errors, []);
    await context.close();
});

test('location refused gives the permission message (before any language file), then the closing screen', async () => {
    const { context, page, errors } = await open({ grantLocation: false }, false);
    await waitText(page, 'Popup/MessagePopup', builtInText('CP_Permission_Location'));
    await page.waitForSelector('#closed:not([hidden])', { timeout: 15000 });
    assert.equal(await page.textContent('#closed'), builtInText('CP_App_Closed'));
    assert.deepEqual(errors, []);
    await context.close();
});
