#include "protocol/detail.h"

#include "platform/text.h"

namespace tolvane::protocol {
namespace {

constexpr std::string_view kOtherPlaces = "Other places";
constexpr std::string_view kOtherCitiesHead = "Other cities (each below ";
constexpr std::string_view kOtherCitiesTail = ")";

std::string OtherCities(std::int64_t below) {
    return std::string(kOtherCitiesHead) + std::to_string(below) + std::string(kOtherCitiesTail);
}

// The threshold of an "Other cities (each below N)" name, written as the writer writes it.
std::optional<std::int64_t> OtherCitiesThreshold(std::string_view name) {
    if (!name.starts_with(kOtherCitiesHead) || !name.ends_with(kOtherCitiesTail)) return std::nullopt;
    const std::string_view digits =
        name.substr(kOtherCitiesHead.size(), name.size() - kOtherCitiesHead.size() - kOtherCitiesTail.size());
    if (digits.empty() || digits.size() > 9 || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
    std::int64_t n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

std::string WriteDetail(bool simulated, const std::vector<std::pair<std::string, std::int64_t>>& cities,
                        const Unnamed& unnamed) {
    std::string out = simulated ? std::string(kSimulation) : "";
    for (const auto& [name, n] : cities) {
        if (!out.empty()) out += '|';
        out += name + ":" + std::to_string(n);
    }
    if (unnamed.count > 0) {
        if (!out.empty()) out += '|';
        out += unnamed.elsewhere ? std::string(kOtherPlaces) : OtherCities(unnamed.below);
        out += ":" + std::to_string(unnamed.count);
    }
    return out;
}

std::vector<DetailEntry> ReadDetail(std::string_view body) {
    std::vector<DetailEntry> entries;
    for (const std::string& piece : Split(body, '|')) {
        if (piece.empty()) continue;
        std::vector<std::string> fields = Split(piece, ':');
        DetailEntry e;
        e.name = std::move(fields[0]);
        if (fields.size() >= 2) e.count = std::move(fields[1]);
        if (e.name.find(kSimulation) != std::string::npos) {
            e.kind = DetailEntry::Kind::Simulation;
        } else if (e.count && e.name == kOtherPlaces) {
            e.kind = DetailEntry::Kind::OtherPlaces;
        } else if (const auto below = e.count ? OtherCitiesThreshold(e.name) : std::nullopt) {
            e.kind = DetailEntry::Kind::OtherCities;
            e.below = *below;
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

std::string DetailLine(const DetailEntry& entry, std::string_view name) {
    if (entry.kind == DetailEntry::Kind::Simulation || !entry.count) return std::string(name);
    return std::string(name) + ": " + *entry.count;
}

}  // namespace tolvane::protocol
