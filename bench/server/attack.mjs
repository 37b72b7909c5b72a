// The attacks of the server README's Safety section, each bounded in size and time, against servers it
// starts itself on 127.0.0.1. Run through bench/server/attack, which raises the descriptor limit first.
//   node bench/server/attack.mjs [NAME...]       (all of them by default; NAMES lists them)
// Each attack prints one line of figures and whether what it checks held; the exit status is 1 when any
// did not. SIZE=small divides the sizes by ten, for a check of the script itself.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const binary = process.env.TOLVANE_SERVER_BIN || path.join(root, 'build/default/server/tolvane-server');
const pgUrl = process.env.TOLVANE_TEST_PG_URL || '';
const scale = process.env.SIZE === 'small' ? 0.1 : 1;
const size = (n) => Math.max(1, Math.round(n * scale));
const today = '15/06/2030';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const work = mkdtempSync(path.join(os.tmpdir(), 'tolvane-attack.'));
let failed = false;

function report(name, held, figures) {
    if (!held) failed = true;
    console.log(`${name}: ${held ? 'held' : 'DID NOT HOLD'}: ${figures}`);
}

function admin(data, args, store) {
    const storeArgs = store ? ['--store', store] : [];
    execFileSync(binary, ['admin', '--data', data, ...storeArgs, '--today', today, ...args], { stdio: 'pipe' });
}

// A PostgreSQL database of its own for one run, on the server of script/with-postgres.
let databases = 0;
function freshPostgres() {
    const name = `attack_${process.pid}_${++databases}`;
    execFileSync('psql', [pgUrl, '-qc', `CREATE DATABASE ${name}`], { stdio: 'pipe' });
    const u = new URL(pgUrl);
    u.pathname = '/' + name;
    return u.toString();
}

let folders = 0;
function freshData() {
    return path.join(work, `data${++folders}`);
}

// Starts `serve` on a free loopback port; resolves once it listens. `wrap` runs it under another program.
function startServer({ data, store, args = [], wrap = [], demo = true, day = today }) {
    if (demo) admin(data, ['demo'], store);
    const storeArgs = store ? ['--store', store] : [];
    const command = [...wrap, binary, 'serve', '--data', data, ...storeArgs, '--listen', '127.0.0.1:0',
        '--today', day, ...args];
    const proc = spawn(command[0], command.slice(1), { stdio: ['ignore', 'pipe', 'pipe'] });
    const server = { proc, log: '', port: 0, exited: null };
    const take = (chunk) => { server.log += chunk; };
    proc.stdout.on('data', take);
    proc.stderr.on('data', take);
    server.exit = new Promise((resolve) => proc.on('exit', (code, signal) => {
        server.exited = { code, signal };
        resolve(server.exited);
    }));
    return new Promise((resolve, reject) => {
        const poll = setInterval(() => {
            const m = /listening on https?:\/\/127\.0\.0\.1:(\d+)\//.exec(server.log);
            if (m) {
                clearInterval(poll);
                server.port = Number(m[1]);
                resolve(server);
            } else if (server.exited) {
                clearInterval(poll);
                reject(new Error(`the server did not start:\n${server.log}`));
            }
        }, 20);
    });
}

async function stopServer(server, signal = 'SIGTERM') {
    if (!server.exited) server.proc.kill(signal);
    await server.exit;
}

// One request; resolves to { status, body } (status 0: no reply, e.g. a closed or refused connection).
function request(port, { method = 'GET', target, form, headers = {}, agent, localAddress, timeout = 15000 }) {
    const body = form ? new URLSearchParams(form).toString() : undefined;
    return new Promise((resolve) => {
        const req = http.request({
            host: '127.0.0.1', port, method, path: target, agent: agent || false, localAddress, timeout,
            headers: body ? { 'Content-Type': 'application/x-www-form-urlencoded', ...headers } : headers,
        }, (res) => {
            let text = '';
            res.setEncoding('utf8');
            res.on('data', (d) => { text += d; });
            res.on('end', () => resolve({ status: res.statusCode, body: text }));
            res.on('error', () => resolve({ status: 0, body: '' }));
        });
        req.on('timeout', () => req.destroy());
        req.on('error', () => resolve({ status: 0, body: '' }));
        req.end(body);
    });
}

const confirm = (port, id, agent, extra = {}) => request(port, {
    method: 'POST', target: '/tolvane/manif_confirm.php', agent,
    form: { idUser: id, idCountry: 'France', idCity: 'Lyon', idDate: today, ...extra },
});
const register = (port, id, agent, headers = {}) => request(port, {
    method: 'POST', target: '/tolvane/manif_add.php', agent, headers, form: { idUser: id, idCountry: 'France' },
});
const countryCount = async (port) =>
    Number((await request(port, {
        method: 'POST', target: '/tolvane/manif_number.php',
        form: { idCountry: 'France', idCity: 'Lyon', idDate: today },
    })).body.split('|')[0]);

// Runs body(i) for i in [0, n) with `width` at a time.
async function pool(n, width, body) {
    let next = 0;
    await Promise.all(Array.from({ length: Math.min(width, n) }, async () => {
        while (next < n) await body(next++);
    }));
}

