#include "core/housekeeper.h"

namespace tolvane::server {

Housekeeper::Housekeeper(BatchWriter& writer, ServerClock clock, int keepContactDays, int keepUserDays,
                         std::chrono::milliseconds period)
    : writer_(writer),
      clock_(std::move(clock)),
      keepContactDays_(keepContactDays),
      keepUserDays_(keepUserDays),
      period_(period) {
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
        // A user is seen by the machine's clock, as its registration was.
        const std::int64_t now = clock_.now();
        const std::int64_t seenDay = now - now % 86400;
        const Forget forget{clock_.today().Plus(-1), now - std::int64_t{keepContactDays_} * 86400, now - 3600,
                            seenDay, seenDay - std::int64_t{keepUserDays_} * 86400};
        writer_.Submit(forget, [](std::optional<WriteOutcome>) {});  // a failure is logged by the writer
    } while (!wake_.wait_for(lock, period_, [&] { return stopping_; }));
}

}  // namespace tolvane::server
