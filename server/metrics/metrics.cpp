#include "metrics/metrics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace tolvane::server::metrics {

std::size_t ThisShard() noexcept {
    static std::atomic<std::size_t> next{0};
    thread_local const std::size_t shard = next.fetch_add(1, std::memory_order_relaxed) % kShards;
    return shard;
}

std::uint64_t Counter::Value() const noexcept {
    std::uint64_t n = 0;
    for (const Cell& c : cells_) n += c.value.load(std::memory_order_relaxed);
    return n;
}

Histogram::Histogram(std::vector<std::uint64_t> bounds, double perShown)
    : bounds_(std::move(bounds)), perShown_(perShown) {
    if (bounds_.empty() || bounds_.size() > kMaxBounds || !std::is_sorted(bounds_.begin(), bounds_.end()) ||
        std::adjacent_find(bounds_.begin(), bounds_.end()) != bounds_.end())
        throw std::invalid_argument("a histogram needs 1 to 20 ascending bounds");
}

void Histogram::Observe(std::uint64_t value) noexcept {
    std::size_t i = 0;
    while (i < bounds_.size() && value > bounds_[i]) ++i;
    Cells& c = cells_[ThisShard()];
    c.buckets[i].fetch_add(1, std::memory_order_relaxed);
    c.sum.fetch_add(value, std::memory_order_relaxed);
}

Histogram::Reading Histogram::Read() const {
    Reading r;
    for (auto b : bounds_) r.bounds.push_back(static_cast<double>(b) / perShown_);
    r.buckets.assign(bounds_.size() + 1, 0);
    std::uint64_t sum = 0;
    for (const Cells& c : cells_) {
        for (std::size_t i = 0; i <= bounds_.size(); ++i)
            r.buckets[i] += c.buckets[i].load(std::memory_order_relaxed);
        sum += c.sum.load(std::memory_order_relaxed);
    }
    for (std::size_t i = 1; i < r.buckets.size(); ++i) r.buckets[i] += r.buckets[i - 1];
    r.sum = static_cast<double>(sum) / perShown_;
    return r;
}

std::vector<std::uint64_t> LatencyBounds() {
    constexpr std::uint64_t ms = 1'000'000;
    return {ms / 20, ms / 10,  ms / 4,   ms / 2,   ms,        ms * 5 / 2, 5 * ms,    10 * ms,   25 * ms,
            50 * ms, 100 * ms, 250 * ms, 500 * ms, 1000 * ms, 2500 * ms,  5000 * ms, 10000 * ms};
}

namespace {

// The shortest text that reads back as the same double; the format's own word for infinity.
void AppendNumber(std::string& out, double v) {
    if (std::isinf(v)) {
        out.append(v > 0 ? "+Inf" : "-Inf");
        return;
    }
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    out.append(buffer, end);
}

// A label value may hold anything: backslash, double quote and line feed are escaped.
void AppendLabelValue(std::string& out, std::string_view v) {
    for (char c : v) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
}

}  // namespace

void Page::Family(std::string_view name, std::string_view type, std::string_view help) {
    text_.append("# HELP ").append(name).append(" ");
    for (char c : help) text_ += c == '\n' ? ' ' : c;  // one line; the writers' texts have no backslash
    text_.append("\n# TYPE ").append(name).append(" ").append(type).append("\n");
}

void Page::Line(std::string_view name, std::string_view suffix, Labels labels, std::string_view extraName,
                std::string_view extraValue, double value) {
    text_.append(name).append(suffix);
    if (labels.size() > 0 || !extraName.empty()) {
        text_ += '{';
        bool first = true;
        auto label = [&](std::string_view n, std::string_view v) {
            if (!first) text_ += ',';
            first = false;
            text_.append(n).append("=\"");
            AppendLabelValue(text_, v);
            text_ += '"';
        };
        for (const auto& [n, v] : labels) label(n, v);
        if (!extraName.empty()) label(extraName, extraValue);
        text_ += '}';
    }
    text_ += ' ';
    AppendNumber(text_, value);
    text_ += '\n';
}

void Page::Sample(std::string_view name, Labels labels, double value) {
    Line(name, "", labels, "", "", value);
}

void Page::Histogram(std::string_view name, Labels labels, const Histogram::Reading& reading) {
    for (std::size_t i = 0; i < reading.buckets.size(); ++i) {
        std::string le;
        AppendNumber(le, i < reading.bounds.size() ? reading.bounds[i] : INFINITY);
        Line(name, "_bucket", labels, "le", le, static_cast<double>(reading.buckets[i]));
    }
    Line(name, "_sum", labels, "", "", reading.sum);
    Line(name, "_count", labels, "", "", static_cast<double>(reading.buckets.back()));
}

}  // namespace tolvane::server::metrics
