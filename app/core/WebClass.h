#pragma once
// The server endpoint table, the shared lists the server fills, and the start-up handshake.

#include <string>
#include <vector>

#include "platform/scene.h"
#include "protocol/names.h"

namespace tolvane {

class WebClass : public Controller {
  public:
    // A request address is always a base address followed directly by one of the names.
    struct WebServer {
        std::string Address;              // current base address; the fallback once the handshake fell back
        std::string AddressSecours;       // the fallback base address
        std::string AddressPaypalSource;  // base of the donation page: the fallback's value
        std::string Languages = protocol::kLanguagesFolder;
        std::string AppUpdate;  // app download page, from the handshake
        std::string AllManifs = protocol::kDatesPrefix;
        std::string AllManifsVilles = protocol::kCitiesPrefix;
        std::string AllCountries = protocol::kCountries;
        std::string AddProtesterId = protocol::kRegister;
        std::string AddProtester = protocol::kParticipate;
        std::string NumberProtester = protocol::kCount;
        std::string NumberProtesterDetail = protocol::kDetail;
        std::string TestConnexion = protocol::kHandshake;
        std::string Paypal = protocol::kDonationFolder;
        std::string PaypalDonate = protocol::kDonationPage;
        std::string ContactEmail = protocol::kContact;
        std::string GeoLoc;  // reverse-geolocation template "before|between|after", from the handshake
    };

    static WebServer WebSite;
    static std::vector<std::string> AllManifsDates;
    static std::vector<std::string> AllVillesManifs;
    static std::vector<std::string> AllVillesManifsDetail;
    static std::vector<std::string> AllCountriesOpened;

    // Sets the two base addresses (settings); the donation source takes the fallback's value.
    static void Configure(const std::string& primary, const std::string& fallback);
    // Endpoint table and lists back to their initial values; only tests call this, between cases.
    static void ResetForTests();

    // Scene fields.
    Element* GoApp = nullptr;            // the main window's panel
    Element* GoPopup = nullptr;          // the popup panel
    std::string ImageClose;              // picture shown once the main window opens
    Element* BackgroundImage = nullptr;  // start-up background

    void Awake() override;
    void OnApplicationQuit() override;

    // The handshake; started once every permission is granted.
    Task WaitForNetworkRequest();
    Task LoadCountries();
    Task AppQuit();

  private:
    // The closing popup of a server that cannot be had, then AppQuit.
    void CloseOnNetworkError();
};

}  // namespace tolvane
