// The scene wires every element field of every controller: the controllers write to their fields
// without checking them, so a field the scene left empty is a fault of the scene, found here.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/calendar/CalendarPopup.h"
#include "app/calendar/CalendarPopupDay.h"
#include "app/calendar/ManageManifsVilles.h"
#include "app/calendar/ManageManifsVillesDetail.h"
#include "app/core/ManagePopup.h"
#include "app/core/RequestPermission.h"
#include "app/core/WebClass.h"
#include "app/info/ManageContacts.h"
#include "app/info/ManageInfo.h"
#include "app/main/ManageApp.h"
#include "app/support/Paypal.h"
#include "app/support/PaypalClassWebView.h"
#include "app/support/RewardedAdsScript.h"
#include "tests/world/TestWorld.h"

namespace tolvane {
namespace {

using Fields = std::vector<std::pair<const char*, Element*>>;

void ExpectWired(const std::string& controller, const Fields& fields) {
    for (const auto& [name, element] : fields) EXPECT_NE(element, nullptr) << controller << "::" << name;
}

Fields CityListFields(CityListWindow& c) {
    return {{"ThisWindow", c.ThisWindow},
            {"ButonQuitText", c.ButonQuitText},
            {"ScrollTextVilles", c.ScrollTextVilles},
            {"ScrollTextBar", c.ScrollTextBar},
            {"InputSearchVille", c.InputSearchVille}};
}

TEST(SceneWiring, EveryElementFieldOfEveryControllerIsSet) {
    TestWorld w;
    auto& app = w.ControllerAt<ManageApp>("Main");
    ExpectWired("ManageApp", {{"ThisWindow", app.ThisWindow},
                              {"GoPopup", app.GoPopup},
                              {"WindowMask", app.WindowMask},
                              {"MessageBackground", app.MessageBackground},
                              {"MessagePaysDate", app.MessagePaysDate},
                              {"ButonRefresh", app.ButonRefresh},
                              {"ButonManifest", app.ButonManifest},
                              {"ButonManifestText", app.ButonManifestText},
                              {"MessageText", app.MessageText},
                              {"ButonInfo", app.ButonInfo},
                              {"ButonQuitText", app.ButonQuitText},
                              {"ButonNotif", app.ButonNotif}});
    auto& popup = w.ControllerAt<ManagePopup>("Popup");
    ExpectWired("ManagePopup", {{"ThisWindow", popup.ThisWindow},
                                {"WindowApp", popup.WindowApp},
                                {"MessagePopup", popup.MessagePopup},
                                {"ButtonOk", popup.ButtonOk},
                                {"OkText", popup.OkText},
                                {"ButtonUpdate", popup.ButtonUpdate},
                                {"ButtonUpdateText", popup.ButtonUpdateText},
                                {"ImageCoeur", popup.ImageCoeur}});
    ExpectWired("RequestPermission", {{"GoPopup", w.ControllerAt<RequestPermission>("Start").GoPopup}});
    auto& web = w.ControllerAt<WebClass>("Start");
    ExpectWired("WebClass",
                {{"GoApp", web.GoApp}, {"GoPopup", web.GoPopup}, {"BackgroundImage", web.BackgroundImage}});

    auto& calendar = w.ControllerAt<CalendarPopup>("Calendar");
    Fields calendarFields = {
        {"ThisWindow", calendar.ThisWindow},   {"WindowDetail", calendar.WindowDetail},
        {"OkText", calendar.OkText},           {"DetailsButton", calendar.DetailsButton},
        {"DetailsText", calendar.DetailsText}, {"MessagePaysDate", calendar.MessagePaysDate},
        {"GoPopup", calendar.GoPopup},         {"HeaderLabel", calendar.HeaderLabel}};
    for (Element* e : calendar.DayText) calendarFields.push_back({"DayText[]", e});
    for (Element* e : calendar.DayLabels) calendarFields.push_back({"DayLabels[]", e});
    ExpectWired("CalendarPopup", calendarFields);
    for (int cell = 0; cell < CalendarPopup::kDayCells; ++cell) {
        auto& day = w.ControllerAt<CalendarPopupDay>("Calendar/DayLabels[" + std::to_string(cell) + "]");
        ExpectWired("CalendarPopupDay " + std::to_string(cell), {{"WindowApp", day.WindowApp},
                                                                 {"MessagePaysDate", day.MessagePaysDate},
                                                                 {"DetailsButton", day.DetailsButton},
                                                                 {"GoPopup", day.GoPopup}});
    }
    ExpectWired("ManageManifsVilles", CityListFields(w.ControllerAt<ManageManifsVilles>("Villes")));
    auto& detail = w.ControllerAt<ManageManifsVillesDetail>("VillesDetail");
    Fields detailFields = CityListFields(detail);
    detailFields.push_back({"TextDateSearch", detail.TextDateSearch});
    ExpectWired("ManageManifsVillesDetail", detailFields);

    auto& info = w.ControllerAt<ManageInfo>("Info");
    ExpectWired("ManageInfo", {{"ThisWindow", info.ThisWindow},
                               {"MessagePopup", info.MessagePopup},
                               {"DonateWindow", info.DonateWindow},
                               {"CalendarWindow", info.CalendarWindow},
                               {"VillesWindow", info.VillesWindow},
                               {"ContactWindow", info.ContactWindow},
                               {"OkText", info.OkText},
                               {"DonateText", info.DonateText}});
    auto& contact = w.ControllerAt<ManageContacts>("Contact");
    ExpectWired("ManageContacts", {{"GoPopup", contact.GoPopup},
                                   {"ThisWindow", contact.ThisWindow},
                                   {"ButonQuitText", contact.ButonQuitText},
                                   {"ButonSendText", contact.ButonSendText},
                                   {"InputEmailText", contact.InputEmailText},
                                   {"InputSubjectText", contact.InputSubjectText},
                                   {"InputMessageText", contact.InputMessageText},
                                   {"InputEmail", contact.InputEmail},
                                   {"InputSubject", contact.InputSubject},
                                   {"InputMessage", contact.InputMessage},
                                   {"InputEmailLimit", contact.InputEmailLimit},
                                   {"InputSubjectLimit", contact.InputSubjectLimit},
                                   {"InputMessageLimit", contact.InputMessageLimit},
                                   {"TotalMessageSize", contact.TotalMessageSize}});

    auto& form = w.ControllerAt<Paypal>("Donate");
    ExpectWired("Paypal", {{"ThisWindow", form.ThisWindow},
                           {"DonateWindow", form.DonateWindow},
                           {"PopupWindow", form.PopupWindow},
                           {"DonateSpeach", form.DonateSpeach},
                           {"DonateAmount", form.DonateAmount},
                           {"DonateAmountText", form.DonateAmountText},
                           {"DonateAmountButtonText", form.DonateAmountButtonText},
                           {"DonateCloseButtonText", form.DonateCloseButtonText},
                           {"DonateVideoButtonText", form.DonateVideoButtonText}});
    auto& view = w.ControllerAt<PaypalClassWebView>("DonateWeb");
    ExpectWired("PaypalClassWebView", {{"status", view.status},
                                       {"ThisWindow", view.ThisWindow},
                                       {"ButtonCancel", view.ButtonCancel},
                                       {"ButtonCancelText", view.ButtonCancelText}});
    auto& video = w.ControllerAt<RewardedAdsScript>("Donate");
    ExpectWired("RewardedAdsScript", {{"PopupWindow", video.PopupWindow},
                                      {"WindowApp", video.WindowApp},
                                      {"ButtonPlay", video.ButtonPlay}});
}

}  // namespace
}  // namespace tolvane
