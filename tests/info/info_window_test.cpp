// The information window: its texts and the windows it opens.

#include <gtest/gtest.h>

#include "tests/calendar/WindowsScene.h"

namespace tolvane {
namespace {

// Opens the information window in a scene of its own for each check and reads its texts, or clicks
// its buttons and watches which panels are active. The calendar, city and contact windows lie over
// it and leave it open, whereas the donation form takes its place. The texts come from the shared
// translation table each time the window opens.
TEST(InfoWindow, ShowsBothParagraphsAndTheButtonLabels) {
    WindowsScene w;
    w.Open("Info");
    EXPECT_EQ(w.Text("Info/MessagePopup"), w.T("CP_Text_Info") + "\n" + w.T("CP_Text_Info1"));
    EXPECT_EQ(w.Text("Info/OkText"), w.T("CP_Btn_OK"));
    EXPECT_EQ(w.Text("Info/DonateText"), w.T("CP_Btn_Donate"));
}

TEST(InfoWindow, OpensTheOtherWindowsOnTopOfItself) {
    struct Case {
        const char* button;
        const char* panel;
        const char* closeButton;
    };
    // A new scene for each button keeps a panel left open by one case from satisfying the next.
    for (const Case& c : {Case{"Info/OpenCalendar", "Calendar", "Calendar/CloseWindow"},
                          Case{"Info/OpenVillesManif", "Villes", "Villes/CloseWindow"},
                          Case{"Info/OpenContact", "Contact", "Contact/CloseWindow"}}) {
        SCOPED_TRACE(c.button);
        WindowsScene w;
        w.Open("Info");
        const std::string text = w.Text("Info/MessagePopup");
        w.Click(c.button);
        w.Frames();
        EXPECT_TRUE(w.ActiveSelf(c.panel));
        EXPECT_TRUE(w.ActiveSelf("Info"));
        w.Click(c.closeButton);
        w.Frames();
        EXPECT_FALSE(w.ActiveSelf(c.panel));
        EXPECT_TRUE(w.ActiveSelf("Info"));
        EXPECT_EQ(w.Text("Info/MessagePopup"), text);
    }
}

TEST(InfoWindow, TheDonationFormReplacesIt) {
    WindowsScene w;
    w.Open("Info");
    w.Click("Info/OpenDonateWindow");
    EXPECT_TRUE(w.ActiveSelf("Donate"));
    EXPECT_FALSE(w.ActiveSelf("Info"));
    // The form is switched off directly, without its own close button, and the extra frames would
    // reveal a delayed return of the information window.
    w.E("Donate").SetActive(false);
    w.Frames(3);
    EXPECT_FALSE(w.ActiveSelf("Info"));
}

TEST(InfoWindow, ReopeningReadsTheTranslationTableAgain) {
    WindowsScene w;
    w.Open("Info");
    w.Click("Info/CloseWindow");
    EXPECT_FALSE(w.ActiveSelf("Info"));
    // Changed while the window is closed, so the new text can only appear if opening reads the
    // table again. The second paragraph is left alone and must still follow after the line break.
    LanguageClass::LaLangue["CP_Text_Info"] = "Cette application compte les manifestants.";
    LanguageClass::LaLangue["CP_Btn_OK"] = "Fermer";
    w.Frames();
    w.Open("Info");
    EXPECT_EQ(w.Text("Info/MessagePopup"),
              "Cette application compte les manifestants.\n" + w.T("CP_Text_Info1"));
    EXPECT_EQ(w.Text("Info/OkText"), "Fermer");
}

}  // namespace
}  // namespace tolvane
