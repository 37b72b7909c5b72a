#pragma once
// Every platform service of the Qt shell, made from its options: the desktop's real services (HTTP,
// files, text, network interfaces, device) with the ones the window draws (toasts, the share sheet, the
// rewarded video, the web views) and the chosen position source. What the app asks of the world outside is
// also gathered as the headless shell's event lines, for --commands.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/linux/curl_http.h"
#include "platform/linux/desktop_device.h"
#include "platform/linux/icu_text.h"
#include "platform/linux/local_files.h"
#include "platform/linux/setting_permissions.h"
#include "platform/linux/system_clock.h"
#include "platform/platform.h"
#include "shell/common/Session.h"
#include "shell/common/ShellOptions.h"
#include "shell/qt/QtShellOptions.h"
#include "shell/qt/ShellState.h"
#include "shell/qt/platform/QtDevice.h"
#include "shell/qt/platform/QtRewardedVideo.h"
#include "shell/qt/platform/QtShareSheet.h"
#include "shell/qt/platform/QtToasts.h"
#include "shell/qt/platform/QtWebViews.h"

namespace tolvane {

class QtPlatform : public SessionHost {
  public:
    // Check `Error()` afterwards: a position source that cannot be opened leaves the platform unusable.
    QtPlatform(const ShellOptions& options, const QtShellOptions& qt);
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    const std::string& Error() const { return error_; }
    Platform& platform() override { return *platform_; }
    ShellState& State() { return state_; }

    // The window's size in screen pixels, which the app sees as the screen.
    void SetScreen(int widthPixels, int heightPixels) { screen_ = {widthPixels, heightPixels}; }

    // The time of one frame in --commands: 10 ms on the virtual clock (waiting up to 10 ms of real time
    // while a request is in flight), or 10 ms of real time; the window's events are handled meanwhile.
    void PassFrameTime() override;
    // Runs at the start of every PassFrameTime (the window brings its items up to date there).
    void SetBetweenFrames(std::function<void()> work) { betweenFrames_ = std::move(work); }
    // Before each frame of the window's timer: a chosen start time runs on with the real time.
    void FollowRealTime();
    FixedLocation* DrivenLocation() override { return dynamic_cast<FixedLocation*>(location_.get()); }

  private:
    std::string error_;
    std::function<void()> betweenFrames_;
    std::string locale_;
    VirtualClock* virtual_ = nullptr;
    bool stepped_ = false;
    std::unique_ptr<SystemClock> clock_;
    double lastFrame_ = 0;
    double lastReal_ = 0;
    SystemClock real_;
    CurlHttp http_;
    std::unique_ptr<Location> location_;
    LocalFiles files_;
    IcuText text_;
    SettingPermissions permissions_;
    QtToasts toasts_;
    DesktopDevice desktop_;
    std::pair<int, int> screen_;
    QtDevice device_;
    QtWebViews webviews_;
    QtShareSheet share_;
    QtRewardedVideo video_;
    ShellState state_;
    std::unique_ptr<Platform> platform_;
};

}  // namespace tolvane
