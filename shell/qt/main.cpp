// tolvane: the app in a window shaped like a phone screen. With --commands it also reads the headless
// shell's command lines on standard input (plus `screenshot FILE`), which works without a display under
// QT_QPA_PLATFORM=offscreen.

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/scene/BuildScene.h"
#include "platform/scene.h"
#include "shell/common/ShellOptions.h"
#include "shell/qt/CommandDriver.h"
#include "shell/qt/QtPlatform.h"
#include "shell/qt/QtShellOptions.h"
#include "shell/qt/ShellWindow.h"
#include "shell/qt/WebEngineSetup.h"

using namespace tolvane;

#if defined(__SANITIZE_ADDRESS__)
// Under the sanitizers: the web engine deletes some of its own objects through a base of another size,
// and Qt keeps a few allocations to the end of the process. Neither is ours; everything else is checked.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6Core.so\nleak:libQt6Gui.so\nleak:libQt6Qml.so\nleak:libQt6Quick.so\n"
           "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\nleak:libglib-2.0.so\n";
}
#endif

namespace {

bool Offscreen() {
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    return qpa && std::string(qpa).rfind("offscreen", 0) == 0;
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "tolvane: %s\n", why.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    QtShellOptions qt;
    if (std::string e = TakeQtShellOptions(args, qt); !e.empty()) return Fail(e);
    ShellOptions options = DefaultShellOptions();
    if (std::string e = ParseShellOptions(args, options); !e.empty())
        return Fail(e + "\n" + ShellUsage() +
                    " [--commands] [--window WIDTHxHEIGHT] [--location-source fixed|system|nmea:FILE]");

    // Without a display there is no GPU to draw with: the software renderer draws the screenshots.
    if (Offscreen()) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    PrepareWebEngine();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName("Tolvane");
    QGuiApplication::setDesktopFileName("tolvane");

    QtPlatform platform(options, qt);
    if (!platform.Error().empty()) return Fail(platform.Error());
    platform.State().webEngine = WebEngineBuiltIn();

    Scene scene(platform.platform());
    BuildScene(scene, options.settings);

    ShellWindow window(scene, platform.State());
    QString error;
    if (!window.Load(error)) return Fail(error.toStdString());
    window.Window()->resize(qt.width, qt.height);
    auto screen = [&] {
        double k = window.Window()->devicePixelRatio();
        platform.SetScreen(int(window.Window()->width() * k), int(window.Window()->height() * k));
    };
    QObject::connect(window.Window(), &QWindow::widthChanged, screen);
    QObject::connect(window.Window(), &QWindow::heightChanged, screen);
    screen();

    // The app's quit hooks run once, whether the app quits or the window is closed.
    bool quitHooksRan = false;
    auto quit = [&] {
        if (!quitHooksRan) scene.Quit();
        quitHooksRan = true;
        QGuiApplication::quit();
    };
    QObject::connect(&app, &QGuiApplication::aboutToQuit, [&] {
        if (!quitHooksRan) scene.Quit();
        quitHooksRan = true;
    });

    std::unique_ptr<CommandDriver> driver;
    if (qt.commands) {
        driver = std::make_unique<CommandDriver>(scene, platform, window, quit);
        driver->Start();
    } else {
        window.StartFrameTimer([&] { platform.FollowRealTime(); }, quit);
    }
    return app.exec();
}
