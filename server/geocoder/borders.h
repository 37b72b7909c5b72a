// Which country's borders hold a point: even-odd ray casting over the border rings of the place table,
// with the edges filed by latitude band so that a query looks only at the edges that can cross its ray.
#pragma once

#include <cstdint>
#include <vector>

#include "table.h"

namespace tolvane::geo {

class Borders {
  public:
    Borders() = default;
    explicit Borders(const std::vector<BorderRing>& rings);

    // Indices of the countries whose borders contain the point (none at sea, normally one; two only
    // where generalised borders overlap). Coordinates in degrees, already checked to be on the globe.
    std::vector<uint16_t> CountriesAt(double latitude, double longitude) const;

  private:
    struct Edge {
        double lat0, lon0, lat1, lon1;  // degrees
        uint16_t country;
    };
    static constexpr double kBandDegrees = 0.1;
    static constexpr int kBands = 1800;

    std::vector<Edge> edges_;
    std::vector<uint32_t> bandStart_;  // kBands + 1 offsets into bandEdges_
    std::vector<uint32_t> bandEdges_;  // per band, the edges whose latitude span meets it
};

}  // namespace tolvane::geo
