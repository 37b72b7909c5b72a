// The live dashboard in a real browser, against the real server with its demo data and a burst of
// participations: the country it opens on, the city table, the bar chart, the map, the history with its
// simulated day, a participation that shows at the next 30-second refresh, French number formats, a
// 320-pixel phone, the link preview's tags and card, and no request that leaves loopback. With TOLVANE_UPDATE_SCREENSHOTS=1 it keeps its screenshots in
// docs/screenshots/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { launchBrowser } from './lib/browser.mjs';
import { startServer } from './lib/server.mjs';
import { axeViolations } from './lib/axe.mjs';

const screenshots = resolve(import.meta.dirname, '../../docs/screenshots');

// Paris 25, Lyon 8, 23 towns of 5 (more cities than the chart's 20 bars) and Chartres with 2, too few to show.
const towns = ['Marseille', 'Toulouse', 'Nice', 'Nantes', 'Strasbourg', 'Montpellier', 'Bordeaux', 'Lille', 'Rennes',
               'Reims', 'Toulon', 'Grenoble', 'Dijon', 'Angers', 'Brest', 'Limoges', 'Tours', 'Amiens', 'Perpignan',
               'Metz', 'Caen', 'Rouen', 'Orléans'];
const hidden = 'Chartres';
const crowd = [['Paris', 25], ['Lyon', 8], ...towns.map((name) => [name, 5]), [hidden, 2]];
const people = crowd.reduce((sum, [, n]) => sum + n, 0);

let browser, server, nextUser = 0;

function appDay(d = new Date()) {
    const two = (n) => String(n).padStart(2, '0');
    return `${two(d.getDate())}/${two(d.getMonth() + 1)}/${d.getFullYear()}`;
}

async function post(script, fields) {
    const r = await fetch(server.base + script, { method: 'POST', body: new URLSearchParams(fields) });
    return r.text();
}

async function participate(city) {
    const id = `B${nextUser++}`;
    assert.equal(await post('manif_add.php', { idUser: id, idCountry: 'France' }), 'saved');
    assert.equal(await post('manif_confirm.php', { idUser: id, idCountry: 'France', idCity: city, idDate: appDay() }), 'saved');
}

before(async () => {
    server = await startServer({ args: ['--new-users-per-hour', '0'] });
    browser = await launchBrowser();
    await Promise.all(crowd.map(async ([city, n]) => { for (let i = 0; i < n; ++i) await participate(city); }));
});
after(async () => {
    await browser?.close();
    await server?.stop();
});

// A page whose every request is recorded; the clock is the test's, so that 30 s pass at once.
async function open(options, query, ready = '#cities tbody tr') {
    const context = await browser.newContext(options);
    // Stopped, so that only runFor moves the page's timers on.
    const now = Date.now();
    await context.clock.install({ time: now });
    await context.clock.pauseAt(now + 1000);
    const requests = [];
    context.on('request', (r) => requests.push(r.url()));
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(`${server.base}dashboard/?${query}`);
    await page.locator(ready).first().waitFor();
    return { context, page, requests, errors };
}

const cell = (page, row, column) => page.locator(`#cities tbody tr:nth-child(${row}) td:nth-child(${column})`).textContent();

