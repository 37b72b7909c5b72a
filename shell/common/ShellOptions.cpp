#include "shell/common/ShellOptions.h"

#include <cstdlib>

#include "platform/linux/system_clock.h"
#include "platform/system_language.h"

namespace tolvane {
namespace {

// Tries XDG_DATA_HOME, then HOME, skipping either when it is unset or empty. With neither, the
// result is a relative path, so the storage depends on the folder the shell is started in.
std::string DefaultStorage() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return std::string(data) + "/tolvane";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/tolvane";
    return "tolvane-storage";
}

std::optional<AdResult> ParseAdResult(const std::string& text) {
    if (text == "finished") return AdResult::Finished;
    if (text == "skipped") return AdResult::Skipped;
    if (text == "failed") return AdResult::Failed;
    return std::nullopt;
}

}  // namespace

const char* ShellUsage() {
    return "usage: tolvane-headless [--primary URL] [--fallback URL] [--game-id DIGITS] "
           "[--allow-insecure-http] "
           "[--storage DIR] [--language NAME] [--now yyyy/MM/dd/H/m/s] [--realtime] [--position LAT,LON] "
           "[--location on|off|fail|stuck] [--deny-permission NAME]... "
           "[--ad-result finished|skipped|failed]";
}

ShellOptions DefaultShellOptions() {
    ShellOptions o;
    o.settings = DefaultSettings();
    o.storage = DefaultStorage();
    return o;
}

// Stops at the first error, with the options before it already written to `out`, so `out` is not
// to be used after a failure. A repeated option overwrites the earlier value, except
// --deny-permission, which adds to a set.
std::string ParseShellOptions(std::vector<std::string> args, ShellOptions& out) {
    if (std::string e = ApplySettingFlags(args, out.settings); !e.empty()) return e;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--realtime") {
            out.realtime = true;
            continue;
        }
        static const std::set<std::string> kWithValue = {"--storage",  "--language", "--now",
                                                         "--position", "--location", "--deny-permission",
                                                         "--ad-result"};
        // Checked before the value is fetched, so a misspelt last option is reported as unknown
        // and not as lacking a value. An option added to the chain below must be listed in
        // kWithValue too, or it is refused here.
        if (!kWithValue.count(flag)) return "unknown option \"" + flag + "\"";
        if (i + 1 >= args.size()) return flag + " needs a value";
        // The next argument is taken as it is, even when it looks like an option: "--storage
        // --realtime" sets the folder to "--realtime". The extra ++i keeps the loop from reading
        // the value as a flag.
        const std::string& value = args[++i];
        if (flag == "--storage") {
            if (value.empty()) return "--storage needs a folder";
            out.storage = value;
        } else if (flag == "--language") {
            if (!IsLanguageName(value))
                return "--language \"" + value + "\" is not one of the language names";
            out.language = value;
        } else if (flag == "--now") {
            DateTime d;
            if (!ParseStamp(value, d)) return "--now \"" + value + "\" is not a local time yyyy/MM/dd/H/m/s";
            out.now = d;
        } else if (flag == "--position") {
            auto fix = ParsePosition(value);
            if (!fix) return "--position \"" + value + "\" is not LAT,LON in degrees";
            out.position = *fix;
        } else if (flag == "--location") {
            auto mode = ParseLocationMode(value);
            if (!mode) return "--location \"" + value + "\" is not on, off, fail or stuck";
            out.location = *mode;
        } else if (flag == "--deny-permission") {
            if (value.empty()) return "--deny-permission needs a permission name";
            out.deniedPermissions.insert(value);
        } else if (flag == "--ad-result") {
            auto result = ParseAdResult(value);
            if (!result) return "--ad-result \"" + value + "\" is not finished, skipped or failed";
            out.adResult = *result;
        }
    }
    // Tested after the loop so that the order of the two options does not matter.
    if (out.realtime && out.now) return "--now sets the virtual clock and cannot be combined with --realtime";
    return {};
}

// A chosen language settles the matter: when it has no locale the result is "en_US", and the
// environment is not asked.
std::string ShellLocale(const ShellOptions& o) {
    if (!o.language.empty()) {
        std::string l = LocaleOfLanguage(o.language);
        return l.empty() ? "en_US" : l;
    }
    std::string env = EnvironmentLocale();
    // Cuts off the encoding and the modifier: "de_DE.UTF-8" becomes "de_DE". Without either mark
    // find_first_of gives npos and the whole name stays. The cut comes before the test below, so
    // "C.UTF-8" counts as "C".
    env = env.substr(0, env.find_first_of(".@"));
    return env.empty() || env == "C" || env == "POSIX" ? "en_US" : env;
}

}  // namespace tolvane
