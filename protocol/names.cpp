#include "protocol/names.h"

#include "platform/text.h"

namespace tolvane::protocol {

std::string ServerName(std::string_view name) { return ReplaceAll(name, "'", " "); }

std::string DatesFile(std::string_view country) { return std::string(kDatesPrefix).append(country) + ".txt"; }

std::string CitiesFile(std::string_view country) {
    return std::string(kCitiesPrefix).append(country) + ".txt";
}

}  // namespace tolvane::protocol
