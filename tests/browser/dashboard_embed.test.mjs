// The counter a news site embeds, inside a page of another origin (a second loopback port): it shows the
// day's figure, follows a participation at the next 30-second refresh, fits 300 × 150 and grows with its
// frame, keeps no cookie and no storage, and its link opens the dashboard in a new tab without a way back.
// The dashboard itself stays unframeable. With TOLVANE_UPDATE_SCREENSHOTS=1 it keeps a screenshot in
// docs/screenshots/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';
import { launchBrowser } from './lib/browser.mjs';
import { startServer } from './lib/server.mjs';

const screenshots = resolve(import.meta.dirname, '../../docs/screenshots');
let browser, server, site, nextUser = 0;

async function participate(city) {
    const post = async (script, fields) =>
        (await fetch(server.base + script, { method: 'POST', body: new URLSearchParams(fields) })).text();
    const id = `E${nextUser++}`;
    assert.equal(await post('manif_add.php', { idUser: id, idCountry: 'France' }), 'saved');
    assert.equal(await post('manif_confirm.php', { idUser: id, idCountry: 'France', idCity: city, idDate: server.today }), 'saved');
}

// The news site: /article frames the counter, /framed the dashboard itself.
function startSite() {
    return new Promise((resolveSite) => {
        const http = createServer((request, response) => {
            const src = request.url === '/framed' ? `${server.base}dashboard/?country=France`
                                                  : `${server.base}dashboard/embed?country=France&lang=en`;
            response.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
            response.end(`<!DOCTYPE html><html><body style="margin:8px"><h1>News</h1>
<iframe id="counter" src="${src}" width="300" height="150" style="border:0" title="Live count"></iframe></body></html>`);
        });
        http.listen(0, '127.0.0.1', () => resolveSite({ http, origin: `http://127.0.0.1:${http.address().port}` }));
    });
}

before(async () => {
    server = await startServer({ args: ['--new-users-per-hour', '0'] });
    browser = await launchBrowser();
    site = await startSite();
    for (let i = 0; i < 12; ++i) await participate(i < 7 ? 'Paris' : 'Lyon');
});
after(async () => {
    await browser?.close();
    await server?.stop();
    site?.http.close();
});

test('the embed route may be framed by any site, keeps no cookie and runs only its own script', async () => {
    const embed = await fetch(`${server.base}dashboard/embed?country=France`);
    assert.equal(embed.status, 200);
    const policy = embed.headers.get('content-security-policy');
    for (const part of ['frame-ancestors *', "script-src 'self'", "default-src 'none'", "connect-src 'self'"])
        assert.ok(policy.split(/;\s*/).includes(part), `${part} in ${policy}`);
    assert.equal(embed.headers.get('x-frame-options'), null);
    assert.equal(embed.headers.get('set-cookie'), null);
    // The other pages still refuse every frame but the server's own.
    const dashboard = (await fetch(`${server.base}dashboard/`)).headers.get('content-security-policy');
    assert.match(dashboard, /frame-ancestors 'none'/);
});

test('inside another site: the figure, its refresh, the fit, the link, nothing kept', async () => {
    const context = await browser.newContext({ viewport: { width: 800, height: 600 }, locale: 'en-GB' });
    const now = Date.now();
    await context.clock.install({ time: now });
    await context.clock.pauseAt(now + 1000);
    const requests = [], problems = [];
    context.on('request', (r) => requests.push(r.url()));
    const page = await context.newPage();
    page.on('pageerror', (e) => problems.push(String(e)));
    page.on('console', (m) => m.type() === 'error' && problems.push(m.text()));
    await page.goto(`${site.origin}/article`);
    const frame = page.frameLocator('#counter');
    await frame.locator('#total:not(:empty)').waitFor();

    assert.equal(await frame.locator('#total').textContent(), '12');
    assert.equal(await frame.locator('#country').textContent(), 'France');
    assert.match(await frame.locator('#when').textContent(), /^Today · \d+ \w+ \d{4}$/);
    assert.equal(await frame.locator('#participants').textContent(), 'participants');

    // Fits 300 × 150 without scrolling, and its type grows with a larger frame.
    const inner = page.frames().find((f) => f.url().includes('/dashboard/embed'));
    const fit = () => inner.evaluate(() => ({
        width: document.documentElement.scrollWidth, height: document.documentElement.scrollHeight,
        figure: parseFloat(getComputedStyle(document.querySelector('.figure')).fontSize),
    }));
    const small = await fit();
    assert.ok(small.width <= 300 && small.height <= 150, JSON.stringify(small));
    if (process.env.TOLVANE_UPDATE_SCREENSHOTS === '1') {
        mkdirSync(screenshots, { recursive: true });
        await page.locator('#counter').screenshot({ path: `${screenshots}/dashboard-embed.png` });
    }
    await page.locator('#counter').evaluate((f) => { f.width = '600'; f.height = '300'; });
    await page.waitForFunction(() => document.querySelector('#counter').clientWidth === 600);
    const large = await fit();
    assert.ok(large.figure > small.figure * 1.5 && large.width <= 600 && large.height <= 300, JSON.stringify(large));

    // A participation shows at the next refresh, once the server's figure of the second has passed.
    await participate('Lyon');
    for (let i = 0; i < 40 && (await (await fetch(`${server.base}dashboard/live.json?country=France`)).json()).total !== 13; ++i)
        await new Promise((r) => setTimeout(r, 100));
    await page.clock.runFor(30000);
    await frame.locator('#total', { hasText: '13' }).waitFor();

    // Nothing kept in the reader's browser, by the frame or for it.
    assert.deepEqual(await inner.evaluate(() => [document.cookie, localStorage.length, sessionStorage.length]), ['', 0, 0]);
    assert.deepEqual(await context.cookies(), []);

    // The link: the dashboard of the same country in a new tab, which cannot reach back into the article.
    const link = frame.locator('#open');
    assert.equal(await link.getAttribute('target'), '_blank');
    assert.match(await link.getAttribute('rel'), /\bnoopener\b/);
    const [tab] = await Promise.all([context.waitForEvent('page'), link.click()]);
    await tab.waitForLoadState();
    assert.equal(new URL(tab.url()).pathname, '/tolvane/dashboard/');
    assert.equal(new URL(tab.url()).searchParams.get('country'), 'France');
    assert.equal(await tab.evaluate(() => window.opener), null);

    assert.deepEqual(problems, []);
    for (const url of requests) assert.match(url, /^(http:\/\/127\.0\.0\.1:\d+\/|data:)/, url);
    await context.close();
});

test('the dashboard itself is not shown inside another site', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    const refused = page.waitForEvent('console', { predicate: (m) => /frame-ancestors 'none'/.test(m.text()), timeout: 10000 });
    await page.goto(`${site.origin}/framed`);
    await refused;
    const framed = page.frames().find((f) => f !== page.mainFrame());
    assert.equal(await framed.locator('#cities').count(), 0, framed.url());
    await context.close();
});
