// The web app on a phone against the real server with its demo data: what every web app test starts from.
import { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { tmpdir } from 'node:os';
import { launchBrowser, phoneContext } from './browser.mjs';
import { startServer } from './server.mjs';

// Screenshots go to TOLVANE_SCREENSHOTS (docs/screenshots to renew the README's), else a temporary folder,
// so that a test run leaves the source tree as it was.
const shots = process.env.TOLVANE_SCREENSHOTS ?? join(tmpdir(), 'tolvane-web-screenshots');
export const STATE = 'tolvane:file:/storage/DCIM/VideoRecorders/NOCAMERADATA';

// A text of a language file the server publishes (and the app shows), by language and key; `text` for
// English.
const files = new Map();
export function textIn(language, key) {
    if (!files.has(language)) {
        const path = resolve(import.meta.dirname, `../../../languages/${language}.txt`);
        files.set(language, new Map(readFileSync(path, 'utf8').split('\n')
            .map((line) => [line.slice(0, line.indexOf('|')), line.slice(line.indexOf('|') + 1)])));
    }
    assert.ok(files.get(language).has(key), `no text ${key} in languages/${language}.txt`);
    return files.get(language).get(key);
}
export const text = (key) => textIn('English', key);
// A text of the app's built-in English, which it shows before it has the server's language file. The
// formatter may split an entry over lines and a long text into adjacent literals.
const literal = /"((?:[^"\\]|\\.)*)"/g;
const builtIn = new Map([...readFileSync(resolve(import.meta.dirname, '../../../app/core/EnglishTexts.cpp'), 'utf8')
    .matchAll(/\{"(CP_\w+)",\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\}/g)]
    .map((m) => [m[1], [...m[2].matchAll(literal)].map((l) => JSON.parse(`"${l[1]}"`)).join('')]));
export function builtInText(key) {
    assert.ok(builtIn.has(key), `no built-in text ${key}`);
    return builtIn.get(key);
}

// One server and one browser for the file's tests; `env.server` once they are up.
export const env = {};
export function useServerAndBrowser() {
    before(async () => {
        const webApp = process.env.TOLVANE_WEB_APP;
        assert.ok(webApp, 'TOLVANE_WEB_APP names the web build (cmake --preset web && cmake --build --preset web)');
        env.server = await startServer({ args: ['--web-app', webApp] });
        env.browser = await launchBrowser();
        mkdirSync(shots, { recursive: true });
    });
    after(async () => {
        await env.browser?.close();
        await env.server?.stop();
    });
}

// A phone with the app open; `ready` waits until the participation button can be pressed. With `quick`
// the page's clock jumps over the start-up's own waits (its mask, its pauses) instead of sitting them out;
// `init` runs in the page before its own scripts.
export async function open(options = {}, ready = true) {
    const { permissions = [], quick = false, init, ...rest } = options;
    const context = await phoneContext(env.browser, rest);
    if (permissions.length) await context.grantPermissions(permissions, { origin: env.server.origin });
    // Noon of the server's day: a walk that fast-forwards minutes must not cross into another day than
    // the one the server counts for, whatever the hour the suite runs at.
    if (quick) {
        const [day, month, year] = env.server.today.split('/').map(Number);
        await context.clock.install({ time: new Date(year, month - 1, day, 12) });
    }
    if (init) await context.addInitScript(init);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(env.server.base + 'app/');
    if (ready && quick) await skipUntil(page, READY);
    if (ready) await waitReady(page);
    return { context, page, errors };
}
// On a page whose clock was installed (`quick`): jumps over the app's waits until `selector` matches.
export async function skipUntil(page, selector) {
    const target = page.locator(selector);
    for (let i = 0; i < 100 && !(await target.count()); ++i) {
        await page.clock.fastForward(500);
        await page.waitForTimeout(20);
    }
}
export const READY = '[data-path="Main/ButonManifest"][aria-disabled="false"]:not([hidden])';
export const waitReady = (page) => page.waitForSelector(READY);
export const at = (page, path) => page.locator(`[data-path="${path}"]`).first();
export const stateFile = (page) => page.evaluate((k) => localStorage.getItem(k), STATE);
// Waits until the element at `path` shows `expected` (a text, or a pattern).
export async function waitText(page, path, expected) {
    await page.waitForFunction(([p, want]) => {
        const n = document.querySelector(`[data-path="${p}"]`);
        return n && !n.hidden && (want instanceof RegExp ? want.test(n.textContent) : n.textContent === want);
    }, [path, expected]);
}
export const shot = (page, name) => page.screenshot({ path: `${shots}/web-${name}.png` });
