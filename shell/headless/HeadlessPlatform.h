#pragma once
// Every platform service of the headless shell, made from its options. What the app asks of the world
// outside (toasts, the browser, shares, web views, adverts, permissions, quitting) is gathered as event
// lines for the "events" command.

#include <memory>
#include <string>

#include "platform/linux/curl_http.h"
#include "platform/linux/desktop_device.h"
#include "platform/linux/fixed_location.h"
#include "platform/linux/icu_text.h"
#include "platform/linux/local_files.h"
#include "platform/linux/setting_permissions.h"
#include "platform/linux/simulated_ads.h"
#include "platform/linux/system_clock.h"
#include "platform/platform.h"
#include "shell/common/Session.h"
#include "shell/common/ShellOptions.h"
#include "shell/headless/recording_android.h"
#include "shell/headless/recording_share.h"
#include "shell/headless/recording_webviews.h"

namespace tolvane {

class HeadlessPlatform : public SessionHost {
  public:
    explicit HeadlessPlatform(const ShellOptions& options);
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    Platform& platform() override { return platform_; }
    bool Realtime() const { return !virtual_; }
    // Lets the time of one frame pass: 10 ms on the virtual clock (waiting up to 10 ms of real time while a
    // request is in flight), or 10 ms of real time.
    void PassFrameTime() override;
    FixedLocation* DrivenLocation() override { return &location_; }

  private:
    std::string locale_;
    VirtualClock* virtual_ = nullptr;
    std::unique_ptr<SystemClock> clock_;
    double lastFrame_ = 0;
    CurlHttp http_;
    FixedLocation location_;
    LocalFiles files_;
    IcuText text_;
    SettingPermissions permissions_;
    RecordingAndroid android_;
    DesktopDevice device_;
    RecordingWebViews webviews_;
    RecordingShareSheet share_;
    SimulatedAds ads_;
    Platform platform_;
};

}  // namespace tolvane
