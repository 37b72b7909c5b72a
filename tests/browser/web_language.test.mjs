// The web app's language and permissions: the page's language and direction, right to left for Arabic,
// month names where the browser has none, a refused position.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { env, useServerAndBrowser, open, at, waitText, shot, textIn, skipUntil, READY } from './lib/app.mjs';

useServerAndBrowser();

test('Arabic is laid out right to left', async () => {
    const { context, page, errors } = await open({ locale: 'ar-EG' });
    assert.equal(await page.evaluate(() => document.documentElement.dir), 'rtl');
    const info = await at(page, 'Main/OpenInfo').boundingBox();
    assert.ok(info.x > 412 / 2, 'the first button of the top row sits on the right');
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

test('the page takes the phone language: lang and dir, and month names where the browser has none', async () => {
    const phones = [
        { locale: 'ar-EG', language: 'Arabic', lang: 'ar', dir: 'rtl' },
        { locale: 'my-MM', language: 'Burmese', lang: 'my', dir: 'ltr' },
        { locale: 'hi-IN', language: 'Hindi', lang: 'hi', dir: 'ltr' },
    ];
    await Promise.all(phones.map(async (p) => {
        const { context, page, errors } = await open({ locale: p.locale, quick: true });
        const html = await page.evaluate(() => [document.documentElement.lang, document.documentElement.dir]);
        assert.deepEqual(html, [p.lang, p.dir], p.language);
        await at(page, 'Main/OpenInfo').click();
        await at(page, 'Info/OpenCalendar').click();
        await page.locator('[data-day]:not(.empty)').first().waitFor();
        const header = await at(page, 'Calendar/HeaderLabel').textContent();
        const [month, year] = await page.evaluate(() => [new Date().getMonth(), new Date().getFullYear()]);
        assert.doesNotMatch(header, /\bM\d\d\b/, `${p.language}: ${header}`);
        assert.ok(header.endsWith(` ${year}`), `${p.language}: ${header}`);
        // Chromium has no Burmese month names: they come from the language file.
        if (p.language === 'Burmese')
            assert.equal(header, `${textIn('Burmese', 'CP_Months').split(',')[month]} ${year}`);
        assert.deepEqual(errors, []);
        await context.close();
    }));
});

// The refusal is said in the phone's language, the closing screen says how to allow the position in this
// browser, and "Try again" starts the app afresh: once allowed, it runs.
test('location refused: why and how to allow it in the phone language, then Try again', async () => {
    const { context, page, errors } = await open({ grantLocation: false, locale: 'ar-EG', quick: true }, false);
    const refused = textIn('Arabic', 'CP_Permission_Location');
    await waitText(page, 'Popup/MessagePopup', refused);
    await skipUntil(page, '#closed:not([hidden])');
    assert.equal(await page.textContent('#closed-why'), refused);
    assert.equal(await page.textContent('#closed-help'), textIn('Arabic', 'CP_Location_Allow'));
    assert.equal(await page.textContent('#closed-text'), textIn('Arabic', 'CP_App_Closed'));
    const retry = page.locator('#closed-retry');
    assert.equal(await retry.textContent(), textIn('Arabic', 'CP_Try_Again'));
    assert.equal(await page.evaluate(() => document.activeElement.id), 'closed-retry');
    await shot(page, 'location-refused');

    await context.grantPermissions(['geolocation'], { origin: env.server.origin });
    await retry.click();
    await page.waitForSelector('#closed', { state: 'hidden' });
    await skipUntil(page, READY);
    await page.waitForSelector(READY);
    assert.deepEqual(errors, []);
    await context.close();
});
