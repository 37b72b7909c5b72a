// The browser's linear-time matcher answers as ICU's matcher does, and stays linear on hostile texts.

#include "platform/web/bounded_regex.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <string>

#include "platform/linux/icu_text.h"

namespace tolvane {
namespace {

// ICU serves as the reference here: a pattern and a text go to both matchers and only the
// agreement of their answers is checked, so the table holds no expected results. This function
// gives BoundedRegex its notion of a word character, built from ICU's own character properties, so
// that \w covers the same letters on both sides. Patterns outside the supported syntax must fail
// in Compile, before a text is matched.
bool IcuWord(char32_t c) {
    const auto t = static_cast<UChar32>(c);
    return u_isalpha(t) || u_hasBinaryProperty(t, UCHAR_ALPHABETIC) || u_charType(t) == U_NON_SPACING_MARK ||
           u_charType(t) == U_COMBINING_SPACING_MARK || u_charType(t) == U_ENCLOSING_MARK ||
           u_charType(t) == U_DECIMAL_DIGIT_NUMBER || u_charType(t) == U_CONNECTOR_PUNCTUATION;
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
