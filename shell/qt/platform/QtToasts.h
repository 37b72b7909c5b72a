#pragma once
// The toast and the UI thread of the desktop: the frame loop's thread is the UI thread, so queued work
// runs at the start of the next frame; a toast shows for a while of scene time (so a script that waits in
// virtual time sees it go), and a newer toast takes the place of the one on screen.

#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "platform/android.h"

namespace tolvane {

class Clock;

class QtToasts : public QObject, public Android {
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY changed)  // the toast on screen; empty when none
  public:
    // `sink` hears "toast: TEXT" for every toast; each stays `showSeconds` on screen.
    QtToasts(Clock& clock, std::function<void(const std::string&)> sink, double showSeconds = 2.5,
             QObject* parent = nullptr);

    void RunOnUiThread(std::function<void()> work) override;
    void MakeToastAndShow(const std::string& message, int duration) override;
    void Pump() override;

    QString text() const { return current_; }

  signals:
    void changed();

  private:
    Clock& clock_;
    std::function<void(const std::string&)> sink_;
    double showSeconds_;
    std::vector<std::function<void()>> work_;
    QString current_;
    double shownAt_ = 0;
};

}  // namespace tolvane
