// Days, text checks and form decoding: the pure pieces under every request.
#include <gtest/gtest.h>

#include "common/day.h"
#include "common/text.h"
#include "http/form.h"

namespace tolvane::server {
namespace {

// Runs the parsers, checks and escapers over tables of inputs, each with its expected result.
// Input that is refused shows as an empty result or false, so the tables can mix good and bad
// cases. The tests share no state and can run in any order.
TEST(Day, ReadsOnlyStrictAppDates) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"14/09/2021", true},  {"29/02/2024", true},  {"29/02/2023", false},   {"31/04/2030", false},
        {"00/01/2030", false}, {"01/13/2030", false}, {"1/09/2021", false},    {"14/9/2021", false},
        {"14-09-2021", false}, {"14/09/21", false},   {"14/09/2021\r", false}, {" 14/09/2021", false},
        {"", false},           {"aa/bb/cccc", false}, {"+1/09/2021", false},
    };
    for (const auto& c : cases) {
        auto d = Day::FromApp(c.text);
        EXPECT_EQ(d.has_value(), c.valid) << c.text;
        // An accepted date must print back exactly as it was sent, zeros included.
        if (d) {
            EXPECT_EQ(d->ToApp(), c.text);
        }
    }
    EXPECT_EQ(Day::FromIso("2021-09-14"), (Day{2021, 9, 14}));
    EXPECT_FALSE(Day::FromIso("2021-9-14"));
}

TEST(Day, CountsDaysAcrossMonthsYearsAndLeapDays) {
    EXPECT_EQ(Day::FromSerial(0), (Day{1970, 1, 1}));
    EXPECT_EQ((Day{2030, 12, 31}).Plus(1), (Day{2031, 1, 1}));
    EXPECT_EQ((Day{2024, 3, 1}).Plus(-1), (Day{2024, 2, 29}));
    // 2100 divides by 100 but not by 400, so it has no 29 February.
    EXPECT_EQ((Day{2100, 3, 1}).Plus(-1), (Day{2100, 2, 28}));
    // Round trips over about 2190 years on either side of 1970; the odd step lands on varying days
    // of the month.
    for (std::int64_t s = -800000; s < 800000; s += 997) EXPECT_EQ(Day::FromSerial(s).Serial(), s);
    // The month decides before the day, although 14 is more than 1.
    EXPECT_LT((Day{2021, 9, 14}), (Day{2021, 10, 1}));
    EXPECT_EQ((Day{2021, 9, 14}).ToIso(), "2021-09-14");
}

