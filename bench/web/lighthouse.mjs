// Lighthouse's scores of the web app (with the location granted) and of the dashboard (not a test):
// Performance, Accessibility, Best Practices and SEO on its mobile settings (a mid-range phone on a slow 4G
// network, simulated), and the layout shift, in Debian's chromium against the real server with the demo
// data. Prints the median of each score over the runs and the audits that cost points. Needs `npm ci` here
// (bench/web) and a built tree (web preset and default preset):
//
//   node bench/web/lighthouse.mjs [RUNS]
import { resolve } from 'node:path';
import lighthouse from 'lighthouse';
import puppeteer from 'puppeteer-core';
import { chromiumPath, PARIS } from '../../tests/browser/lib/browser.mjs';
import { startServer } from '../../tests/browser/lib/server.mjs';

const runs = Number(process.argv[2] ?? 3);
const app = resolve(import.meta.dirname, '../../build/web/app');
const CATEGORIES = ['performance', 'accessibility', 'best-practices', 'seo'];
const GOALS = { performance: 95, accessibility: 100, 'best-practices': 100, seo: 95, cls: 0.1 };

const server = await startServer({ args: ['--web-app', app] });
const browser = await puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ['--no-sandbox', '--disable-background-networking', '--disable-component-update', '--no-first-run'],
});
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
try {
    for (const [name, url] of [['app', `${server.base}app/`], ['dashboard', `${server.base}dashboard/?country=France`]]) {
        const scores = Object.fromEntries([...CATEGORIES, 'cls', 'lcp'].map((k) => [k, []]));
        const lost = new Map();  // category and audit: how many runs it cost points in
        for (let i = 0; i < runs; ++i) {
            await browser.defaultBrowserContext().overridePermissions(server.origin, ['geolocation']);
            const page = await browser.newPage();
            await page.setGeolocation(PARIS);
            const { lhr } = await lighthouse(url, { output: 'json', logLevel: 'error', onlyCategories: CATEGORIES }, undefined, page);
            await page.close();
            for (const c of CATEGORIES) scores[c].push(Math.round(lhr.categories[c].score * 100));
            scores.cls.push(lhr.audits['cumulative-layout-shift'].numericValue);
            scores.lcp.push(lhr.audits['largest-contentful-paint'].numericValue);
            for (const c of CATEGORIES)
                for (const ref of lhr.categories[c].auditRefs) {
                    const a = lhr.audits[ref.id];
                    const key = `${c}: ${a.title}`;
                    if (ref.weight > 0 && a.score !== null && a.score < 0.9) lost.set(key, (lost.get(key) ?? 0) + 1);
                }
        }
        const line = CATEGORIES.map((c) => {
            const m = median(scores[c]);
            return `${c} ${m}${m >= GOALS[c] ? '' : ` (goal ${GOALS[c]})`} [${Math.min(...scores[c])}–${Math.max(...scores[c])}]`;
        });
        const cls = median(scores.cls);
        console.log(`${name}, ${runs} runs (medians [spread]): ${line.join(', ')}; layout shift ${cls.toFixed(3)}` +
                    `${cls < GOALS.cls ? '' : ' (goal < 0.1)'}; largest paint ${(median(scores.lcp) / 1000).toFixed(1)} s`);
        for (const [title, n] of lost) console.log(`  costs points in ${n} of ${runs} runs: ${title}`);
    }
} finally {
    await browser.close();
    await server.stop();
}
