#pragma once
// Whole-text matching of a regular expression in time linear in the text: the pattern becomes a small
// automaton that is run over the text in one pass, keeping every possible position at once, so no input can
// make it backtrack. For a platform whose own regular expressions backtrack without limit (the browser's).
//
// Syntax: literals, ".", escapes (\w \W \d \D \s \S and escaped punctuation), classes with ranges and
// negation ("[^a-z\w-]"), groups "(…)" and "(?:…)", "|", the quantifiers * + ? {n} {n,} {n,m} (a lazy "?"
// after them is accepted), and "^" "$" as the start and the end of the text. Anything else (back
// references, look-around, flags) does not compile. \d and \s are the ASCII ones; \w is the caller's.

#include <functional>
#include <memory>
#include <string_view>

namespace tolvane {

class BoundedRegex {
  public:
    // nullptr when the pattern does not compile or would make an automaton of more than 20,000 steps.
    // `isWord` answers \w for one code point.
    static std::unique_ptr<BoundedRegex> Compile(std::string_view pattern,
                                                 std::function<bool(char32_t)> isWord);
    ~BoundedRegex();
    // Whether the whole of `utf8` matches (invalid bytes are read as U+FFFD).
    bool MatchesWhole(std::string_view utf8) const;

    struct Program;

  private:
    explicit BoundedRegex(std::unique_ptr<Program> program);
    std::unique_ptr<Program> program_;
};

}  // namespace tolvane
