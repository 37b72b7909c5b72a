// The translation table: the built-in English texts and the download of the phone's language file.

#include "protocol/names.h"
#include "tests/core/startup_fixture.h"

namespace tolvane {
namespace {

using LanguageTest = StartupTest;
using L = LanguageClass;

TEST_F(LanguageTest, BuiltInEnglishTableIsCompleteAtCreation) {
    fake.RunFrames(scene, 1);
    // The 60 texts of the windows, the 12 they show beside them (the state file's toasts, the refresh
    // popup's minutes, the no-network message, the month names, the breakdown's unnamed piece) and the 25
    // the shells draw.
    EXPECT_EQ(L::LaLangue.size(), 97u);
    EXPECT_EQ(L::Text("CP_Btn_OK"), "Close");
    EXPECT_EQ(L::Text("CP_ErrorNetwork_Close"),
              "Network error. Application will close. Please try again in a few minutes.");
    // Texts whose edges matter to the windows that join them.
    EXPECT_EQ(L::Text("CP_MaxVideo"), "You can watch a new video in ");
    EXPECT_EQ(L::Text("CP_MaxVideo1"), " minute(s).");
    EXPECT_EQ(L::Text("CP_Paypal_Donate_Web_Amount"), "Amount: ");
    EXPECT_EQ(L::Text("CP_ErrorDonation"), "Minimum Amount is 0.5\xE2\x82\xAC");
    EXPECT_EQ(L::Text("CP_Days"), "Monday,Tuesday,Wednesday,Thursday,Friday,Saturday,Sunday");
    EXPECT_EQ(L::Text("CP_AvenirDevin"), "I don't predict the future.");
    EXPECT_EQ(L::Text("CP_Sending"), "Sending\xE2\x80\xA6");
    EXPECT_EQ(L::Text("CP_NoSuchKey"), "");
}

TEST_F(LanguageTest, PhoneLanguageFileReplacesAndAddsEntries) {
    fake.device.language = "French";
    fake.http.Route(kPrimary + "languages/French.txt", FakeReply::Ok("CP_Btn_OK|Fermer\r\n"
                                                                     " CP_Btn _Quit\t|Quitter|ignored\n"
                                                                     "a line without a bar\n"
                                                                     "CP_Btn_Cancel|\n"
                                                                     "|Orphan\n"
                                                                     "CP_Extra|Nouveau\n"));
    Advance(0.1);
    EXPECT_EQ(AccountClass::Compte.Language, "French");
    EXPECT_EQ(L::Text("CP_Btn_OK"), "Fermer\r");
    EXPECT_EQ(L::Text("CP_Btn_Quit"), "Quitter");
    EXPECT_EQ(L::Text("CP_Btn_Cancel"), "Cancel");  // an empty text is skipped
    EXPECT_EQ(L::Text("CP_Extra"), "Nouveau");
    EXPECT_EQ(L::Text("CP_Btn_Update"), "Go to www");             // not in the file: English stays
    EXPECT_EQ(L::LaLangue.size(), L::EnglishTexts().size() + 1);  // the one key the built-in table lacks
    EXPECT_EQ(fake.http.Count(kPrimary + "languages/English.txt"), 0);
}

TEST_F(LanguageTest, MissingFileFallsBackToEnglishOnce) {
    struct Case {
        const char* language;
        FakeReply english;
        const char* okText;
    } cases[] = {
        {"German", FakeReply::Ok("CP_Btn_OK|Done"), "Done"},
        {"Unknown", FakeReply::Status(404), "Close"},
        {"English", FakeReply::Status(404), "Close"},  // the same file asked for twice, then built-in
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        StartupWorld w;
        w.Serve();
        w.fake.device.language = c.language;
        w.fake.http.Route(kPrimary + "languages/English.txt", c.english);
        if (std::string(c.language) != "English")
            w.fake.http.Route(kPrimary + "languages/" + c.language + ".txt", FakeReply::Status(404));
        w.Advance(0.5);
        std::vector<std::string> asked;
        for (const auto& r : w.fake.http.Requests())
            if (r->url.find("/languages/") != std::string::npos) asked.push_back(r->url);
        EXPECT_EQ(asked, (std::vector<std::string>{kPrimary + "languages/" + c.language + ".txt",
                                                   kPrimary + "languages/English.txt"}));
        EXPECT_EQ(AccountClass::Compte.Language, "English");
        EXPECT_EQ(L::Text("CP_Btn_OK"), c.okText);
        // The 60 texts of the windows, the 12 they show beside them (the state file's toasts, the refresh
        // popup's minutes, the no-network message, the month names, the breakdown's unnamed piece) and the 25
        // the shells draw.
        EXPECT_EQ(L::LaLangue.size(), 97u);
    }
}

// The language download runs beside the handshake: each request goes to the base address current when
// it is sent, so the English fallback follows the handshake's switch.
TEST_F(LanguageTest, DownloadUsesTheBaseAddressOfTheMoment) {
    fake.device.language = "Italian";
    fake.http.Route(kPrimary + protocol::kHandshake, FakeReply::Unreachable());
    fake.http.Route(kFallback + "languages/English.txt", FakeReply::Ok("CP_Btn_OK|OK!"));
    Advance(0.5);
    EXPECT_EQ(fake.http.Count(kPrimary + "languages/Italian.txt"), 1);
    EXPECT_EQ(fake.http.Count(kFallback + "languages/English.txt"), 1);
    EXPECT_EQ(L::Text("CP_Btn_OK"), "OK!");
}

// The file last downloaded is kept: the next start speaks the phone's language from its first frame, and
// without the network keeps it rather than falling back to English.
TEST_F(LanguageTest, TheLastFileIsKeptForAStartWithoutTheNetwork) {
    fake.device.language = "French";
    fake.http.Route(
        kPrimary + "languages/French.txt",
        FakeReply::Ok("CP_Btn_OK|Fermer\nCP_Try_Again|Réessayer\nCP_ErrorNetwork_Close|Erreur réseau."));
    Advance(0.1);
    EXPECT_EQ(L::Text("CP_Btn_OK"), "Fermer");

    StartupWorld offline;
    offline.fake.device.language = "French";
    std::string kept;
    ASSERT_EQ(fake.files.ReadAll(JoinPath(fake.files.PersistentDataPath(), "language-French.txt"), kept),
              FileRead::Read);
    offline.fake.files.WriteAll(JoinPath(offline.fake.files.PersistentDataPath(), "language-French.txt"),
                                kept);
    offline.fake.http.SetDefault(FakeReply::Unreachable());
    offline.fake.RunFrames(offline.scene, 1);
    EXPECT_EQ(L::Text("CP_Try_Again"), "Réessayer");  // before any answer
    offline.Advance(0.5);
    EXPECT_EQ(L::Text("CP_Btn_OK"), "Fermer");
    EXPECT_EQ(L::Text("CP_Btn_Quit"), "Quit");  // what the file lacks stays English
    EXPECT_EQ(AccountClass::Compte.Language, "French");
    EXPECT_EQ(offline.fake.http.Count(kPrimary + "languages/English.txt"), 0);
    // The closing message of the failed handshake is in French too.
    EXPECT_EQ(offline.E("Popup/MessagePopup").Text(), "Erreur réseau.");
}

}  // namespace
}  // namespace tolvane
