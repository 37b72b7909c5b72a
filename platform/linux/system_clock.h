#pragma once
// The machine's clock: local time by the C library's time-zone rules, waits on the monotonic clock, month
// names from ICU for a locale.

#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace tolvane {

class SystemClock : public Clock {
  public:
    // `locale` is an ICU locale name ("fr_FR"); empty: the process's default locale.
    explicit SystemClock(std::string locale = {});

    std::int64_t NowUnix() override;
    DateTime ToLocal(std::int64_t unixSeconds) override;
    std::int64_t FromLocal(const DateTime& local) override;
    // CLOCK_MONOTONIC seconds since this clock was made.
    double SceneTime() override;
    std::string MonthName(int month) override;

  private:
    std::string locale_;
    double origin_;
};

// A clock whose instant and scene time move only when told (the headless shell's frames), with the
// machine's local time rules and month names: a run can start at any local date and time and still show
// what this machine would show then.
class VirtualClock : public SystemClock {
  public:
    VirtualClock(std::int64_t startUnix, std::string locale = {});

    std::int64_t NowUnix() override { return startUnix_ + elapsedMicros_ / 1000000; }
    double SceneTime() override { return static_cast<double>(elapsedMicros_) / 1e6; }
    // Moves wall time and scene time forward together.
    void Advance(double seconds);

  private:
    std::int64_t startUnix_;
    std::int64_t elapsedMicros_ = 0;
};

// A local time "yyyy/MM/dd/H/m/s" (the stamp format; leading zeros allowed) with every field in range.
// False for anything else.
bool ParseStamp(const std::string& text, DateTime& out);

}  // namespace tolvane
