/*
 * Builds the settings in layers: built-in values, then environment variables, then command-line
 * flags. DefaultSettings checks nothing; the check runs at the end of ApplySettingFlags, so a bad
 * environment value is reported there unless a flag has replaced it. Errors travel as texts, the
 * first one found is returned, and an empty text means success.
 */
#include "app/scene/Settings.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace tolvane {
namespace {

// Production values: both hosts are reached over TLS. The fallback is a second host, so that one host
// being down does not take the app with it.
constexpr const char* kPrimary = "https://www.tolvane.org/tolvane/";
constexpr const char* kFallback = "https://backup.tolvane.org/tolvane/";
constexpr const char* kGameId = "4127531";

// An environment variable that is set and not empty.
const char* FromEnvironment(const char* name) {
    // The pointer leads into the environment's own storage, so callers copy the text at once.
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "[::1]") return true;
    // A dotted IPv4 address in 127.0.0.0/8.
    if (host.substr(0, 4) != "127.") return false;
    int parts = 0;
    std::size_t at = 0;
    // The bound includes host.size() so that a trailing dot yields one more, empty part, which is
    // refused: "127.0.0.1." fails.
    while (at <= host.size()) {
        std::size_t dot = host.find('.', at);
        std::string_view part =
            host.substr(at, dot == std::string_view::npos ? std::string_view::npos : dot - at);
        // The digit and length tests must come before std::stoi, which throws on an empty,
        // non-numeric or too large text.
        if (!AllDigits(part) || part.size() > 3 || std::stoi(std::string(part)) > 255) return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        at = dot + 1;
    }
    return parts == 4;
}

// Why a base address cannot be used, or "".
std::string CheckAddress(const char* what, const std::string& url, bool allowInsecureHttp) {
    std::string name = std::string(what) + " address \"" + url + "\"";
    for (unsigned char c : url)
        if (c <= ' ' || c >= 0x7f) return name + " holds a blank, a control character or a non-ASCII byte";
    bool secure = url.rfind("https://", 0) == 0;
    bool plain = url.rfind("http://", 0) == 0;
    if (!secure && !plain) return name + " must start with https://";
    std::string_view rest = std::string_view(url).substr(secure ? 8 : 7);
    std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return name + " has no path";
    std::string_view authority = rest.substr(0, slash);
    if (authority.find('@') != std::string_view::npos) return name + " must not carry a user name";
    std::string_view host = authority;
    // An IPv6 host holds colons itself, so it ends at the bracket. The brackets are kept, as
    // IsLoopbackHost compares with "[::1]".
    if (!host.empty() && host.front() == '[') {
        std::size_t close = host.find(']');
        if (close == std::string_view::npos) return name + " has a malformed host";
        host = host.substr(0, close + 1);
    } else if (std::size_t colon = host.find(':'); colon != std::string_view::npos) {
        host = host.substr(0, colon);
    }
    if (host.empty()) return name + " has no host";
    if (url.back() != '/') return name + " must end in \"/\": every request name is appended to it";
    if (url.find_first_of("?#") != std::string::npos) return name + " must not carry a query or a fragment";
    // Plain HTTP would hand every participation, place and contact message to anyone on the path.
    if (plain && !allowInsecureHttp && !IsLoopbackHost(host))
        return name + " uses plain HTTP; only loopback hosts may, unless --allow-insecure-http is given";
    return {};
}

}  // namespace

Settings DefaultSettings() {
    Settings s{kPrimary, kFallback, kGameId, false};
    if (const char* v = FromEnvironment("TOLVANE_PRIMARY")) s.primary = v;
    if (const char* v = FromEnvironment("TOLVANE_FALLBACK")) s.fallback = v;
    if (const char* v = FromEnvironment("TOLVANE_GAME_ID")) s.gameId = v;
    // Any value other than "1", such as "true", turns the permission off.
    if (const char* v = FromEnvironment("TOLVANE_ALLOW_INSECURE_HTTP"))
        s.allowInsecureHttp = std::string_view(v) == "1";
    return s;
}

// Unknown arguments are kept in their order, and a repeated flag takes its last value. If a value
// is missing, `args` is left as it was but earlier flags have already changed `settings`; if the
// final check fails, the flags are already gone from `args`.
std::string ApplySettingFlags(std::vector<std::string>& args, Settings& settings) {
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string* target = a == "--primary"    ? &settings.primary
                              : a == "--fallback" ? &settings.fallback
                              : a == "--game-id"  ? &settings.gameId
                                                  : nullptr;
        if (target) {
            // The next argument is taken whatever it looks like, even if it is itself a flag name.
            if (i + 1 >= args.size()) return a + " needs a value";
            *target = args[++i];
        } else if (a == "--allow-insecure-http") {
            settings.allowInsecureHttp = true;
        } else {
            rest.push_back(a);
        }
    }
    args = std::move(rest);
    return CheckSettings(settings);
}

std::string CheckSettings(const Settings& settings) {
    if (std::string e = CheckAddress("primary", settings.primary, settings.allowInsecureHttp); !e.empty())
        return e;
    if (std::string e = CheckAddress("fallback", settings.fallback, settings.allowInsecureHttp); !e.empty())
        return e;
    if (settings.gameId.size() != 7 || !AllDigits(settings.gameId))
        return "game identifier \"" + settings.gameId + "\" must be seven decimal digits";
    return {};
}

}  // namespace tolvane
