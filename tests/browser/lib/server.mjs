// The real tolvane-server on a free loopback port, with the demo data in a throwaway folder.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const sourceDir = resolve(import.meta.dirname, '../../..');

// The binary: TOLVANE_SERVER (set by CMake for every browser test), otherwise the default build's.
export function serverPath() {
    return process.env.TOLVANE_SERVER ?? join(sourceDir, 'build/default/server/tolvane-server');
}

function today() {
    const d = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return `${two(d.getDate())}/${two(d.getMonth() + 1)}/${d.getFullYear()}`;
}

// Resolves to { origin, base, data, log(), stop() } once the server listens. `args` are added to serve's.
export async function startServer({ demo = true, args = [] } = {}) {
    const data = mkdtempSync(join(tmpdir(), 'tolvane-browser-'));
    const day = today();
    if (demo) execFileSync(serverPath(), ['admin', '--data', data, '--today', day, 'demo'], { stdio: 'pipe' });
    const child = spawn(serverPath(), ['serve', '--data', data, '--listen', '127.0.0.1:0', '--today', day, ...args],
                        { stdio: ['ignore', 'pipe', 'pipe'] });
    let output = '';
    child.stdout.on('data', (b) => (output += b));
    child.stderr.on('data', (b) => (output += b));
    const killOnExit = () => child.kill('SIGKILL');
    process.on('exit', killOnExit);

    const port = await new Promise((resolvePort, reject) => {
        const timer = setTimeout(() => reject(new Error(`the server did not start:\n${output}`)), 20000);
        const look = () => {
            const m = /listening on https?:\/\/127\.0\.0\.1:(\d+)\//.exec(output);
            if (m) {
                clearTimeout(timer);
                resolvePort(Number(m[1]));
            }
        };
        child.stdout.on('data', look);
        child.on('exit', (code) => {
            clearTimeout(timer);
            reject(new Error(`the server exited with ${code}:\n${output}`));
        });
    });

    const origin = `http://127.0.0.1:${port}`;
    return {
        origin,
        base: `${origin}/tolvane/`,
        data,
        log: () => output,
        // `tolvane-server admin` on the same data: its standard output.
        admin: (...words) => execFileSync(serverPath(), ['admin', '--data', data, '--today', day, ...words]).toString(),
        // The server's own count of a country and a city on a day (dd/MM/yyyy): "COUNTRY|CITY".
        async count(country, city, date = day) {
            const body = new URLSearchParams({ idCountry: country, idCity: city, idDate: date });
            return (await fetch(`${origin}/tolvane/manif_number.php`, { method: 'POST', body })).text();
        },
        today: day,
        async stop() {
            process.off('exit', killOnExit);
            if (child.exitCode === null) {
                const ended = new Promise((r) => child.once('exit', r));
                child.kill('SIGTERM');
                await ended;
            }
            rmSync(data, { recursive: true, force: true });
        },
    };
}
