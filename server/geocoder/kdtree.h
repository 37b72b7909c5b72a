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
        Search<Accept> s{this, q, accept, limit, kNone};
        if (!order_.empty()) s.Visit(0, order_.size());
        if (s.best != kNone && squaredChord) *squaredChord = s.bestDistance;
        return s.best;
    }
    int32_t Nearest(const Vec3& q, double limit, double* squaredChord = nullptr) const {
        return Nearest(
            q, limit, [](uint32_t) { return true; }, squaredChord);
    }

    // Calls visit(member, squaredChord) for every member whose squared chord to q is below limit.
    template <class Visit>
    void ForEachWithin(const Vec3& q, double limit, Visit visit) const {
        if (!order_.empty()) Within<Visit>{this, q, limit, visit}.Visit(0, order_.size());
    }

    bool empty() const { return order_.empty(); }

  private:
    static constexpr size_t kLeafSize = 8;

    void Build(size_t lo, size_t hi);

    template <class Accept>
    struct Search {
        const KdTree* tree;
        const Vec3& q;
        Accept& accept;
        double bestDistance;
        int32_t best;

        void Consider(uint32_t member) {
            const double d = SquaredChord(q, (*tree->points_)[member]);
            if (d < bestDistance && accept(member)) {
                bestDistance = d;
                best = int32_t(member);
            }
        }
        void Visit(size_t lo, size_t hi) {
            if (hi - lo <= kLeafSize) {
                for (size_t i = lo; i < hi; ++i) Consider(tree->order_[i]);
                return;
            }
            const size_t mid = lo + (hi - lo) / 2;
            const uint32_t member = tree->order_[mid];
            const int axis = tree->axis_[mid];
            const double diff = q.v[axis] - (*tree->points_)[member].v[axis];
            Consider(member);
            if (diff < 0) {
                Visit(lo, mid);
                if (diff * diff < bestDistance) Visit(mid + 1, hi);
            } else {
                Visit(mid + 1, hi);
                if (diff * diff < bestDistance) Visit(lo, mid);
            }
        }
    };

    template <class Visitor>
    struct Within {
        const KdTree* tree;
        const Vec3& q;
        double limit;
        Visitor& visit;

        void Consider(uint32_t member) {
            const double d = SquaredChord(q, (*tree->points_)[member]);
            if (d < limit) visit(member, d);
        }
        void Visit(size_t lo, size_t hi) {
            if (hi - lo <= kLeafSize) {
                for (size_t i = lo; i < hi; ++i) Consider(tree->order_[i]);
                return;
            }
            const size_t mid = lo + (hi - lo) / 2;
            const uint32_t member = tree->order_[mid];
            const double diff = q.v[tree->axis_[mid]] - (*tree->points_)[member].v[tree->axis_[mid]];
            Consider(member);
            if (diff < 0 || diff * diff < limit) Visit(lo, mid);
            if (diff >= 0 || diff * diff < limit) Visit(mid + 1, hi);
        }
    };

    const std::vector<Vec3>* points_ = nullptr;
    std::vector<uint32_t> order_;  // members, arranged as an implicit tree: each range split at its middle
    std::vector<uint8_t> axis_;    // split axis of the node at each middle position
};

}  // namespace tolvane::geo
