#pragma once
// Every platform service, gathered once and handed to the scene (and so to every controller).

#include "platform/ads.h"
#include "platform/android.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/location.h"
#include "platform/permissions.h"
#include "platform/share.h"
#include "platform/text.h"
#include "platform/webview.h"

namespace tolvane {

struct Platform {
    Clock& clock;
    Http& http;
    Location& location;
    Files& files;
    Text& text;
    Permissions& permissions;
    Android& android;
    Device& device;
    WebViews& webviews;
    ShareSheet& share;
    Ads& ads;

    // Lets every service deliver what it has for the main thread. Called at the start of each frame.
    void Pump() {
        http.Poll();
        android.Pump();
        webviews.Pump();
        share.Pump();
        ads.Pump();
    }
};

}  // namespace tolvane
