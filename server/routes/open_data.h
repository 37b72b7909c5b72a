// The open data: every published figure, one row per country, day and city and one per country and day
// for the country's figure, as CSV or JSON, streamed from the counts in memory.
#pragma once

#include <memory>
#include <string_view>

#include "core/catalog.h"
#include "core/count_book.h"
#include "http/message.h"

namespace tolvane::server::open_data {

inline constexpr const char* kLicence =
    "Participation counts of this Tolvane server, CC BY 4.0 (https://creativecommons.org/licenses/by/4.0/)";

enum class Format { Csv, Json };

// The reply for a query of "country", "from" and "to" (days as yyyy-mm-dd or dd/MM/yyyy, both inclusive);
// a malformed query is a 400.
Response Reply(Format format, std::string_view query, std::shared_ptr<const Catalog> catalog,
               const CountBook& counts, Day today);

}  // namespace tolvane::server::open_data
