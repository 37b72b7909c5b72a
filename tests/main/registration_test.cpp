// The participation: registration of a new user, the day's participation, the once-per-day rule, the
// simulation on a day without a protest, and the end of the start-up screen.

#include "tests/main/participation_fixture.h"

namespace tolvane::testing {
namespace {

// Each case drives the whole main window in simulated time: it sets the canned replies, opens the
// window or presses the participation button, lets some seconds pass, then compares the posted
// fields, the state file, the popup text and the labels. A press on a protest day runs as a chain
// of location, place lookup, "manif_confirm.php", saving, then "manif_number.php", and a failure
// at one step shows as a missing request further on. Most cases begin with Settled(), which leaves
// yesterday as the last participation and an empty request log, so later request counts belong to
// the presses alone. Routes that the start-up must see are therefore set before it.
const std::string kValidated = "Paris (France)\n14/09/2021\nYour participation in the event is validated.";
const std::string kSetUp = "France\nParis\nSeting up... Please wait.";

// ---- First start: "manif_add.php" ----

struct AddCase {
    const char* name;
    FakeReply reply;
    const char* popupKey;  // nullptr: no popup
};
// GoogleTest finds this overload by argument lookup and prints the case name on a failure instead
// of the raw bytes of the struct.
void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

// Participation already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class FirstStart : public Participation, public ::testing::WithParamInterface<AddCase> {};

TEST_P(FirstStart, FinishesTheSetUpWhateverTheAnswer) {
    fake.http.Route(kAdd, GetParam().reply);
    main.SetActive(true);
    // The window must still be masked here: the mask lifts 5 s after the lookup at 2 s, so at 7 s.
    // The checks at 2.5 s see the set-up text, and those after 5 more seconds, at 7.5 s, see the
    // finished screen.
    fake.RunFor(scene, 2.5);  // the new user made at 1 s, located at 2 s, the registration answered

    EXPECT_EQ(Fields(kAdd), (std::vector<std::string>{"idUser=0A1B2C3D4E5F", "idCountry=France"}));
    // Stored in every case, so the next start goes the restart way; dates from the user's creation.
    EXPECT_EQ(StateFile(), "0A1B2C3D4E5F|France|Paris|13/09/2021|2021/09/13/12/0/1|2021/09/13/12/0/1");
    EXPECT_EQ(E("MessageText").Text(), kSetUp);
    EXPECT_EQ(Account().MessagePopupText, GetParam().popupKey ? Message(GetParam().popupKey, "1") : "");
    EXPECT_FALSE(E("ButonManifest").Interactable());

    fake.RunFor(scene, 5);
    EXPECT_EQ(E("MessageText").Text(), "");
    EXPECT_TRUE(E("ButonManifest").Interactable());
    EXPECT_FALSE(E("WindowMask").ActiveSelf());
    EXPECT_FALSE(E("ButonRefresh").ActiveSelf());
    // One request even when the answer was a failure: the registration is not repeated within the
    // 7.5 s, and it does not count as a participation.
    EXPECT_EQ(fake.http.Count(kAdd), 1);
    EXPECT_EQ(fake.http.Count(kConfirm), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, FirstStart,
    ::testing::Values(AddCase{"saved", Said(protocol::Participation::Saved), nullptr},
                      AddCase{"notsaved", Said(protocol::Participation::NotSaved), "CP_ErrorNetworkAdd"},
                      // Not the word "saved": treated as a refusal rather than leaving the screen masked.
                      AddCase{"savedLineBreak", FakeReply::Ok("saved\n"), "CP_ErrorNetworkAdd"},
                      AddCase{"unlisted", FakeReply::Ok("<html>oops</html>"), "CP_ErrorNetworkAdd"},
                      AddCase{"unreachable", FakeReply::Unreachable(), "CP_ErrorNetwork"},
                      AddCase{"errorStatus", FakeReply::Status(500, "saved"), "CP_ErrorNetwork"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The day's participation: "manif_confirm.php" ----

using Registration = Participation;

TEST_F(Registration, AcceptedParticipationIsStoredAndCounted) {
    Settled();
    LetsProtest();
    EXPECT_FALSE(E("ButonManifest").Interactable());
    // The fake location settles after 0.5 s, yet nothing has been sent at 0.9 s; the confirmation
    // falls between 0.9 s and 1.5 s after the press. Changing the pace of the lookup moves these
    // two limits.
    fake.RunFor(scene, 0.9);
    EXPECT_FALSE(E("ButonManifest").Interactable());  // still locating
    EXPECT_EQ(fake.http.Count(kConfirm), 0);
    fake.RunFor(scene, 0.6);

    EXPECT_EQ(Fields(kConfirm), (std::vector<std::string>{"idUser=0A1B2C3D4E5F", "idCountry=France",
                                                          "idCity=Paris", "idDate=14/09/2021"}));
    EXPECT_TRUE(E("ButonManifest").Interactable());
    EXPECT_EQ(E("MessageText").Text(), kValidated);
    EXPECT_EQ(Account().LaDate, "14/09/2021");
    // Noon plus the 9 s of Settled() plus about 1 s of lookup gives 12:00:10, so the stamp is the
    // time of acceptance and not that of the press.
    EXPECT_EQ(Account().LastUpdate, "2021/09/14/12/0/10");
    // Only the fourth and fifth fields move on; the last one keeps the value it had in the restart
    // file.
    EXPECT_EQ(StateFile(), "0A1B2C3D4E5F|France|Paris|14/09/2021|2021/09/14/12/0/10|2021/09/13/18/4/59");
    EXPECT_TRUE(E("ButonRefresh").ActiveSelf());
    EXPECT_EQ(Fields(kNumber),
              (std::vector<std::string>{"idCountry=France", "idCity=Paris", "idDate=14/09/2021"}));
    EXPECT_EQ(E("MessagePaysDate").Text(), "France\n1523\nParis\n87");
    EXPECT_TRUE(E("MessageBackground").ActiveSelf());
    EXPECT_EQ(Account().MessagePopupText, "");
    EXPECT_EQ(fake.http.Count(kDates), 1);  // the lists are loaded again after the lookup

    // A second press the same day: refused at once, without a lookup.
    const int starts = fake.location.starts;
    LetsProtest();
    fake.RunFor(scene, 3);
    EXPECT_EQ(Account().MessagePopupText, Message("CP_OnlyOnePerDay", "1"));
    EXPECT_EQ(fake.location.starts, starts);
    // The log was not cleared after the first press, so a total of 1 shows that the second one
    // sent nothing.
    EXPECT_EQ(fake.http.Count(kGeoUrl), 1);
    EXPECT_EQ(fake.http.Count(kConfirm), 1);

    // After midnight the same user may take part again.
    fake.clock.SetNow({2021, 9, 15, 0, 0, 30});
    Account().MessagePopupText.clear();
    LetsProtest();
    fake.RunFor(scene, 1.5);
    // The rule goes by the calendar date, not by 24 hours: the first participation was at 12:00:10
    // and this one comes about twelve hours later. The press gets as far as the server because
    // 15/09/2021 is also in the fixture's date file.
    EXPECT_EQ(fake.http.Count(kConfirm), 2);
    EXPECT_EQ(Fields(kConfirm).back(), "idDate=15/09/2021");
    EXPECT_EQ(Account().LaDate, "15/09/2021");
}

TEST_F(Registration, RefusedParticipationChangesNothingStored) {
    const std::vector<std::pair<FakeReply, const char*>> refusals = {
        {FakeReply::Unreachable(), "CP_ErrorNetwork"},
        {FakeReply::Status(503, "ok"), "CP_ErrorNetwork"},
        {Said(protocol::Participation::NotSaved), "CP_ErrorNetwork"},
        {Said(protocol::Participation::AlreadySaved), "CP_OnlyOnePerDay"},
        // Only the exact word counts: not a line end more, nor a page that some portal answers with.
        {FakeReply::Ok("saved\n"), "CP_ErrorNetwork"},
        {FakeReply::Ok("notsaved\n"), "CP_ErrorNetwork"},
        {FakeReply::Ok(""), "CP_ErrorNetwork"},
        {FakeReply::Ok("<html><body>Log in to the hotel Wi-Fi</body></html>"), "CP_ErrorNetwork"},
    };
    Settled();
    const std::string stored = StateFile();
    for (const auto& [reply, key] : refusals) {
        SCOPED_TRACE(key);
        fake.http.Route(kConfirm, reply);
        Account().MessagePopupText.clear();
        LetsProtest();
        fake.RunFor(scene, 3);
        EXPECT_EQ(Account().MessagePopupText, Message(key, "1"));
        EXPECT_TRUE(E("ButonManifest").Interactable());
        EXPECT_EQ(Account().LaDate, "13/09/2021");
        EXPECT_EQ(Account().LastUpdate, "2021/09/13/18/5/3");
        EXPECT_EQ(StateFile(), stored);
        EXPECT_FALSE(E("ButonRefresh").ActiveSelf());
    }
    EXPECT_EQ(fake.http.Count(kConfirm), static_cast<int>(refusals.size()));
    EXPECT_EQ(fake.http.Count(kNumber), 0);
}

// ---- A participation of an id the server does not know ("notsaveduser") ----

// The path: the first start's registration failed, the id was stored all the same; the next
// participation registers that id once more and is then counted, without a restart.
TEST_F(Registration, AFailedFirstRegistrationIsMadeGoodByTheParticipation) {
    fake.http.Route(kAdd, FakeReply::Status(503));
    StartNewUser();
    ASSERT_EQ(Account().MessagePopupText, Message("CP_ErrorNetwork", "1"));
    Account().MessagePopupText.clear();
    const std::string stored = StateFile();
    fake.http.ClearLog();

    fake.http.Route(kConfirm, Said(protocol::Participation::NotSavedUser));
    fake.http.Route(kAdd, FakeReply{200, "saved", false, true});  // held: the button waits meanwhile
    LetsProtest();
    fake.RunFor(scene, 3);
    EXPECT_FALSE(E("ButonManifest").Interactable());
    EXPECT_EQ(Fields(kAdd), (std::vector<std::string>{"idUser=0A1B2C3D4E5F", "idCountry=France"}));
    EXPECT_EQ(StateFile(), stored);

    fake.http.Route(kConfirm, Said(protocol::Participation::Saved));
    fake.http.Release(kAdd);
    fake.RunFor(scene, 0.5);
    std::vector<std::string> order;
    for (const auto& r : fake.http.Requests())
        if (r->url == kAdd || r->url == kConfirm) order.push_back(r->url);
    EXPECT_EQ(order, (std::vector<std::string>{kConfirm, kAdd, kConfirm}));
    EXPECT_EQ(Fields(kConfirm), (std::vector<std::string>{"idUser=0A1B2C3D4E5F", "idCountry=France",
                                                          "idCity=Paris", "idDate=14/09/2021"}));
    EXPECT_EQ(Account().MessagePopupText, "");
    EXPECT_TRUE(E("ButonManifest").Interactable());
    EXPECT_EQ(E("MessageText").Text(), kValidated);
    EXPECT_TRUE(StateFile().starts_with("0A1B2C3D4E5F|France|Paris|14/09/2021|"));
    EXPECT_EQ(E("MessagePaysDate").Text(), "France\n1523\nParis\n87");
}

struct UnknownUserCase {
    const char* name;
    std::vector<FakeReply> confirm;  // the participation's answers in turn, the last one repeating
    FakeReply add;
    const char* popupKey;  // nullptr: counted
    int confirms, adds;
};
void PrintTo(const UnknownUserCase& c, std::ostream* os) { *os << c.name; }

class UnknownUser : public Participation, public ::testing::WithParamInterface<UnknownUserCase> {};

// One registration once more and one participation once more at most; nothing is stored unless the
// participation itself is accepted, and the button is released at the end of every way.
TEST_P(UnknownUser, RegistersOnceMoreThenSendsOnceMore) {
    const UnknownUserCase& c = GetParam();
    Settled();
    const std::string stored = StateFile();
    fake.http.RouteSequence(kConfirm, c.confirm);
    fake.http.Route(kAdd, c.add);
    LetsProtest();
    fake.RunFor(scene, 3);

    EXPECT_EQ(fake.http.Count(kConfirm), c.confirms);
    EXPECT_EQ(fake.http.Count(kAdd), c.adds);
    EXPECT_TRUE(E("ButonManifest").Interactable());
    if (!c.popupKey) {
        EXPECT_EQ(Account().MessagePopupText, "");
        EXPECT_EQ(Account().LaDate, "14/09/2021");
        EXPECT_TRUE(StateFile().starts_with("0A1B2C3D4E5F|France|Paris|14/09/2021|"));
        EXPECT_EQ(fake.http.Count(kNumber), 1);
        return;
    }
    EXPECT_EQ(Account().MessagePopupText, Message(c.popupKey, "1"));
    EXPECT_EQ(Account().LaDate, "13/09/2021");
    EXPECT_EQ(StateFile(), stored);
    EXPECT_FALSE(E("ButonRefresh").ActiveSelf());
    EXPECT_EQ(fake.http.Count(kNumber), 0);
}

const FakeReply kUnknown = Said(protocol::Participation::NotSavedUser);
const FakeReply kSaved = Said(protocol::Participation::Saved);

INSTANTIATE_TEST_SUITE_P(
    Replies, UnknownUser,
    ::testing::Values(
        // name, the participation's answers, the registration's, the popup, participations, registrations
        UnknownUserCase{"registeredThenCounted", {kUnknown, kSaved}, kSaved, nullptr, 2, 1},
        // Never a loop: a second "notsaveduser" is told as before.
        UnknownUserCase{"stillUnknown", {kUnknown}, kSaved, "CP_ErrorNetworkSavedUser", 2, 1},
        // The server's once-a-day rule still holds over the second sending.
        UnknownUserCase{"alreadyCounted",
                        {kUnknown, Said(protocol::Participation::AlreadySaved)},
                        kSaved,
                        "CP_OnlyOnePerDay",
                        2,
                        1},
        UnknownUserCase{
            "secondSendingFails", {kUnknown, FakeReply::Unreachable()}, kSaved, "CP_ErrorNetwork", 2, 1},
        // The registration refused: its own error, and the participation is not sent again.
        UnknownUserCase{"registrationRefused",
                        {kUnknown},
                        Said(protocol::Participation::NotSaved),
                        "CP_ErrorNetworkAdd",
                        1,
                        1},
        UnknownUserCase{
            "registrationUnlisted", {kUnknown}, FakeReply::Ok("saved\n"), "CP_ErrorNetworkAdd", 1, 1},
        UnknownUserCase{
            "registrationUnreachable", {kUnknown}, FakeReply::Unreachable(), "CP_ErrorNetwork", 1, 1},
        UnknownUserCase{
            "registrationErrorStatus", {kUnknown}, FakeReply::Status(503, "saved"), "CP_ErrorNetwork", 1, 1},
        // Only the server's word starts it: not the word under an error status.
        UnknownUserCase{"wordUnderAnErrorStatus",
                        {FakeReply::Status(500, "notsaveduser")},
                        kSaved,
                        "CP_ErrorNetwork",
                        1,
                        0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Registration, ApostrophesBecomeBlanksExceptForTheRegistration) {
    const std::string ivory = "C\xC3\xB4te d'Ivoire";
    // The address of the list file also takes the blank in place of the apostrophe, while the list
    // of opened countries in the fixture holds the name with it.
    const std::string files = kBase + "manifsC\xC3\xB4te d Ivoire.txt";
    fake.http.Route(kGeoUrl, FakeReply::Ok(GeoReplyFor(ivory, "M'Bahiakro")));
    fake.http.Route(files, FakeReply::Ok("14/09/2021\n"));
    fake.http.Route(kBase + "manifsvillesC\xC3\xB4te d Ivoire.txt", FakeReply::Ok(""));
    StartNewUser();
    EXPECT_EQ(Fields(kAdd), (std::vector<std::string>{"idUser=0A1B2C3D4E5F", "idCountry=" + ivory}));
    EXPECT_EQ(Account().MessagePopupText, "");

    // The new user can take part on the first day because the set-up stores the day before,
    // 13/09/2021, as the last participation.
    LetsProtest();
    fake.RunFor(scene, 2);
    EXPECT_EQ(Fields(kConfirm),
              (std::vector<std::string>{"idUser=0A1B2C3D4E5F", "idCountry=C\xC3\xB4te d Ivoire",
                                        "idCity=M Bahiakro", "idDate=14/09/2021"}));
    EXPECT_EQ(Fields(kNumber), (std::vector<std::string>{"idCountry=C\xC3\xB4te d Ivoire",
                                                         "idCity=M Bahiakro", "idDate=14/09/2021"}));
    // The labels and the state file keep the name as the lookup gave it; only what goes into the
    // confirmation and count requests is changed.
    EXPECT_EQ(E("MessagePaysDate").Text(), ivory + "\n1523\nM'Bahiakro\n87");
    EXPECT_TRUE(StateFile().starts_with("0A1B2C3D4E5F|" + ivory + "|M'Bahiakro|14/09/2021|"));
}

TEST_F(Registration, ADayWithoutAProtestIsASimulation) {
    // Set before Settled(), as the dates have to be known at the press: the popup is checked in
    // the same step, before a reload could bring them.
    fake.http.Route(kDates, FakeReply::Ok("01/09/2021\n15/09/2021\n"));
    Settled();
    const std::string stored = StateFile();
    LetsProtest();
    EXPECT_EQ(Account().MessagePopupText, Message("CP_NoManif", "1"));
    EXPECT_TRUE(E("ButonManifest").Interactable());
    fake.RunFor(scene, 3);
    EXPECT_EQ(E("MessageText").Text(), kValidated);
    // The simulation still runs the lookup and the reload of the lists that follows it, but stops
    // short of the server's participation pages.
    EXPECT_EQ(fake.http.Count(kDates), 1);
    // Counts cannot be negative, so a sum of 0 means that each of the three is 0.
    EXPECT_EQ(fake.http.Count(kConfirm) + fake.http.Count(kAdd) + fake.http.Count(kNumber), 0);
    EXPECT_EQ(StateFile(), stored);
    EXPECT_EQ(Account().LaDate, "13/09/2021");
    EXPECT_FALSE(E("ButonRefresh").ActiveSelf());
}

TEST_F(Registration, TodayMustBeAWholeLineOfTheDateFile) {
    // Lines end at "\n" alone and are compared whole: "14/09/2021\r" and "14/09/2021 " both differ
    // from "14/09/2021", while empty lines do no harm.
    const std::vector<std::pair<const char*, bool>> files = {
        {"13/09/2021\r\n14/09/2021\r\n15/09/2021\r\n", false},  // every date keeps its CR
        {"13/09/2021\r\n14/09/2021", true},                     // a last line without a line end
        {"14/09/2021 \n", false},
        {"\n\n14/09/2021\n\n", true},
    };
    Settled();
    for (const auto& [body, protestDay] : files) {
        SCOPED_TRACE(body);
        fake.http.Route(kDates, FakeReply::Ok(body));
        (void)app.LoadManifs();
        // Gives the canned answer time to arrive, so that the press judges the day by this file
        // and not by the previous one.
        fake.RunFor(scene, 0.1);
        Account().MessagePopupText.clear();
        LetsProtest();
        EXPECT_EQ(Account().ManifToday, protestDay);
        EXPECT_EQ(E("ButonManifest").Interactable(), !protestDay);
        EXPECT_EQ(Account().MessagePopupText, protestDay ? "" : Message("CP_NoManif", "1"));
        fake.RunFor(scene, 3);
        // A protest-day row is accepted and sets today as the last participation. Without this
        // reset the second row would make the fourth one fail with the once-per-day refusal.
        Account().LaDate = "13/09/2021";
    }
}

// The lookup reply holds none of the wanted keys and the state file has "0" for country and city.
// "0" is added to the opened countries and given its own date file so that the press gets through
// to the confirmation, which the server accepts; the result is then neither stored nor counted,
// and no popup tells of it.
TEST_F(Registration, AcceptedWithoutACountryRecordsNothing) {
    WebClass::AllCountriesOpened.push_back("0");
    fake.http.Route(kGeoUrl, FakeReply::Ok("{\n}\n"));
    fake.http.Route(kBase + "manifs0.txt", FakeReply::Ok("14/09/2021\n"));
    fake.http.Route(kBase + "manifsvilles0.txt", FakeReply::Ok(""));
    Restart("0A1B2C3D4E5F|0|0|13/09/2021|2021/09/13/18/5/3|2021/09/13/18/4/59");
    const std::string stored = StateFile();
    LetsProtest();
    fake.RunFor(scene, 3);
    EXPECT_EQ(fake.http.Count(kConfirm), 1);
    EXPECT_TRUE(E("ButonManifest").Interactable());
    EXPECT_EQ(Account().LaDate, "13/09/2021");
    EXPECT_EQ(StateFile(), stored);
    EXPECT_EQ(fake.http.Count(kNumber), 0);
    EXPECT_EQ(Account().MessagePopupText, "");
}

TEST_F(Registration, LocationSwitchedOffAtThePress) {
    Settled();
    // Switched off only after the start-up, which needs a working location to finish its own
    // lookup.
    fake.location.enabled = false;
    LetsProtest();  // a protest day: the button is released again at once
    EXPECT_EQ(Account().MessagePopupText, Message("CP_Activate_Location", "1"));
    EXPECT_TRUE(E("ButonManifest").Interactable());

    // On a day without a protest both messages are written in the same step; the later one stays.
    WebClass::AllManifsDates = {"15/09/2021"};
    LetsProtest();
    EXPECT_EQ(Account().MessagePopupText, Message("CP_Activate_Location", "1"));
    fake.RunFor(scene, 3);
    // Clearing the request log in Settled() does not reset this counter, hence 1 and not 0.
    EXPECT_EQ(fake.location.starts, 1);  // the restart's only
    EXPECT_EQ(fake.http.Count(kConfirm), 0);
}

}  // namespace
}  // namespace tolvane::testing
