/*
 * Answers whether a whole text matches a pattern without ever backtracking. The pattern is decoded
 * to code points, parsed into a tree of nodes, and flattened into a list of steps that ends in a
 * Match step. Matching walks the text once and keeps the set of all steps that could be active at
 * the current position, so the work is bounded by the text length times the step count. Syntax
 * outside the supported subset makes the parser return nothing, and compiling then gives a null
 * pointer instead of an approximate matcher.
 */
#include "platform/web/bounded_regex.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolvane {
namespace {

// Counted repeats copy their body, so a short pattern can ask for a huge program:
// "(?:a{1000}){1000}" would need a million steps. This cap makes such a pattern fail to compile,
// and it also bounds the work done per code point when matching.
constexpr std::size_t kMaxSteps = 20000;

// The set of code points one Atom accepts. Ranges and shorthand flags add up to a union, and the
// negation is applied to that union as a whole, not to its members.
struct CharClass {
    bool negate = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;
    bool word = false, notWord = false, digit = false, notDigit = false, space = false, notSpace = false;
    bool any = false;  // "."

    bool Matches(char32_t c, const std::function<bool(char32_t)>& isWord) const {
        if (any) return c != '\n';
        bool in = false;
        for (auto [lo, hi] : ranges) in = in || (c >= lo && c <= hi);
        const bool d = c >= '0' && c <= '9';
        // The range from tab to carriage return is five consecutive codes: tab, line feed,
        // vertical tab, form feed and carriage return.
        const bool s = c == ' ' || (c >= '\t' && c <= '\r');
        in = in || (digit && d) || (notDigit && !d) || (space && s) || (notSpace && !s);
        // The callback is asked last, and only if nothing else has accepted the character, so a
        // pattern without \w or \W never calls it.
        if (!in && (word || notWord)) {
            const bool w = isWord(c);
            in = (word && w) || (notWord && !w);
        }
        // For "[^\d]" and the character 7, `in` is true and so is `negate`, which gives false; for
        // "x" they differ, which gives true.
        return in != negate;
    }
};

// One vector of children serves all the composite kinds: Cat and Alt hold any number, Repeat holds
// exactly one, its body. Only an Atom uses the character class.
struct Node {
    enum Kind { Empty, Atom, Cat, Alt, Repeat, Start, End } kind = Empty;
    CharClass atom;
    std::vector<Node> children;
    int min = 0, max = -1;  // Repeat; max -1: no upper bound

    static Node Of(Kind kind) {
        Node n;
        n.kind = kind;
        return n;
    }
};

// Recursive descent over the pattern's code points.
class Parser {
  public:
    explicit Parser(std::u32string p) : p_(std::move(p)) {}

    std::optional<Node> Whole() {
        auto n = Alternation(0);
        // Alternation also stops at a ")", so leftover input means an unmatched one: "a)" ends
        // here with at_ at 1 of 2 and is refused.
        if (!n || at_ != p_.size()) return std::nullopt;
        return n;
    }

  private:
    bool More() const { return at_ < p_.size(); }
    char32_t Peek() const { return p_[at_]; }

    std::optional<Node> Alternation(int depth) {
        // Each open group adds one level, so this bounds how deep nested parentheses can drive the
        // parser's recursion.
        if (depth > 100) return std::nullopt;
        Node alt = Node::Of(Node::Alt);
        for (;;) {
            auto c = Concatenation(depth);
            if (!c) return std::nullopt;
            alt.children.push_back(std::move(*c));
            if (!More() || Peek() != '|') break;
            ++at_;
        }
        // A single alternative needs no Alt node. What comes back is still a Cat, even for one
        // item, and Quantified relies on that when it looks at the kind.
        if (alt.children.size() == 1) return std::move(alt.children.front());
        return alt;
    }

    std::optional<Node> Concatenation(int depth) {
        Node cat = Node::Of(Node::Cat);
        // The loop may run zero times. The empty Cat then matches the empty string, which is how
        // "a|" accepts both "a" and "".
        while (More() && Peek() != '|' && Peek() != ')') {
            auto a = Quantified(depth);
            if (!a) return std::nullopt;
            cat.children.push_back(std::move(*a));
        }
        return cat;
    }

    std::optional<int> Number() {
        if (!More() || Peek() < '0' || Peek() > '9') return std::nullopt;
        int n = 0;
        while (More() && Peek() >= '0' && Peek() <= '9') {
            n = n * 10 + static_cast<int>(Peek() - '0');
            // Checked after every digit, so the value can't overflow however many digits follow. A
            // count of 1000 is accepted, 1001 is not.
            if (n > 1000) return std::nullopt;
            ++at_;
        }
        return n;
    }

