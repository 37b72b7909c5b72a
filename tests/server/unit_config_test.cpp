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

// Files in a folder of their own.
class ConfigFileOnDisk : public ::testing::Test {
  protected:
    void SetUp() override { std::filesystem::create_directories(dir_); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return (dir_ / name).string();
    }
    // Options of a serve command line, "--config FILE" among them.
    Options ParseLine(std::vector<std::string> args) {
        args.insert(args.begin(), "serve");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        auto names = kNames;
        names.push_back("config");
        return Options::Parse(static_cast<int>(argv.size()), argv.data(), 1, names, kRepeatable);
    }
    const std::filesystem::path dir_ =
        std::filesystem::temp_directory_path() / ("tolvane-config-" + std::to_string(getpid()));
};

TEST_F(ConfigFileOnDisk, AFileThatCannotBeReadSaysWhy) {
    struct Case {
        std::string file;
        std::string says;
    } cases[] = {
        {(dir_ / "missing.conf").string(),
         "cannot read the configuration " + (dir_ / "missing.conf").string() + ": No such file or directory"},
        {dir_.string(), "cannot read the configuration " + dir_.string() + ": it is a folder"},
        {Write("big.conf", std::string((1 << 20) + 1, '#')),
         "the configuration " + (dir_ / "big.conf").string() + " is over 1 MiB"},
        {Write("bad.conf", "threads = 3\nthread = 4\n"),
         (dir_ / "bad.conf").string() + ":2: unknown name \"thread\""},
    };
    for (const auto& c : cases) {
        try {
            ParseLine({"--config", c.file});
            ADD_FAILURE() << "read " << c.file;
        } catch (const UsageError& e) {
            EXPECT_EQ(e.what(), c.says);
        }
    }
}

TEST_F(ConfigFileOnDisk, TheCommandLineWinsAndBadValuesNameTheirLine) {
    const auto file =
        Write("s.conf",
              "threads = 900000\nlisten = nowhere\ntrusted-proxy = 127.0.0.1\ntrusted-proxy = ::1\n"
              "data = /var/lib/tolvane\n");
    // The file is read wherever --config stands among the options.
    const auto o = ParseLine({"--threads", "2", "--config", file, "--trusted-proxy", "10.0.0.9"});
    EXPECT_EQ(o.Int("threads", 1, 1, 64), 2);
    EXPECT_EQ(o.All("trusted-proxy"), std::vector<std::string>{"10.0.0.9"});
    EXPECT_EQ(o.Get("data", ""), "/var/lib/tolvane");
    EXPECT_EQ(o.Bad("listen", "takes HOST:PORT").what(), file + ":2: listen takes HOST:PORT");
    EXPECT_STREQ(o.Bad("threads", "is wrong").what(), "--threads is wrong");
    EXPECT_EQ(ParseLine({"--config", file}).All("trusted-proxy"),
              (std::vector<std::string>{"127.0.0.1", "::1"}));

    const auto fromFile = ParseLine({"--config", Write("t.conf", "# a comment\nthreads = many\n")});
    try {
        fromFile.Int("threads", 1, 1, 64);
        ADD_FAILURE() << "took threads = many";
    } catch (const UsageError& e) {
        EXPECT_EQ(e.what(), (dir_ / "t.conf").string() + ":2: threads needs a whole number from 1 to 64");
    }
}

}  // namespace
}  // namespace tolvane::server
