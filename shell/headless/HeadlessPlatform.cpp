/*
 * Builds the headless shell's services from its options and passes frame time on whichever clock
 * was chosen.
 */
#include "shell/headless/HeadlessPlatform.h"

#include "shell/common/FramePacing.h"
#include "shell/common/ShellEnvironment.h"

namespace tolvane {

// Members are built in the order the class declares them. `virtual_` must stay ahead of `clock_`:
// its nullptr initializer would otherwise run after MakeShellClock and wipe the pointer just
// stored. `platform_` comes last because it is made from the services before it.
HeadlessPlatform::HeadlessPlatform(const ShellOptions& o)
    : locale_(ShellLocale(o)),
      clock_(MakeShellClock(o, !o.realtime, locale_, virtual_)),
      location_(*clock_, o.position, o.location),
      files_(o.storage, kAppPackage, AssetFolder()),
      text_(locale_),
      permissions_(o.deniedPermissions, Events()),
      android_(Events()),
      device_(DesktopDeviceOptions{o.language, 1080, 2340, AssetFolder(), false, LogFile()}, Events()),
      webviews_(Events()),
      share_(Events()),
      ads_(*clock_, Events(), o.adResult),
      platform_{*clock_,  http_,   location_, files_, text_, permissions_,
                android_, device_, webviews_, share_, ads_} {
    // Real-time pacing counts from here, so the first frame is due one frame length after
    // construction.
    lastFrame_ = clock_->SceneTime();
}

void HeadlessPlatform::PassFrameTime() {
    if (virtual_)
        PassVirtualFrame(*virtual_, http_, kShellFrameSeconds);
    else
        PassRealFrame(*clock_, http_, lastFrame_, kShellFrameSeconds);
}

}  // namespace tolvane
