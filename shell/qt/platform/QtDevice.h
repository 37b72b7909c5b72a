#pragma once
// The desktop device as the window sees it: everything from DesktopDevice, except the screen, which is the
// window's drawing area in pixels.

#include <functional>
#include <utility>

#include "platform/device.h"

namespace tolvane {

class QtDevice : public Device {
  public:
    // `screenPixels` gives the window's size in screen pixels (width, height).
    QtDevice(Device& base, std::function<std::pair<int, int>()> screenPixels)
        : base_(base), screen_(std::move(screenPixels)) {}

    void SetRunInBackground(bool run) override { base_.SetRunInBackground(run); }
    void SetSleepTimeout(SleepTimeout timeout) override { base_.SetSleepTimeout(timeout); }
    void Quit() override { base_.Quit(); }
    bool QuitRequested() const override { return base_.QuitRequested(); }
    void OpenUrl(const std::string& url) override { base_.OpenUrl(url); }
    std::string SystemLanguage() override { return base_.SystemLanguage(); }
    int ScreenWidth() override { return screen_ ? screen_().first : base_.ScreenWidth(); }
    int ScreenHeight() override { return screen_ ? screen_().second : base_.ScreenHeight(); }
    std::optional<Picture> LoadPicture(const std::string& name) override { return base_.LoadPicture(name); }
    std::string EncodeJpeg(const Picture& picture) override { return base_.EncodeJpeg(picture); }
    int RandomRange(int minInclusive, int maxExclusive) override {
        return base_.RandomRange(minInclusive, maxExclusive);
    }
    void Log(const std::string& line) override { base_.Log(line); }

  private:
    Device& base_;
    std::function<std::pair<int, int>()> screen_;
};

}  // namespace tolvane
