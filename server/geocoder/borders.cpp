#include "borders.h"

#include <algorithm>
#include <cmath>

namespace tolvane::geo {
namespace {

int BandOf(double latitude, int bands, double bandDegrees) {
    return std::clamp(int(std::floor((latitude + 90.0) / bandDegrees)), 0, bands - 1);
}

}  // namespace

Borders::Borders(const std::vector<BorderRing>& rings) {
    for (const auto& ring : rings) {
        const size_t n = ring.vertices.size();
        for (size_t i = 0; i < n; ++i) {
            const Vertex& a = ring.vertices[i];
            const Vertex& b = ring.vertices[(i + 1) % n];
            if (a.latitude == b.latitude) continue;  // a horizontal edge never crosses a horizontal ray
            edges_.push_back(Edge{a.latitude / kUnitsPerDegree, a.longitude / kUnitsPerDegree,
                                  b.latitude / kUnitsPerDegree, b.longitude / kUnitsPerDegree, ring.country});
        }
    }
    // Two passes over the edges: count per band, then fill (compressed rows).
    std::vector<uint32_t> counts(kBands + 1, 0);
    auto forEachBand = [&](const Edge& e, auto&& f) {
        const int first = BandOf(std::min(e.lat0, e.lat1), kBands, kBandDegrees);
        const int last = BandOf(std::max(e.lat0, e.lat1), kBands, kBandDegrees);
        for (int band = first; band <= last; ++band) f(band);
    };
    for (const auto& e : edges_) forEachBand(e, [&](int band) { ++counts[band + 1]; });
    bandStart_.assign(kBands + 1, 0);
    for (int b = 0; b < kBands; ++b) bandStart_[b + 1] = bandStart_[b] + counts[b + 1];
    bandEdges_.resize(bandStart_[kBands]);
    std::vector<uint32_t> fill(bandStart_.begin(), bandStart_.end() - 1);
    for (uint32_t i = 0; i < edges_.size(); ++i) {
        forEachBand(edges_[i], [&](int band) { bandEdges_[fill[band]++] = i; });
    }
}

std::vector<uint16_t> Borders::CountriesAt(double latitude, double longitude) const {
    std::vector<uint16_t> inside;  // countries crossed an odd number of times so far
    if (edges_.empty()) return inside;
    const int band = BandOf(latitude, kBands, kBandDegrees);
    for (uint32_t k = bandStart_[band]; k < bandStart_[band + 1]; ++k) {
        const Edge& e = edges_[bandEdges_[k]];
        // Half-open rule: a vertex exactly on the ray's latitude counts as below it, so every crossing
        // through a vertex is counted exactly once.
        if ((e.lat0 > latitude) == (e.lat1 > latitude)) continue;
        const double crossing = e.lon0 + (latitude - e.lat0) * (e.lon1 - e.lon0) / (e.lat1 - e.lat0);
        if (crossing <= longitude) continue;  // the ray runs east from the point
        auto it = std::find(inside.begin(), inside.end(), e.country);
        if (it == inside.end()) {
            inside.push_back(e.country);
        } else {
            inside.erase(it);
        }
    }
    return inside;
}

}  // namespace tolvane::geo
