// Where the user stands: the location service switched on, one position fix, the country and city looked
// up from it, the country checked against the open list, then the hand-over chosen by the caller's code
// (ManageApp::kFirstStart, ManageApp::kParticipation, ManageApp::kRestart).

#include <algorithm>

#include "app/core/AccountClass.h"
#include "app/core/LanguageClass.h"
#include "app/core/ManagePopup.h"
#include "app/core/WebClass.h"
#include "app/main/ManageApp.h"
#include "app/main/StatusTexts.h"
#include "protocol/geo.h"

namespace tolvane {
namespace {

constexpr int kMaxFixWaits = 20;  // one-second waits for a fix

// A location step failed. During the user set-up the SetUpAgain popup lets its closing run the set-up again;
// from the participation button an Ok popup suffices, and the button must become clickable again.
void ReportLocationFailure(ManageApp& app, int code, const char* key) {
    if (code == ManageApp::kFirstStart || code == ManageApp::kRestart) {
        RaisePopup(app.GoPopup, LanguageClass::Text(key), PopupKind::SetUpAgain);
    } else if (code == ManageApp::kParticipation) {
        RaisePopup(app.GoPopup, LanguageClass::Text(key), PopupKind::Ok);
        app.ButonManifest->SetInteractable(true);
    }
}

bool CountryIsOpen() {
    const auto& open = WebClass::AllCountriesOpened;
    return std::find(open.begin(), open.end(), AccountClass::Compte.Country) != open.end();
}

void ApplyPlace(const protocol::GeoPlace& place) {
    // What the reply does not name keeps its earlier value (state file, earlier lookup or "0").
    if (place.country) AccountClass::Compte.Country = *place.country;
    if (place.city) AccountClass::Compte.City = *place.city;
}

}  // namespace

void ManageApp::StartVerifyUserLocation(int StatusInit) {
    if (platform().location.IsEnabledByUser()) {
        StartLocation(StatusInit);
        return;
    }
    if (StatusInit == ManageApp::kFirstStart || StatusInit == ManageApp::kRestart) {
        TempoUneSecPopup();
    } else if (StatusInit == ManageApp::kParticipation) {
        Popup(LanguageClass::Text("CP_Activate_Location"), PopupKind::Ok);
        ButonManifest->SetInteractable(true);
    }
}

Task ManageApp::TempoUneSecPopup() {
    co_await Wait(2);
    Popup(LanguageClass::Text("CP_Activate_Location"), PopupKind::SetUpAgain);
}

Task ManageApp::StartLocation(int InitType) {
    Location& service = platform().location;
    service.Start();
    MessageText->SetText(LanguageClass::Text("CP_NetworkLocalisationWait"));
    int maxWait = kMaxFixWaits;

    LocationStatus status = service.Status();
    while (status == LocationStatus::Initializing && maxWait >= 1) {
        co_await Wait(1);
        --maxWait;
        status = service.Status();
    }
    // A service that settles only during the last wait is too late; a stopped one still counts.
    bool found = status != LocationStatus::Initializing && status != LocationStatus::Failed && maxWait > 0;
    if (!found) {
        ReportLocationFailure(*this, InitType, "CP_ErrorNetworkLocalisation");
        MessageText->SetText("");
        co_return;  // the service is left running
    }

    LocationFix fix = service.LastFix();
    latitude = fix.latitude;
    longitude = fix.longitude;
    MessageText->SetText("");
    service.Stop();
    FindCountryCity(InitType);
}

Task ManageApp::FindCountryCity(int InitUserType) {
    auto address = protocol::LookupAddress(WebClass::WebSite.GeoLoc, latitude, longitude);
    if (!address) {
        // A template without its three pieces cannot be asked; tell the user as for a failed lookup.
        ReportLocationFailure(*this, InitUserType, "CP_ErrorNetworkLocalisationReturn");
        co_return;
    }
    Request wwwText = platform().http.Get(*address);
    co_await wwwText;
    if (wwwText.Failed()) {
        // No answer at all is the phone's network, not the lookup service: say so, the user can mend it.
        const bool answered = wwwText.Status() != 0;
        ReportLocationFailure(*this, InitUserType,
                              answered ? "CP_ErrorNetworkLocalisationReturn" : "CP_ErrorNoNetwork");
        co_return;
    }

    ApplyPlace(protocol::ParseGeoReply(wwwText.Text()));
    auto& c = AccountClass::Compte;
    if (!CountryIsOpen()) {
        Popup(c.Country + "\n\n" + LanguageClass::Text("CP_ErrorCountry"), PopupKind::NoButton);
        ButonManifest->SetInteractable(true);
        AppQuit();
        co_return;
    }

    LoadManifs();
    if (InitUserType == ManageApp::kRestart) {
        WriteStuffToFile(StateRecord());
        MessageText->SetText(SetupText());
        InitOkClear();
    } else if (InitUserType == ManageApp::kParticipation) {
        if (c.ManifToday)
            WaitForRegister();
        else
            MessageText->SetText(ValidationText());  // the simulation: nothing sent, nothing stored
    } else if (InitUserType == ManageApp::kFirstStart) {
        WaitForAddProtester(StateRecord());
    }
}

}  // namespace tolvane
