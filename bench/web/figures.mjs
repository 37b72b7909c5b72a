// Figures of the web app (not a test): its transfer size, the time from navigation to the main window and
// the first request, and its memory after a tour of every window, in headless chromium on loopback against
// the real server with the demo data. Runs from a built tree (web preset and default preset):
//
//   node bench/web/figures.mjs [RUNS]
import { readdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { gzipSync, brotliCompressSync } from 'node:zlib';
import { launchBrowser, phoneContext } from '../../tests/browser/lib/browser.mjs';
import { startServer } from '../../tests/browser/lib/server.mjs';

const runs = Number(process.argv[2] ?? 5);
const app = resolve(import.meta.dirname, '../../build/web/app');

// What a first visit downloads to start: the page, the code, the style and the pictures the main window shows.
const files = ['index.html', ...readdirSync(app).filter((f) => /\.(wasm|js|css)$/.test(f) && f !== 'sw.js')];
const bytes = files.map((f) => readFileSync(join(app, f)));
const total = (list) => list.reduce((n, b) => n + b.length, 0);
const kb = (n) => `${(n / 1024).toFixed(0)} KB`;
console.log(`files: ${files.join(', ')}`);
console.log(`size: ${kb(total(bytes))} as stored, ${kb(total(bytes.map((b) => gzipSync(b, { level: 9 }))))} gzip, ` +
            `${kb(total(bytes.map((b) => brotliCompressSync(b))))} brotli`);

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const server = await startServer({ args: ['--web-app', app] });
const browser = await launchBrowser();
const drawn = [], requested = [], ready = [], heap = [], wasm = [];
try {
    for (let i = 0; i < runs; ++i) {
        const context = await phoneContext(browser);
        const page = await context.newPage();
        await page.goto(server.base + 'app/', { waitUntil: 'commit' });
        await page.waitForFunction(() => {
            const main = document.querySelector('[data-path="Main"]');
            return main && !main.hidden && document.querySelector('[data-path="Main/ButonManifest"]:not([hidden])');
        }, null, { polling: 'raf' });
        drawn.push(await page.evaluate(() => performance.now()));
        await page.waitForSelector('[data-path="Main/ButonManifest"][aria-disabled="false"]:not([hidden])');
        ready.push(await page.evaluate(() => performance.now()));
        requested.push(await page.evaluate(() => performance.getEntriesByType('resource')
            .find((e) => e.name.includes('test_connexion.php'))?.startTime ?? NaN));

        // Every window once, then what the page holds.
        const click = (p) => page.locator(`[data-path="${p}"]`).first().click();
        const shown = (p) => page.locator(`[data-path="${p}"]`).first().isVisible();
        for (const [open, close] of [['Info/OpenCalendar', 'Calendar/CloseWindow'], ['Info/OpenVillesManif', 'Villes/CloseWindow'],
                                     ['Info/OpenContact', 'Contact/CloseWindow'], ['Info/OpenDonateWindow', 'Donate/CloseWindow']]) {
            if (!(await shown('Info'))) await click('Main/OpenInfo');
            await click(open);
            await page.waitForTimeout(300);
            await click(close);
        }
        const cdp = await context.newCDPSession(page);
        await cdp.send('HeapProfiler.collectGarbage');
        await cdp.send('Performance.enable');
        const metrics = Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
        heap.push(metrics.JSHeapUsedSize);
        wasm.push(await page.evaluate(() => Module.HEAP8.length));
        await context.close();
    }
} finally {
    await browser.close();
    await server.stop();
}
const ms = (v) => `${median(v).toFixed(0)} ms`;
console.log(`runs: ${runs} (medians)`);
console.log(`navigation to the main window drawn: ${ms(drawn)}; to the first request sent: ${ms(requested)}; ` +
            `to the participation button ready: ${ms(ready)}`);
console.log(`memory after every window: JS heap ${(median(heap) / 1048576).toFixed(1)} MB + WebAssembly memory ` +
            `${(median(wasm) / 1048576).toFixed(1)} MB = ${((median(heap) + median(wasm)) / 1048576).toFixed(1)} MB`);
