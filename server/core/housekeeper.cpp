#include "core/housekeeper.h"

namespace tolvane::server {

Housekeeper::Housekeeper(BatchWriter& writer, ServerClock clock, int keepContactDays,
                         std::chrono::milliseconds period)
    : writer_(writer), clock_(std::move(clock)), keepContactDays_(keepContactDays), period_(period) {
    thread_ = std::thread([this] { Loop(); });
}

Housekeeper::~Housekeeper() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Housekeeper::Loop() {
    std::unique_lock lock(mutex_);
    do {
        // A day takes participations while it is within one day of the server's date; before that, the
        // once-per-day rule has nothing left to check, so no user needs to be linked to it.
        // An allowance untouched for an hour is full again: its row says nothing a new one would not.
        const Forget forget{clock_.today().Plus(-1), clock_.now() - std::int64_t{keepContactDays_} * 86400,
                            clock_.now() - 3600};
        writer_.Submit(forget, [](std::optional<WriteOutcome>) {});  // a failure is logged by the writer
    } while (!wake_.wait_for(lock, period_, [&] { return stopping_; }));
}

}  // namespace tolvane::server
