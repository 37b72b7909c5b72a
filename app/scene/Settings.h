#pragma once
// The app's settings: the two base addresses of the server (the donation page lives under the fallback)
// and the ad service's game identifier. Everything else comes from the server.

#include <string>
#include <vector>

namespace tolvane {

struct Settings {
    std::string primary;   // base address of every request, path ending in "/tolvane/"
    std::string fallback;  // the handshake's one fallback, and the donation source address
    std::string gameId;    // seven decimal digits
    // Plain HTTP is refused except on loopback unless this is set.
    bool allowInsecureHttp = false;
};

// Default values, with environment variables TOLVANE_PRIMARY, TOLVANE_FALLBACK, TOLVANE_GAME_ID and
// TOLVANE_ALLOW_INSECURE_HTTP=1 taking precedence.
Settings DefaultSettings();
// Reads the flags --primary URL, --fallback URL, --game-id DIGITS and --allow-insecure-http out of `args`
// (removing them) over `settings`. Returns an error text, or "" when every value is acceptable.
std::string ApplySettingFlags(std::vector<std::string>& args, Settings& settings);
// An error text for a value that cannot be used, or "".
std::string CheckSettings(const Settings& settings);

}  // namespace tolvane