// The raw bytes a server sends back to `bytes` on one connection, until it closes or `idleMs` pass.
function raw(port, bytes, idleMs = 1500) {
    return new Promise((resolve) => {
        const chunks = [];
        const socket = net.connect(port, '127.0.0.1', () => socket.write(bytes));
        let timer = setTimeout(() => socket.destroy(), idleMs);
        socket.on('data', (d) => {
            chunks.push(d);
            clearTimeout(timer);
            timer = setTimeout(() => socket.destroy(), idleMs);
        });
        socket.on('error', () => {});
        socket.on('close', () => {
            clearTimeout(timer);
            resolve(Buffer.concat(chunks).toString('latin1'));
        });
    });
}
const statuses = (reply) => [...reply.matchAll(/HTTP\/1\.[01] (\d{3}) /g)].map((m) => Number(m[1]));

function rssMb(pid) {
    const m = /VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
    return Math.round(Number(m[1]) / 1024);
}

// kill -9 in the middle of a burst of participations, then a restart: every participation answered
// `saved` must be stored, and the country's figure must equal what is stored (nothing counted twice).
async function kill9() {
    const runs = Number(process.env.KILL_RUNS || 8);
    const stores = pgUrl ? ['sqlite', 'postgresql'] : ['sqlite'];
    for (const kind of stores) {
        let acked = 0, lost = 0, doubled = 0, uncounted = 0, sent = 0;
        for (let run = 0; run < runs; ++run) {
            const data = freshData();
            const store = kind === 'postgresql' ? freshPostgres() : undefined;
            let server = await startServer({ data, store, args: ['--new-users-per-hour', '0'] });
            const users = size(30000);
            const id = (i) => `K${run}x${i}`;
            const agent = new http.Agent({ keepAlive: true, maxSockets: 64 });
            await pool(users, 64, (i) => register(server.port, id(i), agent));
            const saved = new Set();
            const killAt = 400 + Math.floor(Math.random() * 1600);
            setTimeout(() => server.proc.kill('SIGKILL'), killAt);
            await pool(users, 64, async (i) => {
                if (server.exited) return;
                ++sent;
                const r = await confirm(server.port, id(i), agent);
                if (r.body === 'saved') saved.add(i);
            });
            agent.destroy();
            await server.exit;
            server = await startServer({ data, store, demo: false });
            const figure = await countryCount(server.port);
            let stored = 0;
            const again = new http.Agent({ keepAlive: true, maxSockets: 64 });
            await pool(users, 64, async (i) => {
                const r = await confirm(server.port, id(i), again);
                if (r.body === 'alreadysaved') ++stored;
                else if (saved.has(i)) ++lost;
            });
            again.destroy();
            doubled += Math.max(0, figure - stored);
            uncounted += Math.max(0, stored - figure);
            acked += saved.size;
            await stopServer(server);
        }
        report(`kill9 (${kind})`, lost === 0 && doubled === 0 && uncounted === 0,
            `${runs} runs, ${acked} participations answered saved of ${sent} sent before the kill; ` +
            `${lost} lost, ${doubled} counted twice, ${uncounted} stored but not counted`);
    }
}

