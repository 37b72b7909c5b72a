#include "app/core/WebClass.h"

#include "app/core/AccountClass.h"
#include "app/core/LanguageClass.h"
#include "app/core/LastShown.h"
#include "app/core/ManagePopup.h"
#include "protocol/handshake.h"
#include "protocol/lists.h"
#include "protocol/names.h"

namespace tolvane {

WebClass::WebServer WebClass::WebSite;
std::vector<std::string> WebClass::AllManifsDates;
std::vector<std::string> WebClass::AllVillesManifs;
std::vector<std::string> WebClass::AllVillesManifsDetail;
std::vector<std::string> WebClass::AllCountriesOpened;

void WebClass::Configure(const std::string& primary, const std::string& fallback) {
    WebSite.Address = primary;
    WebSite.AddressSecours = fallback;
    WebSite.AddressPaypalSource = fallback;
}

void WebClass::ResetForTests() {
    WebSite = WebServer{};
    AllManifsDates.clear();
    AllVillesManifs.clear();
    AllVillesManifsDetail.clear();
    AllCountriesOpened.clear();
}

void WebClass::Awake() {
    Device& device = platform().device;
    device.SetRunInBackground(true);
    device.SetSleepTimeout(SleepTimeout::NeverSleep);
    AccountClass::Compte.LaDateNow = FormatDay(platform().clock.Now());
}

void WebClass::OnApplicationQuit() { platform().device.SetSleepTimeout(SleepTimeout::SystemSetting); }

namespace {

// Every setting the reply carries goes to its field; a setting the reply lacks keeps its value.
void ApplyHandshake(const protocol::HandshakeReply& reply) {
    auto& account = AccountClass::Compte;
    if (reply.GeoLoc) WebClass::WebSite.GeoLoc = *reply.GeoLoc;
    std::string* notice[] = {&account.MessageNotificationType, &account.MessageNotification,
                             &account.MessageNotificationUrl};
    for (std::size_t i = 0; i < reply.Notice.size() && i < 3; ++i) *notice[i] = reply.Notice[i];
    if (reply.AppUpdate) WebClass::WebSite.AppUpdate = *reply.AppUpdate;
    if (reply.VideoTypeDisplay) account.VideoTypeDisplay = *reply.VideoTypeDisplay;
    if (reply.VideoTestModeOff) account.VideoTestMode = false;
    if (reply.LastVideoMinuteBetween) account.LastVideoMinuteBetween = *reply.LastVideoMinuteBetween;
}

}  // namespace

Task WebClass::WaitForNetworkRequest() {
    auto www = platform().http.PostForm(WebSite.Address + WebSite.TestConnexion,
                                        {{protocol::field::kLanguage, platform().device.SystemLanguage()}});
    co_await www;

    // An empty answer is no handshake either: treat it like an unreachable server, so the user is never
    // left on the start screen without a word.
    if (www.Failed() || www.Text().empty()) {
        if (WebSite.Address == WebSite.AddressSecours) {
            CloseOnNetworkError();
            co_return;
        }
        WebSite.Address = WebSite.AddressSecours;
        WaitForNetworkRequest();
        co_return;
    }

    ApplyHandshake(protocol::ParseHandshakeReply(www.Text()));
    LoadCountries();
}

Task WebClass::LoadCountries() {
    auto www = platform().http.Get(WebSite.Address + WebSite.AllCountries);
    co_await www;

    if (!www.Failed()) {
        AllCountriesOpened = protocol::NonEmptyLines(www.Text());
        if (!AllCountriesOpened.empty()) {
            GoApp->SetActive(true);
            BackgroundImage->SetPicture(ImageClose);
            co_return;
        }
    }
    CloseOnNetworkError();
}

void WebClass::CloseOnNetworkError() {
    // A participant who took part today still sees what the app last showed them.
    RaisePopup(GoPopup,
               WithLastShown(platform().files, AccountClass::Compte.LaDateNow,
                             LanguageClass::Text("CP_ErrorNetwork_Close")),
               PopupKind::NoButton);
    AppQuit();
}

// The wait leaves the popup on screen long enough to be read before the app goes. The sleep
// setting that Awake overrode is restored first.
Task WebClass::AppQuit() {
    co_await Wait(6);
    platform().device.SetSleepTimeout(SleepTimeout::SystemSetting);
    platform().device.Quit();
}

}  // namespace tolvane
