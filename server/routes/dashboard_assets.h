// The dashboard's page, style sheet and script, built into the binary from server/dashboard.
#pragma once

#include <string_view>

namespace tolvane::server {

// "index.html", "dashboard.css" or "dashboard.js"; empty for any other name.
std::string_view DashboardAsset(std::string_view name);

}  // namespace tolvane::server
