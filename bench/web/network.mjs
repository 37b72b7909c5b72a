// The web app on a congested network (not a test): a first visit and a repeat one (service worker and
// browser cache), each in a fresh phone of headless chromium, against the real server with the demo data,
// through a proxy of our own that slows all traffic as a crowded cell does: a 400 ms round trip and
// 400 kbit/s each way, shared by every connection; then the same on loopback. For each run: the bytes on the
// wire until the main button can be pressed, the time to the first paint (the page's loading screen) and to
// the pressable button. Runs from a built tree (web preset and default preset):
//
//   node bench/web/network.mjs [RUNS] [--throttled-only | --loopback-only]
import { createServer, connect } from 'node:net';
import { resolve } from 'node:path';
import { launchBrowser, phoneContext } from '../../tests/browser/lib/browser.mjs';
import { startServer } from '../../tests/browser/lib/server.mjs';

const args = process.argv.slice(2);
const runs = Number(args.find((a) => /^\d+$/.test(a)) ?? 5);
const modes = args.includes('--throttled-only') ? ['throttled'] : args.includes('--loopback-only') ? ['loopback']
    : ['throttled', 'loopback'];
const app = resolve(import.meta.dirname, '../../build/web/app');
const GOALS = { bytes: 120 * 1024, drawn: 1500, first: 12000, repeat: 8000 };

// One direction of the slow link: pieces leave one after the other at the link's rate and arrive half a
// round trip later, whichever connection they belong to.
class Link {
    constructor(bytesPerSecond, delayMs) { Object.assign(this, { bytesPerSecond, delayMs, freeAt: 0, bytes: 0 }); }
    send(piece, notBefore, deliver) {
        const start = Math.max(performance.now(), this.freeAt, notBefore);
        this.freeAt = start + (piece.length / this.bytesPerSecond) * 1000;
        this.bytes += piece.length;
        setTimeout(deliver, Math.max(0, this.freeAt + this.delayMs - performance.now()));
    }
}

// A TCP proxy on loopback to `target` (a port). Throttled, a new connection also pays its handshake's round
// trip before its first byte leaves; data is cut into pieces of 1500 bytes so that connections share the link.
function startProxy({ throttled }) {
    const rtt = throttled ? 400 : 0, rate = throttled ? 400000 / 8 : Infinity;
    const up = new Link(rate, rtt / 2), down = new Link(rate, rtt / 2);
    const sockets = new Set();
    let target = 0;
    const server = createServer((client) => {
        const readyAt = performance.now() + rtt;
        const upstream = connect(target, '127.0.0.1');
        sockets.add(client).add(upstream);
        const pipe = (from, to, link) => {
            from.on('data', (data) => {
                for (let at = 0; at < data.length; at += 1500) {
                    const piece = data.subarray(at, at + 1500);
                    link.send(piece, readyAt, () => to.destroyed || to.write(piece));
                }
            });
            // The end travels after the last piece.
            from.on('end', () => link.send(Buffer.alloc(0), readyAt, () => to.destroyed || to.end()));
            from.on('error', () => to.destroy());
            from.on('close', () => sockets.delete(from));
        };
        pipe(client, upstream, up);
        pipe(upstream, client, down);
    });
    return new Promise((ready) => server.listen(0, '127.0.0.1', () => ready({
        port: server.address().port,
        set target(port) { target = port; },
        bytes: () => up.bytes + down.bytes,
        close: () => { for (const s of sockets) s.destroy(); server.close(); },
    })));
}

// From navigation: the first paint, then the main button shown, enabled and no longer under the start-up mask.
async function visit(page, url) {
    await page.goto(url, { waitUntil: 'commit' });
    const ready = await page.waitForFunction(() => {
        const b = document.querySelector('[data-path="Main/ButonManifest"]');
        const mask = document.querySelector('[data-path="Main/WindowMask"]');
        return b && !b.hidden && b.getAttribute('aria-disabled') !== 'true' && b.offsetParent && mask?.hidden && performance.now();
    }, null, { polling: 'raf', timeout: 60000 });
    const pressable = await ready.jsonValue();
    const drawn = await page.evaluate(() => performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? NaN);
    return { drawn, pressable };
}

const spread = (v) => {
    const s = [...v].sort((a, b) => a - b);
    return { min: s[0], median: s[Math.floor(s.length / 2)], max: s.at(-1) };
};
const show = (v, unit, goal) => {
    const { min, median, max } = spread(v);
    const f = unit === 'KB' ? (n) => (n / 1024).toFixed(0) : (n) => (n / 1000).toFixed(2);
    const meets = goal === undefined ? '' : max <= goal ? ' (goal met by every run)' : median <= goal
        ? ' (goal met by the median, not by every run)' : ' (goal NOT met)';
    return `${f(median)} ${unit === 'KB' ? 'KB' : 's'} median, ${f(min)}–${f(max)}${meets}`;
};

const browser = await launchBrowser();
try {
    for (const mode of modes) {
        const proxy = await startProxy({ throttled: mode === 'throttled' });
        const origin = `http://127.0.0.1:${proxy.port}`;
        // The server names its own address in the handshake: the proxy's, so that every request goes through it.
        const server = await startServer({ args: ['--web-app', app, '--public-base', `${origin}/`] });
        proxy.target = Number(new URL(server.origin).port);
        const figures = { bytes: [], drawn: [], first: [], repeatBytes: [], repeatDrawn: [], repeat: [] };
        try {
            for (let i = 0; i < runs; ++i) {
                const context = await phoneContext(browser);
                const page = await context.newPage();
                let before = proxy.bytes();
                const first = await visit(page, `${origin}/tolvane/app/`);
                figures.bytes.push(proxy.bytes() - before);
                figures.drawn.push(first.drawn);
                figures.first.push(first.pressable);
                // The service worker has kept the app once it is active.
                await page.evaluate(() => navigator.serviceWorker.ready);
                await page.waitForTimeout(mode === 'throttled' ? 3000 : 300);
                before = proxy.bytes();
                const repeat = await visit(page, `${origin}/tolvane/app/`);
                figures.repeatBytes.push(proxy.bytes() - before);
                figures.repeatDrawn.push(repeat.drawn);
                figures.repeat.push(repeat.pressable);
                await context.close();
            }
        } finally {
            await server.stop();
            proxy.close();
        }
        const goals = mode === 'throttled';
        console.log(`${mode === 'throttled' ? 'throttled (400 ms round trip, 400 kbit/s each way)' : 'loopback'}, ${runs} runs:`);
        console.log(`  first visit: ${show(figures.bytes, 'KB', goals ? GOALS.bytes : undefined)} on the wire; ` +
                    `loading screen drawn at ${show(figures.drawn, 's', goals ? GOALS.drawn : undefined)}; ` +
                    `button pressable at ${show(figures.first, 's', goals ? GOALS.first : undefined)}`);
        console.log(`  repeat visit: ${show(figures.repeatBytes, 'KB')} on the wire; ` +
                    `drawn at ${show(figures.repeatDrawn, 's')}; ` +
                    `button pressable at ${show(figures.repeat, 's', goals ? GOALS.repeat : undefined)}`);
    }
} finally {
    await browser.close();
}
