#include "app/core/RequestPermission.h"

#include "app/core/LanguageClass.h"
#include "app/core/ManagePopup.h"
#include "app/core/WebClass.h"

namespace tolvane {
namespace {

struct Needed {
    const char* permission;
    const char* refusalKey;  // text of the popup when it is refused
};

// In the order they are asked: the first refusal ends the start-up.
constexpr Needed kNeeded[] = {
    {"android.permission.INTERNET", "CP_Permission_Internet"},
    {"android.permission.READ_EXTERNAL_STORAGE", "CP_Permission_Int_Storage"},
    {"android.permission.WRITE_EXTERNAL_STORAGE", "CP_Permission_Ext_Storage"},
    {"android.permission.ACCESS_NETWORK_STATE", "CP_Permission_Network"},
    {"android.permission.ACCESS_FINE_LOCATION", "CP_Permission_Location"},
};

constexpr double kLanguageWait = 5;    // seconds
constexpr double kLanguagePoll = 0.1;  // seconds

}  // namespace

void RequestPermission::Awake() {
    WebClassScript = FindController<WebClass>(&GetElement());
    RequestPermissionsRoutine();
}

void RequestPermission::RequestPermissionsRoutine() {
    for (const Needed& n : kNeeded) {
        // "Ask again later" is no permission either.
        if (platform().permissions.Request(n.permission) != PermissionResult::Granted) {
            Refuse(n.refusalKey);
            return;
        }
    }
    if (!WebClassScript) {
        platform().device.Log("RequestPermission: no WebClass on its element; the handshake cannot start");
        return;
    }
    WebClassScript->WaitForNetworkRequest();
}

Task RequestPermission::Refuse(const char* key) {
    // The refusal comes before the language download could end, and its message is the last the user
    // sees: it waits for the phone's language, a few seconds at most.
    for (double waited = 0; !LanguageClass::Settled() && waited < kLanguageWait; waited += kLanguagePoll)
        co_await Wait(kLanguagePoll);
    RaisePopup(GoPopup, LanguageClass::Text(key), PopupKind::NoButton);
    fermerAppli();
}

Task RequestPermission::fermerAppli() {
    co_await Wait(6);
    platform().device.Quit();
}

}  // namespace tolvane
