#pragma once
// The donation form's pure steps: which amounts it accepts and the address of the donation page.

#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

// The smallest amount the donation page takes.
inline constexpr float kMinimumDonation = 0.5f;

// The amount typed into the form when it can be donated, nullopt when it is refused. "" and "0" are
// refused as they stand; any other text is read as a 32-bit float (blanks, sign and exponent allowed, and a
// decimal comma as well as a point: the French message itself says "0,5 €"), a text that is not a number
// reads as 0, and less than the minimum is refused.
std::optional<float> AcceptedDonation(std::string_view typed);

// What the donation page is told, in the order it is written into the address.
struct DonationQuery {
    std::string source;       // base of the donation page
    std::string script;       // the page, relative to the base
    std::string user;         // the user identity
    float amount = 0;         // written back in general form (2.50 gives 2.5)
    std::string title;        // the page's title, as translated
    std::string description;  // the page's description, as translated
    std::string amountLabel;  // the page's label of the amount, as translated
};

// The page's address with its query, every value percent-encoded as a form is (blank as "+"): translated
// texts hold "%", "&" and "=" that would otherwise break the query or cut a value.
std::string DonationAddress(const DonationQuery& q);

}  // namespace tolvane