    std::optional<Node> Quantified(int depth) {
        auto a = Primary(depth);
        if (!a) return std::nullopt;
        // Quantifiers stack, each wrapping the node built so far: "a{2}{3}" is a Repeat of a
        // Repeat and comes to six copies of "a".
        while (More()) {
            int min = 0, max = -1;
            const char32_t c = Peek();
            if (c == '*') {
                ++at_;
            } else if (c == '+') {
                min = 1, ++at_;
            } else if (c == '?') {
                max = 1, ++at_;
            } else if (c == '{') {
                ++at_;
                auto lo = Number();
                if (!lo) return std::nullopt;
                // "{2}" keeps min and max both at 2, "{2,}" resets max to -1 for no upper bound,
                // and "{2,5}" sets it to 5. A missing lower bound, as in "{,5}", has already
                // failed.
                min = max = *lo;
                if (More() && Peek() == ',') {
                    ++at_;
                    max = -1;
                    if (More() && Peek() != '}') {
                        auto hi = Number();
                        if (!hi || *hi < min) return std::nullopt;
                        max = *hi;
                    }
                }
                if (!More() || Peek() != '}') return std::nullopt;
                ++at_;
            } else {
                break;
            }
            if (More() && Peek() == '?') ++at_;  // lazy: the same whole-text answer
            // A bare anchor can't be repeated. One inside a group arrives as a Cat, so "(?:^)*"
            // passes this test.
            if (a->kind == Node::Start || a->kind == Node::End) return std::nullopt;
            Node r = Node::Of(Node::Repeat);
            r.min = min, r.max = max;
            r.children.push_back(std::move(*a));
            a = std::move(r);
        }
        return a;
    }

    // One escape after "\": a class shorthand into `cls`, or a literal code point.
    bool Escape(CharClass& cls) {
        if (!More()) return false;
        const char32_t c = p_[at_++];
        switch (c) {
            case 'w':
                cls.word = true;
                return true;
            case 'W':
                cls.notWord = true;
                return true;
            case 'd':
                cls.digit = true;
                return true;
            case 'D':
                cls.notDigit = true;
                return true;
            case 's':
                cls.space = true;
                return true;
            case 'S':
                cls.notSpace = true;
                return true;
            case 'n':
                cls.ranges.push_back({'\n', '\n'});
                return true;
            case 't':
                cls.ranges.push_back({'\t', '\t'});
                return true;
            case 'r':
                cls.ranges.push_back({'\r', '\r'});
                return true;
            default:
                // Only punctuation may be escaped: a letter or digit would be a feature we do not have.
                if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return false;
                cls.ranges.push_back({c, c});
                return true;
        }
    }

    std::optional<Node> Class() {
        Node n = Node::Of(Node::Atom);
        CharClass& cls = n.atom;
        if (More() && Peek() == '^') cls.negate = true, ++at_;
        bool first = true;
        // A "]" in first place is a literal, also after "^": "[]a]" accepts "]" or "a". It follows
        // that "[]" alone is unclosed and fails.
        while (More() && (Peek() != ']' || first)) {
            first = false;
            char32_t lo = p_[at_++];
            if (lo == '[') return std::nullopt;  // nested sets and properties are not ours
            if (lo == '\\') {
                CharClass one;
                if (!Escape(one)) return std::nullopt;
                if (one.ranges.empty()) {  // a shorthand: no range can start from it
                    cls.word |= one.word, cls.notWord |= one.notWord, cls.digit |= one.digit;
                    cls.notDigit |= one.notDigit, cls.space |= one.space, cls.notSpace |= one.notSpace;
                    continue;
                }
                lo = one.ranges.front().first;
            }
            char32_t hi = lo;
            // A "-" makes a range only if something other than "]" follows it, so in "[a-]" it is
            // a literal. Both positions must be checked to exist before they are read.
            if (at_ + 1 < p_.size() && Peek() == '-' && p_[at_ + 1] != ']') {
                ++at_;
                hi = p_[at_++];
                if (hi == '\\') {
                    CharClass one;
                    if (!Escape(one) || one.ranges.empty()) return std::nullopt;
                    hi = one.ranges.front().first;
                }
                if (hi < lo) return std::nullopt;
            }
            cls.ranges.push_back({lo, hi});
        }
        if (!More()) return std::nullopt;
        ++at_;  // "]"
        return n;
    }

