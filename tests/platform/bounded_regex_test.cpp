// The browser's linear-time matcher answers as ICU's matcher does, and stays linear on hostile texts.

#include "platform/web/bounded_regex.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/linux/icu_text.h"

namespace tolvane {
namespace {

// The browser's answer for \w, from the same general categories: letters, marks, decimal digits,
// connector punctuation.
bool IcuWord(char32_t c) {
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) &
            (U_GC_L_MASK | U_GC_M_MASK | U_GC_ND_MASK | U_GC_PC_MASK)) != 0;
}

const char* kEmail =
    R"(^(([\w-]+\.)+[\w-]+|([a-zA-Z]{1}|[\w-]{2,}))@((([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])){1}|([a-zA-Z]+[\w-]+\.)+[a-zA-Z]{2,4})$)";

TEST(BoundedRegex, AnswersAsIcuDoes) {
    IcuText icu("en_US");
    struct Case {
        const char* pattern;
        const char* text;
    } cases[] = {
        {kEmail, "jean.dupont@mail.fr"},
        {kEmail, "józef@example.com"},
        {kEmail, "名前@example.jp"},
        {kEmail, "ab@exämple.com"},
        {kEmail, "x@1.2.3.4"},
        {kEmail, "ab_cd@mail.info"},
        {kEmail, "a@b.c"},
        {kEmail, "ab@e.com"},
        {kEmail, "ab@@mail.fr"},
        {kEmail, "ab@mail.museum"},
        {kEmail, "ab@256.1.1.1"},
        {kEmail, "jean dupont@mail.fr"},
        {kEmail, ""},
        {kEmail, "a@b.co\xff"},
        {"abc", "xabcx"},
        {"abc", "abc"},
        {R"(\w+)", "Ελλάδα"},
        {R"(\w+)", "a b"},
        {"a|b|", ""},
        {"(?:ab)*c", "ababc"},
        {"[^a-c]x", "dx"},
        {"[^a-c]x", "bx"},
        {"a{2,3}", "aaaa"},
        {"a{2,}", "aaaaa"},
        {"a{2}b?", "aab"},
        {".+", "a\nb"},
        {R"(\d\s\S)", "1 x"},
        {R"([\w.-]+)", "a.b-c"},
        {"^a$", "a"},
        {"x*?y", "xxy"},
    };
    for (const Case& c : cases) {
        auto re = BoundedRegex::Compile(c.pattern, IcuWord);
        ASSERT_TRUE(re) << c.pattern;
        EXPECT_EQ(re->MatchesWhole(c.text), icu.MatchesWhole(c.pattern, c.text))
            << c.pattern << " on " << c.text;
    }
}

struct AddressCase {
    std::string address;
    bool valid;
};

// The table shared with the browser test: "pass" or "fail", a blank, the address, with \u{XXXX} for one
// code point.
std::vector<AddressCase> SharedAddressCases() {
    std::ifstream in(TOLVANE_ADDRESS_CASES);
    std::vector<AddressCase> cases;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        AddressCase c{"", line.rfind("pass ", 0) == 0};
        for (std::size_t i = 5; i < line.size(); ++i) {
            if (line.compare(i, 3, "\\u{") != 0) {
                c.address += line[i];
                continue;
            }
            const auto end = line.find('}', i);
            icu::UnicodeString(static_cast<UChar32>(std::stoul(line.substr(i + 3, end - i - 3), nullptr, 16)))
                .toUTF8String(c.address);
            i = end;
        }
        cases.push_back(std::move(c));
    }
    return cases;
}

// One address, one answer: the desktop's text service and the browser's matcher agree on what a word
// character is, and both answer the table.
TEST(WordCharacter, EveryPlatformAnswersTheSharedTable) {
    const auto cases = SharedAddressCases();
    ASSERT_GE(cases.size(), 20u) << TOLVANE_ADDRESS_CASES;
    IcuText icu("en_US");
    auto web = BoundedRegex::Compile(kEmail, IcuWord);
    ASSERT_TRUE(web);
    for (const auto& c : cases) {
        EXPECT_EQ(icu.MatchesWhole(kEmail, c.address), c.valid) << "desktop: " << c.address;
        EXPECT_EQ(web->MatchesWhole(c.address), c.valid) << "browser: " << c.address;
    }
}

TEST(IcuText, WordClassesAreSpelledOutWhereverTheyStand) {
    IcuText icu("en_US");
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    } cases[] = {
        {R"(\w+)", "a\u203F\u0301\u0663", true},
        {R"(\w)", "\u216B", false},  // a Roman numeral
        {R"(\W)", "\u200D", true},
        {R"(\W)", "_", false},
        {R"([\w-]+)", "a-\u00E9", true},
        {R"([\w-]+)", "a\u200Db", false},
        {R"([^\w]+)", "\u24B6\u00B2", true},
        {R"([a\W]+)", "a\u200D", true},
        {R"([a\W]+)", "ab", false},
        {R"(\\w)", "\\w", true},  // an escaped backslash, then a letter
        {R"(\Q\w\E)", "\\w", true},
        {R"(\Q\w)", "\\w", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(icu.MatchesWhole(c.pattern, c.text), c.matches) << c.pattern << " on " << c.text;
}

TEST(BoundedRegex, WhatItCannotDoDoesNotCompile) {
    // Back references and lookahead are among these, next to malformed patterns and a repeat count
    // of 1001.
    for (const char* p : {"(unclosed", "a)", "[a-", "*a", "a{3,2}", R"((a)\1)", "(?=a)", R"(\p{L})",
                          "[[:alpha:]]", "a{1001}"})
        EXPECT_FALSE(BoundedRegex::Compile(p, IcuWord)) << p;
}

TEST(BoundedRegex, AHostileAddressIsAnsweredWithoutBacktracking) {
    // The address that made a backtracking matcher run for seconds: many dot-separated words, no "@".
    std::string hostile;
    while (hostile.size() < 76) hostile += "a.";
    // The 76 characters are 38 times "a."; the "!" fits nowhere in the pattern, so the whole text
    // must fail.
    hostile += "!";
    auto re = BoundedRegex::Compile(kEmail, IcuWord);
    ASSERT_TRUE(re);
    EXPECT_FALSE(re->MatchesWhole(hostile));
    // The same long prefix with a proper ending matches, so the refusal above is not due to
    // length.
    EXPECT_TRUE(re->MatchesWhole(hostile.substr(0, 76) + "a@mail.fr"));
}

}  // namespace
}  // namespace tolvane