// Requests that a front proxy and this server could frame differently, each followed on the same
// connection by a plain request: a refusal must close the connection unanswered after it, an accepted
// request must be followed by exactly the plain one's reply (a 4xx of its own allowed, as for a target
// that is no route), and nothing may hang or answer 5xx but 501.
async function framing() {
    const server = await startServer({ data: freshData() });
    const form = 'idCountry=France&idCity=Lyon&idDate=15%2F06%2F2030';
    const chunked = `14\r\n${form.slice(0, 20)}\r\n${(form.length - 20).toString(16)}\r\n${form.slice(20)}\r\n0\r\n\r\n`;
    const post = 'POST /tolvane/manif_number.php HTTP/1.1\r\nHost: x\r\n' +
        'Content-Type: application/x-www-form-urlencoded\r\n';
    const next = 'GET /tolvane/health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n';
    const refuse = 'refuse', accept = 'accept', close = 'close';
    const te = (v) => `${post}Transfer-Encoding: ${v}\r\n\r\n${chunked}`;
    const cases = [
        ['plain chunked', te('chunked'), accept],
        ['chunked in capitals', te('CHUNKED'), accept],
        ['chunked, chunked', te('chunked, chunked'), refuse],
        ['gzip, chunked', te('gzip, chunked'), refuse],
        ['chunked, gzip', te('chunked, gzip'), refuse],
        ['identity, chunked', te('identity, chunked'), refuse],
        ['identity', te('identity'), refuse],
        ['chunk', te('chunk'), refuse],
        ['chunked with a parameter', te('chunked;q=1'), refuse],
        ['chunked and a vertical tab', te('chunked\x0b'), refuse],
        ['chunked and a form feed', te('\x0cchunked'), refuse],
        ['chunked after a NUL', te('\x00chunked'), refuse],
        ['an empty coding', te(''), refuse],
        ['a comma only', te(','), refuse],
        ['two lines, gzip then chunked', `${post}Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n${chunked}`, refuse],
        ['two lines, chunked twice', `${post}Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n${chunked}`, refuse],
        ['a blank before the colon', `${post}Transfer-Encoding : chunked\r\n\r\n${chunked}`, refuse],
        ['a tab before the colon', `${post}Transfer-Encoding\t: chunked\r\n\r\n${chunked}`, refuse],
        ['a folded coding', `${post}Transfer-Encoding:\r\n chunked\r\n\r\n${chunked}`, refuse],
        ['a folded line', `${post}X-A: 1\r\n 2\r\nContent-Length: ${form.length}\r\n\r\n${form}`, refuse],
        ['a line folded with a tab', `${post}X-A: 1\r\n\t2\r\nContent-Length: ${form.length}\r\n\r\n${form}`, refuse],
        ['a length and chunked', `${post}Content-Length: 4\r\nTransfer-Encoding: chunked\r\n\r\n${chunked}`, refuse],
        ['chunked and a length', `${post}Transfer-Encoding: chunked\r\nContent-Length: 4\r\n\r\n${chunked}`, refuse],
        ['two different lengths', `${post}Content-Length: ${form.length}\r\nContent-Length: 4\r\n\r\n${form}`, refuse],
        // Identical lengths may be read as one (every reader agrees on the body's end).
        ['two equal lengths', `${post}Content-Length: ${form.length}\r\nContent-Length: ${form.length}\r\n\r\n${form}`, accept],
        ['a list of equal lengths', `${post}Content-Length: ${form.length}, ${form.length}\r\n\r\n${form}`, accept],
        ['a list of different lengths', `${post}Content-Length: ${form.length}, 4\r\n\r\n${form}`, refuse],
        ['a signed length', `${post}Content-Length: +${form.length}\r\n\r\n${form}`, refuse],
        ['a negative length', `${post}Content-Length: -1\r\n\r\n${form}`, refuse],
        ['a hexadecimal length', `${post}Content-Length: 0x${form.length.toString(16)}\r\n\r\n${form}`, refuse],
        ['a length past 64 bits', `${post}Content-Length: 18446744073709551617\r\n\r\n${form}`, refuse],
        ['a length over the body limit', `${post}Content-Length: 99999999\r\n\r\n${form}`, refuse],
        ['a blank before the length colon', `${post}Content-Length : ${form.length}\r\n\r\n${form}`, refuse],
        ['a chunk size past 64 bits', `${post}Transfer-Encoding: chunked\r\n\r\n10000000000000001\r\nx\r\n0\r\n\r\n`, refuse],
        ['a chunk size with a sign', `${post}Transfer-Encoding: chunked\r\n\r\n+14\r\n${form.slice(0, 20)}\r\n0\r\n\r\n`, refuse],
        ['a chunk size that is no number', `${post}Transfer-Encoding: chunked\r\n\r\nzz\r\nx\r\n0\r\n\r\n`, refuse],
        ['a chunk without its line end', `${post}Transfer-Encoding: chunked\r\n\r\n3\r\nabcX0\r\n\r\n`, refuse],
        ['a chunk line ended by a bare LF', `${post}Transfer-Encoding: chunked\r\n\r\n14\n${form.slice(0, 20)}\r\n0\r\n\r\n`, refuse],
        ['a bare CR in a header', `${post}X-A: 1\r2\r\nContent-Length: ${form.length}\r\n\r\n${form}`, refuse],
        ['a NUL in a header', `${post}X-A: 1\x002\r\nContent-Length: ${form.length}\r\n\r\n${form}`, refuse],
        ['a header name with a blank', `${post}X A: 1\r\nContent-Length: ${form.length}\r\n\r\n${form}`, refuse],
        ['a header without a colon', `${post}Content-Length ${form.length}\r\n\r\n${form}`, refuse],
        ['bare line feeds', 'GET /tolvane/countries.txt HTTP/1.1\nHost: x\n\n', refuse],
        ['HTTP/1.1 without Host', 'GET /tolvane/countries.txt HTTP/1.1\r\n\r\n', refuse],
        ['two Host lines', 'GET /tolvane/countries.txt HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n', refuse],
        // The routes do not depend on Host, so a value that names no one host frames and routes as any.
        ['a Host list', 'GET /tolvane/countries.txt HTTP/1.1\r\nHost: a, b\r\n\r\n', accept],
        // HTTP/1.0 with a transfer coding: read, answered, and the connection closed.
        ['HTTP/1.0 with chunked', te('chunked').replace('HTTP/1.1', 'HTTP/1.0'), close],
        ['HTTP/2.0 in the request line', 'GET /tolvane/countries.txt HTTP/2.0\r\nHost: x\r\n\r\n', refuse],
        ['HTTP/1.10', 'GET /tolvane/countries.txt HTTP/1.10\r\nHost: x\r\n\r\n', refuse],
        ['two blanks in the request line', 'GET  /tolvane/countries.txt HTTP/1.1\r\nHost: x\r\n\r\n', refuse],
        ['a tab in the request line', 'GET\t/tolvane/countries.txt HTTP/1.1\r\nHost: x\r\n\r\n', refuse],
        ['a request line without version', 'GET /tolvane/countries.txt\r\nHost: x\r\n\r\n', refuse],
        ['a header line before the request line', 'Host: x\r\nGET /tolvane/countries.txt HTTP/1.1\r\n\r\n', refuse],
        ['a blank line before the request line', '\r\nGET /tolvane/countries.txt HTTP/1.1\r\nHost: x\r\n\r\n', accept],
        ['three blank lines before it', '\r\n\r\n\r\nGET /tolvane/countries.txt HTTP/1.1\r\nHost: x\r\n\r\n', accept],
        ['a body on a GET', `GET /tolvane/countries.txt HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello`, accept],
        ['an absolute target', 'GET http://x/tolvane/countries.txt HTTP/1.1\r\nHost: x\r\n\r\n', accept],
        ['a header over 8 KiB', `GET /tolvane/countries.txt HTTP/1.1\r\nHost: x\r\nX-A: ${'a'.repeat(9000)}\r\n\r\n`, refuse],
    ];
    let held = 0;
    const bad = [];
    for (const [why, bytes, expect] of cases) {
        const answer = statuses(await raw(server.port, bytes + next));
        const refused = answer.length === 1 && ((answer[0] >= 400 && answer[0] < 500) || answer[0] === 501);
        const accepted = answer.length === 2 && answer[0] < 500 && answer[1] === 200;
        const closed = answer.length === 1 && answer[0] < 300;
        if ((expect === refuse && refused) || (expect === accept && accepted) || (expect === close && closed)) ++held;
        else bad.push(`${why}: ${answer.join(',') || 'no reply'}`);
    }
    const alive = (await request(server.port, { target: '/tolvane/health' })).status === 200;
    await stopServer(server);
    report('framing', bad.length === 0 && alive,
        `${cases.length} cases, ${held} framed as expected (${cases.filter((c) => c[2] === refuse).length} ` +
        `to refuse, ${cases.filter((c) => c[2] === close).length} to read and close on, the others to read as one request)${bad.length ? '; not: ' + bad.join('; ') : ''}`);
}

