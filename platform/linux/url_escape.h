#pragma once
// Makes an address sendable: the app builds addresses by plain concatenation, so a country or city name
// with a blank or a non-ASCII letter can land in the path (or the query) as it is.

#include <string>
#include <string_view>

namespace tolvane {

// `url` with every blank, control character and byte outside ASCII after the scheme and host
// percent-encoded ("%20", "%C3%A9"). Everything else, "%" included, stays as it is, so an address that is
// already encoded does not change.
std::string EscapeUrl(std::string_view url);

}  // namespace tolvane
