#pragma once
// Reader of the per-city breakdown of one day, as the server answers "manif_number_detail.php".

#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// The lines the detail list shows, in reply order. The reply is pieces "name:count" joined by "|", each name
// spelled as it is shown, blanks and apostrophes kept. A name containing "SIMULATION" marks the figures of a
// simulated day and is listed alone, as is a name that came without ":" (it has no count to show). Empty
// pieces (a trailing "|") are skipped.
std::vector<std::string> ParseDetailReply(std::string_view body);

}  // namespace tolvane
