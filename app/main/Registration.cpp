// The participation: the button's action, the protest-day test, the registration of a new user id
// ("manif_add.php"), the day's participation ("manif_confirm.php", which registers the id once more when
// the server does not know it) and the end of the start-up screen.
//
// Nothing here may lose or invent a participation: the state file is written only once the server has
// answered, and the button is made clickable again by every way a participation exchange can end.

#include <algorithm>

#include "app/core/AccountClass.h"
#include "app/core/LanguageClass.h"
#include "app/core/ManagePopup.h"
#include "app/core/WebClass.h"
#include "app/main/ManageApp.h"
#include "app/main/StatusTexts.h"
#include "protocol/names.h"
#include "protocol/words.h"

namespace tolvane {
namespace {

std::string Today(Platform& platform) { return FormatDay(platform.clock.Now()); }

}  // namespace

void ManageApp::LetsProtest() {
    auto& c = AccountClass::Compte;
    c.LaDateNow = Today(platform());
    IsManifToday();
    if (c.LaDate == c.LaDateNow) {
        // The app's own once-per-day rule; the server's "alreadysaved" is the second one.
        Popup(LanguageClass::Text("CP_OnlyOnePerDay"), PopupKind::Ok);
        return;
    }
    if (c.ManifToday)
        ButonManifest->SetInteractable(false);  // until the exchange ends or a location step fails
    else
        Popup(LanguageClass::Text("CP_NoManif"), PopupKind::Ok);
    StartVerifyUserLocation(kParticipation);
}

void ManageApp::IsManifToday() {
    auto& c = AccountClass::Compte;
    c.ManifToday = false;
    c.LaDateNow = Today(platform());
    const auto& dates = WebClass::AllManifsDates;
    if (std::find(dates.begin(), dates.end(), c.LaDateNow) != dates.end()) c.ManifToday = true;
}

Request ManageApp::SendUserRegistration() {
    const auto& c = AccountClass::Compte;
    const auto& site = WebClass::WebSite;
    // The one request that takes the country as the service spells it, apostrophes included.
    return platform().http.PostForm(
        site.Address + site.AddProtesterId,
        {{protocol::field::kUser, c.MacIdUser}, {protocol::field::kCountry, c.Country}});
}

bool ManageApp::ReportRefusedRegistration(const Request& wwwManifAdd) {
    if (wwwManifAdd.Failed()) {
        Popup(LanguageClass::Text("CP_ErrorNetwork"), PopupKind::Ok);
    } else if (protocol::ReadParticipation(wwwManifAdd.Text()) != protocol::Participation::Saved) {
        // "notsaved", and any reply the app does not know, mean the server did not take the id.
        Popup(LanguageClass::Text("CP_ErrorNetworkAdd"), PopupKind::Ok);
    } else {
        return false;
    }
    return true;
}

Task ManageApp::WaitForAddProtester(std::string DataToSave) {
    Request wwwManifAdd = SendUserRegistration();
    co_await wwwManifAdd;

    // The set-up is finished whatever the answer, so that the start-up screen always lifts and the next
    // start goes the restart way; a participation makes good a registration that failed here.
    MessageText->SetText(SetupText());
    WriteStuffToFile(DataToSave);
    InitOkClear();
    ReportRefusedRegistration(wwwManifAdd);
}

Task ManageApp::WaitForRegister() {
    auto& c = AccountClass::Compte;
    const auto& site = WebClass::WebSite;
    const Form participation{{protocol::field::kUser, c.MacIdUser},
                             {protocol::field::kCountry, protocol::ServerName(c.Country)},
                             {protocol::field::kCity, protocol::ServerName(c.City)},
                             {protocol::field::kDate, c.LaDateNow}};
    Request wwwManifNumber = platform().http.PostForm(site.Address + site.AddProtester, participation);
    co_await wwwManifNumber;

    const auto outcome = [&] {
        return wwwManifNumber.Failed() ? std::nullopt : protocol::ReadParticipation(wwwManifNumber.Text());
    };
    if (outcome() == protocol::Participation::NotSavedUser) {
        // The server does not know the stored id: its registration at the first start failed (no network,
        // the new-user allowance used up). Register it once more, the same id as before, and send the
        // participation once more when that is taken. The server still counts a user once a day.
        Request wwwManifAdd = SendUserRegistration();
        co_await wwwManifAdd;
        if (ReportRefusedRegistration(wwwManifAdd)) {
            ButonManifest->SetInteractable(true);
            co_return;
        }
        wwwManifNumber = platform().http.PostForm(site.Address + site.AddProtester, participation);
        co_await wwwManifNumber;
    }
    ButonManifest->SetInteractable(true);

    const auto reply = outcome();
    if (reply == protocol::Participation::NotSavedUser) {
        Popup(LanguageClass::Text("CP_ErrorNetworkSavedUser"), PopupKind::Ok);
    } else if (reply == protocol::Participation::AlreadySaved) {
        Popup(LanguageClass::Text("CP_OnlyOnePerDay"), PopupKind::Ok);
    } else if (reply != protocol::Participation::Saved) {
        // "notsaved", and anything that is not the server's word: a Wi-Fi login page answers every address
        // with 200, and taking that for a count would refuse the real participation for the rest of the day.
        Popup(LanguageClass::Text("CP_ErrorNetwork"), PopupKind::Ok);
    } else if (c.Country != "0") {
        MessageText->SetText(ValidationText());
        c.LaDate = c.LaDateNow;
        c.LastUpdate = FormatStamp(platform().clock.Now());
        WriteStuffToFile(StateRecord());
        ButonRefresh->SetActive(true);
        WaitForCounter();  // at once: the pacing is in its waiting state from here on
    }
}

Task ManageApp::InitOkClear() {
    co_await Wait(5);
    const auto& c = AccountClass::Compte;
    if (c.LaDate == c.LaDateNow) {
        MessageText->SetText(ValidationText());
        ButonRefresh->SetActive(true);
    } else {
        MessageText->SetText("");
    }
    ButonManifest->SetInteractable(true);
    WindowMask->SetActive(false);
}

}  // namespace tolvane