    std::optional<Node> Primary(int depth) {
        // Reads without a bounds check: Concatenation calls down to here only while there is input
        // left.
        const char32_t c = p_[at_++];
        switch (c) {
            case '(': {
                // Of the "(?" forms only "(?:" is taken. It parses just like a plain group, since
                // a yes-or-no answer needs no captures.
                if (More() && Peek() == '?') {
                    if (at_ + 1 >= p_.size() || p_[at_ + 1] != ':') return std::nullopt;
                    at_ += 2;
                }
                auto inner = Alternation(depth + 1);
                if (!inner || !More() || Peek() != ')') return std::nullopt;
                ++at_;
                return inner;
            }
            case '[':
                return Class();
            case '^':
                return Node::Of(Node::Start);
            case '$':
                return Node::Of(Node::End);
            case '.': {
                Node n = Node::Of(Node::Atom);
                n.atom.any = true;
                return n;
            }
            case '\\': {
                Node n = Node::Of(Node::Atom);
                if (!Escape(n.atom)) return std::nullopt;
                return n;
            }
            case '*':
            case '+':
            case '?':
            case '{':
            case ')':
            case ']':
            case '}':
                return std::nullopt;
            default: {
                Node n = Node::Of(Node::Atom);
                n.atom.ranges.push_back({c, c});
                return n;
            }
        }
    }

