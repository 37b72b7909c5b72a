// The donation form's amount, as typed. An accepted amount is written in plain decimals (digits and at
// most one point, no exponent, no needless zero), at least the minimum, and it is the typed number exactly:
// the page shows and charges the figure of its address.
#include <cstdlib>
#include <string>

#include "app/support/DonationAddress.h"
#include "fuzz_check.h"

using namespace tolvane;

namespace {

bool IsPlainDecimal(const std::string& s) {
    const auto point = s.find('.');
    const std::string units = s.substr(0, point);
    if (units.empty() || units.find_first_not_of("0123456789") != std::string::npos) return false;
    if (units.size() > 1 && units[0] == '0') return false;
    if (point == std::string::npos) return true;
    const std::string fraction = s.substr(point + 1);
    return !fraction.empty() && fraction.find_first_not_of("0123456789") == std::string::npos &&
           fraction.back() != '0';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string typed(fuzz::AsText(data, size));
    const auto amount = AcceptedDonation(typed);
    if (!amount) return 0;
    FUZZ_CHECK(IsPlainDecimal(*amount));

    // Both read as doubles: the same decimal number rounds to the same double. A decimal comma, which the
    // form takes, reads as a point; strtod stops at a comma.
    std::string asTyped = typed;
    if (const auto comma = asTyped.find(','); comma != std::string::npos) asTyped[comma] = '.';
    const double typedValue = std::strtod(asTyped.c_str(), nullptr);
    const double sent = std::strtod(amount->c_str(), nullptr);
    FUZZ_CHECK(sent == typedValue && sent >= kMinimumDonation);

    DonationQuery q{
        "https://example.org/", "paypal/index_donation.php", "0A1B2C3D4E5F", *amount, "T", "D", "A"};
    FUZZ_CHECK(DonationAddress(q).find("&donate=" + *amount + "&") != std::string::npos);
    return 0;
}
