// Every window of the web app on four phones (320 x 568, 360 x 640, 412 x 915, and 640 x 360 on its side)
// in six languages of other scripts and directions: the layout rules of lib/layout.mjs at every size, and
// axe's accessibility rules on every window. The languages walk at once, each on its own page; the page's
// clock skips the app's own waits.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { useServerAndBrowser, open, at, waitText, shot, text } from './lib/app.mjs';
import { checkSizes } from './lib/layout.mjs';
import { axeViolations } from './lib/axe.mjs';

useServerAndBrowser();

const LANGUAGES = { English: 'en-GB', Arabic: 'ar-EG', Hindi: 'hi-IN', Burmese: 'my-MM', Chinese: 'zh-CN', Russian: 'ru-RU' };
// axe takes longer than the layout rules: it reads every window in one language of each direction, the
// main window in all (the page's language and direction are what changes for it).
const AXE_EVERYWHERE = ['English', 'Arabic'];
// A failing size leaves its screenshot here, named in the failure.
const failures = join(tmpdir(), 'tolvane-web-layout');

// The README's screenshots: every window in English, and the main window and the calendar in the other
// languages, at 360 x 640.
const kept = (language, window) => language === 'English' ? window : ['main', 'calendar'].includes(window) ? `${language.toLowerCase()}-${window}` : null;

async function walk(language) {
    const { context, page, errors } = await open({
        locale: LANGUAGES[language], quick: true, permissions: ['geolocation', 'clipboard-read', 'clipboard-write'] });
    const problems = [];
    const started = Date.now();
    const check = async (window) => {
        if (process.env.TOLVANE_LAYOUT_TIMES) console.log(language, window, Date.now() - started);
        const snap = async (p, size, found) => {
            if (size === '360x640' && kept(language, window)) await shot(p, kept(language, window));
            if (found.length) {
                mkdirSync(failures, { recursive: true });
                const path = join(failures, `${language}-${window}-${size}.png`);
                await p.screenshot({ path });
                found.push(`(see ${path})`);
            }
        };
        problems.push(...(await checkSizes(page, snap)).map((p) => `${language} ${window} ${p}`));
        await page.setViewportSize({ width: 360, height: 640 });
        if (AXE_EVERYWHERE.includes(language) || window === 'main')
            problems.push(...(await axeViolations(page)).map((v) => `${language} ${window}: ${v}`));
    };
    const closePopup = async () => {
        await at(page, 'Popup/ButtonOk').click();
        await page.waitForSelector('[data-path="Popup"]', { state: 'hidden' });
    };

    await check('main-ready');
    await at(page, 'Main/ButonManifest').click();
    await page.waitForSelector('[data-path="Main/ButonManifest"].done:not(.busy)');
    await check('main');
    await at(page, 'Main/ButonManifest').click();
    await page.waitForSelector('[data-path="Popup"]:not([hidden])');
    await check('popup');
    await closePopup();
    await at(page, 'Main/ButonNotif').click();
    await page.waitForSelector('[data-path="Popup"]:not([hidden])');
    await check('notice');
    await closePopup();
    // Sharing copies to the clipboard and toasts it, over no control.
    await page.evaluate(() => { delete Navigator.prototype.share; });
    await at(page, 'Main/ClickShare').click();
    await page.waitForSelector('#toasts p');
    await check('share');

    await at(page, 'Main/OpenInfo').click();
    await check('info');
    await at(page, 'Info/OpenCalendar').click();
    // Today's count was just fetched: the calendar says when the next one comes, in a popup.
    await page.locator('[data-day].today').click();
    await page.waitForSelector('[data-path="Popup"]:not([hidden])');
    await check('calendar-wait');
    await closePopup();
    await page.clock.fastForward(5 * 60 * 1000);
    await page.locator('[data-day].today').click();
    await page.waitForSelector('[data-path="Calendar/MessagePaysDate"]:not([hidden])');
    await check('calendar');
    // A day to come: a toast, which must leave the window's Close free.
    await at(page, 'Calendar/nextMonth').click();
    await page.locator('[data-day]:not(.empty)').nth(10).click();
    await page.waitForSelector('#toasts p');
    await check('calendar-future');
    // The simulated day of 14/09/2021 and its per-city breakdown.
    const now = new Date();
    const months = (now.getFullYear() - 2021) * 12 + now.getMonth() + 1 - 9 + 1;
    await page.evaluate(async (n) => {
        const header = document.querySelector('[data-path="Calendar/HeaderLabel"]');
        const frame = () => new Promise((r) => requestAnimationFrame(r));
        for (let i = 0; i < n; ++i) {
            const was = header.textContent;
            document.querySelector('[data-path="Calendar/previousMonth"]').click();
            while (header.textContent === was) await frame();
        }
    }, months);
    await page.locator('[data-day]', { hasText: /^14$/ }).click();
    await page.waitForSelector('[data-path="Calendar/DetailsButton"]:not([hidden])');
    await at(page, 'Calendar/DetailsButton').click();
    await waitText(page, 'VillesDetail/TextDateSearch', '14/09/2021');
    await check('day');
    await at(page, 'VillesDetail/CloseWindow').click();
    await at(page, 'Calendar/CloseWindow').click();

    await at(page, 'Info/OpenVillesManif').click();
    await waitText(page, 'Villes/ScrollTextVilles', /Lyon/);
    await check('cities');
    await at(page, 'Villes/InputSearchVille').fill('zzzz');
    await page.waitForSelector('[data-path="Villes"] .no-match:not([hidden])');
    await check('cities-none');
    await at(page, 'Villes/CloseWindow').click();

    await at(page, 'Info/OpenContact').click();
    await check('contact');
    await at(page, 'Contact/CloseWindow').click();
    await at(page, 'Info/OpenDonateWindow').click();
    await check('donate');
    await at(page, 'Donate/DonateAmount').fill('5');
    await at(page, 'Donate/ConnectPaypal').click();
    await page.frameLocator('#frames iframe').locator('body').waitFor();
    await page.waitForSelector('#loading', { state: 'hidden' });
    await check('donate-web');
    await at(page, 'DonateWeb/ButtonCancel').click();
    await page.waitForSelector('[data-path="DonateWeb"]', { state: 'hidden' });
    if (await at(page, 'Info/CloseWindow').isVisible()) await at(page, 'Info/CloseWindow').click();
    await at(page, 'Main/QuitWindow').click();
    await page.waitForSelector('#closed:not([hidden])');
    await check('closed');

    assert.deepEqual(problems, []);
    assert.deepEqual(errors, []);
    await context.close();
}