// Valid requests of every route, mutated at random (bytes flipped, dropped, repeated, inserted, lines
// cut or doubled), each on a connection of its own: none may be answered 5xx (but 501 and the 503 of a
// full queue), and the server must still answer afterwards.
async function mutate() {
    const server = await startServer({ data: freshData(), args: ['--new-users-per-hour', '0'] });
    const form = (f) => new URLSearchParams(f).toString();
    const bodyRequest = (target, body) => `POST /tolvane/${target} HTTP/1.1\r\nHost: x\r\n` +
        `Content-Type: application/x-www-form-urlencoded\r\nContent-Length: ${Buffer.byteLength(body)}\r\n\r\n${body}`;
    const seeds = [
        'GET /tolvane/countries.txt HTTP/1.1\r\nHost: x\r\nAccept-Encoding: gzip\r\n\r\n',
        'GET /tolvane/manifsFrance.txt HTTP/1.1\r\nHost: x\r\n\r\n',
        'GET /tolvane/languages/English.txt HTTP/1.1\r\nHost: x\r\nAccept-Encoding: gzip, br\r\n\r\n',
        'GET /tolvane/geocode?latitude=45.76&longitude=4.83 HTTP/1.1\r\nHost: x\r\n\r\n',
        'GET /tolvane/paypal/index_donation.php?ipv=1&donate=a&Title=b&desc=c&amount=5 HTTP/1.1\r\nHost: x\r\n\r\n',
        'GET /tolvane/dashboard/live.json?country=France&day=2030-06-15 HTTP/1.1\r\nHost: x\r\n\r\n',
        'GET /tolvane/dashboard/?country=France&lang=fr HTTP/1.1\r\nHost: x\r\n\r\n',
        'GET /tolvane/data/counts.csv?country=France&from=2030-06-01&to=2030-06-30 HTTP/1.1\r\nHost: x\r\n\r\n',
        'GET /tolvane/dashboard/map.svg?country=France&day=2030-06-15 HTTP/1.1\r\nHost: x\r\n\r\n',
        bodyRequest('test_connexion.php', form({ language: 'English' })),
        bodyRequest('manif_add.php', form({ idUser: 'Mut1', idCountry: 'France' })),
        bodyRequest('manif_confirm.php', form({ idUser: 'Mut1', idCountry: 'France', idCity: 'Lyon', idDate: today })),
        bodyRequest('manif_number.php', form({ idCountry: 'France', idCity: 'Lyon', idDate: today })),
        bodyRequest('manif_number_detail.php', form({ idCountry: 'France', idDate: today })),
        bodyRequest('contact_email.php', form({ idfrom: 'a@b.example', idsubject: 's', idmessage: 'm' })),
        `POST /tolvane/manif_number.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n` +
            `10\r\nidCountry=France\r\n0\r\n\r\n`,
    ];
    const pieces = ['\r\n', '\n', '%', '%0', '%zz', '\x00', '\xff', ':', ' ', '|', '[', '=', '&', '0', '-1',
        'Transfer-Encoding: chunked\r\n', 'Content-Length: 9999\r\n', 'Expect: 100-continue\r\n', 'HTTP/1.0',
        '\xc3', '\xed\xa0\x80', 'a'.repeat(300), '9'.repeat(40)];
    const pick = (a) => a[Math.floor(Math.random() * a.length)];
    function mutation(seed) {
        let s = Buffer.from(seed, 'latin1');
        const steps = 1 + Math.floor(Math.random() * 4);
        for (let k = 0; k < steps; ++k) {
            const at = Math.floor(Math.random() * (s.length + 1));
            const kind = Math.floor(Math.random() * 5);
            if (kind === 0 && s.length) s[at % s.length] ^= 1 << Math.floor(Math.random() * 8);
            else if (kind === 1) s = Buffer.concat([s.subarray(0, at), s.subarray(at + 1 + Math.floor(Math.random() * 8))]);
            else if (kind === 2) s = Buffer.concat([s.subarray(0, at), Buffer.from(pick(pieces), 'latin1'), s.subarray(at)]);
            else if (kind === 3) s = Buffer.concat([s.subarray(0, at), s.subarray(Math.max(0, at - 16), at), s.subarray(at)]);
            else s = s.subarray(0, at);
        }
        return s;
    }
    const total = size(Number(process.env.MUTATIONS || 100000));
    const classes = { '1xx': 0, '2xx': 0, '3xx': 0, '4xx': 0, '501': 0, '503': 0, '5xx': 0, none: 0 };
    const fives = [];
    await pool(total, 128, async () => {
        const bytes = mutation(pick(seeds));
        const answer = statuses(await raw(server.port, bytes, 250));
        if (!answer.length) ++classes.none;
        for (const status of answer) {
            if (status === 501 || status === 503) ++classes[String(status)];
            else if (status >= 500) {
                ++classes['5xx'];
                if (fives.length < 3) fives.push(JSON.stringify(bytes.toString('latin1')));
            } else ++classes[`${Math.floor(status / 100)}xx`];
        }
    });
    const alive = (await request(server.port, { target: '/tolvane/health' })).status === 200 && !server.exited;
    await stopServer(server);
    report('mutate', classes['5xx'] === 0 && classes['503'] === 0 && alive,
        `${total} mutated requests: ${Object.entries(classes).map(([k, v]) => `${v} ${k}`).join(', ')} ` +
        `(none: no reply within 0.25 s, a request cut short that the server still waits for); ` +
        `server ${alive ? 'still answering' : 'GONE'}${fives.length ? '; 5xx for ' + fives.join(' ') : ''}`);
}

