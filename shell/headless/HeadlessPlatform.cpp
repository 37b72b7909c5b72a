#include "shell/headless/HeadlessPlatform.h"

#include <cstdlib>

#include "shell/headless/FramePacing.h"

#ifndef TOLVANE_DEFAULT_ASSETS
#define TOLVANE_DEFAULT_ASSETS "assets"
#endif

namespace tolvane {
namespace {

std::unique_ptr<SystemClock> MakeClock(const HeadlessOptions& o, const std::string& locale,
                                       VirtualClock*& virt) {
    if (o.realtime) return std::make_unique<SystemClock>(locale);
    SystemClock local(locale);
    std::int64_t start = o.now ? local.FromLocal(*o.now) : local.NowUnix();
    auto clock = std::make_unique<VirtualClock>(start, locale);
    virt = clock.get();
    return clock;
}

std::string AssetFolder() {
    const char* env = std::getenv("TOLVANE_ASSETS");
    return env && *env ? env : TOLVANE_DEFAULT_ASSETS;
}

// The debug log goes to a file when TOLVANE_LOG names one, so that standard error stays quiet.
std::string LogFile() {
    const char* env = std::getenv("TOLVANE_LOG");
    return env && *env ? env : "";
}

}  // namespace

HeadlessPlatform::HeadlessPlatform(const HeadlessOptions& o)
    : storage_(o.storage),
      sink_([this](const std::string& line) { events_.push_back(line); }),
      locale_(ShellLocale(o)),
      clock_(MakeClock(o, locale_, virtual_)),
      location_(*clock_, o.position, o.location),
      files_(o.storage, kPackage, AssetFolder()),
      text_(locale_),
      netif_(o.hardwareAddresses ? SystemNetInterfaces(*o.hardwareAddresses) : SystemNetInterfaces()),
      permissions_(o.deniedPermissions, sink_),
      android_(sink_),
      device_(DesktopDeviceOptions{o.language, 1080, 2340, AssetFolder(), false, LogFile()}, sink_),
      webviews_(sink_),
      share_(sink_),
      ads_(*clock_, sink_, o.adResult),
      platform_{*clock_,      http_,    location_, files_,    text_,  netif_,
                permissions_, android_, device_,   webviews_, share_, ads_} {
    lastFrame_ = clock_->SceneTime();
}

void HeadlessPlatform::PassFrameTime() {
    if (virtual_)
        PassVirtualFrame(*virtual_, http_, kFrameSeconds);
    else
        PassRealFrame(*clock_, http_, lastFrame_, kFrameSeconds);
}

std::vector<std::string> HeadlessPlatform::TakeEvents() {
    std::vector<std::string> out;
    out.swap(events_);
    return out;
}

std::string HeadlessPlatform::StateFilePath() const { return StateFileBelow(storage_); }

}  // namespace tolvane
