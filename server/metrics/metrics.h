// Counters and histograms that the request, writer and syncer threads update without a lock, and the page
// in the Prometheus text format that a scrape reads them into. Each value is spread over a few cells on
// cache lines of their own, one picked per thread, so that fifteen request threads counting the same
// route do not fight over one line; a read sums the cells, and may miss an update that is under way.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvane::server::metrics {

inline constexpr std::size_t kShards = 8;
// The cell this thread writes in every metric, fixed for the thread's life.
std::size_t ThisShard() noexcept;

class Counter {
  public:
    void Add(std::uint64_t n = 1) noexcept {
        cells_[ThisShard()].value.fetch_add(n, std::memory_order_relaxed);
    }
    std::uint64_t Value() const noexcept;

  private:
    struct alignas(64) Cell {
        std::atomic<std::uint64_t> value{0};
    };
    std::array<Cell, kShards> cells_;
};

// A histogram with fixed buckets, observed in whole units (nanoseconds, writes) and shown in another
// (seconds): integer cells need no compare-and-swap loop for the sum.
class Histogram {
  public:
    static constexpr std::size_t kMaxBounds = 20;
    // bounds: the buckets' upper bounds (inclusive), ascending, at most kMaxBounds; the last bucket, +Inf,
    // is added. perShown: units in one shown unit (1e9 for nanoseconds shown as seconds).
    Histogram(std::vector<std::uint64_t> bounds, double perShown);
    void Observe(std::uint64_t value) noexcept;

    struct Reading {
        std::vector<double> bounds;          // in the shown unit
        std::vector<std::uint64_t> buckets;  // cumulative, one per bound and then +Inf (the count)
        double sum = 0;                      // in the shown unit
    };
    Reading Read() const;

  private:
    struct alignas(64) Cells {
        std::array<std::atomic<std::uint64_t>, kMaxBounds + 1> buckets{};  // not cumulative
        std::atomic<std::uint64_t> sum{0};
    };
    std::vector<std::uint64_t> bounds_;
    double perShown_;
    std::array<Cells, kShards> cells_;
};

// Latency buckets from 50 µs to 10 s, in nanoseconds: the commits and syncs of a fast disk take tenths of
// a millisecond, a stalled one seconds.
std::vector<std::uint64_t> LatencyBounds();

// The time since start on the steady clock, for Histogram::Observe of durations.
inline std::uint64_t NanosecondsSince(std::chrono::steady_clock::time_point start) noexcept {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
            .count());
}

using Labels = std::initializer_list<std::pair<std::string_view, std::string_view>>;

// A scrape's page, family by family: Family first (its HELP and TYPE lines), then its samples.
class Page {
  public:
    // type: "counter", "gauge" or "histogram".
    void Family(std::string_view name, std::string_view type, std::string_view help);
    void Sample(std::string_view name, Labels labels, double value);
    // The _bucket, _sum and _count lines of one histogram of the family name.
    void Histogram(std::string_view name, Labels labels, const Histogram::Reading& reading);
    const std::string& text() const { return text_; }
    // The Content-Type of the page.
    static constexpr const char* kContentType = "text/plain; version=0.0.4; charset=utf-8";

  private:
    void Line(std::string_view name, std::string_view suffix, Labels labels, std::string_view extraName,
              std::string_view extraValue, double value);
    std::string text_;
};

}  // namespace tolvane::server::metrics
