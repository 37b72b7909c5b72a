// Puts the web app together in one folder: the compiled app, the page, its style and script, the pictures,
// the manifest with its icons and the service worker; each text and WebAssembly file also in brotli and gzip
// (compress.mjs), for the server to send as the browser asks. Files that never change under their name get the
// first 10 hex digits of their SHA-256 in it, so that the server may let browsers keep them for long.
//
//   node package-app.mjs ENGINE_DIR STATIC_DIR STYLE PICTURES_DIR OUT_DIR
//
// STYLE is the page's style with the shells' colours put in (the build makes it from static/style.css).
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { basename, extname, join } from 'node:path';
import { deflateSync } from 'node:zlib';
import { compressFolder } from './compress.mjs';

const [engineDir, staticDir, style, picturesDir, out] = process.argv.slice(2);
rmSync(out, { recursive: true, force: true });
mkdirSync(join(out, 'pictures'), { recursive: true });

const hashed = [];
function putHashed(name, content) {
    const h = createHash('sha256').update(content).digest('hex').slice(0, 10);
    const ext = extname(name);
    const hashedName = `${name.slice(0, -ext.length)}.${h}${ext}`;
    writeFileSync(join(out, hashedName), content);
    hashed.push(hashedName);
    return hashedName;
}
const read = (dir, name) => readFileSync(join(dir, name));
// The script and the style without their comments and indentation, a fifth less to download even
// compressed. Only whole comment lines go from the script, and every line break stays: nothing in it spans
// lines inside a string.
const leanScript = (text) => text.split('\n').filter((l) => !/^\s*\/\//.test(l)).map((l) => l.trim()).filter((l) => l).join('\n');
const leanStyle = (text) => text.replace(/\/\*[\s\S]*?\*\//g, '').split('\n').map((l) => l.trim()).filter((l) => l).join('\n');

const wasmBytes = read(engineDir, 'tolvane.wasm');
const wasm = putHashed('tolvane.wasm', wasmBytes);
const engine = putHashed('tolvane.js', read(engineDir, 'tolvane.js'));
let shell = leanScript(read(staticDir, 'shell.js').toString())
    .replace("const WASM = 'tolvane.wasm';", `const WASM = '${wasm}';`)
    .replace('const WASM_BYTES = 0;', `const WASM_BYTES = ${wasmBytes.length};`);

// The pictures in WebP where Debian's cwebp is there (a tenth of the PNG's size, which a first visit on a
// slow network feels); the PNG as it is elsewhere.
const webp = spawnSync('cwebp', ['-version']).status === 0;
for (const file of readdirSync(picturesDir).filter((f) => f.endsWith('.png'))) {
    let content = read(picturesDir, file), stored = file;
    if (webp) {
        const converted = join(out, `${basename(file, '.png')}.webp`);
        const run = spawnSync('cwebp', ['-quiet', '-q', '75', '-m', '6', '-alpha_q', '60', join(picturesDir, file), '-o', converted]);
        if (run.status !== 0) throw new Error(`cwebp ${file}: ${run.stderr}`);
        content = readFileSync(converted);
        rmSync(converted);
        stored = `${basename(file, '.png')}.webp`;
    }
    const name = putHashed(`pictures/${stored}`, content);
    shell = shell.replace(`'pictures/${file}'`, `'${name}'`);
}
const styleText = readFileSync(style).toString();
// The palette's accent as the made style has it, for what the browser draws around the page: the icon's
// face, the bar above the page, the splash screen (each "@accent@" in the page, the manifest and the icon).
const accent = /--accent: #([0-9A-F]{6});/.exec(styleText)?.[1];
if (!accent) throw new Error(`${style} sets no --accent`);
const withAccent = (text) => text.toString().replaceAll('@accent@', `#${accent}`);
const shellName = putHashed('shell.js', shell);
const styleName = putHashed('style.css', leanStyle(styleText));
writeFileSync(join(out, 'index.html'), withAccent(read(staticDir, 'index.html'))
    .replaceAll('"shell.js"', `"${shellName}"`).replaceAll('"style.css"', `"${styleName}"`)
    .replaceAll('"tolvane.js"', `"${engine}"`).replaceAll('"tolvane.wasm"', `"${wasm}"`));

// The icons: the drawing of icon.svg in PNG as well, for systems that take no SVG icon.
function png(size) {
    // Two colours: a palette of them, one byte a pixel.
    const rows = Buffer.alloc(size * (size + 1));
    const c = size / 2, ring = (150 / 512) * size, stroke = (18 / 512) * size, arm = (96 / 512) * size;
    for (let y = 0; y < size; ++y) {
        rows[y * (size + 1)] = 0;
        for (let x = 0; x < size; ++x) {
            const dx = x + 0.5 - c, dy = y + 0.5 - c, r = Math.hypot(dx, dy);
            const white = Math.abs(r - ring) < stroke ||
                (Math.abs(dx) < stroke && Math.abs(dy) < arm) || (Math.abs(dy) < stroke && Math.abs(dx) < arm);
            rows[y * (size + 1) + 1 + x] = white ? 1 : 0;
        }
    }
    const crc = (buf) => {
        let v = ~0;
        for (const b of buf) { v ^= b; for (let k = 0; k < 8; ++k) v = (v >>> 1) ^ (0xedb88320 & -(v & 1)); }
        return ~v >>> 0;
    };
    const chunk = (type, data) => {
        const head = Buffer.alloc(4); head.writeUInt32BE(data.length);
        const body = Buffer.concat([Buffer.from(type), data]);
        const tail = Buffer.alloc(4); tail.writeUInt32BE(crc(body));
        return Buffer.concat([head, body, tail]);
    };
    const ihdr = Buffer.alloc(13);
    ihdr.writeUInt32BE(size, 0); ihdr.writeUInt32BE(size, 4); ihdr[8] = 8; ihdr[9] = 3;
    return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr),
                          chunk('PLTE', Buffer.concat([Buffer.from(accent, 'hex'), Buffer.from([255, 255, 255])])),
                          chunk('IDAT', deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}
writeFileSync(join(out, 'icon-192.png'), png(192));
writeFileSync(join(out, 'icon-512.png'), png(512));
for (const name of ['icon.svg', 'manifest.webmanifest']) writeFileSync(join(out, name), withAccent(read(staticDir, name)));

const kept = [...hashed, 'manifest.webmanifest', 'icon.svg', 'icon-192.png', 'icon-512.png'];
const version = createHash('sha256').update(kept.join('\n')).digest('hex').slice(0, 10);
writeFileSync(join(out, 'sw.js'), read(staticDir, 'sw.js').toString()
    .replace('const FILES = [];', `const FILES = ${JSON.stringify(kept)};`).replace("'VERSION'", `'${version}'`));
compressFolder(out);
console.log(`web app: ${out} (${basename(engine)}, ${basename(wasm)})`);
