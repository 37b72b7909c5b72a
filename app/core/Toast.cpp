#include "app/core/Toast.h"

namespace tolvane {

void ShowToast(Platform& platform, const std::string& message) {
    // Toasts belong to the UI thread; the caller never waits for one.
    Android& android = platform.android;
    android.RunOnUiThread([&android, message] { android.MakeToastAndShow(message, 20); });
}

}  // namespace tolvane
