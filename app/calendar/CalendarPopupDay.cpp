#include "app/calendar/CalendarPopupDay.h"

#include "app/core/AccountClass.h"
#include "app/core/LanguageClass.h"
#include "app/core/ManagePopup.h"
#include "app/core/Toast.h"
#include "app/core/WebClass.h"
#include "app/main/ManageApp.h"
#include "platform/text.h"
#include "protocol/counts.h"
#include "protocol/names.h"

namespace tolvane {

void CalendarPopupDay::Awake() {
    manageAppDelayCounter = FindController<ManageApp>(WindowApp);
    if (!manageAppDelayCounter) platform().device.Log("CalendarPopupDay: no ManageApp under WindowApp");
}

void CalendarPopupDay::DisplayDay() {
    const std::string dayText = GetElement().Text();
    if (dayText.empty()) return;  // a cell outside the month: nothing to show
    auto& account = AccountClass::Compte;
    DateToDisplay = dayText + "/" + account.MoisAnneeManif;

    Clock& clock = platform().clock;
    const std::optional<DateTime> midnight = ParseDay(DateToDisplay);
    if (!midnight) {  // only a damaged month text can give a cell no real day
        platform().device.Log("CalendarPopupDay: not a day: " + DateToDisplay);
        ClearDay();
        return;
    }
    const bool pastOrToday = clock.FromLocal(*midnight) <= clock.NowUnix();
    if (!pastOrToday) {
        const std::string text = LanguageClass::Text("CP_AvenirDevin");
        ShowToast(platform(), text);
        platform().device.Log(text);
        ClearDay();
        return;
    }
    if (GetElement().TextColor() != Color::Black()) {
        platform().device.Log("Pas de manif le " + DateToDisplay);
        ShowToast(platform(), LanguageClass::Text("CP_PasManif"));
        ClearDay();
        return;
    }
    if (DateToDisplay != FormatDay(clock.Now())) {
        WaitForCounter(DateToDisplay);
        return;
    }
    // Today's count shares the main screen's refresh allowance; a refusal has raised its own popup.
    if (manageAppDelayCounter && manageAppDelayCounter->VerifyLastUpdate()) {
        WaitForCounter(DateToDisplay);
        return;
    }
    DetailsButton->SetActive(false);
    MessagePaysDate->SetText("");
}

void CalendarPopupDay::ClearDay() {
    AccountClass::Compte.DisplayDayDetail.clear();
    MessagePaysDate->SetText("");
    DetailsButton->SetActive(false);
}

Task CalendarPopupDay::WaitForCounter(std::string datedisplay) {
    auto& account = AccountClass::Compte;
    auto www = platform().http.PostForm(WebClass::WebSite.Address + WebClass::WebSite.NumberProtester,
                                        {{protocol::field::kCountry, protocol::ServerName(account.Country)},
                                         {protocol::field::kCity, protocol::ServerName(account.City)},
                                         {protocol::field::kDate, datedisplay}});
    co_await www;
    if (www.Failed()) {
        account.DisplayDayDetail.clear();
        DetailsButton->SetActive(false);
        RaisePopup(GoPopup, LanguageClass::Text("CP_ErrorNetwork"), PopupKind::Ok);
        co_return;
    }
    const protocol::DayCount day = protocol::ParseDayCount(www.Text());
    MessagePaysDate->SetText(account.Country + ": " + day.shown + "\n" + datedisplay);
    if (day.count <= 0) {
        account.DisplayDayDetail.clear();
        DetailsButton->SetActive(false);
        co_return;
    }
    // The day this reply counts, not the cell's latest click: the cell may have been clicked again in
    // another month while the request was out, and the details must match the count on screen.
    account.DisplayDayDetail = datedisplay;
    DetailsButton->SetActive(true);
}

}  // namespace tolvane
