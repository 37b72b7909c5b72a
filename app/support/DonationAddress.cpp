#include "app/support/DonationAddress.h"

#include <algorithm>
#include <cstdint>

#include "platform/http.h"
#include "platform/text.h"
#include "protocol/names.h"

namespace tolvane {

namespace {

// A number in the grammar ParseFloat takes (sign, digits with an optional fraction, optional exponent),
// written as plain decimal digits: no sign, no exponent, no leading zero before the units, no trailing zero
// after the point ("+000100.0100" gives "100.01", "1.5E+2" gives "150", "5E-1" gives "0.5"). Exact: no
// digit is rounded away. The blanks around the number are skipped.
std::string PlainDecimal(std::string_view t) {
    const auto isDigit = [&](std::size_t at) { return at < t.size() && t[at] >= '0' && t[at] <= '9'; };
    std::size_t i = t.find_first_not_of(" \t\n\r\v\f");
    if (t[i] == '+' || t[i] == '-') ++i;
    std::string digits;
    std::int64_t point = 0;  // where the decimal point stands in `digits`
    for (; isDigit(i); ++i) digits += t[i], ++point;
    if (i < t.size() && t[i] == '.')
        for (++i; isDigit(i); ++i) digits += t[i];
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        const bool negative = t[i] == '-';
        if (t[i] == '+' || t[i] == '-') ++i;
        // A huge exponent only ever comes with a number that ParseFloat refused or read as 0.
        std::int64_t exponent = 0;
        for (; isDigit(i); ++i) exponent = std::min<std::int64_t>(exponent * 10 + (t[i] - '0'), 100000);
        point += negative ? -exponent : exponent;
    }
    const std::size_t lead = std::min(digits.find_first_not_of('0'), digits.size());
    digits.erase(0, lead);
    point -= static_cast<std::int64_t>(lead);
    digits.erase(digits.find_last_not_of('0') + 1);
    if (digits.empty()) return "0";
    if (point <= 0) return "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    if (point >= static_cast<std::int64_t>(digits.size()))
        return digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
    return digits.substr(0, static_cast<std::size_t>(point)) + "." +
           digits.substr(static_cast<std::size_t>(point));
}

// a < b for two numbers as PlainDecimal writes them.
bool DecimalLess(std::string_view a, std::string_view b) {
    const std::string_view ia = a.substr(0, a.find('.')), ib = b.substr(0, b.find('.'));
    if (ia.size() != ib.size()) return ia.size() < ib.size();
    if (ia != ib) return ia < ib;
    // Fractions without trailing zeros compare as text: "49" < "5" < "51".
    return a.substr(ia.size()) < b.substr(ib.size());
}

}  // namespace

std::optional<std::string> AcceptedDonation(std::string_view typed) {
    if (typed.empty() || typed == "0") return std::nullopt;
    std::string number(typed);
    // One comma and no point is a decimal comma; anything else with a comma stays unreadable.
    if (std::count(number.begin(), number.end(), ',') == 1 && number.find('.') == std::string::npos)
        number[number.find(',')] = '.';
    // The float reading says whether the text is a number at all (and one within reach); the minimum and
    // the figure sent are taken from the exact decimal, so that nothing rounds a sum across the minimum or
    // away from what was typed.
    const std::optional<float> value = ParseFloat(number);
    if (!value || *value <= 0) return std::nullopt;
    std::string plain = PlainDecimal(number);
    if (DecimalLess(plain, PlainDecimal(FormatGeneral(kMinimumDonation)))) return std::nullopt;
    return plain;
}

std::string DonationAddress(const DonationQuery& q) {
    return q.source + q.script + "?" +
           EncodeForm({{protocol::field::kDonationUser, q.user},
                       {protocol::field::kDonationAmount, q.amount},
                       {protocol::field::kDonationTitle, q.title},
                       {protocol::field::kDonationText, q.description},
                       {protocol::field::kDonationAmountLabel, q.amountLabel}});
}

}  // namespace tolvane
