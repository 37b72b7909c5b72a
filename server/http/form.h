// Decoding of URL-encoded forms and queries (application/x-www-form-urlencoded, UTF-8) and of paths.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvane::server {

// Percent-decoding. plusIsBlank: "+" stands for a blank (forms and queries, not paths). nullopt for a
// broken escape ("%", "%4", "%zz") or a result that is not UTF-8.
std::optional<std::string> PercentDecode(std::string_view text, bool plusIsBlank);
// Percent-encoding of a query value or path piece: unreserved characters as they are, every other byte
// as %XX.
std::string PercentEncode(std::string_view text);

// Fields in their order; a name may repeat. nullopt when any part does not decode.
class Form {
  public:
    static std::optional<Form> Parse(std::string_view encoded);
    // The first value of a field, or nullopt when it is absent.
    std::optional<std::string_view> Get(std::string_view name) const;
    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

  private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace tolvane::server
