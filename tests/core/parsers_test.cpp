// Table tests of the pure readers of the start-up: handshake reply, language file, state file, identity.

#include <gtest/gtest.h>

#include "app/core/HandshakeReply.h"
#include "app/core/LanguageFile.h"
#include "app/core/LastShown.h"
#include "app/core/StateFile.h"
#include "app/core/TextFiles.h"
#include "app/core/UserIdentity.h"

namespace tolvane {
namespace {

TEST(HandshakeReplyTest, CompleteReplyFillsEveryPiece) {
    auto r =
        ParseHandshakeReply("a|b|c[maj|New version|0[https://store/app[video[xfalsey[ 15\n[ignored[more");
    EXPECT_EQ(r.GeoLoc, "a|b|c");
    EXPECT_EQ(r.Notice, (std::vector<std::string>{"maj", "New version", "0"}));
    EXPECT_EQ(r.AppUpdate, "https://store/app");
    EXPECT_EQ(r.VideoTypeDisplay, "video");
    EXPECT_TRUE(r.VideoTestModeOff);
    EXPECT_EQ(r.LastVideoMinuteBetween, 15);
}

TEST(HandshakeReplyTest, ShortRepliesLeaveMissingPiecesOut) {
    auto r = ParseHandshakeReply("geo[txt|only two");
    EXPECT_EQ(r.GeoLoc, "geo");
    EXPECT_EQ(r.Notice, (std::vector<std::string>{"txt", "only two"}));
    EXPECT_FALSE(r.AppUpdate);
    EXPECT_FALSE(r.VideoTypeDisplay);
    EXPECT_FALSE(r.VideoTestModeOff);
    EXPECT_FALSE(r.LastVideoMinuteBetween);

    auto extra = ParseHandshakeReply("g[t|n|u|fourth|fifth");
    EXPECT_EQ(extra.Notice, (std::vector<std::string>{"t", "n", "u"}));
    EXPECT_EQ(ParseHandshakeReply("g").Notice.size(), 0u);
}

TEST(HandshakeReplyTest, TestModePiece) {
    struct Case {
        const char* piece;
        bool off;
    } cases[] = {{"false", true},  {"isfalsenow", true}, {"false\n", true}, {"False", false},
                 {"FALSE", false}, {"0", false},         {"", false},       {"true", false}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseHandshakeReply(std::string("g[t|n|u[a[v[") + c.piece + "[5").VideoTestModeOff, c.off)
            << '"' << c.piece << '"';
}

TEST(HandshakeReplyTest, VideoMinutesPiece) {
    struct Case {
        const char* piece;
        int minutes;
    } cases[] = {{"15", 15},        {" 20 \n", 20}, {"-3", -3},        {"+7", 7},
                 {"abc", 0},        {"", 0},        {"12abc", 0},      {"2147483647", 2147483647},
                 {"2147483648", 0}, {"1.5", 0},     {"\r\n30\r\n", 30}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseHandshakeReply(std::string("g[t|n|u[a[v[false[") + c.piece).LastVideoMinuteBetween,
                  c.minutes)
            << '"' << c.piece << '"';
}

TEST(LanguageFileTest, LinesBecomeEntries) {
    using Entries = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* body;
        Entries entries;
    } cases[] = {
        {"CP_A|Alpha\nCP_B|Beta", {{"CP_A", "Alpha"}, {"CP_B", "Beta"}}},
        {"CP_A|Alpha\r\nCP_B|Beta\r\n", {{"CP_A", "Alpha\r"}, {"CP_B", "Beta\r"}}},  // CR stays in the text
        {" CP _A\t|Alpha", {{"CP_A", "Alpha"}}},  // white space out of keys
        {"CP_A\xC2\xA0|nbsp\nCP_B\xE2\x80\x83|em space", {{"CP_A", "nbsp"}, {"CP_B", "em space"}}},
        {"CP_A|Alpha|dropped|too", {{"CP_A", "Alpha"}}},
        {"no bar here\nCP_B|after it", {{"CP_B", "after it"}}},  // skipped, the rest still applies
        {"|no key\nCP_A|\n \t|blank key\n\n\nCP_B|ok", {{"CP_B", "ok"}}},
        {"CP_A| spaced text ", {{"CP_A", " spaced text "}}},  // the text is kept as it stands
        {"CP_\xFF|bad byte", {{"CP_\xFF", "bad byte"}}},      // a malformed byte is kept, not dropped
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseLanguageFile(c.body), c.entries) << c.body;
}

TEST(StateFileTest, FieldsAndDamagedFiles) {
    auto six = ParseStateFile("0A1B2C3D4E5F|France|Paris|14/09/2021|2021/09/14/18/5/3|2021/09/13/18/4/59");
    ASSERT_TRUE(six);
    EXPECT_EQ(six->City, "Paris");
    EXPECT_EQ(six->LastVideo, "2021/09/13/18/4/59");

    auto five = ParseStateFile("id|France|Paris|14/09/2021|2021/09/14/18/5/3");
    ASSERT_TRUE(five);
    EXPECT_FALSE(five->LastVideo);

    auto seven = ParseStateFile("id|c|v|d|u|w|extra");
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven->LastVideo, "w");

