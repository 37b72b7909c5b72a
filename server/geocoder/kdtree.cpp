/*
 * Turns a list of place indices into a search tree without node pointers: the list is reordered so
 * that the middle of each range is a node with its subtrees on either side, and the search
 * recomputes the same middles.
 */
#include "kdtree.h"

#include <algorithm>
#include <numbers>

namespace tolvane::geo {

Vec3 UnitVector(double latitudeDegrees, double longitudeDegrees) {
    const double lat = latitudeDegrees * std::numbers::pi / 180.0;
    const double lon = longitudeDegrees * std::numbers::pi / 180.0;
    return Vec3{{std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)}};
}

KdTree::KdTree(const std::vector<Vec3>* points, std::vector<uint32_t> members)
    : points_(points), order_(std::move(members)), axis_(order_.size(), 0) {
    if (!order_.empty()) Build(0, order_.size());
}

void KdTree::Build(size_t lo, size_t hi) {
    // Descend uses the same cut-off and scans such a range whole, reading no axis for it.
    if (hi - lo <= kLeafSize) return;
    // Split along the axis where the range is widest: keeps cells compact on a curved surface.
    double low[3] = {2, 2, 2}, high[3] = {-2, -2, -2};
    for (size_t i = lo; i < hi; ++i) {
        const Vec3& p = (*points_)[order_[i]];
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], p.v[a]);
            high[a] = std::max(high[a], p.v[a]);
        }
    }
    int axis = 0;
    for (int a = 1; a < 3; ++a) {
        if (high[a] - low[a] > high[axis] - low[axis]) axis = a;
    }
    const size_t mid = lo + (hi - lo) / 2;
    // Puts the median at mid with nothing greater before it and nothing smaller after it, which
    // lets a search skip a side.
    std::nth_element(order_.begin() + lo, order_.begin() + mid, order_.begin() + hi,
                     [&](uint32_t a, uint32_t b) { return (*points_)[a].v[axis] < (*points_)[b].v[axis]; });
    axis_[mid] = uint8_t(axis);
    Build(lo, mid);
    Build(mid + 1, hi);
}

}  // namespace tolvane::geo
