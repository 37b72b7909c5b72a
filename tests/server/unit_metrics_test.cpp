// The metrics' counters and histograms, and the text of their page.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "metrics/metrics.h"

namespace tolvane::server::metrics {
namespace {

// Threads that each land in a cell of their own (and some in the same) lose no update.
TEST(Metrics, CountsFromManyThreadsAddUpExactly) {
    Counter counter;
    Histogram histogram({10, 20}, 1);
    constexpr int kThreads = 12, kEach = 20000;  // more threads than cells
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                counter.Add();
                histogram.Observe(static_cast<std::uint64_t>(t));
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter.Value(), std::uint64_t{kThreads} * kEach);
    const auto r = histogram.Read();
    EXPECT_EQ(r.buckets, (std::vector<std::uint64_t>{11u * kEach, 12u * kEach, 12u * kEach}));
    EXPECT_EQ(r.sum, double{kEach} * (kThreads - 1) * kThreads / 2);
}

TEST(Metrics, AHistogramsBoundsAreInclusiveAndItsBucketsCumulative) {
    Histogram h({1000, 5000, 250000}, 1e6);  // nanoseconds shown as milliseconds
    struct Case {
        std::uint64_t value;
        std::vector<std::uint64_t> buckets;  // after this value and those above it
    } cases[] = {
        {0, {1, 1, 1, 1}},      {1000, {2, 2, 2, 2}},   {1001, {2, 3, 3, 3}},       {5000, {2, 4, 4, 4}},
        {250000, {2, 4, 5, 5}}, {250001, {2, 4, 5, 6}}, {UINT32_MAX, {2, 4, 5, 7}},
    };
    double sum = 0;
    for (const Case& c : cases) {
        h.Observe(c.value);
        sum += static_cast<double>(c.value);
        const auto r = h.Read();
        EXPECT_EQ(r.buckets, c.buckets) << c.value;
        EXPECT_DOUBLE_EQ(r.sum, sum / 1e6) << c.value;
    }
    EXPECT_EQ(h.Read().bounds, (std::vector<double>{0.001, 0.005, 0.25}));
    for (const std::vector<std::uint64_t>& bad :
         {std::vector<std::uint64_t>{}, {2, 1}, {1, 1}, std::vector<std::uint64_t>(21, 0)})
        EXPECT_THROW(Histogram(bad, 1), std::invalid_argument);
}

TEST(Metrics, ThePageEscapesLabelValuesAndWritesNumbersAsPrometheusReadsThem) {
    Page page;
    page.Family("tolvane_things_total", "counter", "Things,\nby kind.");
    page.Sample("tolvane_things_total", {{"kind", "a \"quoted\\back\nslash\""}, {"code", "200"}}, 3);
    page.Sample("tolvane_things_total", {}, 12345678901.0);
    Histogram h({50'000, 1'000'000}, 1e9);
    h.Observe(20'000);
    h.Observe(2'000'000'000);
    page.Family("tolvane_wait_seconds", "histogram", "Waits.");
    page.Histogram("tolvane_wait_seconds", {{"route", "x"}}, h.Read());
    EXPECT_EQ(page.text(),
              "# HELP tolvane_things_total Things, by kind.\n"
              "# TYPE tolvane_things_total counter\n"
              "tolvane_things_total{kind=\"a \\\"quoted\\\\back\\nslash\\\"\",code=\"200\"} 3\n"
              "tolvane_things_total 12345678901\n"
              "# HELP tolvane_wait_seconds Waits.\n"
              "# TYPE tolvane_wait_seconds histogram\n"
              "tolvane_wait_seconds_bucket{route=\"x\",le=\"5e-05\"} 1\n"
              "tolvane_wait_seconds_bucket{route=\"x\",le=\"0.001\"} 1\n"
              "tolvane_wait_seconds_bucket{route=\"x\",le=\"+Inf\"} 2\n"
              "tolvane_wait_seconds_sum{route=\"x\"} 2.00002\n"
              "tolvane_wait_seconds_count{route=\"x\"} 2\n");
}

TEST(Metrics, LatencyBoundsRunFromFiftyMicrosecondsToTenSeconds) {
    const auto bounds = LatencyBounds();
    ASSERT_LE(bounds.size(), Histogram::kMaxBounds);
    EXPECT_EQ(bounds.front(), 50'000u);
    EXPECT_EQ(bounds.back(), 10'000'000'000u);
    EXPECT_NO_THROW(Histogram(bounds, 1e9));  // ascending, no bound twice
}

}  // namespace
}  // namespace tolvane::server::metrics
