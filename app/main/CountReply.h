#pragma once
// The count reply of "manif_number.php": the country's count "|" the city's count. Pure function.

#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

struct Counts {
    std::string country;  // field 0, exactly as received
    std::string city;     // field 1, exactly as received (a line end after it stays)
};

// Fields 0 and 1 of the reply cut at "|" (fields after 1 are ignored); nullopt when the reply holds no "|",
// since no display can be built from it.
std::optional<Counts> ParseCountReply(std::string_view body);

}  // namespace tolvane
