// Encodings for the server targets. Percent-encoding is the server's own: every byte but the unreserved
// ones becomes %XX, so what it writes is the plainest form a decoder must read back.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "http/form.h"

namespace tolvane::fuzz {

using server::PercentEncode;

inline std::string FormEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        out += PercentEncode(name) + "=" + PercentEncode(value);
    }
    return out;
}

}  // namespace tolvane::fuzz
