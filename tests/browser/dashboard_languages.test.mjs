// The dashboard in the app's languages: Arabic from right to left with its own digits and month names,
// Burmese in a browser whose Intl lacks it (the month names then come from the app's language file), which
// language the page picks from ?lang= and the browser's, and the list that changes it. With
// TOLVANE_UPDATE_SCREENSHOTS=1 it keeps a screenshot in docs/screenshots/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { launchBrowser } from './lib/browser.mjs';
import { startServer } from './lib/server.mjs';

const screenshots = resolve(import.meta.dirname, '../../docs/screenshots');
const languages = resolve(import.meta.dirname, '../../languages');
let browser, server, nextUser = 0;

// "KEY|text" lines of a language file.
function texts(file) {
    return Object.fromEntries(readFileSync(`${languages}/${file}`, 'utf8').split('\n').filter((l) => l.includes('|'))
        .map((l) => [l.slice(0, l.indexOf('|')), l.slice(l.indexOf('|') + 1)]));
}

async function participate(city) {
    const post = async (script, fields) =>
        (await fetch(server.base + script, { method: 'POST', body: new URLSearchParams(fields) })).text();
    const id = `L${nextUser++}`;
    assert.equal(await post('manif_add.php', { idUser: id, idCountry: 'France' }), 'saved');
    assert.equal(await post('manif_confirm.php', { idUser: id, idCountry: 'France', idCity: city, idDate: server.today }), 'saved');
}

before(async () => {
    server = await startServer({ args: ['--new-users-per-hour', '0'] });
    browser = await launchBrowser();
    // Paris is named, the two of Lyon are below the threshold.
    for (const city of ['Paris', 'Paris', 'Paris', 'Paris', 'Paris', 'Paris', 'Lyon', 'Lyon']) await participate(city);
});
after(async () => {
    await browser?.close();
    await server?.stop();
});

async function open(options, query, init) {
    const context = await browser.newContext(options);
    if (init) await context.addInitScript(init);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(`${server.base}dashboard/?${query}`);
    await page.locator('#cities tbody tr').first().waitFor();
    return { context, page, errors };
}

const month = () => new Date().getMonth();

test('Arabic, from the browser: right to left, Arabic texts, digits and month names', async () => {
    const ar = texts('dashboard/Arabic.txt');
    const { context, page, errors } = await open({ viewport: { width: 412, height: 915 }, locale: 'ar-EG' }, 'country=France');
    assert.deepEqual(await page.evaluate(() => [document.documentElement.lang, document.documentElement.dir]), ['ar', 'rtl']);
    assert.equal(await page.locator('#title').textContent(), ar.DB_Title);
    assert.equal(await page.locator('#participants').textContent(), ar.DB_Participants);
    assert.equal(await page.locator('#total').textContent(), new Intl.NumberFormat('ar-EG').format(8));
    assert.match(await page.locator('#total').textContent(), /^[\u0660-\u0669]+$/);
    const when = await page.locator('#when').textContent();
    assert.ok(when.startsWith(ar.DB_Today) && when.includes(texts('Arabic.txt').CP_Months.split(',')[month()]), when);
    // The hidden city stays hidden in Arabic too: one unnamed row, with the threshold in Arabic digits.
    const last = page.locator('#cities tbody tr:last-child td');
    assert.equal(await last.nth(1).textContent(), ar.DB_Others.replace('{n}', new Intl.NumberFormat('ar-EG').format(5)));
    assert.equal(await page.locator('#cities', { hasText: 'Lyon' }).count(), 0);
    // The table reads from the right: its rank column stands right of the cities.
    const rank = await page.locator('#cities th').nth(0).boundingBox(), city = await page.locator('#cities th').nth(1).boundingBox();
    assert.ok(rank.x > city.x, `${JSON.stringify(rank)} ${JSON.stringify(city)}`);
    assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), 412);
    if (process.env.TOLVANE_UPDATE_SCREENSHOTS === '1') {
        mkdirSync(screenshots, { recursive: true });
        await page.screenshot({ path: `${screenshots}/dashboard-arabic.png`, fullPage: true });
    }
    assert.deepEqual(errors, []);
    await context.close();
});

test("Burmese where the browser's Intl lacks it: the app's month names, digits grouped", async () => {
    const my = texts('dashboard/Burmese.txt');
    // A browser without Burmese: Intl reports no such language.
    const withoutBurmese = () => {
        for (const kind of [Intl.NumberFormat, Intl.DateTimeFormat]) {
            const supported = kind.supportedLocalesOf.bind(kind);
            kind.supportedLocalesOf = (tags, o) => supported(tags, o).filter((t) => !t.startsWith('my'));
        }
    };
    const { context, page, errors } = await open({ locale: 'en-GB' }, 'country=France&lang=my', withoutBurmese);
    assert.equal(await page.evaluate(() => document.documentElement.dir), 'ltr');
    assert.equal(await page.locator('#title').textContent(), my.DB_Title);
    const when = await page.locator('#when').textContent();
    const now = new Date();
    assert.equal(when, `${my.DB_Today} · ${now.getDate()} ${texts('Burmese.txt').CP_Months.split(',')[month()]} ${now.getFullYear()}`);
    // The demo's simulated day of 28,045, its thousands apart.
    assert.match(await page.locator('#history svg g:has(circle.simulated) title').textContent(),
                 new RegExp(`: 28\u202f045 \\(${my.DB_Simulation}\\)$`));
    assert.deepEqual(errors, []);
    await context.close();
});

test('the language: ?lang= first, then the browser, then English; the list changes it', async () => {
    for (const [locale, query, lang, dir] of [
        ['fr-FR', 'lang=he', 'he', 'rtl'],
        ['fa-IR', '', 'fa', 'rtl'],
        ['zh-HK', '', 'zh-TW', 'ltr'],
        ['zh-CN', '', 'zh-CN', 'ltr'],
        ['nn-NO', '', 'nb', 'ltr'],
        ['hr-HR', '', 'sh', 'ltr'],
        ['ja-JP', 'lang=xx', 'ja', 'ltr'],  // a language the page lacks is passed over
        ['kl-GL', '', 'en', 'ltr'],
    ]) {
        const { context, page, errors } = await open({ locale }, `country=France&${query}`);
        assert.deepEqual(await page.evaluate(() => [document.documentElement.lang, document.documentElement.dir]), [lang, dir],
                         `${locale} ${query}`);
        assert.deepEqual(errors, []);
        await context.close();
    }

    const { context, page } = await open({ locale: 'en-GB' }, 'country=France');
    const options = page.locator('#languages option');
    assert.equal(await options.count(), 48);
    assert.equal(await page.locator('#languages option:checked').textContent(), 'English');
    await Promise.all([page.waitForURL(/lang=uk/), page.locator('#languages').selectOption('uk')]);
    assert.equal(new URL(page.url()).searchParams.get('country'), 'France');
    await page.locator('#cities tbody tr').first().waitFor();
    assert.equal(await page.locator('#title').textContent(), texts('dashboard/Ukrainian.txt').DB_Title);
    await context.close();
});
