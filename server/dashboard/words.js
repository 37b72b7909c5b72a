// The page's language and how it writes numbers and dates, shared by the dashboard and the counter to
// embed. The texts of every language come with the page ({code: {dir, months, texts}}); the language is
// the one ?lang= names, else the first of the browser's that the page speaks, else English. Numbers and
// dates are the browser's Intl's in that language; where Intl lacks it, digits are grouped with a thin
// space and months named from the app's language file.
var TolvaneWords = (function () {
  "use strict";

  const all = JSON.parse(document.getElementById("texts").textContent);
  const params = new URLSearchParams(location.search);
  // Browser tags whose language the page has under another code, as the app maps a phone's locale.
  const aliases = { iw: "he", in: "id", no: "nb", nn: "nb", sr: "sh", hr: "sh", bs: "sh", "zh-sg": "zh-CN",
                    "zh-hans": "zh-CN", "zh-hk": "zh-TW", "zh-mo": "zh-TW", "zh-hant": "zh-TW" };

  function codeOf(tag) {
    const lower = String(tag).toLowerCase();
    const parts = lower.split(/[-_]/);
    for (const candidate of [lower.replace("_", "-"), parts.slice(0, 2).join("-"), parts[0]]) {
      const code = aliases[candidate] || Object.keys(all).find((c) => c.toLowerCase() === candidate);
      if (code && all[code]) return code;
    }
    return "";
  }

  function pick() {
    const asked = params.get("lang");
    if (asked && all[asked]) return asked;
    for (const l of navigator.languages || [navigator.language || "en"]) {
      const code = codeOf(l);
      if (code) return code;
    }
    return "en";
  }

  const lang = pick();
  const own = all[lang] || { dir: "ltr", texts: {} };
  // The browser's own variant of the language (en-GB, fr-CA) when it has one.
  const locale = (navigator.languages || []).find((l) => codeOf(l) === lang && String(l).includes("-")) || lang;
  const intl = Intl.NumberFormat.supportedLocalesOf([lang]).length > 0 &&
               Intl.DateTimeFormat.supportedLocalesOf([lang]).length > 0;
  const months = (own.months || "").split(",");

  function t(key) {
    return own.texts[key] || (all.en && all.en.texts[key]) || key;
  }

  const grouped = (n) => String(n).replace(/\B(?=(\d{3})+(?!\d))/g, "\u202f");
  const two = (n) => String(n).padStart(2, "0");
  let number, longDate, shortDate, time;
  if (intl) {
    const numbers = new Intl.NumberFormat(locale);
    const long = new Intl.DateTimeFormat(locale, { dateStyle: "long", timeZone: "UTC" });
    const short = new Intl.DateTimeFormat(locale, { dateStyle: "short", timeZone: "UTC" });
    number = (n) => numbers.format(n);
    longDate = (iso) => long.format(new Date(iso + "T00:00:00Z"));
    shortDate = (iso) => short.format(new Date(iso + "T00:00:00Z"));
    time = (d) => d.toLocaleTimeString(locale);
  } else {
    number = grouped;
    longDate = (iso) => {
      const [y, m, d] = iso.split("-").map(Number);
      return months.length === 12 ? `${d} ${months[m - 1]} ${y}` : iso;
    };
    shortDate = (iso) => iso.split("-").reverse().join("/");
    time = (d) => `${two(d.getHours())}:${two(d.getMinutes())}`;
  }

  document.documentElement.lang = lang;
  document.documentElement.dir = own.dir === "rtl" ? "rtl" : "ltr";

  return { all, params, lang, t, number, longDate, shortDate, time };
})();
