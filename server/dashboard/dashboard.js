// The live page: its texts come with the page, its figures from live.json, asked for again every 30 s.
// The charts are SVG drawn here at the size of their box, so that their text stays readable on a phone
// and on a projector alike. Every name is set as text, never as markup.
(function () {
  "use strict";

  const REFRESH_MS = 30000;
  const BARS = 20;
  const SVG = "http://www.w3.org/2000/svg";
  const base = document.body.dataset.base;
  const W = TolvaneWords;
  const params = W.params;
  const lang = W.lang;
  const t = W.t;
  const number = { format: W.number };  // as Intl.NumberFormat's, whatever the browser lacks
  const longDate = W.longDate, shortDate = W.shortDate;
  const $ = (id) => document.getElementById(id);

  let country = params.get("country") || "";
  let chosenDay = "";  // the day of the breakdown; "" until the first answer
  let live = null;     // the last answer for today
  let other = null;    // the last answer for the chosen day, when it is another day
  let drawing = null;  // the map that came with the last answer for today, if there is one

  function html(tag, attributes, text) {
    const e = document.createElement(tag);
    for (const [k, v] of Object.entries(attributes || {})) e.setAttribute(k, v);
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function svg(tag, attributes, text) {
    const e = document.createElementNS(SVG, tag);
    for (const [k, v] of Object.entries(attributes || {})) e.setAttribute(k, String(v));
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function link(query) {
    const q = new URLSearchParams(query);
    return base + "dashboard/?" + q.toString();
  }

  function liveUrl(dayIso) {
    const q = new URLSearchParams();
    if (country) q.set("country", country);
    if (dayIso) q.set("day", dayIso);
    return base + "dashboard/live.json?" + q.toString();
  }

  async function fetchJson(url) {
    const r = await fetch(url, { cache: "no-store" });
    if (!r.ok) throw new Error(r.status + " " + url);
    return r.json();
  }

  function staticTexts() {
    document.title = "Tolvane · " + t("DB_Title");
    $("title").textContent = t("DB_Title");
    $("participants").textContent = t("DB_Participants");
    $("chart-title").textContent = t("DB_Chart");
    $("table-title").textContent = t("DB_Cities");
    $("map-heading").textContent = t("DB_Map");
    $("history-title").textContent = t("DB_History");
    $("breakdown-title").textContent = t("DB_Breakdown");
    $("day-label").textContent = t("DB_Day");
    $("open-data").textContent = t("DB_Open_Data");
    $("licence").textContent = t("DB_Licence");
    $("no-country").textContent = t("DB_No_Country");
    // Every language in its own name, in a list: the page speaks too many for a row of buttons.
    const languages = $("languages");
    languages.setAttribute("aria-label", t("DB_Language"));
    languages.replaceChildren(...Object.entries(W.all).map(([code, l]) => {
      const o = html("option", { value: code, lang: code, dir: l.dir }, l.texts.DB_Language_Name || code);
      o.selected = code === lang;
      return o;
    }));
  }

  function navigation(data) {
    const choices = (nav, entries) => nav.replaceChildren(...entries.map(([label, query, current]) => {
      const a = html("a", { href: link(query) }, label);
      if (current) a.setAttribute("aria-current", "true");
      return a;
    }));
    choices($("countries"), data.countries.map((name) => [name, { country: name, lang: lang }, name === data.country]));
  }

  function simulatedMark(element, simulated) {
    element.hidden = !simulated;
    element.textContent = simulated ? t("DB_Simulation") + ": " + t("DB_Simulated_Note") : "";
  }

  // The named cities, then the cities below the threshold (and names that are no known place) together
  // in one unnumbered row.
  function cityTable(table, data) {
    const cities = data.cities, others = data.others || 0;
    table.replaceChildren();
    const head = html("tr");
    head.append(html("th", { class: "n", scope: "col" }, "#"), html("th", { scope: "col" }, t("DB_City")),
                html("th", { class: "n", scope: "col" }, t("DB_Count")));
    table.append(html("thead"));
    table.tHead.append(head);
    const body = html("tbody");
    cities.forEach(([name, n], i) => {
      const row = html("tr");
      row.append(html("td", { class: "n" }, number.format(i + 1)), html("td", {}, name),
                 html("td", { class: "n" }, number.format(n)));
      body.append(row);
    });
    if (others) {
      const row = html("tr");
      // Past names that are no known place, the row holds more than small cities.
      const label = data.elsewhere ? t("DB_Elsewhere") : t("DB_Others").replaceAll("{n}", number.format(data.below));
      row.append(html("td", { class: "n" }, ""), html("td", {}, label),
                 html("td", { class: "n" }, number.format(others)));
      body.append(row);
    }
    if (!cities.length && !others) {
      const row = html("tr");
      row.append(html("td", { colspan: 3, class: "note" }, t("DB_None")));
      body.append(row);
    }
    table.append(body);
  }

  // The charts are drawn in the pixels of their box, in the type size of the page.
  function fontSize(box) {
    return parseFloat(getComputedStyle(box).fontSize) || 14;
  }

  function shorten(name, max) {
    return name.length > max ? name.slice(0, max - 1) + "…" : name;
  }

  // Horizontal bars of the first named cities.
  function bars(box, cities) {
    const shown = cities.slice(0, BARS);
    box.replaceChildren();
    if (!shown.length) {
      box.append(html("p", { class: "note" }, t("DB_None")));
      return;
    }
    const width = Math.max(240, box.clientWidth), em = fontSize(box);
    // Room for the longest name (up to 38 % of the width) and the longest figure; the bars take the rest.
    const longest = (texts) => Math.max(...texts.map((s) => s.length));
    const row = Math.round(em * 1.85);
    const labelWidth = Math.min(Math.round(width * 0.38), Math.ceil(em * 0.55 * longest(shown.map(([name]) => name))) + 8);
    const valueWidth = Math.ceil(em * 0.6 * longest(shown.map(([, n]) => number.format(n)))) + 8;
    const height = shown.length * row + 4;
    const chart = svg("svg", { viewBox: `0 0 ${width} ${height}`, width: width, height: height, role: "img",
                               "aria-label": t("DB_Chart") });
    const max = Math.max(...shown.map(([, n]) => n), 1);
    const room = width - labelWidth - valueWidth - 8;
    shown.forEach(([name, n], i) => {
      const y = i * row + 2;
      const g = svg("g");
      g.append(svg("title", {}, name + ": " + number.format(n)));
      const length = Math.max(2, Math.round((n / max) * room)), baseline = y + Math.round(row * 0.68);
      g.append(svg("text", { x: labelWidth - 6, y: baseline, "text-anchor": "end" },
                   shorten(name, Math.floor(labelWidth / (em * 0.55)))));
      g.append(svg("rect", { class: "bar", x: labelWidth, y: y + 3, height: row - 8, width: length }));
      g.append(svg("text", { x: labelWidth + length + 5, y: baseline }, number.format(n)));
      chart.append(g);
    });
    box.append(chart);
  }

  // The country's figure on each protest day; simulated days are hollow points labelled as such and stay
  // out of the line, which joins the days that were counted. The scale is the counted days': a simulated
  // day far larger (the demo's is a national day of thousands) stands at the top with an arrow, so that
  // today's figure never lies flat on the zero line. Each point is labelled with its figure where there is
  // room; otherwise today's, the largest and the simulated ones are.
  function history(box, days) {
    box.replaceChildren();
    if (!days.length) {
      box.append(html("p", { class: "note" }, t("DB_None")));
      return;
    }
    const width = Math.max(240, box.clientWidth), em = fontSize(box);
    const height = Math.round(Math.min(em * 26, Math.max(em * 14, width * 0.4)));
    const counted = days.filter((d) => !d[2]);
    const max = counted.length ? Math.max(4, ...counted.map((d) => d[1])) : Math.max(1, ...days.map((d) => d[1]));
    const left = em * (1 + 0.6 * number.format(max).length), right = em, top = em * 1.6, bottom = em * 2.8;
    // The points keep clear of the axis labels and of the edges.
    const inset = em * 0.8;
    const x = (i) => days.length === 1 ? (left + width - right) / 2
                                       : left + inset + (i * (width - left - right - 2 * inset)) / (days.length - 1);
    const y = (n) => top + (height - top - bottom) * (1 - Math.min(n, max) / max);
    const chart = svg("svg", { viewBox: `0 0 ${width} ${height}`, width: width, height: height, role: "img",
                               "aria-label": t("DB_History") });
    for (const n of [0, max / 2, max]) {
      chart.append(svg("line", { class: "axis", x1: left, x2: width - right, y1: y(n), y2: y(n) }));
      chart.append(svg("text", { class: "muted", x: left - 4, y: y(n) + em * 0.3, "text-anchor": "end" },
                       number.format(Math.round(n))));
    }
    const line = days.map((d, i) => [d, i]).filter(([d]) => !d[2]);
    if (line.length > 1)
      chart.append(svg("polyline", { class: "line", points: line.map(([d, i]) => `${x(i)},${y(d[1])}`).join(" ") }));
    const longest = Math.max(...days.map((d) => number.format(d[1]).length + 1));
    const roomForAll = days.length === 1 || x(1) - x(0) >= em * 0.62 * longest;
    const largest = days.reduce((at, d, i) => (d[1] > days[at][1] ? i : at), 0);
    days.forEach(([iso, n, simulated], i) => {
      const g = svg("g");
      g.append(svg("title", {}, longDate(iso) + ": " + number.format(n) +
                                (simulated ? " (" + t("DB_Simulation") + ")" : "")));
      g.append(svg("circle", { class: simulated ? "point simulated" : "point", cx: x(i), cy: y(n), r: em * 0.36 }));
      const anchor = days.length === 1 ? "middle" : i === 0 ? "start" : i === days.length - 1 ? "end" : "middle";
      // The figure beside the point: above it, or below one at the top of the scale; "Simulation" above both.
      const atTop = n >= max;
      if (roomForAll || simulated || i === largest || i === days.length - 1)
        g.append(svg("text", { class: "value", x: x(i), y: atTop ? y(n) + em * 1.35 : y(n) - em * 0.7, "text-anchor": anchor },
                     (n > max ? "\u2191 " : "") + number.format(n)));
      if (simulated)
        g.append(svg("text", { class: "sim-label", x: x(i), y: Math.max(em * 0.9, y(n) - em * (atTop ? 0.7 : 1.9)),
                               "text-anchor": anchor }, t("DB_Simulation")));
      chart.append(g);
    });
    const edge = (i, anchor) => chart.append(svg("text", { class: "muted", x: x(i), y: height - em, "text-anchor": anchor },
                                                 shortDate(days[i][0])));
    edge(0, days.length === 1 ? "middle" : "start");
    if (days.length > 1) edge(days.length - 1, "end");
    box.append(chart);
  }

  // The server's map of the day (the same as map.svg), asked for with the figures and shown with them, so
  // that nothing moves when it arrives; put into the page, so that it takes the page's type. The table
  // stays the accessible form of the figures; the map's title and description say what it shows. A
  // country the server has no outline for has no map.
  async function fetchMap() {
    const q = new URLSearchParams({ lang: lang });
    if (country) q.set("country", country);
    try {
      const r = await fetch(base + "dashboard/map.svg?" + q.toString(), { cache: "no-store" });
      if (!r.ok) return null;
      const drawing = new DOMParser().parseFromString(await r.text(), "image/svg+xml").documentElement;
      return drawing.namespaceURI === SVG && drawing.localName === "svg" ? drawing : null;
    } catch (e) {
      return null;
    }
  }

  function showMap(drawing) {
    $("map").replaceChildren(...(drawing ? [document.importNode(drawing, true)] : []));
    $("map-card").hidden = !drawing;
    labelSize();
  }

  // The map is drawn in its own units, so that its names would shrink with it on a phone: they are set
  // in the page's chart type at whatever size the map is shown.
  function labelSize() {
    const drawing = $("map").querySelector("svg"), labels = $("map").querySelector("svg .labels");
    if (!drawing || !labels || !$("map").clientWidth) return;
    const units = fontSize($("map")) * drawing.viewBox.baseVal.width / $("map").clientWidth;
    labels.setAttribute("font-size", units);
    labels.setAttribute("stroke-width", units / 5);
  }

  function dayChoice(data) {
    const select = $("day-choice");
    const days = data.history.map((d) => d[0]);
    if (!days.includes(data.day)) days.push(data.day);
    days.sort().reverse();
    if (!chosenDay || !days.includes(chosenDay)) chosenDay = data.day;
    const simulated = new Set(data.history.filter((d) => d[2]).map((d) => d[0]));
    select.replaceChildren(...days.map((iso) => {
      const o = html("option", { value: iso }, longDate(iso) + (simulated.has(iso) ? " (" + t("DB_Simulation") + ")" : ""));
      o.selected = iso === chosenDay;
      return o;
    }));
  }

  function breakdown() {
    const data = chosenDay === live.day ? live : other;
    if (!data || data.day !== chosenDay) return;
    simulatedMark($("breakdown-simulated"), data.simulated);
    cityTable($("breakdown"), data);
  }

  function render() {
    const data = live;
    const hasCountry = data.country !== undefined;
    if (hasCountry && !country) country = data.country;
    navigation(data);
    // What lies below the figures shows with them, so that it never moves once drawn.
    $("footer").hidden = false;
    $("no-country").hidden = hasCountry;
    $("content").hidden = !hasCountry;
    if (!hasCountry) return;
    $("when").textContent = (data.day === data.today ? t("DB_Today") : t("DB_Latest")) + " · " + longDate(data.day);
    $("total").textContent = number.format(data.total);
    simulatedMark($("simulated"), data.simulated);
    bars($("bars"), data.cities);
    showMap(drawing);
    cityTable($("cities"), data);
    $("small-note").textContent = data.below > 1 ? t("DB_Small").replaceAll("{n}", number.format(data.below)) : "";
    history($("history"), data.history);
    dayChoice(data);
    breakdown();
    for (const a of document.querySelectorAll("footer a"))
      a.search = "?" + new URLSearchParams({ country: data.country }).toString();
  }

  async function load() {
    try {
      [live, drawing] = await Promise.all([fetchJson(liveUrl("")), fetchMap()]);
      if (live.country !== undefined && chosenDay && chosenDay !== live.day)
        other = await fetchJson(liveUrl(chosenDay));
      render();
      $("error").hidden = true;
      $("updated").textContent = t("DB_Updated") + " " + W.time(new Date());
    } catch (e) {
      $("error").textContent = t("DB_Error");
      $("error").hidden = false;
    }
    setTimeout(load, REFRESH_MS);
  }

  $("day-choice").addEventListener("change", async (event) => {
    chosenDay = event.target.value;
    if (chosenDay !== live.day) {
      try {
        other = await fetchJson(liveUrl(chosenDay));
      } catch (e) {
        $("error").textContent = t("DB_Error");
        $("error").hidden = false;
        return;
      }
    }
    breakdown();
  });

  $("languages").addEventListener("change", (event) => {
    location.href = link({ country: country, lang: event.target.value });
  });

  let resizing = 0;
  addEventListener("resize", () => {
    clearTimeout(resizing);
    resizing = setTimeout(() => {
      if (live && live.country !== undefined) {
        bars($("bars"), live.cities);
        history($("history"), live.history);
        labelSize();
      }
    }, 150);
  });

  staticTexts();
  load();
})();