// Connections from `addresses` loopback addresses (127.0.1.x), each sending a header a byte at a time
// (or nothing), while a probe asks for a list file every 100 ms on new connections: returns the probe's
// latencies and failures, and when the server closed the slow connections.
async function slowFlood(port, { connections, addresses, seconds, trickle, keptAlive }) {
    const sockets = [];
    const closedAfter = [];
    const start = Date.now();
    for (let i = 0; i < connections; ++i) {
        const socket = net.connect({ port, host: '127.0.0.1', localAddress: `127.0.1.${1 + (i % addresses)}` });
        socket.on('error', () => {});
        socket.on('close', () => closedAfter.push((Date.now() - start) / 1000));
        if (trickle) socket.on('connect', () => socket.write('GET /tolvane/countries.txt HTTP/1.1\r\n'));
        sockets.push(socket);
        if (i % 500 === 499) await sleep(10);
    }
    const latencies = [];
    let failures = 0, keptAliveFailures = 0;
    const end = Date.now() + seconds * 1000;
    let beat = 0;
    while (Date.now() < end) {
        const t = Date.now();
        const r = await request(port, { target: '/tolvane/countries.txt', timeout: 5000 });
        if (r.status === 200) latencies.push(Date.now() - t);
        else ++failures;
        if (keptAlive && (await request(port, { target: '/tolvane/countries.txt', agent: keptAlive, timeout: 5000 })).status !== 200)
            ++keptAliveFailures;
        if (trickle && ++beat % 20 === 0) for (const s of sockets) if (!s.destroyed) s.write('X');
        await sleep(100);
    }
    const open = sockets.filter((s) => !s.destroyed).length;
    for (const s of sockets) s.destroy();
    latencies.sort((a, b) => a - b);
    const q = (f) => latencies.length ? latencies[Math.min(latencies.length - 1, Math.floor(f * latencies.length))] : NaN;
    closedAfter.sort((a, b) => a - b);
    return { latencies: latencies.length, failures, keptAliveFailures, p50: q(0.5), max: q(1), open,
        closedMedian: closedAfter.length ? closedAfter[Math.floor(closedAfter.length / 2)] : NaN };
}

// Slowloris: 10,000 connections that send a request line and then a byte every two seconds.
async function slowloris() {
    const server = await startServer({ data: freshData() });
    const r = await slowFlood(server.port, { connections: size(10000), addresses: 50, seconds: 20, trickle: true });
    await stopServer(server);
    report('slowloris', r.failures === 0 && r.max < 1000,
        `${size(10000)} connections from 50 addresses sending a byte each 2 s, for 20 s: a new client's ` +
        `request p50 ${r.p50} ms, worst ${r.max} ms, ${r.failures} failed; half the slow connections closed ` +
        `by ${r.closedMedian.toFixed(1)} s, ${r.open} still open at the end`);
}