    for (const char* damaged : {"", "id", "id|c|v|d", "|||"})
        EXPECT_FALSE(ParseStateFile(damaged)) << damaged;
}

TEST(NonEmptyLinesTest, CutAtLineFeedsOnly) {
    EXPECT_EQ(NonEmptyLines("France\r\nBelgium\r\n"), (std::vector<std::string>{"France\r", "Belgium\r"}));
    EXPECT_EQ(NonEmptyLines("\n\n\n"), std::vector<std::string>{});
    EXPECT_EQ(NonEmptyLines("\nC\xC3\xB4te d'Ivoire\n\nPeru"),
              (std::vector<std::string>{"C\xC3\xB4te d'Ivoire", "Peru"}));
}

TEST(UserIdentityTest, RandomIdentityDrawsTwelveFromTheTable) {
    const std::string& table = IdentitySymbols();
    ASSERT_EQ(table.size(), 72u);
    // Ends of each run of the table: letters, digits, small letters, digits again.
    std::vector<int> draws{0, 25, 26, 35, 36, 61, 62, 71, 0, 0, 0, 9};
    std::size_t next = 0;
    int asked = 0;
    auto id = RandomIdentity([&](int size) {
        asked = size;
        return draws[next++];
    });
    EXPECT_EQ(id, "AZ10az10AAAJ");
    EXPECT_EQ(next, 12u);
    EXPECT_EQ(asked, 72);
    // Digits stand twice: each digit twice, each letter once.
    for (char c = '0'; c <= '9'; ++c) EXPECT_EQ(std::count(table.begin(), table.end(), c), 2) << c;
    for (char c : std::string("AZaz")) EXPECT_EQ(std::count(table.begin(), table.end(), c), 1) << c;
    // A generator that strays outside the range still gives table symbols.
    EXPECT_EQ(RandomIdentity([](int) { return 500; }), std::string(12, '0'));
    EXPECT_EQ(RandomIdentity([](int) { return -1; }), std::string(12, 'A'));
}

TEST(LastShownFile, ReadsOnlyWhatWasWrittenForThatDay) {
    const LastShown shown{"Paris (France)\n14/09/2021\nvalidated", "France\n1523\nParis\n87"};
    const std::string written = LastShownText("14/09/2021", shown);
    auto back = ParseLastShown(written, "14/09/2021");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->status, shown.status);
    EXPECT_EQ(back->counts, shown.counts);
    for (std::string damaged : {std::string(), std::string("14/09/2021"), std::string("14/09/2021\x1fonly"),
                                written + "\x1fmore", written.substr(0, 11)})
        EXPECT_FALSE(ParseLastShown(damaged, "14/09/2021")) << damaged;
    EXPECT_FALSE(ParseLastShown(written, "15/09/2021"));
}

}  // namespace
}  // namespace tolvane
