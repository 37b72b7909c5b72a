// The app in a browser page: the scene of the other shells, its frames driven by the page (shell.js), its
// state handed to the page as the changes of each frame, and the page's clicks and typing handed back.

#include <emscripten/emscripten.h>

#include <memory>
#include <string>

#include "app/core/LanguageClass.h"
#include "app/scene/BuildScene.h"
#include "platform/busy_button.h"
#include "platform/scene.h"
#include "platform/system_language.h"
#include "platform/web/browser.h"
#include "platform/web/web_services.h"
#include "shell/web/Snapshot.h"

namespace tolvane {
namespace {

struct App {
    std::unique_ptr<WebPlatform> platform;
    std::unique_ptr<Scene> scene;
    SceneSnapshot snapshot;
    BusyButton busy;
    unsigned textsRevision = ~0u;
    bool ended = false;
};
App* gApp = nullptr;

// The first of the browser's preferred languages (comma-separated BCP 47 tags) that has a name.
std::string LanguageOf(const std::string& preferred) {
    std::size_t at = 0;
    while (at <= preferred.size()) {
        std::size_t end = preferred.find(',', at);
        if (end == std::string::npos) end = preferred.size();
        std::string tag = preferred.substr(at, end - at);
        for (char& c : tag)
            if (c == '-') c = '_';
        // Chinese written in traditional characters, whichever way the tag says it.
        if (tag.starts_with("zh_Hant") || tag == "zh_HK" || tag == "zh_MO") tag = "zh_TW";
        const std::string name = LanguageOfLocale(tag);
        if (name != "Unknown") return name;
        at = end + 1;
    }
    return "Unknown";
}

}  // namespace
}  // namespace tolvane

using tolvane::gApp;

extern "C" {

// Builds the scene. `base`: the server's base address ("https://host/tolvane/"); `preferred`: the browser's
// languages. Answers {"language":NAME,"lang":BCP 47 TAG,"rtl":BOOL}.
EMSCRIPTEN_KEEPALIVE char* tolvane_start(const char* base, const char* preferred) {
    using namespace tolvane;
    if (gApp) return nullptr;
    gApp = new App;
    const std::string language = LanguageOf(preferred);
    std::string locale = LocaleOfLanguage(language);
    for (char& c : locale)
        if (c == '_') c = '-';
    gApp->platform = std::make_unique<WebPlatform>(language, locale);
    gApp->scene = std::make_unique<Scene>(gApp->platform->platform());
    Settings settings = DefaultSettings();
    settings.primary = settings.fallback = base;
    // The requests go where the page itself came from: plain HTTP exposes nothing the page did not already.
    settings.allowInsecureHttp = true;
    BuildScene(*gApp->scene, settings);
    const std::string answer = "{\"language\":" + browser::Json(language) +
                               ",\"lang\":" + browser::Json(locale.empty() ? "en" : locale) +
                               ",\"rtl\":" + (IsRightToLeft(language) ? "true" : "false") + "}";
    return strdup(answer.c_str());
}

// Runs one frame and answers what changed (see Snapshot.h); after the app has quit, {"quit":true} once and
// then nothing.
EMSCRIPTEN_KEEPALIVE char* tolvane_frame() {
    using namespace tolvane;
    if (!gApp || gApp->ended) return nullptr;
    Scene& scene = *gApp->scene;
    Platform& platform = gApp->platform->platform();
    scene.RunFrame();
    std::string texts;
    if (LanguageClass::Revision() != gApp->textsRevision) {
        gApp->textsRevision = LanguageClass::Revision();
        texts = ShellTexts();
    }
    const bool quit = platform.device.QuitRequested();
    if (quit) {
        scene.Quit();
        gApp->ended = true;
    }
    gApp->busy.Refresh(scene);
    const std::string out =
        gApp->snapshot.Changes(scene, gApp->platform->http().Pending(), gApp->busy.Path(), quit, texts);
    return strdup(out.c_str());
}

EMSCRIPTEN_KEEPALIVE void tolvane_click(const char* path) {
    if (!gApp || gApp->ended) return;
    tolvane::Scene& scene = *gApp->scene;
    if (auto* e = scene.Find(path))
        scene.Guard("click", [&scene, e] {
            if (e->Click()) gApp->busy.Pressed(scene, e->Path());
        });
}

EMSCRIPTEN_KEEPALIVE void tolvane_type(const char* path, const char* text) {
    if (!gApp || gApp->ended) return;
    std::string t = text;
    if (auto* e = gApp->scene->Find(path); e && e->Is(tolvane::kInput) && e->ActiveInScene())
        gApp->scene->Guard("type", [e, t] { e->Type(t); });
}

EMSCRIPTEN_KEEPALIVE void tolvane_scroll(const char* path, double value) {
    if (!gApp || gApp->ended) return;
    if (auto* e = gApp->scene->Find(path); e && e->Is(tolvane::kScrollbar))
        e->SetValue(static_cast<float>(value));
}
}

int main() { return 0; }
