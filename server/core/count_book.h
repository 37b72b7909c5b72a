// Participation counts per (country, day) and (country, city, day), served from memory and kept in step
// with the store.
//
// Exactness: a writer holds the gate shared from the start of its commit until it has added the batch
// here; a refresh from the store holds it exclusively while it reads and replaces. So every local commit
// lands either before the refresh's read (and the stored figure includes it) or after its replacement (and
// is added on top): none is lost or counted twice, and figures written by other servers arrive at the
// next refresh.
#pragma once

#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/writer_first_mutex.h"
#include "store/records.h"
#include "store/store.h"

namespace tolvane::server {

// Locks: gate() is taken by the callers, never by the methods here: shared by a writer from the start of
// its commit to the end of its Add, exclusively by a refresh around its read from the store and its
// Replace. mutex_ guards the figures for the length of one call, shared by the readers. So the gate comes
// before mutex_, and nothing is locked while mutex_ is held.
class CountBook {
  public:
    struct Pair {
        std::int64_t country = 0;
        std::int64_t city = 0;
    };
    // Names in key form (NameKey).
    Pair Get(std::string_view country, std::string_view city, Day day) const;
    // The cities of a country on a day, most participants first, then by name.
    CityFigures Cities(std::string_view country, Day day) const;
    // Every (country, day) that has figures, in no particular order.
    std::vector<std::pair<std::string, Day>> Days() const;

    void Add(const std::vector<const Participation*>& saved);
    // Replaces every figure (no range) or those of the days in range with rows from the store.
    void Replace(const std::vector<CountRow>& rows, std::optional<DayRange> range);

    WriterFirstMutex& gate() { return gate_; }

  private:
    struct DayCounts {
        Day day;
        std::int64_t total = 0;
        std::unordered_map<std::string, std::int64_t> cities;
    };
    static std::string Key(std::string_view country, Day day);

    WriterFirstMutex gate_;
    mutable WriterFirstMutex mutex_;
    std::unordered_map<std::string, DayCounts> days_;
};

}  // namespace tolvane::server