// Many addresses taking every descriptor: 16,000 silent connections from 80 addresses (the client's own limit is 20,000) against a server
// allowed 4,096 descriptors; a client kept alive from before and new clients must still be served.
async function descriptors() {
    const server = await startServer({ data: freshData(), wrap: ['prlimit', '--nofile=4096:4096', '--'] });
    const keptAlive = new http.Agent({ keepAlive: true, maxSockets: 1 });
    await request(server.port, { target: '/tolvane/countries.txt', agent: keptAlive });
    const r = await slowFlood(server.port, { connections: size(16000), addresses: 80, seconds: 15, trickle: false, keptAlive });
    keptAlive.destroy();
    await stopServer(server);
    report('descriptors', r.failures === 0 && r.keptAliveFailures === 0,
        `${size(16000)} silent connections from 80 addresses, server at 4,096 descriptors, 15 s: new clients ` +
        `${r.latencies} served, ${r.failures} not (p50 ${r.p50} ms, worst ${r.max} ms), the kept-alive client ` +
        `${r.keptAliveFailures} failures; ${r.open} silent ones still open at the end`);
}

// Slow readers: 1,000 connections ask for the open data of 200,000 rows and never read. The server's
// memory must stay near its bound (--reply-memory-mb 64 here) and be given back once they are gone.
async function slowReaders() {
    const data = freshData();
    admin(data, ['demo']);
    execFileSync('sqlite3', [path.join(data, 'tolvane.db')], {
        input: `WITH RECURSIVE d(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM d WHERE i < 39),
                     c(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM c WHERE j < 4999)
                INSERT INTO counts (day, country, city, n)
                SELECT date('2030-05-01', '+' || i || ' days'), 'France', 'City' || j, 5 + j FROM d, c;
                WITH RECURSIVE c(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM c WHERE j < 4999)
                INSERT INTO cities (country, line, position) SELECT 'France', 'City' || j, 1000 + j FROM c;`,
    });
    const server = await startServer({ data, demo: false, args: ['--reply-memory-mb', '64', '--connections-per-address', '0'] });
    const before = rssMb(server.proc.pid);
    const readers = size(1000);
    const wave = async () => {
    const sockets = [];
    for (let i = 0; i < readers; ++i) {
        const socket = net.connect(server.port, '127.0.0.1', () =>
            socket.write('GET /tolvane/data/counts.csv HTTP/1.1\r\nHost: x\r\n\r\n'));
        socket.on('error', () => {});
        let head = '';
        socket.once('data', (d) => {
            head = d.toString('latin1', 0, 12);
            socket.status = head;
            socket.pause();
        });
        sockets.push(socket);
    }
    await sleep(8000);
    const held = rssMb(server.proc.pid);
    const shed = sockets.filter((s) => s.status === 'HTTP/1.1 503').length;
    const streaming = sockets.filter((s) => s.status === 'HTTP/1.1 200').length;
    for (const s of sockets) s.destroy();
    await sleep(3000);
    return { held, shed, streaming };
    };
    // Several waves (WAVES, 2 by default): what the first took must be used again by the next ones, not
    // added to without end.
    const waves = [];
    for (let k = 0; k < Math.max(2, Number(process.env.WAVES || 2)); ++k) waves.push(await wave());
    const after = rssMb(server.proc.pid);
    const served = (await request(server.port, { target: '/tolvane/countries.txt' })).status === 200;
    await stopServer(server);
    const most = Math.max(...waves.map((w) => w.held));
    // Held: the bound and the connections' own; after the waves, what they freed given back but for less
    // than the bound.
    report('slowreaders', most - before < 64 + 64 && after - before < 64 && served,
        `${waves.length} waves of ${readers} readers of the open data (200,000 rows) that never read, bound ` +
        `64 MB: server RSS ${before} MB before, ${waves.map((w) => w.held).join(', ')} MB while held ` +
        `(+${most - before} at most), ${after} MB after; streaming ${waves.map((w) => w.streaming).join(', ')}, ` +
        `answered 503 ${waves.map((w) => w.shed).join(', ')}; a new client ${served ? 'served' : 'NOT served'}`);
}

