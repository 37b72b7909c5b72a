// The browser side of platform/web: each function here is called from C++ (declared in browser.h) and
// reaches the page through `window.tolvaneShell`, which shell/web's shell.js installs before the app starts.
mergeInto(LibraryManager.library, {
    $tolvaneOut: function (text) {
        const size = lengthBytesUTF8(text) + 1;
        const p = _malloc(size);
        stringToUTF8(text, p, size);
        return p;
    },
    $tolvaneBytes: function (p, n) {
        let s = '';
        for (let i = 0; i < n; i += 8192)
            s += String.fromCharCode.apply(null, HEAPU8.subarray(p + i, p + Math.min(n, i + 8192)));
        return s;
    },

    // HTTP ---------------------------------------------------------------------------------------------
    tolvane_js_fetch__deps: ['$tolvaneOut'],
    tolvane_js_fetch: function (id, method, url, body, bodyLength, connectMs, totalMs, maxBytes) {
        const done = (status, bytes, error) => {
            const p = bytes ? _malloc(Math.max(1, bytes.length)) : 0;
            if (bytes) HEAPU8.set(bytes, p);
            const e = tolvaneOut(error);
            Module._tolvane_http_done(id, status, p, bytes ? bytes.length : 0, e);
        };
        // A redirect is never followed: a 307 would send a participation to another address, a captive portal's
        // 302 would hand its login page over as data. 'manual' stops at it; it is then a failure.
        const init = { method: UTF8ToString(method), cache: 'no-store', redirect: 'manual', credentials: 'omit' };
        if (init.method === 'POST') {
            init.headers = { 'Content-Type': 'application/x-www-form-urlencoded' };
            init.body = HEAPU8.slice(body, body + bodyLength);
        }
        const abort = new AbortController();
        init.signal = abort.signal;
        let why = '';
        const stop = (reason) => { why = reason; abort.abort(); };
        const connect = setTimeout(() => stop('no answer within ' + connectMs / 1000 + ' s'), connectMs);
        const total = setTimeout(() => stop('the transfer took longer than ' + totalMs / 1000 + ' s'), totalMs);
        (async () => {
            let status = 0;
            try {
                const reply = await fetch(UTF8ToString(url), init);
                clearTimeout(connect);
                if (reply.type === 'opaqueredirect') throw new Error('a redirect, not followed');
                status = reply.status;
                const reader = reply.body.getReader();
                const parts = [];
                let size = 0;
                for (;;) {
                    const { done: end, value } = await reader.read();
                    if (end) break;
                    size += value.length;
                    if (size > maxBytes) { stop('the answer is larger than ' + maxBytes + ' bytes'); break; }
                    parts.push(value);
                }
                if (why) throw new Error(why);
                const all = new Uint8Array(size);
                let at = 0;
                for (const part of parts) { all.set(part, at); at += part.length; }
                done(status, all, status < 200 || status >= 300 ? 'HTTP status ' + status : '');
            } catch (e) {
                done(status, null, why || (e && e.message) || 'network error');
            } finally {
                clearTimeout(connect);
                clearTimeout(total);
            }
        })();
    },

    // Clock --------------------------------------------------------------------------------------------
    tolvane_js_now_ms: function () { return Date.now(); },
    tolvane_js_scene_ms: function () { return performance.now(); },
    tolvane_js_to_local: function (unixSeconds, out) {
        const d = new Date(unixSeconds * 1000);
        const f = [d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours(), d.getMinutes(), d.getSeconds()];
        for (let i = 0; i < 6; ++i) HEAP32[(out >> 2) + i] = f[i];
    },
    tolvane_js_from_local: function (y, mo, d, h, mi, s) {
        const t = new Date(2000, 0, 1, 0, 0, 0);
        t.setFullYear(y, mo - 1, d);  // the year as it is: Date(y, …) reads 0..99 as 1900..1999
        t.setHours(h, mi, s, 0);
        return Math.floor(t.getTime() / 1000);
    },
    tolvane_js_month_name__deps: ['$tolvaneOut'],
    tolvane_js_month_name: function (month, locale) {
        const tag = UTF8ToString(locale) || undefined;
        let name = '';
        try {
            // A browser without the language's data names months in its root locale ("M09"): none is
            // better, the app then takes the names of its language file.
            if (!tag || Intl.DateTimeFormat.supportedLocalesOf([tag]).length)
                name = new Intl.DateTimeFormat(tag, { month: 'long' }).format(new Date(2021, month - 1, 1));
        } catch {}
        return tolvaneOut(/^M\d+$/.test(name) ? '' : name);
    },

    // Files: localStorage holds each file as one character per byte, so what is read is what was written.
    // A read the browser refuses (storage off, a security error) is told apart from nothing stored, and so
    // is a value some other page wrote with characters above 255: neither may be taken for an empty file.
    tolvane_js_store_get__deps: ['$tolvaneOut'],
    tolvane_js_store_get: function (key, size) {
        HEAP32[size >> 2] = -1;
        let v = null;
        try { v = localStorage.getItem(UTF8ToString(key)); } catch { return 0; }
        if (v === null) { HEAP32[size >> 2] = 0; return 0; }
        for (let i = 0; i < v.length; ++i) if (v.charCodeAt(i) > 255) return 0;
        const p = _malloc(Math.max(1, v.length));
        for (let i = 0; i < v.length; ++i) HEAPU8[p + i] = v.charCodeAt(i);
        HEAP32[size >> 2] = v.length;
        return p;
    },
    tolvane_js_store_set__deps: ['$tolvaneBytes'],
    tolvane_js_store_set: function (key, data, n) {
        try {
            localStorage.setItem(UTF8ToString(key), tolvaneBytes(data, n));
            return 1;
        } catch {
            return 0;  // storage full, or refused (private mode)
        }
    },
    tolvane_js_store_has: function (key) {
        try { return localStorage.getItem(UTF8ToString(key)) !== null ? 1 : 0; } catch { return -1; }
    },

    // Text ---------------------------------------------------------------------------------------------
    tolvane_js_upper__deps: ['$tolvaneOut'],
    tolvane_js_upper: function (text, locale) {
        const s = UTF8ToString(text);
        try { return tolvaneOut(s.toLocaleUpperCase(UTF8ToString(locale) || undefined)); }
        catch { return tolvaneOut(s.toUpperCase()); }
    },
    tolvane_js_is_word: function (c) {
        return /^[\p{L}\p{M}\p{Nd}\p{Pc}]$/u.test(String.fromCodePoint(c)) ? 1 : 0;
    },

    // Everything else goes to the shell of the page. ---------------------------------------------------
    tolvane_js_call__deps: ['$tolvaneOut'],
    tolvane_js_call: function (what, argument) {
        const answer = window.tolvaneShell.call(UTF8ToString(what), UTF8ToString(argument));
        return answer === undefined ? 0 : tolvaneOut(String(answer));
    },
    tolvane_js_random: function (below) {
        const a = new Uint32Array(1);
        const limit = Math.floor(0x100000000 / below) * below;  // no bias: draw again above the last whole round
        do crypto.getRandomValues(a); while (a[0] >= limit);
        return a[0] % below;
    },
});
