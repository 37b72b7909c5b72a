// The built-in English texts: in the table before any window looks a text up, so a lookup of any key the
// app uses always finds a text, whatever the language download does.

#include <span>
#include <utility>

#include "app/core/LanguageClass.h"

namespace tolvane {

std::span<const std::pair<const char*, const char*>> LanguageClass::EnglishTexts() {
    static const std::pair<const char*, const char*> kEnglish[] = {
        {"CP_Permission_Location", "Tolvane need permission to Access Country Location!"},
        {"CP_Permission_Network", "Tolvane need permission to Access Network State!"},
        {"CP_Permission_Ext_Storage", "Tolvane need permission to Write External Storages!"},
        {"CP_Permission_Int_Storage", "Tolvane need permission to Read External Storages!"},
        {"CP_Permission_Internet", "Tolvane need permission to access Internet!"},
        {"CP_ErrorCountry", "This App is not available yet in this country. Please try again later."},
        {"CP_InitFinie", "Seting up... Please wait."},
        {"CP_ErrorNetworkLocalisation", "Location error. Please try again outside."},
        {"CP_ErrorNetworkLocalisationReturn", "Network Location error. Please try again in a few minutes."},
        {"CP_ErrorNetwork_Close",
         "Network error. Application will close. Please try again in a few minutes."},
        {"CP_ErrorNetwork", "Network error. Please try again in a few minutes."},
        {"CP_ErrorNetworkFileDate", "Network error. No date File. Please try again in a few minutes."},
        {"CP_ErrorNetworkFileVilles", "Network error. No city File. Please try again in a few minutes."},
        {"CP_NoVilles", "No cities updated yet."},
        {"CP_ErrorNetworkAdd", "Network register error. Please Quit and Restart App."},
        {"CP_ErrorNetworkSavedUser", "Network Location error. User saved error."},
        {"CP_Btn_Details", "Details"},
        {"CP_Detail_OtherCities", "Other cities (each below {0})"},
        {"CP_Detail_OtherPlaces", "Other places"},
        {"CP_Btn_OK", "Close"},
        {"CP_Btn_Cancel", "Cancel"},
        {"CP_Btn_Update", "Go to www"},
        {"CP_Btn_Manifeste", "Let's Protest"},
        {"CP_Next_Update", "Protesters number next Update in"},
        {"CP_NetworkLocalisationWait", "Location of your city..."},
        {"CP_OnlyOnePerDay", "You have already validated your participation in today's event."},
        {"CP_Activate_Location",
         "You must activate Location on your phone to validate the city you demonstrate from."},
        {"CP_Validation", "Your participation in the event is validated."},
        {"CP_NoManif", "There is no demonstration today. Following displayed infos is a simulation."},
        {"CP_PasManif", "There is no demonstration this day."},
        {"CP_AvenirDevin", "I don't predict the future."},
        {"CP_Text_Info",
         "This app allows you to register as a protester. Its purpose is a more precise counting than the "
         "prefecture do. On the other hand, it will be reliable when 80% of the demonstrators will have "
         "downloaded it. Share it!"},
        {"CP_Text_Info1",
         "No personal datas will be sent to our servers. Only the Country, City and Date. You are completly "
         "anonymous."},
        {"CP_Btn_Quit", "Quit"},
        {"CP_Btn_Donate", "Help"},
        {"CP_Donation_Valide", "Validate"},
        {"CP_Donation_Amount", "Amount"},
        {"CP_ErrorDonation", "Minimum Amount is 0.5€"},
        {"CP_btn_Donate_text",
         "This Free Application allows a fair count of demonstrators. Donating will allow us to invest in "
         "more powerful servers capable of handling millions of demonstrators. Hoping that we will be more "
         "and more. Thank you in advance for your donations."},
        {"CP_Paypal_Donate_Web_Title", "Donation for the developer"},
        {"CP_Paypal_Donate_Web_text", "Make a donation to increase our server power."},
        {"CP_Paypal_Donate_Web_Amount", "Amount: "},
        {"CP_Days", "Monday,Tuesday,Wednesday,Thursday,Friday,Saturday,Sunday"},
        {"CP_Download_Title", "Quorbel App"},
        {"CP_Download_Text", "Come to see and download our Quorbel at the following address:"},
        {"CP_Contact_Email", "Your Email"},
        {"CP_Contact_Email_Error", "Please setup a valid Email."},
        {"CP_Contact_Subject", "Subject"},
        {"CP_Contact_Subject_Error", "Please setup Email Subject."},
        {"CP_Contact_Message", "Your Message"},
        {"CP_Contact_Message_Error", "Please setup your Message."},
        {"CP_Contact_Send", "Send"},
        {"CP_Contact_Email_Sent", "Email sent successfully."},
        {"CP_Contact_Email_Not_Sent", "Error sending Email. Please try again in a few minutes."},
        {"CP_Calendar_Info",
         "Click on a day to see how many protesters there was. Simulation on September 14 2021."},
        {"CP_LookVideo", "or watch a video"},
        {"CP_MaxVideo", "You can watch a new video in "},
        {"CP_MaxVideo1", " minute(s)."},
        {"CP_VideoNotReady", "Video is Loading. Please wait."},
        {"CP_VideoReadError", "The ad did not finish due to an error."},
        {"CP_VideoReadFinished", "Thank you for your participation."},
        // The state file's toasts, the minutes of the refresh popup (it begins with a space, as it follows a
        // number), the message for a request that got no answer at all, and the month names for a phone
        // whose clock has none in its language.
        {"CP_File_Created", "Data File created."},
        {"CP_File_Not_Created", "Data File NOT created."},
        {"CP_File_Not_Empty", "not empty file"},
        {"CP_File_Empty", "empty file"},
        {"CP_File_Saving", "Saving data file..."},
        {"CP_File_Saved", "Data file saved."},
        {"CP_File_Not_Saved", "Data file NOT saved."},
        {"CP_Minutes", " Min(s)"},
        {"CP_ErrorNoNetwork", "No network connection. Check your mobile data or Wi-Fi, then try again."},
        {"CP_Months",
         "January,February,March,April,May,June,July,August,September,October,November,December"},
        {"CP_ErrorDataFile_Close",
         "Tolvane cannot read its data on this phone. Nothing has been changed. Application will close. "
         "Please check the phone's storage, then restart the app."},
        // Texts the shells draw themselves: the share sheet, the video's skip button, the accessible names
        // of buttons that show only a sign, the pending-request state, the web app's closing screen (with
        // its retry and how to allow the location in the browser), the calendar's legend, a page that is
        // loading and the start-up mask's step with the server.
        {"CP_Share_Copy", "Copy to clipboard"},
        {"CP_Share_Copied", "Copied to the clipboard."},
        {"CP_Share_Not_Copied", "Could not copy to the clipboard."},
        {"CP_Share_Close", "Close the share sheet"},
        {"CP_Video_Skip", "Skip"},
        {"CP_Video_Skip_Name", "Skip the video"},
        {"CP_Name_Information", "Information"},
        {"CP_Name_Notice", "Notice"},
        {"CP_Name_Refresh", "Refresh the counts"},
        {"CP_Name_Share", "Share the app"},
        {"CP_Name_Calendar", "Calendar"},
        {"CP_Name_Cities", "Cities"},
        {"CP_Name_Contact", "Contact"},
        {"CP_Name_PreviousMonth", "Previous month"},
        {"CP_Name_NextMonth", "Next month"},
        {"CP_Name_Search", "Search for a city"},
        {"CP_Sending", "Sending…"},
        {"CP_App_Closed", "Tolvane has closed. You can close this page."},
        {"CP_Try_Again", "Try again"},
        {"CP_Location_Allow",
         "To allow the location: tap the icon at the left of the address, then Permissions (or Site "
         "settings), Location, Allow. Then tap Try again."},
        {"CP_Location_Allow_Safari",
         "To allow the location: tap aA in the address bar, then Website Settings, Location, Allow. Then tap "
         "Try again."},
        {"CP_Legend_ProtestDay", "protest day"},
        {"CP_Legend_Today", "today"},
        {"CP_Loading", "Loading…"},
        {"CP_Connecting", "Connecting to the server…"},
    };
    return kEnglish;
}

// Runs from Awake, while the language download starts from Start, so the English texts are
// normally in place first. LoadLanguage then overwrites key by key: a language file that holds
// only "CP_Btn_OK" changes that one text and leaves the others in English. The same holds when the
// download fails, as nothing is removed from the table. Calling this again adds only the keys that
// are absent, which is how the table is refilled after ResetForTests has emptied it.
void LanguageClass::CreateEnglishText() {
    // emplace keeps an entry that is already there: a language file applied earlier is never undone.
    for (const auto& [key, text] : EnglishTexts()) LaLangue.emplace(key, text);
    // Raised even when every key was already there, so a new revision means that texts may have
    // changed, not that they did. Callers should compare it with the value they kept for being
    // different, not for being greater: it is unsigned and wraps to 0 after its largest value.
    ++revision_;
}

}  // namespace tolvane
