// The Info panel: the information text and the five buttons that lead on from it.

#include "app/info/ManageInfo.h"
#include "app/scene/BuildScene.h"

namespace tolvane {

// Donate, Calendar and Contact are still empty or only partly built when their pointers are stored
// here. That is enough, because the fields refer to the panel elements themselves. A panel missing
// from BuildScene's list would leave its field without a window to open.
void BuildInfoPanel(Scene& scene) {
    Element& panel = *scene.Find("Info");
    auto& info = scene.Attach<ManageInfo>(panel);
    info.ThisWindow = &panel;
    info.MessagePopup = &Add(panel, "MessagePopup", kLabel);
    info.DonateWindow = scene.Find("Donate");
    info.CalendarWindow = scene.Find("Calendar");
    info.VillesWindow = scene.Find("Villes");
    info.ContactWindow = scene.Find("Contact");

    Add(panel, "OpenContact", kButton).AddClickHandler([&info] { info.OpenContact(); });
    Add(panel, "OpenCalendar", kButton).AddClickHandler([&info] { info.OpenCalendar(); });
    Add(panel, "OpenVillesManif", kButton).AddClickHandler([&info] { info.OpenVillesManif(); });
    // Held in a local because the button needs both a handler and a child label.
    Element& donate = Add(panel, "OpenDonateWindow", kButton);
    donate.AddClickHandler([&info] { info.OpenDonateWindow(); });
    info.DonateText = &Add(donate, "DonateText", kLabel);
    Element& close = Add(panel, "CloseWindow", kButton);
    close.AddClickHandler([&info] { info.CloseWindow(); });
    info.OkText = &Add(close, "OkText", kLabel);
}

}  // namespace tolvane
