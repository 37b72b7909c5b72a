// The configuration file of serve: what it reads, what stops the start and where it says the fault is,
// and how it yields to the command line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "cli/config_file.h"
#include "cli/options.h"

namespace tolvane::server {
namespace {

const std::vector<std::string> kNames{"data", "listen", "threads", "trusted-proxy", "mail-command"};
const std::vector<std::string> kRepeatable{"trusted-proxy"};

std::vector<ConfigEntry> Parse(std::string_view text) {
    return ParseConfig(text, "s.conf", kNames, kRepeatable);
}

TEST(ConfigFile, ReadsNamesAndValuesWithTheirLines) {
    const auto entries = Parse(
        "# the server\n"
        "\n"
        "data = /var/lib/tolvane\r\n"
        "  listen=0.0.0.0:443  \n"
        "\tmail-command = /usr/sbin/sendmail -i a=b@example.org\n"
        "trusted-proxy = 127.0.0.1\n"
        "trusted-proxy = ::1");
    ASSERT_EQ(entries.size(), 5u);
    const std::pair<const char*, const char*> want[] = {
        {"data", "/var/lib/tolvane"},
        {"listen", "0.0.0.0:443"},
        {"mail-command", "/usr/sbin/sendmail -i a=b@example.org"},
        {"trusted-proxy", "127.0.0.1"},
        {"trusted-proxy", "::1"}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, want[i].first);
        EXPECT_EQ(entries[i].value, want[i].second);
    }
    EXPECT_EQ(entries[0].origin, "s.conf:3");
    EXPECT_EQ(entries[4].origin, "s.conf:7");
    EXPECT_TRUE(Parse("").empty());
    EXPECT_TRUE(Parse("\n\n   \n# only comments\n").empty());
}

TEST(ConfigFile, StopsAtTheFirstFaultWithFileLineAndWhat) {
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"data /var/lib/tolvane", "s.conf:1: expected name = value, found \"data /var/lib/tolvane\""},
        {"# fine\nlisten", "s.conf:2: expected name = value, found \"listen\""},
        {"= 4", "s.conf:1: a value without a name"},
        {"thread = 4", "s.conf:1: unknown name \"thread\""},
        {"--threads = 4", "s.conf:1: unknown name \"--threads\""},
        {"config = /etc/other.conf", "s.conf:1: unknown name \"config\""},
        {"threads =", "s.conf:1: threads has no value"},
        {"threads = \t ", "s.conf:1: threads has no value"},
        {"threads = 4\nlisten = :1\nthreads = 8", "s.conf:3: threads is given twice (first at s.conf:1)"},
        {"data = /srv/\xC3", "s.conf:1: not UTF-8 text"},
        {"data = /srv\x01x", "s.conf:1: a control character"},
        {"data = /srv\rx", "s.conf:1: a control character"},
        {std::string("data = a\0b", 10), "s.conf:1: a control character"},
        {"data = /srv\x7F", "s.conf:1: a control character"},
    };
    for (const auto& c : cases) {
        try {
            Parse(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const UsageError& e) {
            EXPECT_EQ(e.what(), c.message) << c.text;
        }
    }
}

TEST(ConfigFile, AFileThatCannotBeReadSaysWhy) {
    const auto dir = std::filesystem::temp_directory_path() / ("tolvane-config-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto expectFault = [](const std::string& file, const std::string& part) {
        try {
            ReadConfigFile(file, kNames, kRepeatable);
            ADD_FAILURE() << "read " << file;
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
        }
    };
    expectFault((dir / "missing.conf").string(), "No such file");
    expectFault(dir.string(), "it is a folder");
    {
        std::ofstream big(dir / "big.conf");
        big << std::string((1 << 20) + 1, '#');
    }
    expectFault((dir / "big.conf").string(), "over 1 MiB");
    {
        std::ofstream good(dir / "good.conf");
        good << "threads = 3\n";
    }
    EXPECT_EQ(ReadConfigFile((dir / "good.conf").string(), kNames, kRepeatable)[0].origin,
              (dir / "good.conf").string() + ":1");
    std::filesystem::remove_all(dir);
}

TEST(ConfigFile, TheCommandLineWinsAndBadValuesNameTheirLine) {
    std::vector<std::string> args{"serve", "--threads", "2", "--trusted-proxy", "10.0.0.9"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    auto o = Options::Parse(static_cast<int>(argv.size()), argv.data(), 1, kNames);
    o.FillFrom(
        Parse("threads = 900000\nlisten = nowhere\ntrusted-proxy = 127.0.0.1\ntrusted-proxy = ::1\n"
              "data = /var/lib/tolvane"));
    EXPECT_EQ(o.Int("threads", 1, 1, 64), 2);
    EXPECT_EQ(o.All("trusted-proxy"), std::vector<std::string>{"10.0.0.9"});
    EXPECT_EQ(o.Get("data", ""), "/var/lib/tolvane");
    EXPECT_EQ(o.Get("listen", ""), "nowhere");
    EXPECT_STREQ(o.Bad("listen", "takes HOST:PORT").what(), "s.conf:2: listen takes HOST:PORT");
    EXPECT_STREQ(o.Bad("threads", "is wrong").what(), "--threads is wrong");

    auto fromFile = Options::Parse(1, argv.data(), 1, kNames);
    fromFile.FillFrom(Parse("# a comment\nthreads = many"));
    try {
        fromFile.Int("threads", 1, 1, 64);
        ADD_FAILURE() << "took threads = many";
    } catch (const UsageError& e) {
        EXPECT_STREQ(e.what(), "s.conf:2: threads needs a whole number from 1 to 64");
    }
}

}  // namespace
}  // namespace tolvane::server
