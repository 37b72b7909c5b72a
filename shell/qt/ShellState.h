#pragma once
// What QML needs from the shell beyond the scene: the desktop services it draws (toasts, the share sheet,
// the rewarded video, the web views) and the window's writing direction.
//
// Registered as the QML singleton `Shell` (import Tolvane).

#include <QObject>

#include "platform/linux/simulated_ads.h"

namespace tolvane {

class QtToasts;
class QtShareSheet;
class QtRewardedVideo;
class QtWebViews;

class ShellState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* toasts READ toasts CONSTANT)
    Q_PROPERTY(QObject* share READ share CONSTANT)
    Q_PROPERTY(QObject* video READ video CONSTANT)
    Q_PROPERTY(QObject* webViews READ webViews CONSTANT)
    Q_PROPERTY(bool rightToLeft MEMBER rightToLeft CONSTANT)
    Q_PROPERTY(bool webEngine MEMBER webEngine CONSTANT)
    Q_PROPERTY(double pixelsPerUnit READ pixelsPerUnit NOTIFY pixelsPerUnitChanged)
    Q_PROPERTY(double videoSeconds MEMBER videoSeconds CONSTANT)
  public:
    ShellState(QtToasts& toasts, QtShareSheet& share, QtRewardedVideo& video, QtWebViews& webViews,
               QObject* parent = nullptr);

    QObject* toasts() const;
    QObject* share() const;
    QObject* video() const;
    QObject* webViews() const;

    // Screen pixels per window unit: the screen's device pixel ratio.
    double pixelsPerUnit() const { return pixelsPerUnit_; }
    void SetPixelsPerUnit(double ratio);

    bool rightToLeft = false;                           // Arabic, Hebrew, Persian, Urdu
    bool webEngine = false;                             // the web engine is built in and started
    double videoSeconds = SimulatedAds::kVideoSeconds;  // the countdown's full length

  signals:
    void pixelsPerUnitChanged();

  private:
    QtToasts& toasts_;
    QtShareSheet& share_;
    QtRewardedVideo& video_;
    QtWebViews& webViews_;
    double pixelsPerUnit_ = 1;
};

}  // namespace tolvane
