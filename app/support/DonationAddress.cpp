#include "app/support/DonationAddress.h"

#include "platform/text.h"

namespace tolvane {

std::optional<float> AcceptedDonation(std::string_view typed) {
    if (typed.empty() || typed == "0") return std::nullopt;
    float value = ParseFloat(typed).value_or(0.0f);
    if (!(value >= kMinimumDonation)) return std::nullopt;
    return value;
}

std::string DonationAddress(const DonationQuery& q) {
    return q.source + q.script + "?ipv=" + q.user + "&donate=" + FormatGeneral(q.amount) + "&Title=" + q.title +
           "&desc=" + q.description + "&amount=" + q.amountLabel;
}

}  // namespace tolvane
