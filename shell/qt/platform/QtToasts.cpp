#include "shell/qt/platform/QtToasts.h"

#include "platform/clock.h"
#include "platform/linux/event_sink.h"

namespace tolvane {

QtToasts::QtToasts(Clock& clock, std::function<void(const std::string&)> sink, double showSeconds,
                   QObject* parent)
    : QObject(parent), clock_(clock), sink_(std::move(sink)), showSeconds_(showSeconds) {}

void QtToasts::RunOnUiThread(std::function<void()> work) { work_.push_back(std::move(work)); }

void QtToasts::MakeToastAndShow(const std::string& message, int duration) {
    (void)duration;  // the phone's duration codes mean nothing here; every toast stays the same time
    if (sink_) sink_(event_line::Toast(message));
    // The newest news replaces what is on screen rather than waiting behind it.
    current_ = QString::fromStdString(message);
    shownAt_ = clock_.SceneTime();
    emit changed();
}

void QtToasts::Pump() {
    if (!current_.isEmpty() && clock_.SceneTime() - shownAt_ >= showSeconds_) {
        current_.clear();
        emit changed();
    }
    // Work queued while running queued work waits for the next frame, as on a phone's UI thread.
    auto batch = std::move(work_);
    work_.clear();
    for (auto& w : batch) w();
}

}  // namespace tolvane
