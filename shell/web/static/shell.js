// The page half of the web shell: draws the scene's elements, bound by path (data-path), from the changes
// the app reports after each frame; hands clicks, typing and scrolling back; and does what the browser
// services of the app ask (window.tolvaneShell.call). Layout is in index.html and style.css only; all
// behaviour is the scene's.
'use strict';
(() => {
    const ENGINE = 'tolvane.js';   // the build writes the hashed names here
    const WASM = 'tolvane.wasm';
    const PICTURES = { Coeur: 'pictures/Coeur.png', StartBackground: 'pictures/StartBackground.png',
                       MainBackground: 'pictures/MainBackground.png' };
    const HIDDEN_FRAME_MS = 50;
    const TOAST_MS = 2500;

    const state = new Map();   // path: [active, text, color, clickable, value, picture, limit, animations, x, y]
    const bound = new Map();   // path: nodes whose drawing depends on it
    const texts = { CP_Sending: 'Sending…', CP_App_Closed: 'Tolvane has closed. You can close this page.',
                    CP_Share_Copied: 'Copied to the clipboard.' };
    let locationAnswer = 'granted';
    let ended = false;
    let M;  // the compiled app

    const $ = (id) => document.getElementById(id);
    const call = (name, ...args) => M.ccall(name, null, args.map((a) => typeof a === 'number' ? 'number' : 'string'), args);
    const takeString = (p) => { if (!p) return null; const s = M.UTF8ToString(p); M._free(p); return s; };

    // --- Binding --------------------------------------------------------------------------------------
    function bind(node, path) {
        if (!bound.has(path)) bound.set(path, []);
        bound.get(path).push(node);
    }
    function bindAll() {
        const days = $('days');
        for (let i = 0; i < 7; ++i) {
            const p = document.createElement('p');
            p.className = 'label';
            p.dataset.path = `Calendar/DayText[${i}]`;
            days.append(p);
        }
        for (let i = 0; i < 42; ++i) {
            const b = document.createElement('button');
            b.dataset.path = `Calendar/DayLabels[${i}]`;
            b.dataset.day = '';
            days.append(b);
        }
        for (const node of document.querySelectorAll('[data-path]')) {
            node.hidden = true;
            if (node.tagName === 'BUTTON') node.dataset.sign = node.textContent;
            bind(node, node.dataset.path);
            if (node.dataset.label) bind(node, node.dataset.label);
            if (node.dataset.scroll) bind(node, node.dataset.scroll);
            if (node.tagName === 'BUTTON') node.addEventListener('click', () => { call('tolvane_click', node.dataset.path); });
            if (node.tagName === 'INPUT' || node.tagName === 'TEXTAREA')
                node.addEventListener('input', () => call('tolvane_type', node.dataset.path, node.value));
            if (node.dataset.scroll) node.addEventListener('scroll', () => {
                const travel = node.scrollHeight - node.clientHeight;
                if (travel > 0 && !node.dataset.settingScroll) call('tolvane_scroll', node.dataset.scroll, 1 - node.scrollTop / travel);
                delete node.dataset.settingScroll;
            });
        }
    }

    // Contrast of a colour against white, by the relative luminance of WCAG.
    function readableOnWhite(hex) {
        const c = [1, 3, 5].map((i) => parseInt(hex.substr(i, 2), 16) / 255)
            .map((v) => (v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4));
        const l = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
        return 1.05 / (l + 0.05) >= 4.5;
    }

    function draw(node) {
        const s = state.get(node.dataset.path);
        if (!s) return;
        const [active, text, color, clickable, value, picture, limit, animations] = s;
        const tag = node.tagName;
        if (node.dataset.day !== undefined) {
            node.hidden = !active;
            node.textContent = text;
            node.disabled = !clickable || !text;
            node.classList.toggle('marked', color === '#000000' && text !== '');
            node.classList.toggle('empty', text === '');
            node.setAttribute('aria-hidden', text === '' ? 'true' : 'false');
        } else if (tag === 'BUTTON') {
            node.hidden = !active;
            node.disabled = !clickable;
            const label = node.dataset.label && state.get(node.dataset.label);
            const own = label && label[0] && label[1] ? label[1] : '';
            node.textContent = own || node.dataset.sign || '';
            if (own) node.removeAttribute('aria-label');
            else if (node.dataset.name) node.setAttribute('aria-label', texts[node.dataset.name] || node.dataset.name);
        } else if (tag === 'INPUT' || tag === 'TEXTAREA') {
            node.hidden = !active;
            if (node.value !== text) node.value = text;
            if (limit > 0) node.maxLength = limit; else node.removeAttribute('maxlength');
            if (node.dataset.name) node.setAttribute('aria-label', texts[node.dataset.name] || '');
        } else if (tag === 'IMG') {
            const src = PICTURES[picture];
            node.hidden = !active || !src;
            if (src && node.getAttribute('src') !== src) node.src = src;
        } else if (node.dataset.scroll) {
            node.hidden = !active;
            if (node.textContent !== text) node.textContent = text;
            const bar = state.get(node.dataset.scroll);
            const travel = node.scrollHeight - node.clientHeight;
            if (bar && travel > 0) {
                const top = Math.round((1 - bar[4]) * travel);
                if (Math.abs(node.scrollTop - top) > 1) { node.dataset.settingScroll = '1'; node.scrollTop = top; }
            }
        } else if (node.classList.contains('label')) {
            node.hidden = !active || text === '';
            node.textContent = text;
            node.style.color = readableOnWhite(color) ? color : '';
            if (node.dataset.animations !== undefined && Number(node.dataset.animations) !== animations) {
                node.classList.remove('pulse');
                void node.offsetWidth;
                node.classList.add('pulse');
            }
            node.dataset.animations = animations;
        } else {
            node.hidden = !active;
        }
    }

    function apply(changes) {
        if (changes.texts) Object.assign(texts, changes.texts);
        const dirty = new Set();
        for (const [path, s] of Object.entries(changes.e)) {
            state.set(path, s);
            for (const node of bound.get(path) || []) dirty.add(node);
        }
        if (changes.texts) for (const nodes of bound.values()) for (const n of nodes) if (n.dataset.name) dirty.add(n);
        for (const node of dirty) draw(node);
        const sending = $('sending');
        sending.textContent = texts.CP_Sending;
        sending.hidden = !changes.pending;
        if (changes.quit) end();
    }

    // --- Frame loop: every animation frame while shown, a timer while hidden --------------------------
    let timer = 0;
    function frame() {
        if (ended) return;
        const out = takeString(M._tolvane_frame());
        if (out) apply(JSON.parse(out));
    }
    function loop() {
        if (ended) return;
        frame();
        if (!document.hidden) requestAnimationFrame(loop);
    }
    document.addEventListener('visibilitychange', () => {
        clearInterval(timer);
        if (ended) return;
        if (document.hidden) timer = setInterval(frame, HIDDEN_FRAME_MS);
        else { requestAnimationFrame(loop); wakeLock(wantAwake); }
    });

    function end() {
        ended = true;
        clearInterval(timer);
        for (const f of frames.values()) f.node.remove();
        frames.clear();
        wakeLock(false);
        $('app').hidden = true;
        $('sending').hidden = true;
        $('closed-text').textContent = texts.CP_App_Closed;
        $('closed').hidden = false;
    }

    // --- Services the app asks for --------------------------------------------------------------------
    // A newer toast replaces the one on screen.
    function toast(text) {
        const p = document.createElement('p');
        p.textContent = text;
        $('toasts').replaceChildren(p);
        setTimeout(() => p.remove(), TOAST_MS);
    }

    let wantAwake = false, lock = null;
    async function wakeLock(on) {
        wantAwake = on;
        try {
            if (on && !lock && navigator.wakeLock && !document.hidden) {
                lock = await navigator.wakeLock.request('screen');
                lock.addEventListener('release', () => { lock = null; });
            } else if (!on && lock) {
                await lock.release();
                lock = null;
            }
        } catch { lock = null; }  // refused (no user activation, power saving): the screen may sleep
    }

    async function share([id, subject, text, link]) {
        const answer = (shared, how) => call('tolvane_share_answer', id, shared ? 1 : 0, how);
        if (navigator.share) {
            try { await navigator.share({ title: subject, text, url: link || undefined }); answer(true, 'share'); }
            catch { answer(false, ''); }
            return;
        }
        try {
            await navigator.clipboard.writeText([subject, text, link].filter((s) => s).join('\n'));
            toast(texts.CP_Share_Copied);
            answer(true, 'clipboard');
        } catch { answer(false, ''); }
    }

    function locate() {
        const answer = (outcome, lat = 0, lon = 0) => call('tolvane_location_answer', outcome, lat, lon);
        if (!navigator.geolocation) return answer(2);
        navigator.geolocation.getCurrentPosition(
            (p) => answer(0, p.coords.latitude, p.coords.longitude),
            (e) => answer(e.code === e.PERMISSION_DENIED ? 1 : e.code === e.POSITION_UNAVAILABLE ? 2 : 3),
            { enableHighAccuracy: false, maximumAge: 60000, timeout: 30000 });
    }

    // The web view: a frame over the app. Its page reaches the app with tolvane.postMessage(text).
    const frames = new Map();
    function frameEvent(id, kind, text) { call('tolvane_webview_event', id, kind, String(text)); }
    function sameOrigin(f) { try { return !!f.node.contentWindow.document; } catch { return false; } }
    function prepare(f) {
        if (!sameOrigin(f)) return;
        f.node.contentWindow.tolvane = { postMessage: (m) => frameEvent(f.id, 'message', m) };
    }
    function runScript(f, script) {
        if (!f.loaded) { f.scripts.push(script); return; }
        if (sameOrigin(f)) {
            try { f.node.contentWindow.eval(script); } catch (e) { console.debug('web view script:', e); }
        } else {
            f.node.contentWindow.postMessage({ tolvaneScript: script }, '*');
        }
    }
    window.addEventListener('message', (e) => {
        for (const f of frames.values())
            if (e.source === f.node.contentWindow && e.data && typeof e.data.tolvane === 'string')
                frameEvent(f.id, 'message', e.data.tolvane);
    });
    const webview = {
        create([id]) {
            const node = document.createElement('iframe');
            node.title = 'Tolvane';
            node.referrerPolicy = 'no-referrer';
            node.hidden = true;
            const f = { id, node, loaded: false, scripts: [] };
            node.addEventListener('load', () => {
                if (!frames.has(id) || !node.src) return;
                f.loaded = true;
                prepare(f);
                frameEvent(id, 'finished', node.src);
                for (const s of f.scripts.splice(0)) runScript(f, s);
            });
            frames.set(id, f);
            $('frames').append(node);
        },
        // Device pixels, as the app counts them; the top stays below the row of the window's cancel button.
        margins([id, l, t, r, b]) {
            const f = frames.get(id), px = (v) => `${v / devicePixelRatio}px`;
            const top = Math.max(t / devicePixelRatio, 64);
            // A frame keeps its own small size unless given one: the room between the margins.
            if (f) Object.assign(f.node.style, { left: px(l), top: `${top}px`,
                                                 width: `calc(100% - ${px(l + r)})`, height: `calc(100% - ${top}px - ${px(b)})` });
        },
        zoom() {},
        visible([id, on]) { const f = frames.get(id); if (f) f.node.hidden = !on; },
        load([id, url]) {
            const f = frames.get(id);
            if (!f) return;
            f.loaded = false;
            frameEvent(id, 'started', url);
            f.node.src = url;
        },
        script([id, script]) { const f = frames.get(id); if (f) runScript(f, script); },
        destroy(id) { const f = frames.get(Number(id)); if (f) { f.node.remove(); frames.delete(Number(id)); } },
    };

    window.tolvaneShell = {
        call(what, argument) {
            const json = () => JSON.parse(argument);
            switch (what) {
                case 'toast': return toast(argument);
                case 'open': return void window.open(argument, '_blank', 'noopener,noreferrer');
                case 'share': return void share(json());
                case 'wakelock': return void wakeLock(argument === 'on');
                case 'log': return console.debug(argument);
                case 'screen.width': return Math.round(innerWidth * devicePixelRatio);
                case 'screen.height': return Math.round(innerHeight * devicePixelRatio);
                case 'permission.location': return locationAnswer;
                case 'location.start': return locate();
                case 'location.stop': return;
                case 'webview.destroy': return webview.destroy(argument);
                default:
                    if (what.startsWith('webview.')) return webview[what.slice(8)]?.(json());
                    console.debug('tolvane: nothing does', what);
            }
        },
    };

    // --- Start ----------------------------------------------------------------------------------------
    // The browser asks for the position before the app starts, as a phone asks for the permission.
    async function askLocation() {
        try {
            const s = await navigator.permissions.query({ name: 'geolocation' });
            if (s.state !== 'prompt') return s.state === 'denied' ? 'denied' : 'granted';
        } catch {}
        if (!navigator.geolocation) return 'granted';
        return new Promise((resolve) => navigator.geolocation.getCurrentPosition(
            () => resolve('granted'), (e) => resolve(e.code === e.PERMISSION_DENIED ? 'denied' : 'granted'),
            { maximumAge: 600000, timeout: 30000 }));
    }

    async function start() {
        bindAll();
        locationAnswer = await askLocation();
        const base = new URL('../', location.href).href;
        const answer = JSON.parse(takeString(M.ccall('tolvane_start', 'number', ['string', 'string'],
            [base, (navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language]).join(',')])));
        document.documentElement.dir = answer.rtl ? 'rtl' : 'ltr';
        requestAnimationFrame(loop);
    }

    // Escape presses OK in a popup, else the close (or cancel) button of the window on top.
    document.addEventListener('keydown', (e) => {
        if (e.key !== 'Escape' || ended) return;
        const shown = (p) => { const n = document.querySelector(`[data-path="${p}"]`); return n && !n.hidden && n; };
        const order = ['Popup/ButtonOk', 'DonateWeb/ButtonCancel', 'Donate/CloseWindow', 'Contact/CloseWindow',
                       'VillesDetail/CloseWindow', 'Villes/CloseWindow', 'Calendar/CloseWindow', 'Info/CloseWindow'];
        for (const path of order) {
            const panel = shown(path.split('/')[0]);
            const button = panel && shown(path);
            if (button && panel.offsetParent !== null) { button.click(); e.preventDefault(); return; }
        }
    });

    if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
    window.Module = {
        locateFile: (name) => (name.endsWith('.wasm') ? WASM : name),
        print: (t) => console.log(t),
        printErr: (t) => console.debug(t),
        onRuntimeInitialized() { M = window.Module; start(); },
    };
    const engine = document.createElement('script');
    engine.src = ENGINE;
    document.head.append(engine);
})();
