#pragma once
// A simulated rewarded-video service for the desktop: no advertising network is reached. A shown video is
// a full-screen countdown of a few seconds of scene time with a skip button; it ends as finished (or, on a
// setting, failed), or skipped when the user skips it.

#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "platform/ads.h"

namespace tolvane {

class Clock;

class QtRewardedVideo : public QObject, public Ads {
    Q_OBJECT
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(int secondsLeft READ secondsLeft NOTIFY changed)
public:
    // `sink` hears "ad: init GAMEID true|false" and "ad: show PLACEMENT". A placement is ready
    // `readySeconds` after initialisation; a video lasts `videoSeconds` and then ends with `endResult`.
    QtRewardedVideo(Clock& clock, std::function<void(const std::string&)> sink, AdResult endResult,
                    double videoSeconds = 5, double readySeconds = 0.5, QObject* parent = nullptr);

    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsReady(const std::string& placement) override;
    void Show(const std::string& placement) override;
    void AddListener(AdsListener* listener) override;
    void RemoveListener(AdsListener* listener) override;
    void Pump() override;

    bool playing() const { return playing_; }
    int secondsLeft() const { return secondsLeft_; }

    // The countdown's skip button.
    Q_INVOKABLE void skip();

signals:
    void changed();

private:
    void End(AdResult result);

    Clock& clock_;
    std::function<void(const std::string&)> sink_;
    AdResult endResult_;
    double videoSeconds_, readySeconds_;
    bool initialized_ = false;
    bool readyAnnounced_ = false;
    double readyAt_ = 0;
    bool playing_ = false;
    double startedAt_ = 0;
    int secondsLeft_ = 0;
    std::string placement_;
    std::vector<AdsListener*> listeners_;
    struct Event {
        enum Kind { Ready, Start, Finish } kind;
        std::string placement;
        AdResult result = AdResult::Failed;
    };
    std::vector<Event> events_;
};

}  // namespace tolvane
