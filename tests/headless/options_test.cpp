// The headless shell's command line and the app's settings.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/scene/Settings.h"
#include "shell/common/ShellOptions.h"

namespace tolvane {
namespace {

// Resets `o` to the defaults before parsing, so nothing carries over when a test parses twice into
// the same object. Returns the parser's error text, which is empty on success.
std::string Parse(std::vector<std::string> args, ShellOptions& o) {
    o = DefaultShellOptions();
    return ParseShellOptions(std::move(args), o);
}

TEST(ShellOptions, ReadsEveryOption) {
    ShellOptions o;
    ASSERT_EQ(Parse({"--primary",
                     "http://127.0.0.1:8080/tolvane/",
                     "--fallback",
                     "http://localhost:8081/tolvane/",
                     "--storage",
                     "/tmp/s",
                     "--language",
                     "ChineseTraditional",
                     "--now",
                     "2021/09/14/9/5/7",
                     "--position",
                     "-33.45,-70.66",
                     "--location",
                     "stuck",
                     "--deny-permission",
                     "android.permission.INTERNET",
                     "--deny-permission",
                     "android.permission.ACCESS_FINE_LOCATION",
                     "--ad-result",
                     "skipped",
                     "--game-id",
                     "1234567"},
                    o),
              "");
    EXPECT_EQ(o.settings.primary, "http://127.0.0.1:8080/tolvane/");
    EXPECT_EQ(o.settings.fallback, "http://localhost:8081/tolvane/");
    EXPECT_EQ(o.settings.gameId, "1234567");
    EXPECT_EQ(o.storage, "/tmp/s");
    EXPECT_EQ(o.language, "ChineseTraditional");
    // An ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(o.now);
    // The fields run year, month, day, hour, minute, second, and the time parts need no leading
    // zero: "9/5/7" is 09:05:07.
    EXPECT_EQ(*o.now, (DateTime{2021, 9, 14, 9, 5, 7}));
    EXPECT_FALSE(o.realtime);
    // The float suffix matters: -33.45 as a double differs from the stored float, and the exact
    // comparison would fail.
    EXPECT_EQ(o.position.latitude, -33.45f);
    EXPECT_EQ(o.location, LocationMode::Stuck);
    // The flag may be repeated, and each use adds a permission instead of replacing the one
    // before.
    EXPECT_EQ(o.deniedPermissions.size(), 2u);
    EXPECT_EQ(o.adResult, AdResult::Skipped);

    // The same object again with a single flag: the stuck location and the skipped ad from the
    // first parse must be back at their defaults.
    ASSERT_EQ(Parse({"--realtime"}, o), "");
    EXPECT_TRUE(o.realtime);
    EXPECT_EQ(o.location, LocationMode::On);
    EXPECT_EQ(o.adResult, AdResult::Finished);
}

TEST(ShellOptions, RefusesWhatItCannotUse) {
    // Each row is parsed alone, so it must be refused for its own sake. Among them are a flag
    // without its value, a language in the wrong case, 30 February, a fixed time together with
    // --realtime, a latitude of 200 and plain http to a host that is not loopback.
    const std::vector<std::vector<std::string>> bad = {
        {"--frobnicate"},
        {"--storage"},
        {"--storage", ""},
        {"--language", "Klingon"},
        {"--language", "french"},
        {"--now", "2021/02/30/0/0/0"},
        {"--now", "14/09/2021"},
        {"--now", "2021/09/14/9/5/7", "--realtime"},
        {"--position", "200,0"},
        {"--location", "maybe"},
        {"--hwaddr", "0A1B2C3D4E5F"},
        {"--ad-result", "won"},
        {"--deny-permission", ""},
        {"--primary", "http://tolvane.example/tolvane/"},
        {"--game-id", "12345"},
        {"--primary"},
    };
    for (const auto& args : bad) {
        ShellOptions o;
        // Parse takes a copy of the row, so args[0] can still name it in the failure message.
        EXPECT_NE(Parse(args, o), "") << args[0];
    }
}

TEST(Settings, AddressesAreHttpsOrLoopbackUnlessAllowed) {
    struct Case {
        const char* url;
        bool allowInsecure;
        bool ok;
    } cases[] = {
        {"https://www.tolvane.org/tolvane/", false, true},
        {"https://[2001:db8::1]:8443/tolvane/", false, true},
        {"http://127.0.0.1:8080/tolvane/", false, true},
        {"http://127.1.2.3/tolvane/", false, true},
        {"http://localhost/tolvane/", false, true},
        {"http://[::1]:8080/tolvane/", false, true},
        {"http://backup.tolvane.org/tolvane/", false, false},
        {"http://backup.tolvane.org/tolvane/", true, true},
        {"http://127.0.0.1.evil.org/tolvane/", false, false},
        {"http://localhost.evil.org/tolvane/", false, false},
        {"http://127.0.0.256/tolvane/", false, false},
        {"https://www.tolvane.org/tolvane", false, false},  // names are appended directly
        {"https://www.tolvane.org", false, false},
        {"ftp://www.tolvane.org/tolvane/", true, false},
        {"https:///tolvane/", false, false},
        {"https://user:pw@www.tolvane.org/tolvane/", false, false},
        {"https://www.tolvane.org/to lvane/", false, false},
        {"https://www.tolvane.org/tolvane/?x=1/", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        // The fallback and the game id are valid in every row, so a complaint can only come from
        // the primary address.
        Settings s{c.url, "https://backup.tolvane.org/tolvane/", "1234567", c.allowInsecure};
        EXPECT_EQ(CheckSettings(s).empty(), c.ok) << c.url << " " << CheckSettings(s);
    }
    // A game id is exactly seven ASCII digits. The rows are empty, one digit short, one too long,
    // one with a letter, and seven full-width digits, which are not ASCII.
    for (const char* id : {"", "123456", "12345678", "12345a7", "１２３４５６７"}) {
        Settings s{"https://a.org/tolvane/", "https://b.org/tolvane/", id, false};
        EXPECT_FALSE(CheckSettings(s).empty()) << id;
    }
}

TEST(Settings, FlagsOverEnvironmentOverDefaults) {
    // The defaults take the environment into account, so variables set in the shell that runs the
    // tests would change the results below.
    unsetenv("TOLVANE_PRIMARY");
    unsetenv("TOLVANE_FALLBACK");
    unsetenv("TOLVANE_GAME_ID");
    unsetenv("TOLVANE_ALLOW_INSECURE_HTTP");
    Settings defaults = DefaultSettings();
    EXPECT_EQ(CheckSettings(defaults), "");
    EXPECT_EQ(defaults.primary.rfind("https://", 0), 0u);
    EXPECT_EQ(defaults.fallback.rfind("https://", 0), 0u);
    // "/tolvane/" is 9 characters long, so this compares the end of the address.
    EXPECT_EQ(defaults.primary.substr(defaults.primary.size() - 9), "/tolvane/");
    EXPECT_FALSE(defaults.allowInsecureHttp);

    // The fallback variable stays unset, which shows that each setting is overridden on its own:
    // the fallback below keeps its default.
    setenv("TOLVANE_PRIMARY", "http://127.0.0.1:9000/tolvane/", 1);
    setenv("TOLVANE_GAME_ID", "7654321", 1);
    Settings s = DefaultSettings();
    EXPECT_EQ(s.primary, "http://127.0.0.1:9000/tolvane/");
    EXPECT_EQ(s.fallback, defaults.fallback);
    EXPECT_EQ(s.gameId, "7654321");

    // The storage flag sits between the setting flags, so the parser must step over what it does
    // not know and go on to the flags behind it.
    std::vector<std::string> args = {"--game-id",
                                     "1111111",
                                     "--storage",
                                     "x",
                                     "--allow-insecure-http",
                                     "--fallback",
                                     "http://mirror.example/tolvane/"};
    // `s` already holds the environment's values, so the game id going from 7654321 to 1111111
    // shows the flag winning over the variable.
    EXPECT_EQ(ApplySettingFlags(args, s), "");
    EXPECT_EQ(s.gameId, "1111111");
    EXPECT_EQ(s.fallback, "http://mirror.example/tolvane/");
    EXPECT_TRUE(s.allowInsecureHttp);
    EXPECT_EQ(args, (std::vector<std::string>{"--storage", "x"}));  // the rest is left for the shell

    // A flag that ends the line without its value is an error.
    std::vector<std::string> missing = {"--primary"};
    EXPECT_NE(ApplySettingFlags(missing, s), "");
    // The environment belongs to the whole process, so values left here would reach tests that run
    // later.
    unsetenv("TOLVANE_PRIMARY");
    unsetenv("TOLVANE_GAME_ID");
}

}  // namespace
}  // namespace tolvane
