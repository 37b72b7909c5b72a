#pragma once
// Virtual clock shared by every double: wall time and scene time move only when the test says so.
// Local time is taken to be UTC, so tests never depend on the machine's time zone.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/clock.h"

namespace tolvane {

class FakeClock : public Clock {
  public:
    explicit FakeClock(DateTime start = {2021, 9, 14, 12, 0, 0});

    std::int64_t NowUnix() override { return unixMicros_ / 1000000; }
    DateTime ToLocal(std::int64_t unixSeconds) override;
    std::int64_t FromLocal(const DateTime& local) override;
    double SceneTime() override { return static_cast<double>(sceneMicros_) / 1e6; }
    std::string MonthName(int month) override;  // English names, or none with `noMonthNames`

    // Moves wall time and scene time forward together.
    void Advance(double seconds);
    // Sets the wall clock (forward or back) without touching scene time, as a user changing the phone's
    // clock does.
    void SetNow(const DateTime& local);

    // A local day the zone skipped, as Pacific/Apia skipped 30/12/2011 by moving across the date line:
    // from its midnight on, every local time lies one day later than in UTC. None by default.
    std::optional<DateTime> skippedDay;
    // A platform without month names in the phone's language, as a browser without its locale data.
    bool noMonthNames = false;

  private:
    static std::int64_t UtcSeconds(const DateTime& local);  // the time as if local time were UTC

    std::int64_t unixMicros_;
    std::int64_t sceneMicros_ = 0;
};

}  // namespace tolvane