// Shutdown: after SIGTERM, while a write waits on a store held locked, new connections must be refused
// at once rather than hang until the process ends.
async function shutdown() {
    const data = freshData();
    const server = await startServer({ data, args: ['--new-users-per-hour', '0'] });
    await register(server.port, 'Sd1');
    // Another process holds the database's write lock, so that the shutdown has a write to wait for.
    const locker = spawn('sqlite3', [path.join(data, 'tolvane.db')], { stdio: ['pipe', 'ignore', 'ignore'] });
    locker.stdin.write('BEGIN IMMEDIATE;\n');
    await sleep(300);
    const pending = confirm(server.port, 'Sd1');
    await sleep(200);
    const signalled = Date.now();
    server.proc.kill('SIGTERM');
    await sleep(100);
    const tries = [];
    while (!server.exited && tries.length < 50) {
        const t = Date.now();
        const outcome = await new Promise((resolve) => {
            const s = net.connect(server.port, '127.0.0.1');
            s.setTimeout(3000, () => { s.destroy(); resolve('hung'); });
            s.on('connect', () => { s.destroy(); resolve('accepted'); });
            s.on('error', (e) => resolve(e.code === 'ECONNREFUSED' ? 'refused' : e.code));
        });
        tries.push({ outcome, ms: Date.now() - t });
        await sleep(100);
    }
    locker.stdin.end('ROLLBACK;\n');
    await pending;
    await server.exit;
    const ended = (Date.now() - signalled) / 1000;
    const refused = tries.filter((t) => t.outcome === 'refused');
    const slowest = Math.max(0, ...tries.map((t) => t.ms));
    report('shutdown', tries.length > 0 && refused.length === tries.length && slowest < 100,
        `SIGTERM with a write held by a locked store; the process ended after ${ended.toFixed(1)} s; ` +
        `${refused.length} of ${tries.length} connections tried meanwhile refused, the slowest answer in ${slowest} ms`);
}

// A full disk: the data folder on a tmpfs of its own (a private mount namespace) that is then filled;
// writes for ten seconds must fail with 503 and log a bounded number of lines.
async function logVolume() {
    const mount = path.join(work, 'small');
    const script = `mkdir -p ${mount} && mount -t tmpfs -o size=24m tmpfs ${mount} && ` +
        `"${binary}" admin --data ${mount}/data --today ${today} demo >/dev/null && ` +
        `("${binary}" serve --data ${mount}/data --listen 127.0.0.1:0 --today ${today} --new-users-per-hour 0 & ` +
        `sleep 1.5; dd if=/dev/zero of=${mount}/fill bs=1M 2>/dev/null; wait)`;
    const server = await startServer({ data: mount, demo: false, wrap: ['unshare', '-rm', 'sh', '-c', script, '--'] });
    await sleep(1500);
    const agent = new http.Agent({ keepAlive: true, maxSockets: 16 });
    const replies = {};
    const end = Date.now() + 10000;
    let n = 0;
    await pool(16, 16, async (w) => {
        while (Date.now() < end) {
            const r = await register(server.port, `Lv${w}x${++n}`, agent);
            replies[r.status] = (replies[r.status] || 0) + 1;
        }
    });
    agent.destroy();
    const lines = server.log.split('\n').filter((l) => /batch|failed|disk/i.test(l));
    const first = lines[0] || '';
    await stopServer(server);
    const refused = replies[503] || 0;
    report('logvolume', refused > 0 && lines.length <= 5,
        `a full disk for 10 s, 16 clients registering: ${Object.entries(replies).map(([k, v]) => `${v} × ${k}`).join(', ')}; ` +
        `${lines.length} log lines about it (${JSON.stringify(first)})`);
}

// X-Forwarded-For through a trusted proxy, in the forms proxies write and in forms that are no address:
// 120 new ids each must not pass the allowance of 100 of one client.
async function forwarded() {
    const forms = [
        ['an address with a port', (i) => `198.51.100.7:${1000 + i}`],
        ['a bracketed IPv6 address', (i) => `[2001:db8:1::${(i + 1).toString(16)}]`],
        ['a bracketed one with a port', (i) => `[2001:db8:2::${(i + 1).toString(16)}]:443`],
        ['an address with a zone', (i) => `fe80::${(i + 1).toString(16)}%eth${i}`],
        ['a word', (i) => `unknown${i}`],
    ];
    const results = [];
    let held = true;
    for (const [why, entry] of forms) {
        const server = await startServer({ data: freshData(), args: ['--trusted-proxy', '127.0.0.1'] });
        let saved = 0;
        for (let i = 0; i < 120; ++i)
            if ((await register(server.port, `Xf${i}`, undefined, { 'X-Forwarded-For': entry(i) })).body === 'saved') ++saved;
        await stopServer(server);
        held &&= saved <= 100;
        results.push(`${why} ${saved}`);
    }
    report('forwarded', held, `120 new ids per form, allowance 100: saved ${results.join(', ')}`);
}

// A large allocation: new ids from every /64 of one IPv6 /48 (over 16 of its /56s), and from every
// address of one IPv4 /24, through a trusted proxy.
async function prefixes() {
    const server = await startServer({ data: freshData(), args: ['--trusted-proxy', '127.0.0.1'] });
    const tries = size(3000);
    const began = Date.now();
    let v6 = 0, v4 = 0;
    await pool(tries, 32, async (i) => {
        const address = `2001:db8:7:${(i % 16).toString(16)}${(Math.floor(i / 16) % 256).toString(16).padStart(2, '0')}::1`;
        if ((await register(server.port, `P6x${i}`, undefined, { 'X-Forwarded-For': address })).body === 'saved') ++v6;
    });
    await pool(tries, 32, async (i) => {
        if ((await register(server.port, `P4x${i}`, undefined, { 'X-Forwarded-For': `203.0.113.${i % 256}` })).body === 'saved') ++v4;
    });
    await stopServer(server);
    // A burst of 2,000, then 2,000 an hour: what the seconds of the run gave back is allowed too.
    const bound = 2000 + Math.ceil((2000 * (Date.now() - began)) / 3600000);
    report('prefixes', v6 <= bound && v4 <= bound,
        `${tries} new ids from ${Math.min(tries, 4096)} /64s of one /48: ${v6} saved (the /48's 2,000 an hour); ` +
        `${tries} from the 256 addresses of one /24: ${v4} saved (the /24's 2,000); at most ${bound} with the refill of ` +
        `the run's ${((Date.now() - began) / 1000).toFixed(0)} s`);
}