describe('the web app on phones', { concurrency: true }, () => {
    for (const language of Object.keys(LANGUAGES)) test(`every window at every size in ${language}`, () => walk(language));

    test('the pressed button keeps the focus; "sending…" only for what was pressed; the counts large and bold', async () => {
        const init = () => document.addEventListener('DOMContentLoaded', () => {
            const line = document.getElementById('sending');
            window.sendingShown = false;
            new MutationObserver(() => { window.sendingShown ||= !line.hidden; }).observe(line, { attributes: true });
        });
        const { context, page, errors } = await open({ quick: true, init, viewport: { width: 360, height: 640 } });
        // Nothing was pressed during the start-up, whatever it sent.
        assert.equal(await page.evaluate(() => window.sendingShown), false);
        let release;
        const held = new Promise((resolve) => { release = resolve; });
        await page.route(/manif_(add|confirm)\.php/, async (route) => { await held; await route.continue(); });
        const focused = () => page.evaluate(() => document.activeElement?.dataset.path);
        await at(page, 'Main/ButonManifest').focus();
        await page.keyboard.press('Enter');
        await page.waitForSelector('[data-path="Main/ButonManifest"].busy');
        await page.waitForSelector('#sending:not([hidden])');
        assert.equal(await focused(), 'Main/ButonManifest');
        release();
        await page.waitForSelector('[data-path="Main/ButonManifest"].done:not(.busy)');
        assert.equal(await focused(), 'Main/ButonManifest');
        assert.ok(await page.evaluate(() => document.getElementById('sending').hidden));

        const counts = at(page, 'Main/MessagePaysDate');
        // The other tests take part in Paris at the same time.
        const [country, city] = /^France\n(\d+)\nParis\n(<5|\d+)$/.exec(await counts.textContent()).slice(1);
        const [place, number] = await Promise.all(['.place', '.number'].map((c) => counts.locator(c).first().evaluate((n) => {
            const s = getComputedStyle(n);
            return { size: parseFloat(s.fontSize), weight: Number(s.fontWeight) };
        })));
        assert.ok(number.weight >= 700 && number.size >= 1.5 * place.size, JSON.stringify({ place, number }));
        assert.equal(await at(page, 'Main/MessageBackground').ariaSnapshot(), `- paragraph: "France: ${country}, Paris: ${city}"`);
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('a city search without a match says so; a refused clipboard says so', async () => {
        const { context, page, errors } = await open({ quick: true });
        await page.evaluate(() => { delete Navigator.prototype.share; });
        await at(page, 'Main/ClickShare').click();  // no clipboard permission: the browser refuses the copy
        await page.waitForSelector(`#toasts p:text-is("${text('CP_Share_Not_Copied')}")`);

        await at(page, 'Main/OpenInfo').click();
        await at(page, 'Info/OpenVillesManif').click();
        const none = page.locator('[data-path="Villes"] .no-match');
        for (const [term, says] of [['zzzz', text('CP_NoVilles')], ['lyon', null], ['  ', null], ['qqq', text('CP_NoVilles')]]) {
            await at(page, 'Villes/InputSearchVille').fill(term);
            if (says) await waitText(page, 'Villes/ScrollTextVilles', '');
            else await page.waitForFunction(() => document.querySelector('[data-path="Villes/ScrollTextVilles"]').textContent !== '');
            assert.equal(await none.isVisible() && await none.textContent(), says ?? false, term);
        }
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('a touch swipe scrolls what a phone on its side cannot show', async () => {
        const { context, page, errors } = await open({ quick: true, viewport: { width: 640, height: 360 } });
        await at(page, 'Main/OpenInfo').click();
        await at(page, 'Info/OpenCalendar').click();
        // In sight: its whole height inside the page and inside every box around it that clips.
        const shown = () => {
            const n = [...document.querySelectorAll('[data-day]:not(.empty)')].at(-1);
            let bottom = innerHeight;
            for (let p = n.parentElement; p; p = p.parentElement)
                if (getComputedStyle(p).overflowY !== 'visible') bottom = Math.min(bottom, p.getBoundingClientRect().bottom);
            return n.getBoundingClientRect().bottom <= bottom + 0.5;
        };
        const inSight = () => page.evaluate(shown);
        assert.equal(await inSight(), false);
        // A finger drawn up the month, from a day near the bottom.
        const cdp = await context.newCDPSession(page);
        const touch = (type, y) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: y === undefined ? [] : [{ x: 100, y }] });
        await touch('touchStart', 320);
        for (let y = 300; y >= 40; y -= 20) await touch('touchMove', y);
        await touch('touchEnd');
        await page.waitForFunction(shown);
        assert.deepEqual(errors, []);
        await context.close();
    });
});
