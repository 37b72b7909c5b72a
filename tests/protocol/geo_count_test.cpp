// The pure readers of outside input used by the participation: the lookup reply and address, and the count
// reply.

#include <gtest/gtest.h>

#include "protocol/counts.h"
#include "protocol/geo.h"

namespace tolvane {
namespace {

// A reply as the service lays it out: five lines of preamble, then one key per line from entry 5 on.
std::string Reply(const std::vector<std::string>& lines, const std::string& eol = "\n") {
    std::string out = "{" + eol + "\"latitude\": 1," + eol + "\"longitude\": 2," + eol + "\"a\": 3," + eol +
                      "\"plusCode\": \"x\"," + eol;
    for (auto& l : lines) out += l + eol;
    return out + "}";
}

struct GeoCase {
    const char* name;
    std::string body;
    std::optional<std::string> country, city;
};

TEST(GeoReply, ReadsCountryAndCity) {
    const std::vector<GeoCase> cases = {
        {"pretty printed", Reply({"\"countryName\": \"France\",", "\"city\": \"Paris\","}), "France",
         "Paris"},
        {"city wins over a later locality",
         Reply({"\"city\": \"Lyon\",", "\"locality\": \"Villeurbanne\",", "\"countryName\": \"France\","}),
         "France", "Lyon"},
        {"city replaces an earlier locality",
         Reply({"\"locality\": \"Villeurbanne\",", "\"city\": \"Lyon\","}), std::nullopt, "Lyon"},
        {"empty city leaves room for the locality", Reply({"\"city\": \"\",", "\"locality\": \"Marly\","}),
         std::nullopt, "Marly"},
        {"locality alone", Reply({"\"locality\": \"Marly\","}), std::nullopt, "Marly"},
        {"department number trimmed", Reply({"\"city\": \"Saint Denis (93)\","}), std::nullopt, "SaintDenis"},
        {"blank kept without a bracket", Reply({"\"city\": \"Saint Denis\","}), std::nullopt, "Saint Denis"},
        {"no blank after the colon loses a letter", Reply({"\"city\":\"Paris\","}), std::nullopt, "aris"},
        {"first character dropped whole", Reply({"\"city\":\"\xC3\x89vry\","}), std::nullopt, "vry"},
        {"apostrophe kept", Reply({"\"countryName\": \"C\xC3\xB4te d'Ivoire\","}), "C\xC3\xB4te d'Ivoire",
         std::nullopt},
        {"text after a second colon ignored", Reply({"\"city\": \"Paris: centre\","}), std::nullopt, "Paris"},
        {"last country wins", Reply({"\"countryName\": \"Spain\",", "\"countryName\": \"France\","}),
         "France", std::nullopt},
        {"short key part skipped", Reply({"city: \"Paris\","}), std::nullopt, std::nullopt},
        {"entry without colon skipped", Reply({"\"countryName\" \"France\""}), std::nullopt, std::nullopt},
        {"entry without value part skipped", Reply({"\"countryName\":", "\"city\": \"Paris\","}),
         std::nullopt, "Paris"},
        {"none of the keys", Reply({"\"principalSubdivision\": \"Ile\","}), std::nullopt, std::nullopt},
        {"fewer than 16 entries", "a\nb\nc\nd\ne\n\"countryName\": \"France\"", "France", std::nullopt},
        {"entries 0 to 4 ignored", "\"countryName\": \"France\"\nb\nc\nd\ne\nf", std::nullopt, std::nullopt},
        {"empty reply", "", std::nullopt, std::nullopt},
        // The state file separates its fields with "|": a name holding one would shift them at the next
        // start.
        {"vertical bar dropped", Reply({"\"countryName\": \"Fr|ance\",", "\"city\": \"Pa|ris\","}), "France",
         "Paris"},
        // Nor may control characters or bytes that are not UTF-8 reach the labels, the file and the server.
        {"NUL, tab, DEL and C1 controls dropped",
         Reply({std::string("\"countryName\": \"Fr\0an\tce\x7F\",", 27), "\"city\": \"Pa\xC2\x85ris\x1B\","}),
         "France", "Paris"},
        {"bytes that are not UTF-8 dropped, letters kept",
         Reply({"\"countryName\": \"\xFF\xFE"
                "France\xC3\",",
                "\"city\": \"L\xC3\xA9on\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80\x80\","}),
         "France", "L\xC3\xA9on"},
        {"four-byte letters kept", Reply({"\"city\": \"\xF0\x9F\x8C\x8D Town\","}), std::nullopt,
         "\xF0\x9F\x8C\x8D Town"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        protocol::GeoPlace p = protocol::ParseGeoReply(c.body);
        EXPECT_EQ(p.country, c.country);
        EXPECT_EQ(p.city, c.city);
    }
}

TEST(GeoReply, ExaminesOnlyEntries5To15) {
    // Entry 15 is the last one read, entry 16 is not.
    std::vector<std::string> lines(10, "\"filler\": \"x\",");
    lines.push_back("\"countryName\": \"France\",");  // entry 15
    lines.push_back("\"city\": \"Paris\",");          // entry 16
    protocol::GeoPlace p = protocol::ParseGeoReply(Reply(lines));
    EXPECT_EQ(p.country, "France");
    EXPECT_EQ(p.city, std::nullopt);
}

TEST(GeoReply, CrLfYieldsAnEmptyEntryAfterEveryLine) {
    // With CR LF the preamble's five lines fill entries 0 to 9, so the keys start at entry 10 and only
    // three lines fit in 10 to 15.
    std::vector<std::string> lines = {"\"countryName\": \"France\",", "\"locality\": \"Marly\",",
                                      "\"a_long_key\": \"x\",", "\"city\": \"Paris\","};
    protocol::GeoPlace lf = protocol::ParseGeoReply(Reply(lines, "\n"));
    protocol::GeoPlace crlf = protocol::ParseGeoReply(Reply(lines, "\r\n"));
    EXPECT_EQ(lf.city, "Paris");
    EXPECT_EQ(crlf.country, "France");
    EXPECT_EQ(crlf.city, "Marly");  // the city line was entry 16
    // A lone CR cuts entries too.
    EXPECT_EQ(protocol::ParseGeoReply(Reply({"\"countryName\": \"France\","}, "\r")).country, "France");
}

TEST(GeoReply, TrimsCityNames) {
    EXPECT_EQ(protocol::TrimCityName("Paris (75)"), "Paris");
    EXPECT_EQ(protocol::TrimCityName("Saint Denis (93)"), "SaintDenis");
    EXPECT_EQ(protocol::TrimCityName("Saint Denis"), "Saint Denis");
    EXPECT_EQ(protocol::TrimCityName("(75)"), "");
}

TEST(GeoReply, BuildsTheLookupAddress) {
    EXPECT_EQ(protocol::LookupAddress("https://geo/r?lat=|&lon=|&x=1", 48.856613f, 2.352222f),
              "https://geo/r?lat=48.85661&lon=2.352222&x=1");
    EXPECT_EQ(protocol::LookupAddress("a|b|c|ignored", -0.00005f, 10.5f), "a-5E-05b10.5c");
    EXPECT_EQ(protocol::LookupAddress("||", 0, 0), "00");
    EXPECT_EQ(protocol::LookupAddress("https://geo/r?lat=|&lon=", 1, 2), std::nullopt);
    EXPECT_EQ(protocol::LookupAddress("", 1, 2), std::nullopt);
}

TEST(CountReply, TakesBothFieldsAsReceived) {
    auto c = protocol::ParseCountReply("1523|87");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->country, "1523");
    EXPECT_EQ(c->city, "87");
    c = protocol::ParseCountReply("1523|<5");  // a city too small to be told: shown as it comes
    ASSERT_TRUE(c);
    EXPECT_EQ(c->city, "<5");
    c = protocol::ParseCountReply("12|3\n|extra");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->city, "3\n");
    c = protocol::ParseCountReply("|");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->country, "");
    EXPECT_FALSE(protocol::ParseCountReply("1523"));
    EXPECT_FALSE(protocol::ParseCountReply(""));
}

}  // namespace
}  // namespace tolvane
