// The donation form's amount, as typed. An accepted amount is a finite number no smaller than the
// minimum, and the figure written into the page's address reads back as (nearly) the same amount: the
// page takes it as the sum to charge.
#include <cmath>
#include <string>

#include "app/support/DonationAddress.h"
#include "fuzz_check.h"
#include "platform/text.h"

using namespace tolvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view typed = fuzz::AsText(data, size);
    const auto amount = AcceptedDonation(typed);
    if (!amount) return 0;
    FUZZ_CHECK(std::isfinite(*amount) && *amount >= kMinimumDonation);

    const std::string written = FormatGeneral(*amount);
    const auto read = ParseFloat(written);
    FUZZ_CHECK(read && std::fabs(*read - *amount) <= 1e-6f * *amount);

    DonationQuery q{
        "https://example.org/", "paypal/index_donation.php", "0A1B2C3D4E5F", *amount, "T", "D", "A"};
    FUZZ_CHECK(DonationAddress(q).find("&donate=" + written + "&") != std::string::npos);
    return 0;
}