    std::u32string p_;
    std::size_t at_ = 0;
};

// One code point of UTF-8 at `at`, moving past it; U+FFFD for a byte that starts no valid sequence.
char32_t NextCodePoint(std::string_view s, std::size_t& at) {
    const auto b = static_cast<unsigned char>(s[at]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || at + len > s.size()) return ++at, 0xFFFD;
    // The shift leaves the payload bits of the lead byte: for C3 A9 the mask is 1F, giving 3, and
    // the next byte makes it (3 << 6) | 29, which is E9 in hexadecimal.
    char32_t c = len == 1 ? b : b & (0x7F >> len);
    for (int i = 1; i < len; ++i) {
        const auto cont = static_cast<unsigned char>(s[at + i]);
        if ((cont & 0xC0) != 0x80) return ++at, 0xFFFD;
        c = (c << 6) | (cont & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, surrogates and values past the Unicode range. C0 AF would decode to
    // 2F, below the least value 80 for two bytes.
    if (c < kLeast[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return ++at, 0xFFFD;
    at += len;
    return c;
}

}  // namespace

// The flat form of the tree. Steps refer to each other by index, and a step without a jump goes on
// to the next index, so the order in which they are emitted matters.
struct BoundedRegex::Program {
    struct Step {
        enum Op { Char, Split, Jump, Start, End, Match } op;
        int x = 0, y = 0;  // Split: both; Jump: x; Char: the class index
    };
    std::vector<Step> steps;
    std::vector<CharClass> classes;
    std::function<bool(char32_t)> isWord;

    bool Emit(const Node& n) {
        // Tested on entry to each node, so nested repeats stop soon after passing the cap; the
        // last node may overshoot it, hence the second test in Compile.
        if (steps.size() > kMaxSteps) return false;
        switch (n.kind) {
            case Node::Empty:
                return true;
            case Node::Atom:
                classes.push_back(n.atom);
                steps.push_back({Step::Char, static_cast<int>(classes.size() - 1)});
                return true;
            case Node::Start:
                steps.push_back({Step::Start});
                return true;
            case Node::End:
                steps.push_back({Step::End});
                return true;
            case Node::Cat:
                for (const Node& c : n.children)
                    if (!Emit(c)) return false;
                return true;
            // "a|b" becomes 0 Split(1, 3), 1 Char a, 2 Jump 4, 3 Char b. Targets are filled in
            // once the code they point past exists.
            case Node::Alt: {
                std::vector<std::size_t> jumps;
                for (std::size_t i = 0; i < n.children.size(); ++i) {
                    std::size_t split = 0;
                    if (i + 1 < n.children.size()) split = steps.size(), steps.push_back({Step::Split});
                    if (!Emit(n.children[i])) return false;
                    if (i + 1 < n.children.size()) {
                        jumps.push_back(steps.size());
                        steps.push_back({Step::Jump});
                        steps[split].x = static_cast<int>(split + 1);
                        steps[split].y = static_cast<int>(steps.size());
                    }
                }
                for (std::size_t j : jumps) steps[j].x = static_cast<int>(steps.size());
                return true;
            }
            case Node::Repeat: {
                const Node& body = n.children.front();
                for (int i = 0; i < n.min; ++i)
                    if (!Emit(body)) return false;
                // "a{2,}" gives two plain copies of "a" at 0 and 1, then 2 Split(3, 5), 3 Char a,
                // 4 Jump 2.
                if (n.max < 0) {  // L: split(L+1, out); body; jump L
                    const std::size_t loop = steps.size();
                    steps.push_back({Step::Split});
                    if (!Emit(body)) return false;
                    steps.push_back({Step::Jump, static_cast<int>(loop)});
                    steps[loop].x = static_cast<int>(loop + 1);
                    steps[loop].y = static_cast<int>(steps.size());
                    return true;
                }
                std::vector<std::size_t> splits;
                for (int i = n.min; i < n.max; ++i) {
                    splits.push_back(steps.size());
                    steps.push_back({Step::Split});
                    if (!Emit(body)) return false;
                }
                // Every optional copy can leave straight for the end: "a{1,3}" is 0 Char, 1
                // Split(2, 5), 2 Char, 3 Split(4, 5), 4 Char.
                for (std::size_t s : splits) {
                    steps[s].x = static_cast<int>(s + 1);
                    steps[s].y = static_cast<int>(steps.size());
                }
                return true;
            }
        }
        return false;
    }

    // Adds step `pc` and everything reachable from it without reading to `list`.
    void Add(std::vector<int>& list, std::vector<std::size_t>& seen, std::size_t mark, int pc, bool atStart,
             bool atEnd) const {
        std::vector<int> stack{pc};
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            // Each step enters a list once per position. This keeps the list no longer than the
            // program and also ends the cycle of a loop whose body can match nothing, as in
            // "(?:a*)*".
            if (seen[at] == mark) continue;
            seen[at] = mark;
            const Step& s = steps[at];
            switch (s.op) {
                case Step::Jump:
                    stack.push_back(s.x);
                    break;
                case Step::Split:
                    stack.push_back(s.y), stack.push_back(s.x);
                    break;
                case Step::Start:
                    if (atStart) stack.push_back(at + 1);
                    break;
                case Step::End:
                    if (atEnd) stack.push_back(at + 1);
                    break;
                default:
                    list.push_back(at);
            }
        }
    }
};

BoundedRegex::BoundedRegex(std::unique_ptr<Program> program) : program_(std::move(program)) {}
// Defined here because destroying the owned Program needs its complete type.
BoundedRegex::~BoundedRegex() = default;

std::unique_ptr<BoundedRegex> BoundedRegex::Compile(std::string_view pattern,
                                                    std::function<bool(char32_t)> isWord) {
    std::u32string points;
    for (std::size_t at = 0; at < pattern.size();) points.push_back(NextCodePoint(pattern, at));
    auto tree = Parser(std::move(points)).Whole();
    if (!tree) return nullptr;
    auto program = std::make_unique<Program>();
    program->isWord = std::move(isWord);
    // Match is added after the size test, so a full program holds one step more than the cap.
    if (!program->Emit(*tree) || program->steps.size() > kMaxSteps) return nullptr;
    program->steps.push_back({Program::Step::Match});
    return std::unique_ptr<BoundedRegex>(new BoundedRegex(std::move(program)));
}

bool BoundedRegex::MatchesWhole(std::string_view utf8) const {
    const Program& p = *program_;
    std::vector<std::size_t> seen(p.steps.size(), 0);
    std::size_t mark = 1;
    std::vector<int> now, next;
    p.Add(now, seen, mark, 0, true, utf8.empty());
    for (std::size_t at = 0; at < utf8.size() && !now.empty();) {
        const char32_t c = NextCodePoint(utf8, at);
        const bool end = at == utf8.size();
        next.clear();
        // A new mark empties `seen` without touching its elements. All Add calls that build one
        // list must share the same mark.
        ++mark;
        for (int pc : now) {
            const auto& s = p.steps[pc];
            // A Match step reached before the end of the text is dropped here, because it reads
            // nothing; a mere prefix match therefore doesn't count.
            if (s.op == Program::Step::Char && p.classes[s.x].Matches(c, p.isWord))
                p.Add(next, seen, mark, pc + 1, false, end);
        }
        now.swap(next);
    }
    for (int pc : now)
        if (p.steps[pc].op == Program::Step::Match) return true;
    return false;
}

}  // namespace tolvane
