// Table tests of the readers of the start-up's server texts: the handshake reply, a language file, the
// list files.

#include <gtest/gtest.h>

#include "protocol/handshake.h"
#include "protocol/language_file.h"
#include "protocol/lists.h"

namespace tolvane {
namespace {

TEST(HandshakeReplyTest, CompleteReplyFillsEveryPiece) {
    auto r = protocol::ParseHandshakeReply(
        "a|b|c[maj|New version|0[https://store/app[video[xfalsey[ 15\n[ignored[more");
    EXPECT_EQ(r.GeoLoc, "a|b|c");
    EXPECT_EQ(r.Notice, (std::vector<std::string>{"maj", "New version", "0"}));
    EXPECT_EQ(r.AppUpdate, "https://store/app");
    EXPECT_EQ(r.VideoTypeDisplay, "video");
    EXPECT_TRUE(r.VideoTestModeOff);
    EXPECT_EQ(r.LastVideoMinuteBetween, 15);
}

TEST(HandshakeReplyTest, ShortRepliesLeaveMissingPiecesOut) {
    auto r = protocol::ParseHandshakeReply("geo[txt|only two");
    EXPECT_EQ(r.GeoLoc, "geo");
    EXPECT_EQ(r.Notice, (std::vector<std::string>{"txt", "only two"}));
    EXPECT_FALSE(r.AppUpdate);
    EXPECT_FALSE(r.VideoTypeDisplay);
    EXPECT_FALSE(r.VideoTestModeOff);
    EXPECT_FALSE(r.LastVideoMinuteBetween);

    auto extra = protocol::ParseHandshakeReply("g[t|n|u|fourth|fifth");
    EXPECT_EQ(extra.Notice, (std::vector<std::string>{"t", "n", "u"}));
    EXPECT_EQ(protocol::ParseHandshakeReply("g").Notice.size(), 0u);
}

TEST(HandshakeReplyTest, TestModePiece) {
    struct Case {
        const char* piece;
        bool off;
    } cases[] = {{"false", true},  {"isfalsenow", true}, {"false\n", true}, {"False", false},
                 {"FALSE", false}, {"0", false},         {"", false},       {"true", false}};
    for (const auto& c : cases)
        EXPECT_EQ(
            protocol::ParseHandshakeReply(std::string("g[t|n|u[a[v[") + c.piece + "[5").VideoTestModeOff,
            c.off)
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
        EXPECT_EQ(
            protocol::ParseHandshakeReply(std::string("g[t|n|u[a[v[false[") + c.piece).LastVideoMinuteBetween,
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
    for (const auto& c : cases) EXPECT_EQ(protocol::ParseLanguageFile(c.body), c.entries) << c.body;
}

TEST(NonEmptyLinesTest, CutAtLineFeedsOnly) {
    EXPECT_EQ(protocol::NonEmptyLines("France\r\nBelgium\r\n"),
              (std::vector<std::string>{"France\r", "Belgium\r"}));
    EXPECT_EQ(protocol::NonEmptyLines("\n\n\n"), std::vector<std::string>{});
    EXPECT_EQ(protocol::NonEmptyLines("\nC\xC3\xB4te d'Ivoire\n\nPeru"),
              (std::vector<std::string>{"C\xC3\xB4te d'Ivoire", "Peru"}));
}

}  // namespace
}  // namespace tolvane
