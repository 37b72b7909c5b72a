#pragma once
// The test machine: temporary folders, whole files and the local day.

#include <string>

namespace tolvane::test {

// A new empty folder in the system's temporary folder, its name starting with `prefix`.
std::string TempDir(const std::string& prefix);
// The whole file, or "" when it cannot be read.
std::string ReadFile(const std::string& path);
// This machine's local day `offsetDays` from today, at noon (away from daylight-saving edges), written
// with the strftime `pattern`.
std::string LocalDay(int offsetDays = 0, const char* pattern = "%d/%m/%Y");

}  // namespace tolvane::test
