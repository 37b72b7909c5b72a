// The serve options read from a file (/etc/tolvane/server.conf when installed): one "name = value" a line,
// with the names of the command-line options less their dashes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolvane::server {

struct ConfigEntry {
    std::string name;
    std::string value;
    std::string origin;  // "FILE:LINE", for messages
};

// Blank lines and lines beginning with "#" are skipped; blanks around the name and the value are not part
// of them. A line that is not well-formed UTF-8, holds a control character other than a tab, has no "=",
// an empty value, a name outside `names`, or a second value for a name not in `repeatable` throws
// UsageError naming the file, the line and what is wrong.
std::vector<ConfigEntry> ParseConfig(std::string_view text, const std::string& file,
                                     const std::vector<std::string>& names,
                                     const std::vector<std::string>& repeatable);

// The same for a file on disk; a file that cannot be read throws UsageError with the reason.
std::vector<ConfigEntry> ReadConfigFile(const std::string& file, const std::vector<std::string>& names,
                                        const std::vector<std::string>& repeatable);

}  // namespace tolvane::server
