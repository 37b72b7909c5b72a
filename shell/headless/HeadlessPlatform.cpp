#include "shell/headless/HeadlessPlatform.h"

#include "shell/common/FramePacing.h"
#include "shell/common/ShellEnvironment.h"

namespace tolvane {

HeadlessPlatform::HeadlessPlatform(const ShellOptions& o)
    : sink_([this](const std::string& line) { events_.push_back(line); }),
      locale_(ShellLocale(o)),
      clock_(MakeShellClock(o, !o.realtime, locale_, virtual_)),
      location_(*clock_, o.position, o.location),
      files_(o.storage, kAppPackage, AssetFolder()),
      text_(locale_),
      permissions_(o.deniedPermissions, sink_),
      android_(sink_),
      device_(DesktopDeviceOptions{o.language, 1080, 2340, AssetFolder(), false, LogFile()}, sink_),
      webviews_(sink_),
      share_(sink_),
      ads_(*clock_, sink_, o.adResult),
      platform_{*clock_,  http_,   location_, files_, text_, permissions_,
                android_, device_, webviews_, share_, ads_} {
    lastFrame_ = clock_->SceneTime();
}

void HeadlessPlatform::PassFrameTime() {
    if (virtual_)
        PassVirtualFrame(*virtual_, http_, kShellFrameSeconds);
    else
        PassRealFrame(*clock_, http_, lastFrame_, kShellFrameSeconds);
}

std::vector<std::string> HeadlessPlatform::TakeEvents() {
    std::vector<std::string> out;
    out.swap(events_);
    return out;
}

}  // namespace tolvane
