// Sharing the app.

#include "app/support/ManageShare.h"

#include <optional>

#include "app/core/LanguageClass.h"
#include "app/core/WebClass.h"

namespace tolvane {

void ManageShare::ClickShare() { ShareImage(); }

Task ManageShare::ShareImage() {
    Device& device = platform().device;
    std::optional<Picture> logo = device.LoadPicture("LogoShare");
    co_await NextFrame();

    // The logo is kept beside the share for a sheet that wants a picture; the share itself carries text.
    std::string jpeg = logo ? device.EncodeJpeg(*logo) : std::string();
    Files& files = platform().files;
    if (jpeg.empty() || !files.WriteAll(JoinPath(files.TemporaryCachePath(), "mlogo.jpg"), jpeg))
        device.Log("Share: the logo could not be written to the cache");

    ShareContent share;
    share.subject = LanguageClass::Text("CP_Download_Title");
    share.text = LanguageClass::Text("CP_Download_Text");
    share.link = WebClass::WebSite.AppUpdate;
    share.onResult = [&device](ShareResult result, const std::string& app) {
        device.Log("Share result: " + ShareResultName(result) + ", selected app: " + app);
    };
    platform().share.Share(std::move(share));
}

}  // namespace tolvane