TEST(Text, ValidUtf8) {
    // The refused ones, in order: a sequence cut short, a second byte that continues nothing, an
    // overlong "/", a surrogate (U+D800), a value above U+10FFFF, a byte UTF-8 never uses, and a
    // continuation byte without a start.
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {
        {"Côte d'Ivoire", true},
        {"東京", true},
        {"\xF0\x9F\x98\x80", true},
        {"", true},
        {"\xC3", false},
        {"\xC3\x28", false},
        {"\xC0\xAF", false},
        {"\xED\xA0\x80", false},
        {"\xF4\x90\x80\x80", false},
        {"\xFF", false},
        {"abc\x80", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ValidUtf8(c.text), c.valid) << c.text;
}

TEST(Text, NamesLettersAndEscapes) {
    EXPECT_EQ(NameKey("Côte d'Ivoire"), "Côte d Ivoire");
    EXPECT_TRUE(LettersAndDigits("A1b2C3"));
    for (const char* bad : {"", "a b", "a-b", "é", "a\n"}) EXPECT_FALSE(LettersAndDigits(bad)) << bad;
    EXPECT_TRUE(HasControl("a\tb"));
    EXPECT_TRUE(HasControl("a\x7f"));
    // The UTF-8 bytes of "É" lie above 0x7F and must not pass for control characters.
    EXPECT_FALSE(HasControl("Saint-Étienne"));
    // CR and LF each become a space, so CRLF leaves two.
    EXPECT_EQ(OneLine("a\r\nb\nc"), "a  b c");
    EXPECT_EQ(HtmlEscape("<a href=\"x\">'&'</a>"), "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
    // With inHtml, "<", ">" and "&" are escaped too, so a value cannot end the script element
    // around it. The explicit length 4 keeps the NUL in the text.
    struct Case {
        std::string_view text;
        bool inHtml;
        const char* json;
    } cases[] = {
        {"Côte d'Ivoire", false, R"("Côte d'Ivoire")"},
        {"a\"b\\c", false, R"("a\"b\\c")"},
        {std::string_view("\n\t\x01\0", 4), false, R"("\u000a\u0009\u0001\u0000")"},
        {"<5", false, R"("<5")"},
        {"</script>&", true, R"("\u003c/script\u003e\u0026")"},
    };
    for (const auto& c : cases) {
        std::string out;
        AppendJsonString(out, c.text, c.inHtml);
        EXPECT_EQ(out, c.json) << c.text;
    }
}

// What a contact message keeps of its fields: text with its line breaks and tabs, and a prefix that ends
// on a whole character.
TEST(Text, ContactFieldsAreCleanedAndCut) {
    struct Controls {
        std::string text;
        const char* kept;
    } controls[] = {
        {"Ding\a dong", "Ding dong"},
        {std::string("a\0b", 3), "ab"},
        {"tab\tline\nCR\r", "tab\tline\nCR\r"},
        {"\x1b[31mred\x7f", "[31mred"},
        {"next\xC2\x85line\xC2\x9F", "nextline"},    // the controls above DEL, U+0080 to U+009F
        {"\xC2\xA0é\xC2\xA0", "\xC2\xA0é\xC2\xA0"},  // U+00A0 and "é" are text
        {"\x01\x02", ""},
    };
    for (const auto& c : controls) EXPECT_EQ(WithoutControls(c.text), c.kept) << c.text;

    std::string e101;
    for (int i = 0; i < 101; ++i) e101 += "é";
    struct Clip {
        std::string text;
        std::size_t bytes;
        std::string kept;
    } clips[] = {
        {e101, 200, e101.substr(0, 200)},
        {"a" + e101, 200, "a" + e101.substr(0, 198)},  // "é" at bytes 199 and 200 does not fit
        {"\xF0\x9F\x98\x80", 3, ""},
        {"\xF0\x9F\x98\x80", 4, "\xF0\x9F\x98\x80"},
        {"short", 200, "short"},
        {"", 0, ""},
    };
    for (const auto& c : clips) {
        const std::string kept = ClipUtf8(c.text, c.bytes);
        EXPECT_EQ(kept, c.kept) << c.text << " to " << c.bytes;
        EXPECT_TRUE(ValidUtf8(kept));
    }
}

TEST(Form, DecodesFieldsInOrder) {
    auto f = Form::Parse("idUser=AB12&idCountry=C%C3%B4te+d%27Ivoire&idCity=&idDate=15%2F06%2F2030&&flag");
    ASSERT_TRUE(f);
    // Four pairs and "flag", which has no "=" and gets an empty value; the gap in "&&" is no
    // field.
    ASSERT_EQ(f->fields().size(), 5u);
    EXPECT_EQ(f->Get("idCountry"), "Côte d'Ivoire");
    EXPECT_EQ(f->Get("idCity"), "");
    EXPECT_EQ(f->Get("idDate"), "15/06/2030");
    EXPECT_EQ(f->Get("flag"), "");
    EXPECT_FALSE(f->Get("missing"));
    auto twice = Form::Parse("a=1&a=2");
    EXPECT_EQ(twice->Get("a"), "1");
    // Escapes cut short or not hexadecimal, in a name as in a value, then escapes that decode to
    // invalid UTF-8.
    for (const char* bad : {"a=%", "a=%4", "a=%G1", "%zz=1", "a=%C3%28", "a=%FF"})
        EXPECT_FALSE(Form::Parse(bad)) << bad;
}

TEST(Form, PathsKeepPlusSigns) {
    EXPECT_EQ(PercentDecode("a+b%20c", false), "a+b c");
    EXPECT_EQ(PercentDecode("a+b%20c", true), "a b c");
    // Decoding can produce "..", so a check on a path has to look at the decoded text.
    EXPECT_EQ(PercentDecode("%2e%2E", false), "..");
}

}  // namespace
}  // namespace tolvane::server
