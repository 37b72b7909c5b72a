#include "shell/qt/QtPlatform.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "platform/linux/fixed_location.h"
#include "platform/system_language.h"
#include "shell/common/FramePacing.h"
#include "shell/common/ShellEnvironment.h"
#include "shell/qt/platform/QtPositioningLocation.h"

namespace tolvane {
namespace {

std::unique_ptr<Location> MakeLocation(const ShellOptions& o, const QtShellOptions& q, Clock& clock,
                                       std::string& error) {
    switch (q.location) {
        case LocationSource::System:
            return QtPositioningLocation::System();
        case LocationSource::Nmea: {
            QString why;
            // A log that cannot be opened gives null and fills `error`; the constructor then puts
            // another source in its place.
            auto nmea = QtPositioningLocation::NmeaLog(QString::fromStdString(q.nmeaLog), why);
            if (!nmea) error = why.toStdString();
            return nmea;
        }
        case LocationSource::Fixed:
            break;
    }
    return std::make_unique<FixedLocation>(clock, o.position, o.location);
}

}  // namespace

// Members are initialised in the order the header declares them, not the order written here.
// error_ and virtual_ stand before location_ and clock_ there because MakeLocation and
// MakeShellClock receive them by reference.
QtPlatform::QtPlatform(const ShellOptions& o, const QtShellOptions& q)
    : locale_(ShellLocale(o)),
      stepped_(q.commands && !o.realtime),
      // A virtual clock when a start time is chosen or frames are stepped by commands; the machine's
      // otherwise.
      clock_(MakeShellClock(o, !o.realtime && (q.commands || o.now), locale_, virtual_)),
      real_(locale_),
      location_(MakeLocation(o, q, *clock_, error_)),
      files_(o.storage, kAppPackage, AssetFolder()),
      text_(locale_),
      permissions_(o.deniedPermissions, Events()),
      toasts_(*clock_, Events()),
      // Under --commands nothing is opened outside: the address is only reported.
      desktop_(DesktopDeviceOptions{o.language, q.width, q.height, AssetFolder(), !q.commands, LogFile()},
               Events()),
      screen_{q.width, q.height},
      device_(desktop_, [this] { return screen_; }),
      webviews_(Events(), [this] { return state_.pixelsPerUnit(); }),
      share_(Events()),
      video_(*clock_, Events(), o.adResult),
      state_(toasts_, share_, video_, webviews_) {
    lastFrame_ = clock_->SceneTime();
    lastReal_ = real_.SceneTime();
    state_.rightToLeft = IsRightToLeft(device_.SystemLanguage());
    // The Platform below takes *location_, so a failed source is replaced by one that is off;
    // error_ still tells the caller.
    if (!location_) location_ = std::make_unique<FixedLocation>(*clock_, o.position, LocationMode::Off);
    platform_.reset(new Platform{*clock_, http_, *location_, files_, text_, permissions_, toasts_, device_,
                                 webviews_, share_, video_});
}

// lastReal_ moves on even when no clock is advanced, so each step covers only the time since the
// previous call: from 12.00 to 12.02 adds 0.02 seconds. A stepped clock is left to PassFrameTime.
void QtPlatform::FollowRealTime() {
    double now = real_.SceneTime();
    if (virtual_ && !stepped_) virtual_->Advance(now - lastReal_);
    lastReal_ = now;
}

void QtPlatform::PassFrameTime() {
    if (betweenFrames_) betweenFrames_();
    // The window keeps drawing and the web engine keeps loading while commands run frames.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    // A chosen start time without --commands has a virtual clock but is not stepped, so it takes
    // the real-time branch.
    if (virtual_ && stepped_)
        PassVirtualFrame(*virtual_, http_, kShellFrameSeconds);
    else
        PassRealFrame(*clock_, http_, lastFrame_, kShellFrameSeconds);
}

}  // namespace tolvane
