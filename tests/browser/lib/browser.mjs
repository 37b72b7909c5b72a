// Starts Debian's chromium under playwright-core (which never downloads a browser of its own) and opens
// pages the way a phone would. Every browser test goes through here.
import { accessSync, constants } from 'node:fs';
import { delimiter, join } from 'node:path';

let playwright;
try {
    playwright = await import('playwright-core');
} catch {
    throw new Error('playwright-core is not installed: run ./script/bootstrap (npm ci in tests/browser)');
}

// The browser: TOLVANE_CHROMIUM when set, otherwise the first chromium on PATH.
export function chromiumPath() {
    if (process.env.TOLVANE_CHROMIUM) return process.env.TOLVANE_CHROMIUM;
    for (const dir of (process.env.PATH ?? '').split(delimiter)) {
        for (const name of ['chromium', 'chromium-browser']) {
            const path = join(dir || '.', name);
            try {
                accessSync(path, constants.X_OK);
                return path;
            } catch {}
        }
    }
    throw new Error('no chromium on PATH (Debian package chromium, or set TOLVANE_CHROMIUM)');
}

// Nothing the browser does on its own may reach the network or slow a shared machine down.
const quietFlags = [
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-default-apps',
    '--disable-dev-shm-usage',
    '--disable-domain-reliability',
    '--disable-sync',
    '--metrics-recording-only',
    '--no-first-run',
    '--no-default-browser-check',
    '--no-pings',
];

export async function launchBrowser(options = {}) {
    return playwright.chromium.launch({
        executablePath: chromiumPath(),
        headless: true,
        // Chromium's sandbox cannot run as root; playwright-core passes --no-sandbox itself when this is off.
        chromiumSandbox: process.getuid?.() !== 0,
        args: quietFlags,
        ...options,
    });
}

export const PARIS = { latitude: 48.856613, longitude: 2.352222, accuracy: 20 };

// A phone: 412 x 915 CSS pixels, touch, a position at Paris that the page may read.
export async function phoneContext(browser, options = {}) {
    const { grantLocation = true, ...rest } = options;
    return browser.newContext({
        viewport: { width: 412, height: 915 },
        deviceScaleFactor: 2.625,
        isMobile: true,
        hasTouch: true,
        locale: 'en-GB',
        geolocation: PARIS,
        permissions: grantLocation ? ['geolocation'] : [],
        ...rest,
    });
}