test('the day, its cities, the bars and the history, refreshed every 30 s', async () => {
    const { context, page, requests, errors } = await open({ viewport: { width: 1920, height: 1080 }, locale: 'en-GB' },
                                                           'country=France&lang=en');
    assert.equal(await page.locator('#total').textContent(), String(people));
    assert.match(await page.locator('#when').textContent(), /^Today · /);
    assert.equal(await page.locator('#simulated').isVisible(), false);

    const rows = page.locator('#cities tbody tr');
    assert.equal(await rows.count(), crowd.length);
    assert.deepEqual([await cell(page, 1, 2), await cell(page, 1, 3)], ['Paris', '25']);
    assert.deepEqual([await cell(page, 2, 2), await cell(page, 2, 3)], ['Lyon', '8']);
    // Chartres is below the threshold: it is not named, its two are counted in the last, unnumbered row.
    assert.deepEqual([await cell(page, crowd.length, 1), await cell(page, crowd.length, 2), await cell(page, crowd.length, 3)],
                     ['', 'Other cities (each below 5)', '2']);
    assert.equal(await page.locator('#cities', { hasText: hidden }).count(), 0);
    assert.equal(await page.locator('#small-note').textContent(), 'Cities with fewer than 5 participants are not named: they are counted together.');

    // Twenty bars, the longest Paris's; Chartres has no figure to draw.
    const bars = page.locator('#bars svg rect.bar');
    assert.equal(await bars.count(), 20);
    const widths = await bars.evaluateAll((all) => all.map((b) => Number(b.getAttribute('width'))));
    assert.ok(widths[0] > widths[1] && widths[1] > widths[2], widths.join(' '));
    assert.equal(await page.locator('#bars svg title', { hasText: hidden }).count(), 0);

    // The map: a circle for each named city and none for the hidden one, each circle's area in proportion
    // to its figure; its title and description say what it shows.
    const circles = page.locator('#map svg circle');
    await circles.first().waitFor();
    const drawn = await circles.evaluateAll((all) => all.map((c) => [c.querySelector('title').textContent, Number(c.getAttribute('r'))]));
    assert.deepEqual(drawn.map(([title]) => title.replace(/: \d+$/, '')).sort(), crowd.slice(0, -1).map(([name]) => name).sort());
    const radius = Object.fromEntries(drawn.map(([title, r]) => [title, r]));
    assert.ok(Math.abs((radius['Paris: 25'] / radius['Lyon: 8']) ** 2 - 25 / 8) < 0.05, JSON.stringify(radius));
    assert.equal(await page.locator('#map svg title', { hasText: hidden }).count(), 0);
    assert.equal(await page.locator('#map svg > title').textContent(), `France, ${appDay()}: ${people.toLocaleString('en')} participants`);
    assert.match(await page.locator('#map svg > desc').textContent(), /Cities below 5 are not drawn/);
    assert.equal(await page.locator('#map svg .labels text').first().textContent(), 'Paris');
    assert.equal(await page.locator('#map svg .simulation').count(), 0);
    if (process.env.TOLVANE_UPDATE_SCREENSHOTS === '1') {
        mkdirSync(screenshots, { recursive: true });
        await page.locator('#map-card').screenshot({ path: `${screenshots}/dashboard-map.png` });
    }

    // The history: the demo's simulated day, hollow and labelled, and today.
    assert.equal(await page.locator('#history svg circle.point').count(), 2);
    assert.equal(await page.locator('#history svg circle.point.simulated').count(), 1);
    assert.equal(await page.locator('#history svg .sim-label').textContent(), 'Simulation');
    assert.match(await page.locator('#history svg g:has(circle.simulated) title').textContent(), /: 28,045 \(Simulation\)$/);

    // The breakdown of the simulated day, marked as one.
    const simulatedOption = page.locator('#day-choice option', { hasText: '(Simulation)' });
    assert.equal(await simulatedOption.count(), 1);
    await page.locator('#day-choice').selectOption(await simulatedOption.getAttribute('value'));
    await page.locator('#breakdown tbody tr td', { hasText: '12,480' }).waitFor();
    assert.equal(await page.locator('#breakdown-simulated').isVisible(), true);
    assert.match(await page.locator('#breakdown-simulated').textContent(), /^Simulation: /);

    // A participation shows at the next refresh, not before. The server makes today's figures at most
    // once a second: first wait until it gives the new one.
    await participate('Lyon');
    const lyon = async () => (await (await fetch(`${server.base}dashboard/live.json?country=France`)).json())
        .cities.find(([name]) => name === 'Lyon')[1];
    for (let i = 0; i < 40 && (await lyon()) !== 9; ++i) await new Promise((r) => setTimeout(r, 100));
    assert.equal(await lyon(), 9);
    const asked = () => requests.filter((u) => u.includes('/dashboard/live.json')).length;
    const before = asked();
    await page.clock.runFor(29000);
    await page.waitForTimeout(300);
    assert.equal(asked(), before);
    assert.equal(await cell(page, 2, 3), '8');
    await page.clock.runFor(1000);
    await page.waitForFunction(() => document.querySelector('#cities tbody tr:nth-child(2) td:nth-child(3)').textContent === '9');
    assert.equal(await page.locator('#total').textContent(), String(people + 1));
    // The chosen day stays chosen across the refresh.
    assert.equal(await page.locator('#breakdown-simulated').isVisible(), true);
    await page.clock.resume();  // axe waits on the page's timers
    assert.deepEqual(await axeViolations(page), []);

    if (process.env.TOLVANE_UPDATE_SCREENSHOTS === '1') {
        mkdirSync(screenshots, { recursive: true });
        await page.screenshot({ path: `${screenshots}/dashboard-projector.png`, fullPage: true });
    }
    assert.deepEqual(errors, []);
    for (const url of requests) assert.match(url, /^(http:\/\/127\.0\.0\.1:\d+\/|data:)/, url);
    await context.close();
});

