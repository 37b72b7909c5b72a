#include "shell/qt/QtPlatform.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <cstdlib>

#include "platform/linux/fixed_location.h"
#include "shell/headless/FramePacing.h"
#include "shell/qt/platform/QtPositioningLocation.h"

#ifndef TOLVANE_DEFAULT_ASSETS
#define TOLVANE_DEFAULT_ASSETS "assets"
#endif

namespace tolvane {
namespace {

std::string FromEnvironment(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// A virtual clock when a start time is chosen or frames are stepped by commands; the machine's otherwise.
std::unique_ptr<SystemClock> MakeClock(const HeadlessOptions& o, bool commands, const std::string& locale,
                                       VirtualClock*& virt) {
    if (o.realtime || (!commands && !o.now)) return std::make_unique<SystemClock>(locale);
    SystemClock local(locale);
    auto clock = std::make_unique<VirtualClock>(o.now ? local.FromLocal(*o.now) : local.NowUnix(), locale);
    virt = clock.get();
    return clock;
}

std::unique_ptr<Location> MakeLocation(const HeadlessOptions& o, const QtShellOptions& q, Clock& clock,
                                       std::string& error) {
    switch (q.location) {
        case LocationSource::System: return QtPositioningLocation::System();
        case LocationSource::Nmea: {
            QString why;
            auto nmea = QtPositioningLocation::NmeaLog(QString::fromStdString(q.nmeaLog), why);
            if (!nmea) error = why.toStdString();
            return nmea;
        }
        case LocationSource::Fixed: break;
    }
    return std::make_unique<FixedLocation>(clock, o.position, o.location);
}

}  // namespace

QtPlatform::QtPlatform(const HeadlessOptions& o, const QtShellOptions& q)
    : sink_([this](const std::string& line) { events_.push_back(line); }),
      storage_(o.storage),
      locale_(ShellLocale(o)),
      stepped_(q.commands && !o.realtime),
      clock_(MakeClock(o, q.commands, locale_, virtual_)),
      real_(locale_),
      location_(MakeLocation(o, q, *clock_, error_)),
      files_(o.storage, kPackage, FromEnvironment("TOLVANE_ASSETS", TOLVANE_DEFAULT_ASSETS)),
      text_(locale_),
      netif_(o.hardwareAddresses ? SystemNetInterfaces(*o.hardwareAddresses) : SystemNetInterfaces()),
      permissions_(o.deniedPermissions, sink_),
      toasts_(*clock_, sink_),
      // Under --commands nothing is opened outside: the address is only reported.
      desktop_(DesktopDeviceOptions{o.language, 400, 860, FromEnvironment("TOLVANE_ASSETS", TOLVANE_DEFAULT_ASSETS), !q.commands,
                                    FromEnvironment("TOLVANE_LOG", "")},
               sink_),
      device_(desktop_, [this] { return screen_; }),
      webviews_(sink_, [this] { return state_.pixelsPerUnit(); }),
      share_(sink_),
      video_(*clock_, sink_, o.adResult, 5.0),
      state_(toasts_, share_, video_, webviews_) {
    lastFrame_ = clock_->SceneTime();
    lastReal_ = real_.SceneTime();
    state_.videoSeconds = 5.0;
    std::string language = device_.SystemLanguage();
    state_.rightToLeft = language == "Arabic" || language == "Hebrew";
    if (!location_) location_ = std::make_unique<FixedLocation>(*clock_, o.position, LocationMode::Off);
    platform_.reset(new Platform{*clock_, http_, *location_, files_, text_, netif_, permissions_, toasts_, device_,
                                 webviews_, share_, video_});
}

void QtPlatform::FollowRealTime() {
    double now = real_.SceneTime();
    if (virtual_ && !stepped_) virtual_->Advance(now - lastReal_);
    lastReal_ = now;
}

void QtPlatform::PassFrameTime() {
    if (betweenFrames_) betweenFrames_();
    // The window keeps drawing and the web engine keeps loading while commands run frames.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (virtual_ && stepped_)
        PassVirtualFrame(*virtual_, http_, kFrameSeconds);
    else
        PassRealFrame(*clock_, http_, lastFrame_, kFrameSeconds);
}

std::vector<std::string> QtPlatform::TakeEvents() {
    std::vector<std::string> out;
    out.swap(events_);
    return out;
}

std::string QtPlatform::StateFilePath() const { return StateFileBelow(storage_); }

}  // namespace tolvane
