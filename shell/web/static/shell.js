// The page half of the web shell: draws the scene's elements, bound by path (data-path), from the changes
// the app reports after each frame; hands clicks, typing and scrolling back; and does what the browser
// services of the app ask (window.tolvaneShell.call). Layout is in index.html and style.css only; all
// behaviour is the scene's.
'use strict';
(() => {
    const WASM = 'tolvane.wasm';   // the build writes the hashed name here, and the size below
    const WASM_BYTES = 0;
    const PICTURES = { Coeur: 'pictures/Coeur.png', StartBackground: 'pictures/StartBackground.png',
                       MainBackground: 'pictures/MainBackground.png' };
    const HIDDEN_FRAME_MS = 50;
    const TOAST_MS = 2500;
    const SETUP_MS = 5000;         // the app's own wait once it is set up, before the main button can be pressed

    const state = new Map();   // path: [active, text, color, clickable, value, picture, limit, animations, x, y]
    const bound = new Map();   // path: nodes whose drawing depends on it
    const texts = { CP_Sending: 'Sending…', CP_App_Closed: 'Tolvane has closed. You can close this page.',
                    CP_Try_Again: 'Try again',
                    CP_Share_Copied: 'Copied to the clipboard.' };
    let today = ['', 0];  // the calendar's header of this month, and the day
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
        days.addEventListener('keydown', moveDay);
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
            if (node.tagName === 'BUTTON') node.addEventListener('click', () => {
                if (node.getAttribute('aria-disabled') === 'true') return;
                pressedOnce = true;
                call('tolvane_click', node.dataset.path);
            });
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
            const marked = color === '#000000' && text !== '';
            const isToday = text !== '' && today[0] !== '' && header() === today[0] && Number(text) === today[1];
            node.classList.toggle('marked', marked);
            node.classList.toggle('today', isToday);
            node.classList.toggle('empty', text === '');
            node.setAttribute('aria-hidden', text === '' ? 'true' : 'false');
            const name = [text, marked && texts.CP_Legend_ProtestDay, isToday && texts.CP_Legend_Today].filter((t) => t).join(', ');
            if (text) node.setAttribute('aria-label', name); else node.removeAttribute('aria-label');
        } else if (tag === 'BUTTON') {
            node.hidden = !active;
            // Not `disabled`: a disabled button loses the keyboard's focus, and the pressed button keeps it
            // while its request is out.
            node.setAttribute('aria-disabled', clickable ? 'false' : 'true');
            const label = node.dataset.label && state.get(node.dataset.label);
            const own = label && label[0] && label[1] ? label[1] : '';
            // After the day's participation the main button shows a check mark; the status line describes it.
            const done = node.dataset.path === 'Main/ButonManifest' && state.get('Main/ButonRefresh')?.[0];
            node.textContent = done ? '\u2713' : own || node.dataset.sign || '';
            node.classList.toggle('done', !!done);
            if (done) node.setAttribute('aria-description', state.get('Main/MessageText')?.[1] || '');
            else node.removeAttribute('aria-description');
            if (own) node.setAttribute('aria-label', own);
            else if (node.dataset.name) node.setAttribute('aria-label', texts[node.dataset.name] || node.dataset.name);
            else node.removeAttribute('aria-label');
        } else if (tag === 'INPUT' || tag === 'TEXTAREA') {
            node.hidden = !active;
            if (node.value !== text) node.value = text;
            if (limit > 0) node.maxLength = limit; else node.removeAttribute('maxlength');
            if (node.dataset.name) node.setAttribute('aria-label', texts[node.dataset.name] || '');
        } else if (tag === 'IMG') {
            const src = PICTURES[picture];
            node.hidden = !active || !src;
            // A picture is fetched when first shown: the popup's heart is not on a slow start's way.
            if (active && src && node.getAttribute('src') !== src) node.src = src;
        } else if (node.dataset.scroll) {
            node.hidden = !active;
            if (node.textContent !== text) node.textContent = text;
            // The list stays empty for a search that matches nothing; the window says so under the search.
            const win = node.dataset.path.split('/')[0];
            const none = node.parentElement.querySelector('.no-match');
            if (none) {
                const term = state.get(`${win}/InputSearchVille`)?.[1] || '';
                none.hidden = !active || text !== '' || term.trim() === '';
                none.textContent = none.hidden ? '' : texts.CP_NoVilles || '';
            }
            const bar = state.get(node.dataset.scroll);
            const travel = node.scrollHeight - node.clientHeight;
            if (bar && travel > 0) {
                const top = Math.round((1 - bar[4]) * travel);
                if (Math.abs(node.scrollTop - top) > 1) { node.dataset.settingScroll = '1'; node.scrollTop = top; }
            }
        } else if (node.classList.contains('label')) {
            node.hidden = !active || text === '';
            if (node.classList.contains('counts')) drawCounts(node, text);
            else node.textContent = text;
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

    // The day's counts as the main window writes them ("France\n1523\nParis\n87"): each count large and bold
    // under its place; the same text content, so a screen reader hears "France: 1523, Paris: 87". Any other
    // text is shown as it is.
    function drawCounts(node, text) {
        const lines = text.split('\n');
        const paired = lines.length === 4 && /^<?[0-9]+$/.test(lines[1]) && /^<?[0-9]+$/.test(lines[3]);
        node.classList.toggle('paired', paired);
        if (!paired) { if (node.textContent !== text) node.textContent = text; return; }
        const parts = [];
        lines.forEach((line, i) => {
            const span = document.createElement('span');
            span.className = i % 2 ? 'number' : 'place';
            span.textContent = line;
            parts.push(span);
            if (i < 3) parts.push('\n');
        });
        node.replaceChildren(...parts);
    }

    const header = () => state.get('Calendar/HeaderLabel')?.[1] || '';
    const days = () => [...document.querySelectorAll('[data-day]')];

    function apply(changes) {
        if (changes.texts) Object.assign(texts, changes.texts);
        if (changes.today) today = changes.today;
        const dirty = new Set();
        for (const [path, s] of Object.entries(changes.e)) {
            state.set(path, s);
            for (const node of bound.get(path) || []) dirty.add(node);
        }
        if (changes.texts) for (const nodes of bound.values()) for (const n of nodes) if (n.dataset.name) dirty.add(n);
        // The main button's face follows the refresh button and the status line; a day's, the month and today.
        if (changes.e['Main/ButonRefresh'] || changes.e['Main/MessageText']) for (const n of bound.get('Main/ButonManifest')) dirty.add(n);
        if (changes.e['Calendar/HeaderLabel'] || changes.today || changes.texts) for (const n of days()) dirty.add(n);
        for (const node of dirty) draw(node);
        $('legend-protest-day').textContent = texts.CP_Legend_ProtestDay || '';
        $('legend-today').textContent = texts.CP_Legend_Today || '';
        drawBusy(changes.busy, dirty);
        // Not for the start-up's own requests, before anything was pressed: its mask says it is busy.
        const sending = $('sending');
        sending.textContent = texts.CP_Sending;
        sending.hidden = !(changes.pending && pressedOnce);
        followTop();
        placeToast();
        if (changes.quit) end();
    }

    // --- The pressed button while the request it started is on its way (the app says which) ------------
    let busyNode = null;
    let pressedOnce = false;
    function unbusy(node) { node.classList.remove('busy'); node.removeAttribute('aria-busy'); draw(node); }
    function drawBusy(busy, redrawn) {
        if (busy !== undefined) {
            if (busyNode) unbusy(busyNode);
            busyNode = (bound.get(busy) || []).find((n) => n.tagName === 'BUTTON' && n.dataset.path === busy) || null;
        } else if (!busyNode || !redrawn.has(busyNode)) {
            return;
        }
        if (!busyNode) return;
        const spinner = document.createElement('span');
        spinner.className = 'spinner';
        // A button showing only a sign has no room for the words: the window's "sending…" line says them.
        const words = busyNode.classList.contains('round') || busyNode.dataset.day !== undefined ? [] : [texts.CP_Sending];
        busyNode.replaceChildren(spinner, ...words);
        busyNode.classList.add('busy');
        busyNode.setAttribute('aria-busy', 'true');
    }

    // --- Focus: on the first control of the window on top, and kept inside it ----------------------------
    let top = null, focusWanted = false, keyboardUsed = false;
    const controls = (panel) => [...panel.querySelectorAll('button, input, textarea')]
        .filter((n) => !n.disabled && n.getAttribute('aria-disabled') !== 'true' && n.offsetParent !== null &&
                       n.getAttribute('aria-hidden') !== 'true');
    function topPanel() {
        const shown = [...document.querySelectorAll('#app > .panel')].filter((p) => !p.hidden);
        return shown.find((p) => p.classList.contains('popup')) || shown.at(-1) || null;
    }
    function followTop() {
        const now = topPanel();
        if (now !== top) {
            top = now;
            focusWanted = true;
            // Windows under the top one are out of reach of the keyboard and of screen readers alike.
            for (const p of document.querySelectorAll('#app > .panel')) p.inert = p !== top;
        }
        if (!focusWanted || !top) return;
        const first = controls(top)[0];
        if (!first) return;
        focusWanted = false;
        first.focus({ preventScroll: true, focusVisible: keyboardUsed });
    }
    document.addEventListener('pointerdown', () => { keyboardUsed = false; }, true);
    document.addEventListener('keydown', (e) => {
        keyboardUsed = true;
        if (e.key !== 'Tab' || !top || ended) return;
        // The web page's window holds its frame too.
        const pages = top.classList.contains('web') ? [...$('frames').children].filter((f) => !f.hidden) : [];
        const list = [...controls(top), ...pages];
        if (!list.length) return;
        const at = list.indexOf(document.activeElement);
        const next = e.shiftKey ? (at <= 0 ? list.length - 1 : at - 1) : (at < 0 || at === list.length - 1 ? 0 : at + 1);
        list[next].focus();
        e.preventDefault();
    }, true);

    // In the calendar the arrows move between the days that have a number, left and right as drawn.
    function moveDay(e) {
        const steps = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -7, ArrowDown: 7 };
        if (!(e.key in steps) || e.target.dataset.day === undefined) return;
        let step = steps[e.key];
        if (document.documentElement.dir === 'rtl' && Math.abs(step) === 1) step = -step;
        const cells = days();
        const numbered = (n) => n && !n.hidden && n.textContent !== '' && !n.disabled;
        let at = cells.indexOf(e.target) + step;
        // Sideways to the next day with a number; by a week only onto one.
        if (Math.abs(step) === 1) while (at >= 0 && at < cells.length && !numbered(cells[at])) at += step;
        if (numbered(cells[at])) cells[at].focus();
        e.preventDefault();
    }

    // --- The start-up: what the app waits for, and how far it has come ----------------------------------
    // Until the main button can first be pressed, a line along the top fills, never going back: up to half
    // while the app talks to the server (and finds the position, which it says itself), the rest over its
    // own five seconds of set-up, which start when it shows the place it found. Where the app leaves the
    // status line empty meanwhile, the line says it is connecting.
    let startup = { since: 0, setupAt: 0, value: 0, done: false };
    const pressable = () => {
        const button = bound.get('Main/ButonManifest')?.[0], mask = bound.get('Main/WindowMask')?.[0];
        return button && !button.hidden && button.getAttribute('aria-disabled') !== 'true' && mask?.hidden;
    };
    function drawStartup() {
        if (startup.done) return;
        const bar = $('startup'), status = bound.get('Main/MessageText')[0];
        if (pressable() || ended) {
            startup.done = true;
            bar.hidden = true;
            draw(status);  // the app's own text again
            return;
        }
        const now = performance.now();
        startup.since ||= now;
        const [active, own = ''] = state.get('Main/MessageText') || [true];
        // The set-up text follows the country and the city: "France\nParis\nSetting up...".
        if (!startup.setupAt && texts.CP_InitFinie && own.includes('\n') && own.endsWith(texts.CP_InitFinie)) startup.setupAt = now;
        const share = startup.setupAt ? 0.5 + 0.5 * Math.min(1, (now - startup.setupAt) / SETUP_MS)
                                      : 0.5 * (1 - Math.exp(-(now - startup.since) / 4000));
        // Written only when it moves by a visible step: each write costs the page a style pass.
        if (share - startup.value >= 0.005 || bar.hidden) {
            startup.value = Math.max(startup.value, share);
            bar.hidden = false;
            bar.value = startup.value;
        }
        const connecting = texts.CP_Connecting || '';
        if (bar.getAttribute('aria-label') !== (own || connecting)) bar.setAttribute('aria-label', own || connecting);
        if (!own && active !== false && status.textContent !== connecting) {
            status.textContent = connecting;
            status.hidden = !connecting;
        }
    }

    // --- Frame loop: every animation frame while shown, a timer while hidden --------------------------
    let timer = 0;
    function frame() {
        if (ended) return;
        const out = takeString(M._tolvane_frame());
        if (out) apply(JSON.parse(out));
        if (!ended) { drawStartup(); askWorker(); }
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
        drawLoading();
        wakeLock(false);
        $('boot').hidden = true;
        $('app').hidden = true;
        $('sending').hidden = true;
        // Why the app ended: the message it left on screen (a start-up that could not go on leaves one), and
        // with the position refused, how to allow it in this browser. "Try again" starts the app afresh.
        const popup = state.get('Popup'), why = state.get('Popup/MessagePopup');
        $('closed-why').textContent = popup?.[0] && why?.[0] ? why[1] : '';
        $('closed-help').textContent = locationAnswer === 'denied' ? allowLocationText() : '';
        $('closed-text').textContent = texts.CP_App_Closed;
        const retry = $('closed-retry');
        retry.textContent = texts.CP_Try_Again;
        retry.onclick = () => location.reload();
        $('closed').hidden = false;
        retry.focus();
    }
    // Safari keeps a site's permissions under the page's menu in the address bar; the others under the icon
    // at the left of the address.
    function allowLocationText() {
        const ua = navigator.userAgent;
        const safari = /Safari\//.test(ua) && !/Chrome|Chromium|CriOS|FxiOS|EdgiOS|Edg\/|Android/.test(ua);
        return safari ? texts.CP_Location_Allow_Safari : texts.CP_Location_Allow;
    }

    // --- Services the app asks for --------------------------------------------------------------------
    // A newer toast replaces the one on screen.
    function toast(text) {
        const p = document.createElement('p');
        p.textContent = text;
        $('toasts').replaceChildren(p);
        placeToast();
        setTimeout(() => p.remove(), TOAST_MS);
    }
    // A toast covers no control: it goes to the lowest band of the screen that nothing to touch nor to read
    // in the window on top crosses, else the lowest that crosses no control nor scrolling text, else the
    // lowest that crosses no control, else the top. It moves when the window under it changes.
    // A band is free where the toast fits between the controls that cross it: centred on the screen if it
    // can be, else in the middle of the free stretch nearest the centre; where no stretch holds the toast,
    // it tries again narrower (and so taller).
    const TOAST_PAD = 16, TOAST_NARROW = 200;
    function placeToast() {
        const box = $('toasts'), p = box.firstElementChild;
        if (!p || !top || ended) return;
        const shown = (n) => n.getAttribute('aria-hidden') !== 'true' && n.getClientRects().length > 0;
        const controls = [...top.querySelectorAll('button, input, textarea'), ...$('frames').querySelectorAll('iframe'), $('sending')];
        const scrolls = [...top.querySelectorAll('[data-scroll]')];
        const labels = [...top.querySelectorAll('.label')];
        const rects = (nodes) => nodes.filter(shown).map((n) => n.getBoundingClientRect())
            .map((r) => ({ left: r.left - 4, right: r.right + 4, top: r.top - 4, bottom: r.bottom + 4 }));
        const centre = innerWidth / 2;
        // The centre of the toast in the band from y, or null.
        const fitAt = (y, h, w, list) => {
            const crossing = list.filter((r) => r.bottom > y && y + h > r.top).sort((a, b) => a.left - b.left);
            let best = null, from = TOAST_PAD;
            for (const r of [...crossing, { left: innerWidth - TOAST_PAD, right: innerWidth }]) {
                if (r.left - from >= w) {
                    const c = Math.min(Math.max(centre, from + w / 2), r.left - w / 2);
                    if (best === null || Math.abs(c - centre) < Math.abs(best - centre)) best = c;
                }
                from = Math.max(from, r.right);
            }
            return best;
        };
        p.style.transform = '';
        for (const narrow of [false, true]) {
            p.style.maxWidth = narrow ? `${TOAST_NARROW}px` : '';
            const { width: w, height: h } = p.getBoundingClientRect();
            for (const list of [rects([...controls, ...scrolls, ...labels]), rects([...controls, ...scrolls]), rects(controls)])
                for (let y = innerHeight - TOAST_PAD - h; y >= TOAST_PAD; y -= 4) {
                    const c = fitAt(y, h, w, list);
                    if (c === null) continue;
                    box.style.top = `${y}px`;
                    p.style.transform = `translateX(${c - centre}px)`;
                    return;
                }
        }
        p.style.maxWidth = '';
        box.style.top = `${TOAST_PAD}px`;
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
        } catch {
            // The browser refused the clipboard (no permission, the page not in front): say so.
            toast(texts.CP_Share_Not_Copied);
            answer(false, '');
        }
    }

    // A position the browser gave within the last minute, as old as the app accepts one: given at once when the
    // app asks (inside its call), so that it finds it without waiting a second for a fix.
    const FIX_AGE_MS = 60000;
    let fix = null;  // { latitude, longitude, at }
    const keep = (p) => { fix = { latitude: p.coords.latitude, longitude: p.coords.longitude, at: p.timestamp }; };
    function locate() {
        const answer = (outcome, lat = 0, lon = 0) => call('tolvane_location_answer', outcome, lat, lon);
        if (!navigator.geolocation) return answer(2);
        if (fix && Date.now() - fix.at < FIX_AGE_MS) return answer(0, fix.latitude, fix.longitude);
        navigator.geolocation.getCurrentPosition(
            (p) => { keep(p); answer(0, p.coords.latitude, p.coords.longitude); },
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
    // A spinner and "Loading…" over a shown frame until its page has loaded.
    function drawLoading() {
        const waiting = [...frames.values()].some((f) => !f.loaded && f.node.src && !f.node.hidden);
        $('loading-text').textContent = texts.CP_Loading || '';
        $('loading').hidden = !waiting;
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
    // The top stays below the row of the web page window's cancel button, whatever the screen's size. A
    // frame keeps its own small size unless given one: the room between the margins.
    function placeFrame(f) {
        if (!f.margins) return;
        const [l, t, r, b] = f.margins, px = (v) => `${v / devicePixelRatio}px`;
        const row = document.querySelector('.panel.web .row.top');
        const top = Math.max(t / devicePixelRatio, row.offsetParent ? row.getBoundingClientRect().bottom + 8 : 64);
        Object.assign(f.node.style, { left: px(l), top: `${top}px`,
                                      width: `calc(100% - ${px(l + r)})`, height: `calc(100% - ${top}px - ${px(b)})` });
    }
    new ResizeObserver(() => { for (const f of frames.values()) placeFrame(f); }).observe(document.documentElement);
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
                drawLoading();
                prepare(f);
                frameEvent(id, 'finished', node.src);
                for (const s of f.scripts.splice(0)) runScript(f, s);
            });
            frames.set(id, f);
            $('frames').append(node);
        },
        // Device pixels, as the app counts them.
        margins([id, l, t, r, b]) {
            const f = frames.get(id);
            if (f) { f.margins = [l, t, r, b]; placeFrame(f); }
        },
        zoom() {},
        visible([id, on]) { const f = frames.get(id); if (f) f.node.hidden = !on; drawLoading(); },
        load([id, url]) {
            const f = frames.get(id);
            if (!f) return;
            f.loaded = false;
            frameEvent(id, 'started', url);
            f.node.src = url;
            drawLoading();
        },
        script([id, script]) { const f = frames.get(id); if (f) runScript(f, script); },
        destroy(id) { const f = frames.get(Number(id)); if (f) { f.node.remove(); frames.delete(Number(id)); } drawLoading(); },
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
            (p) => { keep(p); resolve('granted'); }, (e) => resolve(e.code === e.PERMISSION_DENIED ? 'denied' : 'granted'),
            { maximumAge: 600000, timeout: 30000 }));
    }

    async function start() {
        bindAll();
        locationAnswer = await askLocation();
        const base = new URL('../', location.href).href;
        const answer = JSON.parse(takeString(M.ccall('tolvane_start', 'number', ['string', 'string'],
            [base, (navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language]).join(',')])));
        // A screen reader reads the page in the voice of its language.
        document.documentElement.lang = answer.lang;
        document.documentElement.dir = answer.rtl ? 'rtl' : 'ltr';
        frame();
        $('boot').hidden = true;
        $('app').hidden = false;
        requestAnimationFrame(loop);
    }

    // The worker that keeps the app's files is asked for once the main button can be pressed: earlier, its
    // copies of every file would share a slow network with what the start-up needs.
    let workerAsked = false;
    function askWorker() {
        if (workerAsked || !('serviceWorker' in navigator) || !pressable()) return;
        workerAsked = true;
        navigator.serviceWorker.register('sw.js').catch(() => {});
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

    // The compiled app, fetched by the page (index.html preloads it) so that the loading screen shows how
    // much of it is there. The engine script, after this one, compiles it.
    const bar = $('boot-progress');
    async function fetchWasm() {
        const response = await fetch(WASM, { credentials: 'same-origin' });
        if (!response.ok || !response.body) throw new Error(`${WASM}: ${response.status}`);
        const reader = response.body.getReader();
        const pieces = [];
        let got = 0;
        for (;;) {
            const { done, value } = await reader.read();
            if (done) break;
            pieces.push(value);
            got += value.length;
            bar.value = 0.1 + 0.8 * Math.min(1, got / WASM_BYTES);
        }
        return new Blob(pieces).arrayBuffer();
    }
    bar.value = 0.1;
    const wasmBytes = fetchWasm();
    // Where the location is already allowed, the position is asked for while the app arrives.
    navigator.permissions?.query({ name: 'geolocation' }).then((s) => {
        if (s.state === 'granted') navigator.geolocation.getCurrentPosition(keep, () => {}, { maximumAge: FIX_AGE_MS, timeout: 30000 });
    }).catch(() => {});
    window.Module = {
        instantiateWasm(imports, ready) {
            wasmBytes.then((bytes) => WebAssembly.instantiate(bytes, imports))
                .then(({ instance, module }) => { bar.value = 1; ready(instance, module); })
                .catch((e) => { console.debug('tolvane: the app could not be loaded:', e); end(); });
            return {};
        },
        print: (t) => console.log(t),
        printErr: (t) => console.debug(t),
        onRuntimeInitialized() { M = window.Module; start(); },
    };
})();