// The contact form: 50 addresses of 50 networks send 10 messages each (the 500 an hour that once shut
// the form), then 100 other clients one each.
async function contacts() {
    const server = await startServer({ data: freshData(), args: ['--trusted-proxy', '127.0.0.1'] });
    const send = (address, k) => request(server.port, {
        method: 'POST', target: '/tolvane/contact_email.php', headers: { 'X-Forwarded-For': address },
        form: { idfrom: 'a@b.example', idsubject: `s${k}`, idmessage: 'hello' },
    });
    let flood = 0, others = 0;
    await pool(500, 16, async (k) => {
        if ((await send(`198.18.${Math.floor(k / 10)}.1`, k)).body === 'emailok') ++flood;
    });
    await pool(100, 16, async (k) => {
        if ((await send(`198.19.${k}.1`, k)).body === 'emailok') ++others;
    });
    await stopServer(server);
    report('contacts', others === 100, `50 networks × 10 messages: ${flood} stored; then 100 other clients: ${others} stored`);
}

// The raw files searched for deleted links: 2,000 users take part on 15/06, the server starts again two
// days later and deletes the links; no user id may then be found beside the day (SQLite: the link's row
// holds day and user side by side, the user's own row, kept, does not) or in the links' own files
// (PostgreSQL, after a checkpoint).
async function privacy() {
    const stores = pgUrl ? ['sqlite', 'postgresql'] : ['sqlite'];
    const users = size(2000);
    for (const kind of stores) {
        const data = freshData();
        const store = kind === 'postgresql' ? freshPostgres() : undefined;
        admin(data, ['demo'], store);
        admin(data, ['day', 'add', 'France', '17/06/2030'], store);
        let server = await startServer({ data, store, demo: false, args: ['--new-users-per-hour', '0'] });
        const agent = new http.Agent({ keepAlive: true, maxSockets: 32 });
        let taken = 0;
        await pool(users, 32, async (i) => {
            await register(server.port, `PRIVx${i}q`, agent);
            if ((await confirm(server.port, `PRIVx${i}q`, agent)).body === 'saved') ++taken;
        });
        agent.destroy();
        await stopServer(server);
        const files = () => {
            if (kind === 'sqlite')
                return ['tolvane.db', 'tolvane.db-wal'].map((f) => {
                    try { return readFileSync(path.join(data, f)).toString('latin1'); } catch { return ''; }
                }).join('');
            const q = (sql) => execFileSync('psql', [store, '-Atqc', sql]).toString().trim();
            q('CHECKPOINT');
            const dir = q('SHOW data_directory');
            return ['participations', 'participations_pkey'].map((r) =>
                readFileSync(path.join(dir, q(`SELECT pg_relation_filepath('${r}')`))).toString('latin1')).join('');
        };
        const marker = kind === 'sqlite' ? (i) => `2030-06-15PRIVx${i}q` : (i) => `PRIVx${i}q`;
        const found = (bytes) => Array.from({ length: users }, (_, i) => bytes.includes(marker(i))).filter(Boolean).length;
        const before = found(files());
        server = await startServer({ data, store, demo: false, day: '17/06/2030' });
        let after = before;
        for (let k = 0; k < 100 && after > 0; ++k) {
            await sleep(100);
            after = found(files());
        }
        const figure = Number((await request(server.port, {
            method: 'POST', target: '/tolvane/manif_number.php',
            form: { idCountry: 'France', idCity: 'Lyon', idDate: today },
        })).body.split('|')[0]);
        await stopServer(server);
        report(`privacy (${kind})`, before === taken && after === 0 && figure === taken,
            `${taken} links of ${users} users searched for in the raw files: ${before} found before the deletion, ` +
            `${after} after it; the day's figure still ${figure}`);
    }
}

const attacks = { kill9, privacy, framing, mutate, slowloris, descriptors, slowreaders: slowReaders, shutdown,
    logvolume: logVolume, forwarded, prefixes, contacts };
const chosen = process.argv.slice(2);
if (chosen.includes('NAMES')) {
    console.log(Object.keys(attacks).join(' '));
    process.exit(0);
}
for (const name of chosen) {
    if (!attacks[name]) {
        console.error(`attack: no attack ${name} (${Object.keys(attacks).join(' ')})`);
        process.exit(2);
    }
}
try {
    for (const name of chosen.length ? chosen : Object.keys(attacks)) {
        const t = Date.now();
        await attacks[name]();
        console.log(`  (${((Date.now() - t) / 1000).toFixed(0)} s; load average ${os.loadavg().map((l) => l.toFixed(0)).join(' ')})`);
    }
} finally {
    rmSync(work, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
