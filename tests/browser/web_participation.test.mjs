// The web app's main path: first start, the participation, the second press, a reload; the lists and the calendar.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { env, useServerAndBrowser, open, waitReady, at, stateFile, waitText, text, builtInText, STATE } from './lib/app.mjs';

useServerAndBrowser();

// How a button is drawn: its opacity, its edge, and the contrast of its label with its face (relative
// luminance as the web's accessibility guidelines define it). A translucent face is measured over black,
// the darkest thing it can lie on, which is the least contrast a dark label can have on it.
async function face(button) {
    const style = await button.evaluate((n) => {
        const s = getComputedStyle(n);
        return { opacity: s.opacity, edge: s.borderTopStyle, color: s.color, background: s.backgroundColor };
    });
    const rgba = (css) => {
        const [r, g, b, a = 1] = css.match(/[\d.]+/g).map(Number);
        return { rgb: [r, g, b], a };
    };
    const luminance = (rgb) => {
        const [r, g, b] = rgb.map((v) => v / 255).map((v) => (v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4));
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const label = rgba(style.color);
    const back = rgba(style.background);
    assert.equal(label.a, 1, `a translucent label: ${style.color}`);
    const [l1, l2] = [luminance(label.rgb), luminance(back.rgb.map((v) => v * back.a))].sort((a, b) => b - a);
    return { opacity: style.opacity, edge: style.edge, contrast: (l1 + 0.05) / (l2 + 0.05) };
}

test('first start, the participation and its counts, the second press refused, a reload keeps the user', async () => {
    const { context, page, errors } = await open();
    const before = (await stateFile(page)).split('|');
    assert.equal(before.length, 6);
    assert.match(before[0], /^[A-Za-z0-9]{12}$/);  // the random identity: a browser has no hardware address
    assert.deepEqual(before.slice(1, 3), ['France', 'Paris']);

    // While the participation is on its way the pressed button says so; once counted it shows a check mark.
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    // The press's request (the participation, sent at once now that the position is known) is held until the
    // busy face has been seen.
    await page.route(/manif_(add|confirm)\.php/, async (route) => { await held; await route.continue(); });
    const button = at(page, 'Main/ButonManifest');
    await button.click();
    await page.waitForSelector('[data-path="Main/ButonManifest"].busy .spinner');
    assert.equal(await button.textContent(), text('CP_Sending'));
    const busy = await face(button);
    assert.equal(busy.opacity, '1');
    assert.ok(busy.contrast >= 4.5, `"sending…" at ${busy.contrast.toFixed(2)}:1`);
    release();
    const status = `Paris (France)\n${env.server.today}\n${text('CP_Validation')}`;
    await waitText(page, 'Main/MessageText', status);
    await waitText(page, 'Main/MessagePaysDate', 'France\n1\nParis\n<5');
    await page.waitForSelector('[data-path="Main/ButonManifest"].done:not(.busy)');
    assert.equal(await button.textContent(), '\u2713');
    assert.equal(await button.getAttribute('aria-description'), status);
    assert.equal(await env.server.count('France', 'Paris'), '1|<5');

    await at(page, 'Main/ButonManifest').click();
    await waitText(page, 'Popup/MessagePopup', text('CP_OnlyOnePerDay'));
    assert.equal(await env.server.count('France', 'Paris'), '1|<5');
    await page.keyboard.press('Escape');  // OK of the popup
    await page.waitForSelector('[data-path="Popup"]', { state: 'hidden' });
    const stored = await stateFile(page);
    assert.equal(stored.split('|')[0], before[0]);
    assert.equal(stored.split('|')[3], env.server.today);

    // Until the start-up has the protest dates (the window masked meanwhile) the button cannot be pressed: it
    // says so by a muted label at full opacity and a dashed edge, not by a fade.
    let releaseDates;
    const dates = new Promise((resolve) => { releaseDates = resolve; });
    await page.route('**/manifsFrance.txt*', async (route) => { await dates; await route.continue(); });
    await page.reload();
    await page.waitForSelector('[data-path="Main/ButonManifest"][aria-disabled="true"]:not(.busy):not([hidden])');
    const disabled = await face(button);
    assert.equal(disabled.opacity, '1');
    assert.ok(disabled.contrast >= 4.5, `a disabled label at ${disabled.contrast.toFixed(2)}:1`);
    assert.equal(disabled.edge, 'dashed');
    releaseDates();
    await waitReady(page);
    assert.equal((await face(button)).edge, 'solid');
    await at(page, 'Main/ButonManifest').click();
    await waitText(page, 'Popup/MessagePopup', text('CP_OnlyOnePerDay'));
    assert.equal((await stateFile(page)).split('|')[0], before[0]);
    assert.equal(await env.server.count('France', 'Paris'), '1|<5');
    assert.deepEqual(errors, []);
    await context.close();
});

test('the city list and its search; the calendar, the simulated day and its breakdown', async () => {
    const { context, page, errors } = await open();
    await at(page, 'Main/OpenInfo').click();
    await at(page, 'Info/OpenVillesManif').click();
    await waitText(page, 'Villes/ScrollTextVilles', /Lyon - Place Bellecour, 14h\n.*Nantes/s);
    await at(page, 'Villes/InputSearchVille').fill('lyon');
    await waitText(page, 'Villes/ScrollTextVilles', 'Lyon - Place Bellecour, 14h\n');
    await page.keyboard.press('Escape');  // the window's close button
    await page.waitForSelector('[data-path="Villes"]', { state: 'hidden' });

    await at(page, 'Info/OpenCalendar').click();
    const now = new Date();
    const month = new Intl.DateTimeFormat('en', { month: 'long' }).format(now).toUpperCase();
    await waitText(page, 'Calendar/HeaderLabel', `${month} ${now.getFullYear()}`);
    // Today is ringed and named; the legend tells both marks apart in words.
    const todays = page.locator('[data-day].today');
    assert.equal(await todays.count(), 1);
    // The grid writes every day with two digits (01 to 31).
    const day = String(now.getDate()).padStart(2, '0');
    assert.equal(await todays.textContent(), day);
    assert.match(await todays.getAttribute('aria-label'), new RegExp(`^${day}(, ${text('CP_Legend_ProtestDay')})?, ${text('CP_Legend_Today')}$`));
    assert.equal(await page.textContent('#legend-protest-day'), text('CP_Legend_ProtestDay'));
    assert.equal(await page.textContent('#legend-today'), text('CP_Legend_Today'));
    const months = (now.getFullYear() - 2021) * 12 + now.getMonth() + 1 - 9;
    for (let i = 0; i < months; ++i) await at(page, 'Calendar/previousMonth').click();
    await waitText(page, 'Calendar/HeaderLabel', 'SEPTEMBER 2021');
    assert.equal(await todays.count(), 0);
    const day14 = page.locator('[data-day]', { hasText: /^14$/ });
    assert.equal(await day14.getAttribute('aria-label'), `14, ${text('CP_Legend_ProtestDay')}`);
    // The arrows walk the days: by one sideways, by a week up and down.
    await day14.focus();
    for (const [key, day] of [['ArrowRight', '15'], ['ArrowDown', '22'], ['ArrowLeft', '21'], ['ArrowUp', '14']]) {
        await page.keyboard.press(key);
        assert.equal(await page.evaluate(() => document.activeElement.textContent), day, key);
    }
    await day14.click();
    await waitText(page, 'Calendar/MessagePaysDate', 'France: 28045\n14/09/2021');
    await at(page, 'Calendar/DetailsButton').click();
    await waitText(page, 'VillesDetail/TextDateSearch', '14/09/2021');
    await waitText(page, 'VillesDetail/ScrollTextVilles', /^SIMULATION\nParis: 12480\nLyon: 4310\n.*Saint-Étienne: 610\n$/s);
    assert.deepEqual(errors, []);
    await context.close();
});

// A text as the app may show it at start-up: from the server's language file, or its built-in English when
// that file has not come yet.
const eitherText = (key) => new RegExp(`^(${[text(key), builtInText(key)].map((t) => t.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')).join('|')})$`);

// The browser never routes the request a redirect leads to, so each redirect here leads to the real server,
// which would take it: a participation counted, a text file read as the country list.
test('a redirect is not followed: a 307 on the participation and a portal\'s 302 on a list both fail', async () => {
    const { context, page, errors } = await open();
    const before = await stateFile(page);
    const counted = await env.server.count('France', 'Paris');
    await page.route('**/manif_confirm.php', (route) => route.fulfill({
        status: 307, headers: { Location: `${env.server.base}manif_confirm.php?moved=1` } }));
    await at(page, 'Main/ButonManifest').click();
    await waitText(page, 'Popup/MessagePopup', text('CP_ErrorNetwork'));
    assert.equal(await stateFile(page), before);
    assert.equal(await env.server.count('France', 'Paris'), counted);

    // A portal answers the country list with another page: the app does not read that page as the list.
    await page.route('**/countries.txt', (route) => route.fulfill({
        status: 302, headers: { Location: `${env.server.base}languages/English.txt` } }));
    await page.reload();
    await waitText(page, 'Popup/MessagePopup', eitherText('CP_ErrorNetwork_Close'));
    assert.deepEqual(errors, []);
    await context.close();
});

test('a state file the browser will not read is kept, and the app says so and closes', async () => {
    const { context, page, errors } = await open();
    const stored = await stateFile(page);
    const counted = await env.server.count('France', 'Paris');
    // From the next load on, reading the state file throws as a browser does with its storage turned off.
    await context.addInitScript((key) => {
        const get = Storage.prototype.getItem;
        window.tolvaneStoredState = () => get.call(localStorage, key);
        Storage.prototype.getItem = function (k) {
            if (k === key) throw new DOMException('storage refused', 'SecurityError');
            return get.call(this, k);
        };
    }, STATE);
    await page.reload();
    await waitText(page, 'Popup/MessagePopup', eitherText('CP_ErrorDataFile_Close'));
    await page.waitForSelector('#closed:not([hidden])', { timeout: 15000 });
    assert.equal(await page.evaluate(() => window.tolvaneStoredState()), stored);
    assert.equal(await env.server.count('France', 'Paris'), counted);
    assert.deepEqual(errors, []);
    await context.close();
});