test('a 320-pixel phone, in French', async () => {
    const { context, page, requests, errors } = await open(
        { viewport: { width: 320, height: 640 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true, locale: 'fr-FR' },
        'country=France');  // the language comes from the browser
    assert.equal(await page.locator('#title').textContent(), 'Comptage en direct');
    assert.match(await page.locator('#when').textContent(), /^Aujourd'hui · /);
    assert.equal(await cell(page, 1, 3), '25');
    const simulated = await page.locator('#day-choice option', { hasText: '(Simulation)' }).getAttribute('value');
    await page.locator('#day-choice').selectOption(simulated);
    // French groups thousands with a narrow no-break space.
    await page.locator('#breakdown tbody tr td', { hasText: '12\u202f480' }).waitFor();
    // Nothing wider than the screen: no sideways scrolling, and the charts fit their boxes.
    assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), 320);
    for (const chart of ['#bars svg', '#map svg', '#history svg']) {
        const box = await page.locator(chart).boundingBox();
        assert.ok(box.x >= 0 && box.x + box.width <= 320, `${chart}: ${JSON.stringify(box)}`);
    }
    await page.clock.resume();  // axe waits on the page's timers
    assert.deepEqual(await axeViolations(page), []);
    if (process.env.TOLVANE_UPDATE_SCREENSHOTS === '1')
        await page.screenshot({ path: `${screenshots}/dashboard-phone.png`, fullPage: true });
    assert.deepEqual(errors, []);
    for (const url of requests) assert.match(url, /^(http:\/\/127\.0\.0\.1:\d+\/|data:)/, url);
    await context.close();
});

test('opens on the country with the most participants today; ?country= still chooses', async () => {
    // France has the whole crowd today; Côte d'Ivoire, first by name, has nobody.
    const current = '#countries a[aria-current="true"]';
    for (const [query, country] of [['lang=en', 'France'], ['lang=en&country=C%C3%B4te%20d%27Ivoire', "Côte d'Ivoire"]]) {
        const { context, page, errors } = await open({ locale: 'en-GB' }, query, current);
        assert.equal(await page.locator(current).textContent(), country, query);
        assert.equal(await page.locator('#countries a').count(), 2);
        if (country === 'France') {
            assert.ok(Number((await page.locator('#total').textContent()).replace(/\D/g, '')) >= people);
            // The page keeps to the country it opened on: its links and refreshes name it.
            assert.match(await page.locator('footer a').first().getAttribute('href'), /\?country=France$/);
        }
        assert.deepEqual(errors, []);
        await context.close();
    }
});

// What a messenger reads from a link: the page's preview tags for the country and day, and the card they
// name, a PNG of 1200 × 630 under 150 KB that shows the day's figure; a simulated day and another language
// give another card. What no page shows is refused.
test('the link preview: its tags and its card', async () => {
    const tags = async (query) => {
        const html = await (await fetch(`${server.base}dashboard/?${query}`)).text();
        return Object.fromEntries([...html.matchAll(/<meta (?:property|name)="([^"]+)" content="([^"]*)">/g)]
            .map(([, k, v]) => [k, v.replaceAll('&amp;', '&').replaceAll('&#39;', "'")]));
    };
    const today = await tags('country=France&lang=en');
    assert.equal(today['og:title'], `Tolvane · France · ${appDay()}`);
    assert.match(today['og:description'], /^France, \d\d\/\d\d\/\d{4}: [\d,]+ participants$/);
    assert.equal(today['twitter:card'], 'summary_large_image');
    assert.equal(today['og:image:width'], '1200');
    assert.ok(today['og:image'].startsWith(`${server.base}dashboard/card.png?country=France&day=`), today['og:image']);

    const png = async (url) => {
        const r = await fetch(url);
        assert.equal(r.status, 200, url);
        assert.equal(r.headers.get('content-type'), 'image/png');
        const bytes = Buffer.from(await r.arrayBuffer());
        assert.equal(bytes.subarray(1, 4).toString(), 'PNG');
        assert.deepEqual([bytes.readUInt32BE(16), bytes.readUInt32BE(20)], [1200, 630]);
        assert.ok(bytes.length < 150 * 1024, `${bytes.length} bytes`);
        return bytes;
    };
    const card = await png(today['og:image']);
    const simulatedDay = (await (await fetch(`${server.base}dashboard/live.json?country=France`)).json()).history.find((d) => d[2])[0];
    const simulated = await tags(`country=France&day=${simulatedDay}&lang=fr`);
    assert.match(simulated['og:description'], /28\u202f045 participants \(Simulation\)$/);
    const simulatedCard = await png(simulated['og:image']);
    assert.notDeepEqual(simulatedCard, card);
    assert.notDeepEqual(await png(`${server.base}dashboard/card.png?country=France&day=${simulatedDay}&lang=en`), simulatedCard);
    if (process.env.TOLVANE_UPDATE_SCREENSHOTS === '1') {
        mkdirSync(screenshots, { recursive: true });
        writeFileSync(`${screenshots}/dashboard-card.png`, card);
        writeFileSync(`${screenshots}/dashboard-card-simulation.png`, simulatedCard);
    }

    for (const [query, status] of [['country=France&day=2001-01-01', 404], ['country=France&day=14/07/2030', 400],
                                   ['country=Atlantis', 404], ['country=%E0', 400]]) {
        const r = await fetch(`${server.base}dashboard/card.png?${query}`);
        assert.equal(r.status, status, query);
    }
    assert.equal((await fetch(`${server.base}dashboard/map.svg?country=Atlantis`)).status, 404);
});
