// Keeps a brotli (NAME.br) and a gzip (NAME.gz) copy beside each text or WebAssembly file of a folder, both
// at their strongest setting, so that the server sends them compressed without compressing at each request.
// A copy that would not save a tenth of the file is not kept: the file alone is sent as it is.
//
//   node compress.mjs DIR
import { readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const COMPRESSIBLE = /\.(html|js|css|wasm|svg|webmanifest|json|txt)$/;

export function compressFolder(dir) {
    const kept = [];
    for (const entry of readdirSync(dir, { recursive: true, withFileTypes: true })) {
        if (!entry.isFile() || !COMPRESSIBLE.test(entry.name)) continue;
        const path = join(entry.parentPath ?? entry.path, entry.name);
        const content = readFileSync(path);
        const copies = {
            br: brotliCompressSync(content, { params: {
                [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
                [constants.BROTLI_PARAM_SIZE_HINT]: content.length,
                [constants.BROTLI_PARAM_MODE]: entry.name.endsWith('.wasm') ? constants.BROTLI_MODE_GENERIC
                                                                             : constants.BROTLI_MODE_TEXT,
            } }),
            gz: gzipSync(content, { level: constants.Z_BEST_COMPRESSION }),
        };
        for (const [suffix, copy] of Object.entries(copies)) {
            if (copy.length <= content.length * 0.9) { writeFileSync(`${path}.${suffix}`, copy); kept.push(`${path}.${suffix}`); }
            else rmSync(`${path}.${suffix}`, { force: true });
        }
    }
    return kept;
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) compressFolder(process.argv[2]);
