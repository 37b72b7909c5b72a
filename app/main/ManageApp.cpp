// The main window's start-up: the state file, the user identity, the per-frame check and the labels.

#include "app/main/ManageApp.h"

#include "app/core/AccountClass.h"
#include "app/core/LanguageClass.h"
#include "app/core/LastShown.h"
#include "app/core/ManagePopup.h"
#include "app/core/StateFile.h"
#include "app/core/Toast.h"
#include "app/core/UserIdentity.h"

namespace tolvane {
namespace {

std::string Yesterday(Clock& clock) { return FormatDay(clock.AddDays(clock.Now(), -1)); }
std::string ThisMomentYesterday(Clock& clock) { return FormatStamp(clock.AddDays(clock.Now(), -1)); }

}  // namespace

void ManageApp::Awake() {
    Files& files = platform().files;
    pathtofilecounterdata = StateFileFolder(files);
    if (!files.DirectoryExists(pathtofilecounterdata) && !files.CreateDirectory(pathtofilecounterdata))
        platform().device.Log("ManageApp: cannot create the state folder " + pathtofilecounterdata);
    const std::string file = pathtofilecounterdata + kStateFileName;
    // Told only when the file is really there: a user whose file cannot be kept should know.
    if (files.FileExists(file) || files.CreateFile(file)) {
        ShowToast(platform(), LanguageClass::Text("CP_File_Created"));
    } else {
        platform().device.Log("ManageApp: cannot create the state file " + file);
        ShowToast(platform(), LanguageClass::Text("CP_File_Not_Created"));
    }
    AccountClass::Compte.LaDateNow = FormatDay(platform().clock.Now());
    ReadStufFromFile();
}

Task ManageApp::ReadStufFromFile() {
    co_await Wait(1);

    Files& files = platform().files;
    const std::string file = pathtofilecounterdata + kStateFileName;
    std::string content;
    const FileRead read = files.ReadAll(file, content);
    if (read == FileRead::Absent) {
        InitUserDatas();
        co_return;
    }
    if (read == FileRead::Unreadable) {
        // It may hold the stored identity and today's participation: a new user would be written over it
        // and could count this phone twice today. Nothing is written from here on; the app closes.
        stateFileUnreadable = true;
        platform().device.Log("ManageApp: cannot read the state file " + file + "; it is left as it is");
        Popup(LanguageClass::Text("CP_ErrorDataFile_Close"), PopupKind::NoButton);
        AppQuit();
        co_return;
    }
    WindowMask->SetActive(false);

    auto& account = AccountClass::Compte;
    if (auto fields = ParseStateFile(content)) {
        ShowToast(platform(), LanguageClass::Text("CP_File_Not_Empty"));
        account.MacIdUser = fields->MacIdUser;
        account.Country = fields->Country;
        account.City = fields->City;
        account.LaDate = fields->LaDate;
        account.LastUpdate = fields->LastUpdate;
        // A file written before videos existed: allow one at once.
        account.LastVideo = fields->LastVideo.value_or(ThisMomentYesterday(platform().clock));
        restoredUser = true;
        ShowLastShown();
        StartVerifyUserLocation(kRestart);
        co_return;
    }
    // Too few fields to restore anyone: start afresh, but keep a trace of what was there.
    if (!content.empty()) platform().device.Log("ManageApp: damaged state file read as empty: " + content);
    ShowToast(platform(), LanguageClass::Text("CP_File_Empty"));
    InitUserDatas();
}

void ManageApp::ShowLastShown() {
    // Only after a participation today: the counts of another day, or of a participation the state file
    // does not know, are not today's.
    const auto& account = AccountClass::Compte;
    if (account.LaDate != account.LaDateNow) return;
    auto shown = LastShownOn(platform().files, account.LaDateNow);
    if (!shown) return;
    // The status line is the location step's now; it shows the validation again once the step is over.
    MessageBackground->SetActive(true);
    MessagePaysDate->SetText(shown->counts);
}

void ManageApp::InitUserDatas() {
    // Always random: a hardware address would follow the phone everywhere, and recent phones show every
    // app the same fixed one, so all users would share one id.
    Device& device = platform().device;
    auto& account = AccountClass::Compte;
    account.MacIdUser = RandomIdentity([&device](int size) { return device.RandomRange(0, size); });
    account.LaDate = Yesterday(platform().clock);
    account.LastUpdate = ThisMomentYesterday(platform().clock);
    account.LastVideo = account.LastUpdate;
    StartVerifyUserLocation(kFirstStart);
}

std::string ManageApp::StateRecord() {
    const auto& c = AccountClass::Compte;
    return StateFileText(StateFields{c.MacIdUser, c.Country, c.City, c.LaDate, c.LastUpdate, c.LastVideo});
}

void ManageApp::RetryUserSetUp() {
    // A new identity here would throw away the stored user: its registration, its dates and today's
    // participation, which the server would then count a second time.
    if (restoredUser)
        StartVerifyUserLocation(kRestart);
    else
        InitUserDatas();
}

void ManageApp::WriteStuffToFile(const std::string& stuff) {
    if (stateFileUnreadable) {
        platform().device.Log("ManageApp: the state file could not be read and is not written");
        return;
    }
    Files& files = platform().files;
    // A writer may come before the start-up has run; the folder is the same either way.
    const std::string folder = pathtofilecounterdata.empty() ? StateFileFolder(files) : pathtofilecounterdata;
    ShowToast(platform(), LanguageClass::Text("CP_File_Saving"));
    if (files.WriteAll(folder + kStateFileName, stuff)) {
        ShowToast(platform(), LanguageClass::Text("CP_File_Saved"));
        return;
    }
    platform().device.Log("ManageApp: cannot write the state file " + folder + kStateFileName);
    ShowToast(platform(), LanguageClass::Text("CP_File_Not_Saved"));
}

void ManageApp::Update() {
    if (!ThisWindow->ActiveInScene() || IsWindowActive) return;
    TranslateTexts();
    IsWindowActive = true;
    // Only the exact word "none" means the server has no notice.
    ButonNotif->SetActive(AccountClass::Compte.MessageNotification != "none");
}

Task ManageApp::TranslateTexts() {
    co_await Wait(0.1);
    SetTextLanguagePageStart();
}

void ManageApp::SetTextLanguagePageStart() {
    ButonManifestText->SetText(LanguageClass::Text("CP_Btn_Manifeste"));
    ButonQuitText->SetText(LanguageClass::Text("CP_Btn_Quit"));
}

void ManageApp::Popup(const std::string& text, const char* kind) { RaisePopup(GoPopup, text, kind); }

}  // namespace tolvane
