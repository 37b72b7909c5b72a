#pragma once
// The translation table: key to text, English built in, the phone's language file downloaded at start.

#include <span>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/scene.h"

namespace tolvane {

class LanguageClass : public Controller {
  public:
    static std::unordered_map<std::string, std::string> LaLangue;

    // The text of a key (the built-in table holds every key the app looks up; an unknown key gives "").
    static std::string Text(const std::string& key);
    // The built-in English entries, key and text, in table order: the texts of the windows (their toasts
    // and the month names included), then the texts the shells draw themselves (keys "CP_Share_…",
    // "CP_Video_…", "CP_Name_…", "CP_Legend_…", "CP_Location_Allow…", "CP_Sending", "CP_Loading",
    // "CP_App_Closed", "CP_Try_Again", …).
    static std::span<const std::pair<const char*, const char*>> EnglishTexts();
    // Adds the built-in English entries.
    static void CreateEnglishText();
    // Changes whenever the built-in texts or a language file are put into the table, so that a shell that
    // keeps texts of its own on screen knows when to look them up again.
    static unsigned Revision() { return revision_; }
    // Whether the download has ended, the phone's file or English applied or both failed. A message that
    // ends the start-up waits for it (a little), so that it is not shown in English for want of a moment.
    static bool Settled() { return settled_; }
    // Table back to empty; only tests call this, between cases.
    static void ResetForTests() {
        LaLangue.clear();
        settled_ = false;
        ++revision_;
    }

    // CreateEnglishText, before any other controller looks a text up, then the phone language's file as it
    // was last downloaded (kept in the persistent data folder), if there is one.
    void Awake() override;
    void Start() override;  // LoadLanguage(phone language, true)

    Task LoadLanguage(std::string PhoneLanguage, bool loopsearch);

  private:
    static inline unsigned revision_ = 0;
    static inline bool settled_ = false;
    bool keptApplied_ = false;  // the phone language's kept file is in the table
};

}  // namespace tolvane
