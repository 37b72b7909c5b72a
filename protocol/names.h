#pragma once
// Every name the app and the server share: the scripts and files under a base address, and the fields of
// the forms and queries sent to them. A request address is a base address followed directly by a name.

#include <string>
#include <string_view>

namespace tolvane::protocol {

// Scripts, each a POST of a URL-encoded form.
inline constexpr char kHandshake[] = "test_connexion.php";
inline constexpr char kRegister[] = "manif_add.php";
inline constexpr char kParticipate[] = "manif_confirm.php";
inline constexpr char kCount[] = "manif_number.php";
inline constexpr char kDetail[] = "manif_number_detail.php";
inline constexpr char kContact[] = "contact_email.php";

// Files, each a GET.
inline constexpr char kCountries[] = "countries.txt";
inline constexpr char kLanguagesFolder[] = "languages/";  // + language name + ".txt"
inline constexpr char kDatesPrefix[] = "manifs";          // + country + ".txt"
inline constexpr char kCitiesPrefix[] = "manifsvilles";   // + country + ".txt"
inline constexpr char kDonationFolder[] = "paypal/";
inline constexpr char kDonationPage[] = "paypal/index_donation.php";  // under the donation source

// Form fields, in the order each script takes them.
namespace field {
inline constexpr char kLanguage[] = "language";  // handshake
inline constexpr char kUser[] = "idUser";        // registration, participation
inline constexpr char kCountry[] = "idCountry";  // registration, participation, count, detail
inline constexpr char kCity[] = "idCity";        // participation, count
inline constexpr char kDate[] = "idDate";        // participation, count, detail: a day text
inline constexpr char kFrom[] = "idfrom";        // contact
inline constexpr char kSubject[] = "idsubject";
inline constexpr char kMessage[] = "idmessage";
// The donation page's query.
inline constexpr char kDonationUser[] = "ipv";
inline constexpr char kDonationAmount[] = "donate";
inline constexpr char kDonationTitle[] = "Title";
inline constexpr char kDonationText[] = "desc";
inline constexpr char kDonationAmountLabel[] = "amount";
// The reverse-geolocation query.
inline constexpr char kLatitude[] = "latitude";
inline constexpr char kLongitude[] = "longitude";
}  // namespace field

// A country or city name as the scripts and file names take it: they take no apostrophe, so every "'"
// travels as a blank. Names come back from the server spelled as they are shown.
std::string ServerName(std::string_view name);

// The date and city list files of a country (the country in its server form).
std::string DatesFile(std::string_view country);
std::string CitiesFile(std::string_view country);

}  // namespace tolvane::protocol
