#pragma once
// The command line of the headless shell: the app's settings, then how the simulated phone behaves.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/scene/Settings.h"
#include "platform/ads.h"
#include "platform/clock.h"
#include "platform/linux/fixed_location.h"

namespace tolvane {

struct ShellOptions {
    Settings settings;
    std::string storage;          // the storage root, laid out like a phone's shared storage
    std::string language;         // a language name; "" takes it from the locale
    std::optional<DateTime> now;  // local start time of the virtual clock; none: the real time
    bool realtime = false;        // the machine's clock instead of the virtual one
    LocationFix position{48.856613f, 2.352222f};
    LocationMode location = LocationMode::On;
    std::set<std::string> deniedPermissions;
    AdResult adResult = AdResult::Finished;
};

// Reads `args` (without the program name) over `out`, which holds the defaults. Returns an error text,
// or "" when every option was understood and every value is acceptable.
std::string ParseShellOptions(std::vector<std::string> args, ShellOptions& out);
// The defaults: settings from the environment, storage under the user's data folder.
ShellOptions DefaultShellOptions();
// One line naming every option, for error messages.
const char* ShellUsage();
// The ICU locale for texts and month names: the one of the chosen language, else the environment's
// ("en_US" when neither names one).
std::string ShellLocale(const ShellOptions& o);

}  // namespace tolvane
