// The counter other sites frame: the country's figure for the day, asked of live.json again every 30 s as
// the dashboard does. It keeps nothing (no cookie, no storage) and sets every name as text.
(function () {
  "use strict";

  const REFRESH_MS = 30000;
  const W = TolvaneWords, t = W.t;
  const base = document.body.dataset.base;
  const country = W.params.get("country") || "";
  const $ = (id) => document.getElementById(id);

  $("participants").textContent = t("DB_Participants");
  $("open-text").textContent = t("DB_Title");
  const page = new URLSearchParams({ lang: W.lang });
  if (country) page.set("country", country);
  $("open").href = base + "dashboard/?" + page.toString();

  function show(data) {
    if (data.country === undefined) {
      $("country").textContent = t("DB_No_Country");
      return;
    }
    $("country").textContent = data.country;
    $("total").textContent = W.number(data.total);
    $("when").textContent = (data.day === data.today ? t("DB_Today") : t("DB_Latest")) + " · " + W.longDate(data.day);
    $("simulated").hidden = !data.simulated;
    $("simulated").textContent = data.simulated ? t("DB_Simulation") : "";
  }

  async function load() {
    try {
      const q = new URLSearchParams();
      if (country) q.set("country", country);
      const r = await fetch(base + "dashboard/live.json?" + q.toString(), { cache: "no-store", credentials: "omit" });
      if (!r.ok) throw new Error(String(r.status));
      show(await r.json());
      $("error").hidden = true;
    } catch (e) {
      $("error").textContent = t("DB_Error");
      $("error").hidden = false;
    }
    setTimeout(load, REFRESH_MS);
  }

  document.title = "Tolvane · " + (country || t("DB_Title"));
  load();
})();
