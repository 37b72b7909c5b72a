#pragma once
// The simulated rewarded video of the desktop shells (SimulatedAds), drawn by the window: a full-screen
// countdown with a skip button. This class only tells QML what to draw; the service itself is the model
// the headless shell runs too.

#include <QObject>
#include <string>

#include "platform/linux/simulated_ads.h"

namespace tolvane {

class QtRewardedVideo : public QObject, public SimulatedAds {
    Q_OBJECT
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(int secondsLeft READ secondsLeft NOTIFY changed)
  public:
    QtRewardedVideo(Clock& clock, EventSink sink, AdResult endResult, QObject* parent = nullptr);

    void Show(const std::string& placement) override;
    void Pump() override;

    bool playing() const { return Playing(); }
    int secondsLeft() const { return SecondsLeft(); }

    // The countdown's skip button.
    Q_INVOKABLE void skip();

  signals:
    void changed();

  private:
    // Emits `changed` when what the countdown shows has moved.
    void Notify();

    bool shownPlaying_ = false;
    int shownSecondsLeft_ = 0;
};

}  // namespace tolvane
