// Nearest-neighbour search over places as points on the unit sphere. Straight-line (chord) distance
// between unit vectors grows with the great-circle distance, so the nearest by chord is the nearest on
// the globe, with no special case at the poles or across the 180th meridian.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace tolvane::geo {

inline constexpr double kEarthRadiusKm = 6371.0088;

struct Vec3 {
    double v[3];
};

Vec3 UnitVector(double latitudeDegrees, double longitudeDegrees);

inline double SquaredChord(const Vec3& a, const Vec3& b) {
    const double dx = a.v[0] - b.v[0], dy = a.v[1] - b.v[1], dz = a.v[2] - b.v[2];
    return dx * dx + dy * dy + dz * dz;
}

// Squared chord of a great-circle distance, for search limits.
inline double SquaredChordForKm(double km) {
    const double c = 2.0 * std::sin(std::min(km / kEarthRadiusKm, std::numbers::pi) / 2.0);
    return c * c;
}

inline double KmForSquaredChord(double squaredChord) {
    return 2.0 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(squaredChord) / 2.0));
}

class KdTree {
  public:
    static constexpr int32_t kNone = -1;

    KdTree() = default;
    // Indexes the given members (indices into points). The points must outlive the tree.
    KdTree(const std::vector<Vec3>* points, std::vector<uint32_t> members);

    // The member nearest to q that accept(member) lets through, if its squared chord is below limit;
    // kNone otherwise. *squaredChord receives its distance when one is found.
    template <class Accept>
    int32_t Nearest(const Vec3& q, double limit, Accept accept, double* squaredChord = nullptr) const {
        double bestDistance = limit;
        int32_t best = kNone;
        auto consider = [&](uint32_t member, double d) {
            if (d < bestDistance && accept(member)) {
                bestDistance = d;
                best = int32_t(member);
            }
        };
        if (!order_.empty()) Descend<true>(0, order_.size(), q, bestDistance, consider);
        if (best != kNone && squaredChord) *squaredChord = bestDistance;
        return best;
    }
    int32_t Nearest(const Vec3& q, double limit, double* squaredChord = nullptr) const {
        return Nearest(
            q, limit, [](uint32_t) { return true; }, squaredChord);
    }

    // Calls visit(member, squaredChord) for every member whose squared chord to q is below limit.
    template <class Visit>
    void ForEachWithin(const Vec3& q, double limit, Visit visit) const {
        auto consider = [&](uint32_t member, double d) {
            if (d < limit) visit(member, d);
        };
        if (!order_.empty()) Descend<false>(0, order_.size(), q, limit, consider);
    }

    bool empty() const { return order_.empty(); }

  private:
    static constexpr size_t kLeafSize = 8;

    void Build(size_t lo, size_t hi);

    // Calls consider(member, squaredChord) for the members of [lo, hi) that may lie within bound of q;
    // consider may lower bound as it goes. NearFirst: the nearer side of each split first, so that a
    // lowered bound cuts off more; otherwise the lower side first.
    template <bool NearFirst, class Consider>
    void Descend(size_t lo, size_t hi, const Vec3& q, const double& bound, Consider& consider) const {
        auto at = [&](uint32_t member) { consider(member, SquaredChord(q, (*points_)[member])); };
        if (hi - lo <= kLeafSize) {
            for (size_t i = lo; i < hi; ++i) at(order_[i]);
            return;
        }
        const size_t mid = lo + (hi - lo) / 2;
        const uint32_t member = order_[mid];
        const double diff = q.v[axis_[mid]] - (*points_)[member].v[axis_[mid]];
        at(member);
        if (NearFirst && diff >= 0) {
            Descend<NearFirst>(mid + 1, hi, q, bound, consider);
            if (diff * diff < bound) Descend<NearFirst>(lo, mid, q, bound, consider);
            return;
        }
        if (diff < 0 || diff * diff < bound) Descend<NearFirst>(lo, mid, q, bound, consider);
        if (diff >= 0 || diff * diff < bound) Descend<NearFirst>(mid + 1, hi, q, bound, consider);
    }

    const std::vector<Vec3>* points_ = nullptr;
    std::vector<uint32_t> order_;  // members, arranged as an implicit tree: each range split at its middle
    std::vector<uint8_t> axis_;    // split axis of the node at each middle position
};

}  // namespace tolvane::geo
