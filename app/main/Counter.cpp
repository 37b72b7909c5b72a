// Today's count for the user's country and city, and the pacing that allows one refresh every
// `timemaxupdate` minutes. The pacing state is LastUpdate, kept in the state file, so it holds across
// restarts and is shared with the calendar's day view.

#include "app/core/AccountClass.h"
#include "app/core/LanguageClass.h"
#include "app/core/LastShown.h"
#include "app/core/ManagePopup.h"
#include "app/core/WebClass.h"
#include "app/main/ManageApp.h"
#include "app/main/StatusTexts.h"
#include "platform/clock.h"
#include "protocol/counts.h"
#include "protocol/names.h"

namespace tolvane {

void ManageApp::GetManifNumber() {
    if (VerifyLastUpdate()) WaitForCounter();
}

bool ManageApp::VerifyLastUpdate() {
    auto& c = AccountClass::Compte;
    Clock& clock = platform().clock;
    // A stamp that names no real time cannot pace anything: the refresh goes ahead, as at a first start.
    if (auto last = ParseTimeStamp(c.LastUpdate)) {
        std::int64_t remaining = timemaxupdate - WholeMinutesSince(clock, *last);
        if (remaining > 0) {
            Popup(LanguageClass::Text("CP_Next_Update") + "\n\n" + std::to_string(remaining) +
                      LanguageClass::Text("CP_Minutes"),
                  PopupKind::Ok);
            return false;
        }
    }
    // Recorded before the count is asked: a refresh whose request fails still starts a new wait.
    c.LastUpdate = FormatStamp(clock.Now());
    WriteStuffToFile(StateRecord());
    return true;
}

Task ManageApp::WaitForCounter() {
    const auto& c = AccountClass::Compte;
    const auto& site = WebClass::WebSite;
    Request wwwManifNumber = platform().http.PostForm(
        site.Address + site.NumberProtester, {{protocol::field::kCountry, protocol::ServerName(c.Country)},
                                              {protocol::field::kCity, protocol::ServerName(c.City)},
                                              {protocol::field::kDate, c.LaDateNow}});
    co_await wwwManifNumber;

    auto counts = wwwManifNumber.Failed() ? std::nullopt : protocol::ParseCountReply(wwwManifNumber.Text());
    if (!counts) {
        // No reply, or one that no display can be built from: the display keeps what it showed.
        Popup(LanguageClass::Text("CP_ErrorNetwork"), PopupKind::Ok);
        co_return;
    }
    const std::string shown = c.Country + "\n" + counts->country + "\n" + c.City + "\n" + counts->city;
    MessageBackground->SetActive(true);
    MessagePaysDate->SetText(shown);
    if (!KeepLastShown(platform().files, c.LaDateNow, {ValidationText(), shown}))
        platform().device.Log("ManageApp: cannot keep the counts shown");
}

}  // namespace tolvane
