// The layout rules every window keeps on every phone, measured in the page: each control (a button, a field,
// a scrolling text, a framed page) can be brought inside the screen, by the scrolling of the regions it lies
// in where it is not there already; no control overlaps another; no toast and no "sending…" line lies over a
// control; no text is cut: none runs out of its own box nor out of what clips it.

// Runs in the page; answers the broken rules, one line each.
function brokenRules() {
    const problems = [];
    const closed = document.getElementById('closed');
    const topPanel = closed && !closed.hidden ? closed : [...document.querySelectorAll('#app > .panel')].find((p) => !p.hidden && !p.inert);
    if (!topPanel) return ['no window on top'];
    const shown = (n) => n.getClientRects().length > 0 && n.getAttribute('aria-hidden') !== 'true' &&
        getComputedStyle(n).visibility !== 'hidden';
    const name = (n) => n.dataset.path || n.id || n.tagName.toLowerCase();
    const controls = [...topPanel.querySelectorAll('button, input, textarea, [data-scroll]'),
                      ...(topPanel.classList.contains('web') ? document.querySelectorAll('#frames iframe') : [])]
        .filter(shown);
    const texts = [...topPanel.querySelectorAll('p, h2, label, button')].filter((n) => shown(n) && n.textContent.trim());
    const scrolls = (a) => /(auto|scroll)/.test(getComputedStyle(a).overflowY) && a.scrollHeight > a.clientHeight + 1;
    const meets = (a, b) => Math.min(a.right, b.right) - Math.max(a.left, b.left) > 1 &&
        Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 1;
    const box = (r) => `${Math.round(r.left)},${Math.round(r.top)} ${Math.round(r.width)}x${Math.round(r.height)}`;

    // Overlaps, as the window first shows.
    const rects = controls.map((n) => [n, n.getBoundingClientRect()]);
    for (let i = 0; i < rects.length; ++i)
        for (let j = i + 1; j < rects.length; ++j)
            if (meets(rects[i][1], rects[j][1])) problems.push(`${name(rects[i][0])} overlaps ${name(rects[j][0])}`);
    for (const over of [...document.querySelectorAll('#toasts p'), document.getElementById('sending')].filter(shown)) {
        const r = over.getBoundingClientRect();
        for (const [n, c] of rects)
            if (!n.dataset.scroll && meets(r, c)) problems.push(`"${over.textContent}" (${box(r)}) over ${name(n)} (${box(c)})`);
    }

    // Brought into sight the way a swipe would, each must then lie inside the screen and inside whatever
    // clips it; a text taller than the region that scrolls it need only lie across it. A box that clips
    // without scrolling (overflow hidden) can be moved by a script, not by a finger: it must not have had to.
    for (const n of new Set([...controls, ...texts])) {
        const ancestors = [];
        for (let a = n.parentElement; a; a = a.parentElement) ancestors.push([a, a.scrollTop, a.scrollLeft]);
        n.scrollIntoView({ block: 'nearest', inline: 'nearest' });
        const r = n.getBoundingClientRect();
        let clip = { left: 0, top: 0, right: innerWidth, bottom: innerHeight }, tall = false, forced = null;
        for (const [a, y, x] of ancestors) {
            if (a === document.documentElement) break;
            const s = getComputedStyle(a);
            if (s.overflowX === 'visible' && s.overflowY === 'visible') continue;
            if ((a.scrollTop !== y && !/(auto|scroll)/.test(s.overflowY)) || (a.scrollLeft !== x && !/(auto|scroll)/.test(s.overflowX)))
                forced = a;
            const ar = a.getBoundingClientRect();
            const left = ar.left + a.clientLeft, top = ar.top + a.clientTop;
            clip = { left: Math.max(clip.left, left), top: Math.max(clip.top, top),
                     right: Math.min(clip.right, left + a.clientWidth), bottom: Math.min(clip.bottom, top + a.clientHeight) };
            if (r.height > a.clientHeight && scrolls(a)) tall = true;
        }
        const inside = r.left >= clip.left - 1 && r.right <= clip.right + 1 && r.top >= clip.top - 1 &&
            (r.bottom <= clip.bottom + 1 || (tall && r.top < clip.bottom));
        if (forced) problems.push(`${name(n)} (${box(r)}) out of sight, under the edge of ${name(forced)}, which does not scroll`);
        else if (!inside) problems.push(`${name(n)} (${box(r)}) out of sight (${box({ ...clip, width: clip.right - clip.left, height: clip.bottom - clip.top })})`);
        // Its own text fits it (a scrolling text scrolls instead).
        if (!n.dataset.scroll && n.tagName !== 'TEXTAREA' &&
            (n.scrollWidth > n.clientWidth + 1 || (n.tagName === 'BUTTON' && n.scrollHeight > n.clientHeight + 1)))
            problems.push(`${name(n)} cut: its text needs ${n.scrollWidth}x${n.scrollHeight}, has ${n.clientWidth}x${n.clientHeight}`);
        for (const [a, y, x] of ancestors) if (a.scrollTop !== y || a.scrollLeft !== x) { a.scrollTop = y; a.scrollLeft = x; }
    }
    return problems;
}

// Two frames, so that a new size has been laid out and the toast placed for it.
const settled = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

export const SIZES = [[320, 568], [360, 640], [412, 915], [640, 360]];

// Checks the window on top at every size; `snap(page, size, problems)` may keep a screenshot of each.
// Answers the broken rules, each with its size.
export async function checkSizes(page, snap) {
    const problems = [];
    for (const [width, height] of SIZES) {
        await page.setViewportSize({ width, height });
        await settled(page);
        const found = (await page.evaluate(brokenRules)).map((p) => `${width}x${height}: ${p}`);
        await snap?.(page, `${width}x${height}`, found);
        problems.push(...found);
    }
    return problems;
}
