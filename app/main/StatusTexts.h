#pragma once
// The two texts that the main screen's status line shows after a lookup, built from the account record.

#include <string>

namespace tolvane {

// City " (" Country ")\n" LaDateNow "\n" and the text of "CP_Validation".
std::string ValidationText();
// Country "\n" City "\n" and the text of "CP_InitFinie".
std::string SetupText();

}  // namespace tolvane
