// The Qt shell's own options, and the web engine's sandbox rule.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include "shell/qt/QtShellOptions.h"
#include "shell/qt/WebEngineSetup.h"

namespace tolvane {
namespace {

// Checks how the Qt shell picks its own flags out of the command line and how the web engine's
// sandbox variable follows the user id. TakeQtShellOptions edits the argument vector in place,
// fills the options and returns an error text that is empty on success. The location source and
// the sandbox rule also go through environment variables, which the whole test process shares, so
// the tests here set or clear the ones they depend on before the call.
TEST(QtShellOptionsTest, TakesItsFlagsAndLeavesTheOthersInOrder) {
    // A value left in the environment would replace Fixed in the rows that give no source flag.
    qunsetenv("TOLVANE_LOCATION_SOURCE");
    struct Case {
        std::vector<std::string> args;
        std::string error;  // a part of it; "" for none
        bool commands;
        LocationSource source;
        std::string nmea;
        std::vector<std::string> rest;
    } cases[] = {
        {{}, "", false, LocationSource::Fixed, "", {}},
        {{"--storage", "/s", "--commands", "--now", "2021/09/14/12/0/0"},
         "",
         true,
         LocationSource::Fixed,
         "",
         {"--storage", "/s", "--now", "2021/09/14/12/0/0"}},
        {{"--location-source", "system"}, "", false, LocationSource::System, "", {}},
        {{"--location-source", "nmea:/logs/walk.nmea", "--language", "French"},
         "",
         false,
         LocationSource::Nmea,
         "/logs/walk.nmea",
         {"--language", "French"}},
        {{"--location-source", "fixed"}, "", false, LocationSource::Fixed, "", {}},
        {{"--location-source", "nmea:"},
         "not fixed, system or nmea:FILE",
         false,
         LocationSource::Fixed,
         "",
         {}},
        {{"--location-source", "gps"},
         "not fixed, system or nmea:FILE",
         false,
         LocationSource::Fixed,
         "",
         {}},
        {{"--location-source"}, "needs a value", false, LocationSource::Fixed, "", {}},
    };
    for (Case& c : cases) {
        QtShellOptions o;
        // The call removes what it recognises from the vector, so it works on a copy and the row
        // stays whole for the trace below.
        std::vector<std::string> args = c.args;
        std::string error = TakeQtShellOptions(args, o);
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
        // After an error neither the options nor the remaining arguments are compared; the rows
        // with an error fill those columns just to be complete.
        if (!c.error.empty()) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(error, "");
        EXPECT_EQ(o.commands, c.commands);
        EXPECT_EQ(o.location, c.source);
        EXPECT_EQ(o.nmeaLog, c.nmea);
        EXPECT_EQ(args, c.rest);
    }
}

TEST(QtShellOptionsTest, TheEnvironmentChoosesTheSourceUnlessAFlagDoes) {
    qputenv("TOLVANE_LOCATION_SOURCE", QByteArray("system"));
    QtShellOptions o;
    std::vector<std::string> none;
    EXPECT_EQ(TakeQtShellOptions(none, o), "");
    EXPECT_EQ(o.location, LocationSource::System);
    std::vector<std::string> flag{"--location-source", "fixed"};
    // The same options object still holds System from the call before, so this shows that the flag
    // overwrites it.
    EXPECT_EQ(TakeQtShellOptions(flag, o), "");
    EXPECT_EQ(o.location, LocationSource::Fixed);
    // An unknown name in the environment is an error of its own, even with no flag on the command
    // line.
    qputenv("TOLVANE_LOCATION_SOURCE", QByteArray("satellite"));
    EXPECT_NE(TakeQtShellOptions(none, o), "");
    qunsetenv("TOLVANE_LOCATION_SOURCE");
}

TEST(QtShellOptionsTest, TheWindowSizeIsTwoWholeNumbersFromTheSmallestPhoneUp) {
    qunsetenv("TOLVANE_LOCATION_SOURCE");
    struct Case {
        const char* value;
        // 640x360 is accepted although 360 is below the 560 of the smallest upright size, so a
        // phone on its side counts too. 319x560 misses by one. 99999999999 does not fit in a
        // 32-bit int and must be refused, not wrapped round to some smaller width.
        int width, height;  // 0: refused
    } cases[] = {{"360x640", 360, 640},     {"320x560", 320, 560}, {"640x360", 640, 360},
                 {"319x560", 0, 0},         {"360x", 0, 0},        {"x640", 0, 0},
                 {"360*640", 0, 0},         {"-360x640", 0, 0},    {"360x640x2", 0, 0},
                 {"99999999999x640", 0, 0}, {"10001x640", 0, 0},   {"", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        QtShellOptions o;
        std::vector<std::string> args{"--window", c.value, "--commands"};
        std::string error = TakeQtShellOptions(args, o);
        if (c.width == 0) {
            EXPECT_NE(error.find("is not WIDTHxHEIGHT"), std::string::npos) << error;
            // 400 is the width the options start with: a refused value leaves it as it was.
            EXPECT_EQ(o.width, 400);
            continue;
        }
        EXPECT_EQ(error, "");
        EXPECT_EQ(o.width, c.width);
        EXPECT_EQ(o.height, c.height);
        // The flag after the size is still taken, so reading goes on behind the value.
        EXPECT_TRUE(o.commands);
    }
    QtShellOptions o;
    std::vector<std::string> last{"--window"};
    EXPECT_EQ(TakeQtShellOptions(last, o), "--window needs a value");
}

TEST(WebEngineSandboxTest, OffForRootOnlyEvenWhenTheEnvironmentSaysOtherwise) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArray("1"));  // inherited from whoever started us
    ApplySandboxPolicy(1000);
    EXPECT_FALSE(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"));
    ApplySandboxPolicy(0);
    EXPECT_EQ(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), "1");
    // The variable was set by the call for user 0, so this call has to remove it again and not
    // merely leave it alone.
    ApplySandboxPolicy(65534);
    EXPECT_FALSE(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"));
}

}  // namespace
}  // namespace tolvane
