#pragma once
// App and screen services of a desktop: the quit flag, the system browser, the language of the locale, a
// screen size setting, pictures from the asset folder, JPEG, randomness and the debug log.

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/linux/event_sink.h"

namespace tolvane {

struct DesktopDeviceOptions {
    // A language name; "" takes it from the locale of the environment.
    std::string language;
    int screenWidth = 1080;
    int screenHeight = 2340;
    // Pictures are read from "<assetFolder>/<name>.jpg"; a few names have a built-in picture as well.
    std::string assetFolder;
    // Open addresses with xdg-open; otherwise (headless) they are only reported to the sink.
    bool openBrowser = false;
    // The debug log is appended to this file; "" writes it to stderr.
    std::string logFile;
};

class DesktopDevice : public Device {
  public:
    // Reports "browser: URL" and "quit" to `sink`.
    DesktopDevice(DesktopDeviceOptions options, EventSink sink);
    ~DesktopDevice() override;
    DesktopDevice(const DesktopDevice&) = delete;
    DesktopDevice& operator=(const DesktopDevice&) = delete;

    void SetRunInBackground(bool) override {}  // a desktop process keeps running anyway
    void SetSleepTimeout(SleepTimeout) override {}
    void Quit() override;
    bool QuitRequested() const override { return quit_; }
    void OpenUrl(const std::string& url) override;
    std::string SystemLanguage() override { return language_; }
    int ScreenWidth() override { return options_.screenWidth; }
    int ScreenHeight() override { return options_.screenHeight; }
    std::optional<Picture> LoadPicture(const std::string& name) override;
    std::string EncodeJpeg(const Picture& picture) override;
    int RandomRange(int minInclusive, int maxExclusive) override;
    void Log(const std::string& line) override;

  private:
    void ReapChildren();

    DesktopDeviceOptions options_;
    EventSink sink_;
    std::string language_;
    bool quit_ = false;
    std::FILE* log_ = nullptr;
    std::vector<pid_t> children_;  // browser launchers not reaped yet
};

// A small picture built into the app for a name ("LogoShare", "StartBackground", "MainBackground",
// "Coeur"), so a desktop run needs no asset files; nullopt for other names.
std::optional<Picture> BuiltinPicture(const std::string& name);

}  // namespace tolvane
