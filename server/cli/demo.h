// The demonstration data: France and Côte d'Ivoire open, today a protest day, 14/09/2021 a simulated day
// with per-city figures, a few cities, and a notice.
#pragma once

#include <vector>

#include "common/day.h"
#include "store/records.h"

namespace tolvane::server {

std::vector<AdminChange> DemoChanges(Day today);

}  // namespace tolvane::server
