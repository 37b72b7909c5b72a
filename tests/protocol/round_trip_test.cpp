// Every exchange written by the server's writer and read back by the app's reader, on tables that hold the
// edge values: what one side writes, the other side reads as meant.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "protocol/counts.h"
#include "protocol/day.h"
#include "protocol/detail.h"
#include "protocol/geo.h"
#include "protocol/handshake.h"
#include "protocol/lists.h"
#include "protocol/names.h"
#include "protocol/words.h"

namespace tolvane::protocol {
namespace {

// The names and words as older apps, older servers and the open data know them: a rename here would cut
// them off, whatever the round trips below say.
TEST(Wire, NamesAndWordsStayAsPublished) {
    const std::pair<std::string, std::string_view> pinned[] = {
        {kHandshake, "test_connexion.php"},
        {kRegister, "manif_add.php"},
        {kParticipate, "manif_confirm.php"},
        {kCount, "manif_number.php"},
        {kDetail, "manif_number_detail.php"},
        {kContact, "contact_email.php"},
        {kCountries, "countries.txt"},
        {kLanguagesFolder, "languages/"},
        {kDonationPage, "paypal/index_donation.php"},
        {DatesFile("France"), "manifsFrance.txt"},
        {CitiesFile("France"), "manifsvillesFrance.txt"},
        {std::string(Word(Participation::Saved)), "saved"},
        {std::string(Word(Participation::NotSaved)), "notsaved"},
        {std::string(Word(Participation::NotSavedUser)), "notsaveduser"},
        {std::string(Word(Participation::AlreadySaved)), "alreadysaved"},
        {std::string(ContactWord(true)), "emailok"},
        {std::string(ContactWord(false)), "emailnotok"},
    };
    for (const auto& [ours, published] : pinned) EXPECT_EQ(ours, published);
    EXPECT_EQ(WriteHandshake({"g|h|i", "t", "n", "l", "u", "v", "false", "10"}), "g|h|i[t|n|l[u[v[false[10");
    EXPECT_EQ(WriteDetail(true, {{"Le Mans", 7}}, {2, 5, false}),
              "SIMULATION|Le Mans:7|Other cities (each below 5):2");
    EXPECT_EQ(WriteDetail(false, {}, {3, 5, true}), "Other places:3");
}

TEST(RoundTrip, Handshake) {
    struct Case {
        HandshakeSettings sent;
        bool testModeOff;
        std::int32_t minutes;
    };
    const Case cases[] = {
        {{"https://h/geocode?latitude=|&longitude=|&localityLanguage=en", "txt", "none", "0",
          "https://store/app", "rewardedVideo", "true", "10"},
         false,
         10},
        {{"", "", "", "", "", "", "", ""}, false, 0},  // every setting empty: still six pieces
        {{"g|h|i", "maj", "Nouvelle version · 新版本", "https://x/y?a=1&b=2", "", "video", "false", "-5"},
         true,
         -5},
        {{"g||", "t", "n", "l", "u", "v", "false", "2147483647"}, true, 2147483647},
        {{"g||", "t", "n", "l", "u", "v", "False", "2147483648"}, false, 0},  // beyond 32 bits reads as 0
        {{"g||", "t", "n", "l", "u", "v", "xfalsey", " 15\n"}, true, 15},
    };
    for (const auto& c : cases) {
        const HandshakeReply got = ParseHandshakeReply(WriteHandshake(c.sent));
        const std::string at = WriteHandshake(c.sent);
        EXPECT_EQ(got.GeoLoc, c.sent.geoTemplate) << at;
        EXPECT_EQ(got.Notice,
                  (std::vector<std::string>{c.sent.noticeType, c.sent.noticeText, c.sent.noticeLink}))
            << at;
        EXPECT_EQ(got.AppUpdate, c.sent.appUrl) << at;
        EXPECT_EQ(got.VideoTypeDisplay, c.sent.adPlacement) << at;
        EXPECT_EQ(got.VideoTestModeOff, c.testModeOff) << at;
        EXPECT_EQ(got.LastVideoMinuteBetween, c.minutes) << at;
    }
}

TEST(RoundTrip, ReplyWords) {
    for (Participation p : {Participation::Saved, Participation::NotSaved, Participation::NotSavedUser,
                            Participation::AlreadySaved})
        EXPECT_EQ(ReadParticipation(Word(p)), p) << Word(p);
    EXPECT_TRUE(ReadContactSent(ContactWord(true)));
    EXPECT_FALSE(ReadContactSent(ContactWord(false)));
    // Nothing but the whole word: no line end, no case change, no login page.
    for (const char* other : {"saved\n", " saved", "Saved", "", "<html>saved</html>", "notsaved "})
        EXPECT_EQ(ReadParticipation(other), std::nullopt) << other;
    for (const char* other : {"emailok\n", "EMAILOK", "", "emailokay"})
        EXPECT_FALSE(ReadContactSent(other)) << other;
}

TEST(RoundTrip, Count) {
    struct Case {
        std::int64_t country;
        const char* city;  // as the server shows it: a figure, or the marker of a hidden small one
        std::int32_t dayCount;
    };
    const Case cases[] = {
        {0, "0", 0},
        {1523, "87", 1523},
        {12, "<5", 12},
        {std::numeric_limits<std::int32_t>::max(), "1", std::numeric_limits<std::int32_t>::max()},
        {std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1, "1",
         0},  // beyond what the day view reads
    };
    for (const auto& c : cases) {
        const std::string body = WriteCount(std::to_string(c.country), c.city);
        const auto counts = ParseCountReply(body);
        ASSERT_TRUE(counts) << body;
        EXPECT_EQ(counts->country, std::to_string(c.country));
        EXPECT_EQ(counts->city, c.city);
        const DayCount day = ParseDayCount(body);
        EXPECT_EQ(day.shown, std::to_string(c.country));
        EXPECT_EQ(day.count, c.dayCount) << body;
    }
}

TEST(RoundTrip, Detail) {
    using Kind = DetailEntry::Kind;
    struct Expected {
        Kind kind;
        std::string name, count;
        std::int64_t below = 0;
    };
    struct Case {
        bool simulated;
        std::vector<std::pair<std::string, std::int64_t>> cities;
        Unnamed unnamed;
        std::vector<Expected> entries;
    };
    const std::vector<Case> cases = {
        {false, {}, {}, {}},
        {true, {}, {}, {{Kind::Simulation, "SIMULATION", ""}}},
        {false,
         {{"Le Mans", 1}, {"L'Haÿ-les-Roses", 2}, {"東京", 0}},
         {},
         {{Kind::City, "Le Mans", "1"}, {Kind::City, "L'Haÿ-les-Roses", "2"}, {Kind::City, "東京", "0"}}},
        {true,
         {{"Paris", 9007199254740993}},
         {3, 5, false},
         {{Kind::Simulation, "SIMULATION", ""},
          {Kind::City, "Paris", "9007199254740993"},
          {Kind::OtherCities, "Other cities (each below 5)", "3", 5}}},
        {false,
         {},
         {1, 1000000, false},
         {{Kind::OtherCities, "Other cities (each below 1000000)", "1", 1000000}}},
        {false,
         {{"Lyon", 7}},
         {6, 5, true},
         {{Kind::City, "Lyon", "7"}, {Kind::OtherPlaces, "Other places", "6"}}},
        {false, {{"Lyon", 7}}, {0, 5, true}, {{Kind::City, "Lyon", "7"}}},  // nobody unnamed: no piece
    };
    for (const auto& c : cases) {
        const std::string body = WriteDetail(c.simulated, c.cities, c.unnamed);
        const auto got = ReadDetail(body);
        ASSERT_EQ(got.size(), c.entries.size()) << body;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const Expected& e = c.entries[i];
            EXPECT_EQ(got[i].kind, e.kind) << body;
            EXPECT_EQ(got[i].name, e.name) << body;
            EXPECT_EQ(got[i].count.value_or(""), e.count) << body;
            EXPECT_EQ(got[i].below, e.below) << body;
        }
    }
}

TEST(RoundTrip, GeoAnswer) {
    struct Case {
        GeoNames names;
        std::string country, city;
    };
    const Case cases[] = {
        {{"FR", "France", "Paris", "Paris 4e"}, "France", "Paris"},
        {{"CI", "Côte d'Ivoire", "", "Abidjan"}, "Côte d'Ivoire", "Abidjan"},  // no city: the locality
        {{"", "", "", ""}, "", ""},                                            // open sea
        {{"FR", "France", "Saint Denis (93)", "x"}, "France", "SaintDenis"},   // trimmed as the app does
        {{"X", "A:b,\"c\\d|e", "Ci\ttý\x7F", ""}, "Abcde", "Citý"},            // what would be mangled
        {{"RU", "Россия", "Москва", ""}, "Россия", "Москва"},
    };
    for (const auto& c : cases) {
        const std::string body = WriteGeoAnswer(-89.999999, 179.5, c.names);
        const GeoPlace got = ParseGeoReply(body);
        EXPECT_EQ(got.country, c.country) << body;
        EXPECT_EQ(got.city, c.city) << body;
    }
    // The server's own template builds the address the server's geocoder reads.
    EXPECT_EQ(LookupAddress(GeoTemplate("https://h/t/geocode"), 48.856613f, -0.00005f),
              "https://h/t/geocode?latitude=48.85661&longitude=-5E-05&localityLanguage=en");
}

TEST(RoundTrip, Day) {
    for (const auto& [y, m, d] : std::vector<std::tuple<int, int, int>>{
             {1, 1, 1}, {2024, 2, 29}, {2000, 2, 29}, {2021, 9, 14}, {9999, 12, 31}}) {
        const std::string text = WriteDay(y, m, d);
        const DateTime midnight{y, m, d, 0, 0, 0};
        EXPECT_EQ(ReadDay(text), midnight) << text;
        EXPECT_EQ(ParseDay(text), midnight) << text;  // the app's own reading of its lists
    }
    EXPECT_EQ(WriteDay(2021, 9, 4), "04/09/2021");
    for (const char* bad : {"29/02/2023", "29/02/1900", "00/01/2024", "01/13/2024", "01/01/0000", "1/01/2024",
                            "01/1/2024", "01/01/24", "01-01-2024", " 1/01/2024", "+1/01/2024", "01/01/2024\n",
                            "01/01/2024/", "", "aa/bb/cccc"})
        EXPECT_EQ(ReadDay(bad), std::nullopt) << bad;
}

TEST(RoundTrip, ListFiles) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"France"},
        {"Côte d'Ivoire", "Peru", "日本"},
        {"14/09/2021", "01/05/2022"},
        {"Lyon - Place Bellecour, 14h", "Paris\r"},  // a carriage return stays part of its line
    };
    for (const auto& lines : cases) EXPECT_EQ(NonEmptyLines(WriteLines(lines)), lines);
    // The names of a country's files take its server form.
    EXPECT_EQ(DatesFile(ServerName("Côte d'Ivoire")), "manifsCôte d Ivoire.txt");
    EXPECT_EQ(CitiesFile(ServerName("France")), "manifsvillesFrance.txt");
}

}  // namespace
}  // namespace tolvane::protocol
