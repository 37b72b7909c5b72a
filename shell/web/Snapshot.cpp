#include "shell/web/Snapshot.h"

#include <cstdio>

#include "app/calendar/CalendarPopup.h"
#include "app/core/LanguageClass.h"
#include "platform/scene.h"
#include "platform/web/browser.h"

namespace tolvane {
namespace {

// Six significant digits, so a float noise such as 0.300000012 prints as 0.3 and does not count as
// a change.
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

std::string State(const Element& e) {
    return std::string("[") + (e.ActiveInScene() ? "1" : "0") + "," +
           browser::Json(e.Is(kInput) ? e.InputText() : e.Text()) + ",\"" + e.TextColor().Hex() + "\"," +
           (e.Interactable() ? "1" : "0") + "," + Number(e.Value()) + "," + browser::Json(e.Picture()) + "," +
           std::to_string(e.CharacterLimit()) + "," + std::to_string(e.AnimationPlays()) + "," +
           Number(e.AnchoredX()) + "," + Number(e.AnchoredY()) + "]";
}

}  // namespace

std::string SceneSnapshot::Changes(Scene& scene, bool pending, const std::string& busy, bool quit,
                                   const std::string& textsJson) {
    std::string out = "{\"e\":{";
    bool first = true;
    for (Element* e : scene.Elements()) {
        std::string path = e->Path();
        std::string state = State(*e);
        auto& seen = last_[path];
        if (seen == state) continue;
        seen = state;
        if (!first) out += ",";
        first = false;
        out += browser::Json(path) + ":" + state;
    }
    out += std::string("},\"pending\":") + (pending ? "true" : "false") +
           ",\"quit\":" + (quit ? "true" : "false");
    if (busy != busy_) {
        busy_ = busy;
        out += ",\"busy\":" + browser::Json(busy);
    }
    if (!textsJson.empty()) out += ",\"texts\":" + textsJson;
    // Today as the calendar writes its header, so the page can ring today's cell.
    Platform& platform = scene.GetPlatform();
    const DateTime now = platform.clock.Now();
    const int key = now.year * 10000 + now.month * 100 + now.day;
    // Sent again with new texts too: the month's name may come from the language file.
    if (key != todayKey_ || !textsJson.empty()) {
        todayKey_ = key;
        out +=
            ",\"today\":[" +
            browser::Json(CalendarHeader(platform.text, MonthNameOf(platform.clock, now.month), now.year)) +
            "," + std::to_string(now.day) + "]";
    }
    return out + "}";
}

std::string ShellTexts() {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, english] : LanguageClass::EnglishTexts()) {
        const std::string k = key;
        if (!k.starts_with("CP_Name_") && !k.starts_with("CP_Share_") && !k.starts_with("CP_Legend_") &&
            !k.starts_with("CP_Location_Allow") && k != "CP_Try_Again" && k != "CP_Sending" &&
            k != "CP_Loading" && k != "CP_App_Closed" && k != "CP_NoVilles" && k != "CP_Connecting" &&
            k != "CP_InitFinie")
            continue;
        if (!first) out += ",";
        first = false;
        out += browser::Json(k) + ":" + browser::Json(LanguageClass::Text(k));
    }
    return out + "}";
}

}  // namespace tolvane
