#pragma once
// The main window: start-up with the state file and the user identity, location and city lookup,
// registration, the protest lists, the counter with its refresh pacing, notices and quitting.
//
// One class, one .cpp per concern, all in this folder: ManageApp.cpp (start-up, state file, identity,
// per-frame check), Location, Registration, Lists, Counter and Notices (everything after start-up).

#include <cstdint>
#include <string>

#include "platform/scene.h"

namespace tolvane {

class ManageApp : public Controller {
  public:
    // Scene fields.
    Element* ThisWindow = nullptr;
    Element* GoPopup = nullptr;
    Element* WindowMask = nullptr;
    Element* MessageBackground = nullptr;
    Element* MessagePaysDate = nullptr;
    Element* ButonRefresh = nullptr;
    Element* ButonManifest = nullptr;
    Element* ButonManifestText = nullptr;
    Element* MessageText = nullptr;
    Element* ButonInfo = nullptr;
    Element* ButonQuitText = nullptr;
    Element* ButonNotif = nullptr;

    // What the location step hands over to once the place is known (StartVerifyUserLocation's code).
    static constexpr int kFirstStart = 1;     // register the new user
    static constexpr int kParticipation = 2;  // the participation button
    static constexpr int kRestart = 3;        // a restart from the state file

    // Start-up, state file and identity (ManageApp.cpp).
    void Awake() override;
    void Update() override;
    void InitUserDatas();
    // What closing a kind-3 popup runs: the user restored from the state file tries the restart's location
    // step again with its own record; only a user never stored is set up anew.
    void RetryUserSetUp();
    void WriteStuffToFile(const std::string& stuff);
    void SetTextLanguagePageStart();

    // Location and city lookup (app/main/Location.cpp).
    void StartVerifyUserLocation(int StatusInit);

    // Participation (app/main/Registration.cpp).
    void LetsProtest();

    // Lists (app/main/Lists.cpp).
    Task LoadManifs();
    Task LoadManifsVilles();

    // Counter and refresh pacing (app/main/Counter.cpp).
    void GetManifNumber();
    bool VerifyLastUpdate();

    // Notices, information and quit (app/main/Notices.cpp).
    void OpenNotification();
    void OpenInfo();
    void QuitWindow();

    // The state file's folder, ending in "/", once the start-up has run.
    const std::string& StateFolder() const { return pathtofilecounterdata; }
    // The six stored fields of the account record joined by "|", as every writer stores them.
    static std::string StateRecord();

  private:
    Task ReadStufFromFile();
    // The counts shown after today's participation, as they were kept, on a restart the same day.
    void ShowLastShown();
    Task TranslateTexts();
    Task TempoUneSecPopup();
    Task StartLocation(int InitType);
    Task FindCountryCity(int InitUserType);
    void IsManifToday();
    Request SendUserRegistration();
    // The popup for a registration the server did not take; false when it took it.
    bool ReportRefusedRegistration(const Request& wwwManifAdd);
    Task WaitForAddProtester(std::string DataToSave);
    Task WaitForRegister();
    Task InitOkClear();
    Task WaitForCounter();
    Task AppQuit();

    // Shorthand for raising the popup from this window.
    void Popup(const std::string& text, const char* kind);

    bool IsWindowActive = false;
    bool restoredUser = false;         // set up from the state file, never to be replaced by a new identity
    bool stateFileUnreadable = false;  // found at start-up but not readable: never written over
    float latitude = 0;
    float longitude = 0;
    std::string pathtofilecounterdata;
    std::int32_t timemaxupdate = 2;
};

}  // namespace tolvane
