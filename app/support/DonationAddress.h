#pragma once
// The donation form's pure steps: which amounts it accepts and the address of the donation page.

#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

// The smallest amount the donation page takes.
inline constexpr float kMinimumDonation = 0.5f;

// The amount typed into the form when it can be donated, written as the donation page is told it; nullopt
// when it is refused. "" and "0" are refused as they stand; any other text must read as a 32-bit float
// (blanks, sign and exponent allowed, and a decimal comma as well as a point: the French message itself
// says "0,5 €"), and less than the minimum is refused. The amount is the typed number exactly, in plain
// decimals ("2.50" gives "2.5", "1e1" gives "10", "12345678" stays "12345678"): the page shows and charges
// what the address says, so it is never rounded to a float's seven digits nor put in exponent form.
std::optional<std::string> AcceptedDonation(std::string_view typed);

// What the donation page is told, in the order it is written into the address.
struct DonationQuery {
    std::string source;       // base of the donation page
    std::string script;       // the page, relative to the base
    std::string user;         // the user identity
    std::string amount;       // as AcceptedDonation writes it
    std::string title;        // the page's title, as translated
    std::string description;  // the page's description, as translated
    std::string amountLabel;  // the page's label of the amount, as translated
};

// The page's address with its query, every value percent-encoded as a form is (blank as "+"): translated
// texts hold "%", "&" and "=" that would otherwise break the query or cut a value.
std::string DonationAddress(const DonationQuery& q);

}  // namespace tolvane
