/*
 * Turns typed text into an accepted amount, and a filled query into the page's address, keeping no
 * state between calls.
 */
#include "app/support/DonationAddress.h"

#include <algorithm>

#include "platform/http.h"
#include "platform/text.h"

namespace tolvane {

std::optional<float> AcceptedDonation(std::string_view typed) {
    if (typed.empty() || typed == "0") return std::nullopt;
    std::string number(typed);
    // One comma and no point is a decimal comma; anything else with a comma stays unreadable.
    if (std::count(number.begin(), number.end(), ',') == 1 && number.find('.') == std::string::npos)
        number[number.find(',')] = '.';
    // "1,50" arrives here as "1.50" and gives 1.5.
    float value = ParseFloat(number).value_or(0.0f);
    // Written as a negation so that NaN, for which the comparison is false, is refused too.
    if (!(value >= kMinimumDonation)) return std::nullopt;
    return value;
}

// Base and script are joined without a separator, so one of them must supply the slash.
std::string DonationAddress(const DonationQuery& q) {
    return q.source + q.script + "?" +
           EncodeForm({{"ipv", q.user},
                       {"donate", FormatGeneral(q.amount)},
                       {"Title", q.title},
                       {"desc", q.description},
                       {"amount", q.amountLabel}});
}

}  // namespace tolvane
