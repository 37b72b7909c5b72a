#pragma once
// The one account record that every window shares for the whole run, and nothing else.

#include <cstdint>
#include <string>

namespace tolvane {

class AccountClass {
  public:
    // Plain record: every window reads and writes the fields in place.
    struct Account {
        std::string MacIdUser;      // identity sent with every registration
        std::string Country = "0";  // as the reverse-geolocation service spells it
        std::string City = "0";
        std::string LaDate = "0";                  // day of the last registered participation, dd/MM/yyyy
        std::string LaDateNow = "0";               // today, dd/MM/yyyy
        std::string LastUpdate;                    // last counter refresh or registration, yyyy/MM/dd/H/m/s
        std::string LastVideo;                     // last rewarded video started, yyyy/MM/dd/H/m/s
        std::int32_t LastVideoMinuteBetween = 10;  // minimum minutes between two videos
        std::string Language;                      // language whose file was loaded
        std::string MessagePopupText;              // pending popup: text "|" kind; empty when none
        std::string MessageNotificationType;
        std::string MessageNotification;
        std::string MessageNotificationUrl;
        std::string WebDonatePlayer;   // full address of the donation page
        std::string MoisAnneeManif;    // month shown by the calendar, MM/yyyy
        bool ManifToday = false;       // today is a protest date
        std::string DisplayDayDetail;  // day whose per-city counts the detail list shows
        std::string VideoTypeDisplay;  // advertising placement
        bool VideoTestMode = true;
    };

    static Account Compte;

    // Back to the initial values; only tests call this, between cases.
    static void ResetForTests() { Compte = Account{}; }
};

}  // namespace tolvane
