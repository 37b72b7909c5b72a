// A failure that can repeat many times a second (every batch while the disk is full) is said once; then, at
// most once a period, how many more there were; and once more when it stops. One line per failure filled
// the log with thousands of copies of the same line and hid everything else.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>

namespace tolvane::server {

class FailureLog {
  public:
    using Clock = std::chrono::steady_clock;

    // plural names what fails in the lines of the count, e.g. "batches".
    explicit FailureLog(std::string plural, Clock::duration period = std::chrono::minutes(1))
        : plural_(std::move(plural)), period_(period) {}

    // A failure: first is its own line, reason why it failed. Returns the line to log now, if any.
    std::optional<std::string> Failed(std::string first, const std::string& reason, Clock::time_point now) {
        std::lock_guard lock(mutex_);
        if (!failing_) {
            failing_ = true;
            told_ = now;
            untold_ = 0;
            return first;
        }
        ++untold_;
        last_ = reason;
        if (now - told_ < period_) return std::nullopt;
        return Tell(now);
    }

    // A success: the line saying the failures have stopped (with those not yet told), if they had begun.
    std::optional<std::string> Succeeded() {
        if (!failing_.load(std::memory_order_relaxed)) return std::nullopt;
        std::lock_guard lock(mutex_);
        if (!failing_) return std::nullopt;
        failing_ = false;
        std::string line = plural_ + " succeed again";
        if (untold_ > 0)
            line += " (" + std::to_string(untold_) + " more failed before; the last: " + last_ + ")";
        return line;
    }

    // Whether the last call was a failure.
    bool failing() const { return failing_.load(std::memory_order_relaxed); }

  private:
    std::string Tell(Clock::time_point now) {
        std::string line = std::to_string(untold_) + " more " + plural_ +
                           " failed since the last line (the last: " + last_ + ")";
        told_ = now;
        untold_ = 0;
        return line;
    }

    const std::string plural_;
    const Clock::duration period_;
    std::mutex mutex_;
    std::atomic<bool> failing_{false};
    Clock::time_point told_;
    std::size_t untold_ = 0;
    std::string last_;
};

}  // namespace tolvane::server
