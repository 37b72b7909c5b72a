// The Start, Main and Popup panels: the start-up controllers, the main window and the message popup.

#include "app/core/LanguageClass.h"
#include "app/core/ManagePopup.h"
#include "app/core/RequestPermission.h"
#include "app/core/WebClass.h"
#include "app/main/ManageApp.h"
#include "app/scene/BuildScene.h"

namespace tolvane {
namespace {

// Pictures of the app's resources.
constexpr const char* kStartBackground = "StartBackground";
constexpr const char* kMainBackground = "MainBackground";
constexpr const char* kHeart = "Coeur";

void BuildStart(Scene& scene) {
    Element& start = *scene.Find("Start");
    Element& background = Add(start, "BackgroundImage", kImage);
    background.SetPicture(kStartBackground);

    // The translation table first: every controller after it may look a text up at its creation.
    scene.Attach<LanguageClass>(start);
    auto& web = scene.Attach<WebClass>(start);
    web.GoApp = scene.Find("Main");
    web.GoPopup = scene.Find("Popup");
    web.ImageClose = kMainBackground;
    web.BackgroundImage = &background;
    auto& permission = scene.Attach<RequestPermission>(start);
    permission.GoPopup = scene.Find("Popup");
}

void BuildMain(Scene& scene) {
    Element& main = *scene.Find("Main");
    auto& app = scene.Attach<ManageApp>(main);
    app.ThisWindow = &main;
    app.GoPopup = scene.Find("Popup");
    app.ButonInfo = scene.Find("Info");

    app.MessageText = &Add(main, "MessageText", kLabel);
    app.MessageBackground = &Add(main, "MessageBackground", kPanel, false);
    app.MessagePaysDate = &Add(main, "MessagePaysDate", kLabel);

    Element& manifest = Add(main, "ButonManifest", kButton);
    // Not clickable until the start-up has loaded the protest dates: a press before that would announce a
    // simulation on a protest day. The end of the start-up (or a location failure) makes it clickable.
    manifest.SetInteractable(false);
    manifest.AddClickHandler([&app] { app.LetsProtest(); });
    app.ButonManifest = &manifest;
    app.ButonManifestText = &Add(manifest, "ButonManifestText", kLabel);

    Element& refresh = Add(main, "ButonRefresh", kButton, false);
    refresh.AddClickHandler([&app] { app.GetManifNumber(); });
    app.ButonRefresh = &refresh;

    // Shown or hidden when the window opens, by what the server's notice says.
    Element& notice = Add(main, "ButonNotif", kButton, false);
    notice.AddClickHandler([&app] { app.OpenNotification(); });
    app.ButonNotif = &notice;

    Add(main, "OpenInfo", kButton).AddClickHandler([&app] { app.OpenInfo(); });

    Element& quit = Add(main, "QuitWindow", kButton);
    quit.AddClickHandler([&app] { app.QuitWindow(); });
    app.ButonQuitText = &Add(quit, "ButonQuitText", kLabel);

    // Last, so it lies over everything else of the window while it starts.
    app.WindowMask = &Add(main, "WindowMask", kPanel);
}

void BuildPopup(Scene& scene) {
    Element& popup = *scene.Find("Popup");
    auto& manager = scene.Attach<ManagePopup>(popup);
    manager.ThisWindow = &popup;
    manager.WindowApp = scene.Find("Main");
    manager.MessagePopup = &Add(popup, "MessagePopup", kLabel);

    // The popup hides its buttons and the heart only when it closes: they must start hidden.
    Element& ok = Add(popup, "ButtonOk", kButton, false);
    ok.AddClickHandler([&manager] { manager.CloseWindow(); });
    manager.ButtonOk = &ok;
    manager.OkText = &Add(ok, "OkText", kLabel);

    Element& update = Add(popup, "ButtonUpdate", kButton, false);
    update.AddClickHandler([&manager] { manager.UpdateApp(); });
    manager.ButtonUpdate = &update;
    manager.ButtonUpdateText = &Add(update, "ButtonUpdateText", kLabel);

    Element& heart = Add(popup, "ImageCoeur", kImage, false);
    heart.SetPicture(kHeart);
    manager.ImageCoeur = &heart;
}

}  // namespace

void BuildStartupPanels(Scene& scene, const Settings& settings) {
    (void)settings;  // the base addresses are configured by BuildScene
    BuildStart(scene);
    BuildMain(scene);
    BuildPopup(scene);
}

}  // namespace tolvane
