// The protest dates and cities of the user's country, downloaded one after the other after every lookup
// that found an open country. The app cannot work without them: a missing list closes it.

#include "protocol/lists.h"

#include "app/core/AccountClass.h"
#include "app/core/LanguageClass.h"
#include "app/core/ManagePopup.h"
#include "app/core/WebClass.h"
#include "app/main/ManageApp.h"
#include "protocol/names.h"

namespace tolvane {
namespace {

std::string ListAddress(const std::string& prefix) {
    return WebClass::WebSite.Address + prefix + protocol::ServerName(AccountClass::Compte.Country) + ".txt";
}

}  // namespace

Task ManageApp::LoadManifs() {
    Request wwwText = platform().http.Get(ListAddress(WebClass::WebSite.AllManifs));
    co_await wwwText;
    // Emptied whatever the outcome: a date list that cannot be had must not pass for today's.
    WebClass::AllManifsDates.clear();
    if (wwwText.Failed() || wwwText.Text().empty()) {
        Popup(LanguageClass::Text("CP_ErrorNetworkFileDate"), PopupKind::NoButton);
        AppQuit();
        co_return;
    }
    WebClass::AllManifsDates = protocol::NonEmptyLines(wwwText.Text());
    LoadManifsVilles();
}

Task ManageApp::LoadManifsVilles() {
    Request wwwText = platform().http.Get(ListAddress(WebClass::WebSite.AllManifsVilles));
    co_await wwwText;
    if (wwwText.Failed()) {
        Popup(LanguageClass::Text("CP_ErrorNetworkFileVilles"), PopupKind::NoButton);
        AppQuit();
        co_return;  // the city list keeps what it held
    }
    // An empty file is no error: the city list window then says that no city is listed yet.
    WebClass::AllVillesManifs = protocol::NonEmptyLines(wwwText.Text());
}

}  // namespace tolvane
