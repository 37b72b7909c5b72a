// The contact form: the address test, the live size counter, the checks before sending and the outcomes.

#include <gtest/gtest.h>

#include "app/info/ManageContacts.h"
#include "protocol/names.h"
#include "protocol/words.h"
#include "tests/calendar/WindowsScene.h"

namespace tolvane {
namespace {

// Checks the contact form at two levels. The address check is called directly as a static function
// with a fake text service, while the form itself is driven through a scene by typing, clicking
// and advancing frames. The form tests share a fixture that opens the window before each test;
// they script the server's reply for one URL, press send, let frames run, and then read the popup,
// the toasts, the logged requests and the entries. A reply must be routed before the click,
// because the request goes out during the click, and its outcome is read only after frames have
// run.
TEST(ContactEmail, AcceptsExactlyWhatThePatternDescribes) {
    FakePlatform fake;
    // The edges of what is accepted: one ASCII letter is enough before "@", a final label may have
    // two to four letters ("cd", "info"), and a host of four numbers may use 0 to 255 in each. A
    // name made only of hyphens also passes.
    const std::vector<std::string> pass = {
        "jean.dupont@example.fr", "Jean.Dupont@Example.COM", "a@example.com",
        "ab@example.com",         "éé@example.com",          "日本@example.jp",
        "x_y-z@mail.example.org", "a.b.c@ex-ample.info",     "user@192.168.1.255",
        "user@0.0.0.0",           "first.last@ab.cd",        "--@example.com",
    };
    // Most rows break one rule of an address that would otherwise pass, so a row that starts to
    // succeed points at the rule that was loosened. The trailing blank is refused too: the check
    // does not trim its input.
    const std::vector<std::string> fail = {
        "",
        "plain",
        "user@e.com",            // a domain label of one letter
        "user@example.museum",   // a final label of more than four letters
        "user+tag@example.com",  // a plus sign
        "user@example.c+m",
        "user@1example.com",   // a label that begins with a digit
        ".user@example.com",   // a dot at the start before "@"
        "user.@example.com",   // at the end
        "us..er@example.com",  // two in a row
        "é@example.com",       // one non-ASCII letter alone
        "user@192.168.1.256",  // a number above 255
        "user@192.168.1",
        "user@example.com ",
        "user@example.123",
        "us er@example.com",
    };
    for (const auto& e : pass) EXPECT_TRUE(ManageContacts::VerifyEmail(fake.text, e)) << e;
    for (const auto& e : fail) EXPECT_FALSE(ManageContacts::VerifyEmail(fake.text, e)) << e;
    // An absent address is refused like the empty one in the list above; the caller needs no test
    // of its own first.
    EXPECT_FALSE(ManageContacts::VerifyEmail(fake.text, std::nullopt));
}

// The pattern has no bound of length, while no mail system takes more than 64 bytes before the "@" or 254
// in all: the server would refuse such an address every time the user is told to try again.
TEST(ContactEmail, RefusesWhatNoMailSystemTakes) {
    FakePlatform fake;
    const auto domain = [](std::size_t bytes) { return std::string(bytes - 4, 'b') + ".com"; };
    std::string e32, e33;
    for (int i = 0; i < 32; ++i) e32 += "é";
    e33 = e32 + "é";
    struct Case {
        std::string address;
        bool valid;
    } cases[] = {
        {std::string(64, 'a') + "@example.com", true},
        {std::string(65, 'a') + "@example.com", false},
        {e32 + "@example.com", true},  // 64 bytes in 32 letters
        {e33 + "@example.com", false},
        {std::string(64, 'a') + "@" + domain(189), true},  // 254 in all
        {std::string(64, 'a') + "@" + domain(190), false},
        {"ab@" + domain(252), false},
        {std::string(30, 'a') + "." + std::string(40, 'a') + "@example.com", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ManageContacts::VerifyEmail(fake.text, c.address), c.valid)
            << c.address.size() << " " << c.address;
}

// Found by fuzzing: on many short labels and a bad end the pattern backtracks exponentially (40 labels
// would take years); the check must answer, refusing it, and still accept the same address well ended.
TEST(ContactEmail, ManyShortLabelsGetAnAnswer) {
    FakePlatform fake;
    std::string labels;
    for (int i = 0; i < 40; ++i) labels += "ab.";
    // The host becomes "ab." forty times and then "1", which cannot be a final label. The next
    // line swaps only that end for "com", which shows that the refusal comes from the end and not
    // from the length.
    EXPECT_FALSE(ManageContacts::VerifyEmail(fake.text, "a@" + labels + "1"));
    EXPECT_TRUE(ManageContacts::VerifyEmail(fake.text, "a@" + labels + "com"));
}

class ContactForm : public ::testing::Test {
  protected:
    void SetUp() override { w.Open("Contact"); }
    void Fill(const std::string& email, const std::string& subject, const std::string& message) {
        w.E("Contact/InputEmailLimit").Type(email);
        w.E("Contact/InputSubjectLimit").Type(subject);
        w.E("Contact/InputMessageLimit").Type(message);
    }
    std::vector<std::string> Entries() {
        return {w.Text("Contact/InputEmail"), w.Text("Contact/InputSubject"), w.Text("Contact/InputMessage")};
    }
    const std::string url = kBase + protocol::kContact;
    WindowsScene w;
};

TEST_F(ContactForm, FillsItsTexts) {
    EXPECT_EQ(w.Text("Contact/InputEmailText"), w.T("CP_Contact_Email"));
    EXPECT_EQ(w.Text("Contact/InputSubjectText"), w.T("CP_Contact_Subject"));
    EXPECT_EQ(w.Text("Contact/InputMessageText"), w.T("CP_Contact_Message"));
    EXPECT_EQ(w.Text("Contact/TotalMessageSize"), "0/250");
    EXPECT_EQ(w.Text("Contact/ButonQuitText"), w.T("CP_Btn_OK"));
    EXPECT_EQ(w.Text("Contact/ButonSendText"), w.T("CP_Contact_Send"));
}

// The units are those of UTF-16, not bytes or visible characters: two emoji and "é" give 2 + 2 + 1
// = 5. With 249 letters an emoji would reach 251, so it is dropped whole and the count stays at
// 249, one below the limit.
TEST_F(ContactForm, CountsTheMessageIn16BitUnitsUpToTheLimit) {
    struct Case {
        std::string typed;
        const char* counter;
        int kept;  // 16-bit units left in the field
    };
    const std::string emoji = "\xF0\x9F\x98\x80";  // two units
    const std::vector<Case> cases = {
        {"Bonjour", "7/250", 7},
        {emoji + emoji + "é", "5/250", 5},
        {std::string(250, 'x'), "250/250", 250},
        {std::string(300, 'y'), "250/250", 250},
        {std::string(249, 'z') + emoji, "249/250", 249},  // a pair that does not fit is not cut in two
        {"", "0/250", 0},
    };
    for (const auto& c : cases) {
        w.E("Contact/InputMessageLimit").Type(c.typed);
        w.Frames();
        // On failure the size in bytes identifies the row; it differs from the counter for
        // non-ASCII text, 10 bytes against 5 units in the emoji row.
        EXPECT_EQ(w.Text("Contact/TotalMessageSize"), c.counter) << c.typed.size();
        EXPECT_EQ(Utf16Length(w.Text("Contact/InputMessage")), c.kept);
    }
}

TEST_F(ContactForm, ChecksTheEntriesInOrderAndSendsNothingWhenOneFails) {
    struct Case {
        const char* email;
        const char* subject;
        const char* message;
        const char* error;
    };
    const std::string tooLong = std::string(65, 'a') + "@example.org";
    const std::vector<Case> cases = {
        {"", "", "", "CP_Contact_Email_Error"},
        {"not an address", "Hi", "Text", "CP_Contact_Email_Error"},
        {tooLong.c_str(), "Hi", "Text", "CP_Contact_Email_Error"},
        {"me@example.org", "", "", "CP_Contact_Subject_Error"},
        {"me@example.org", "Hi", "", "CP_Contact_Message_Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        Fill(c.email, c.subject, c.message);
        w.Click("Contact/SendMessage");
        w.Frames(2);
        EXPECT_EQ(AccountClass::Compte.MessagePopupText, w.T(c.error) + "|1");
        EXPECT_TRUE(w.ActiveSelf("Popup"));
        EXPECT_EQ(Entries(), (std::vector<std::string>{c.email, c.subject, c.message}));
        EXPECT_TRUE(w.ActiveSelf("Contact"));
    }
    EXPECT_TRUE(w.fake.http.Requests().empty());
}

TEST_F(ContactForm, AnAcceptedMessageClosesTheForm) {
    w.fake.http.Route(url, FakeReply::Ok(std::string(protocol::ContactWord(true))));
    Fill("me@example.org", " Bonjour & merci ", "Une ligne\nune autre");
    w.Click("Contact/SendMessage");
    EXPECT_EQ(FormOf(w.fake.http.Last(url)), (Fields{{"idfrom", "me@example.org"},
                                                     {"idsubject", " Bonjour & merci "},
                                                     {"idmessage", "Une ligne\nune autre"}}));
    w.Frames(2);
    EXPECT_EQ(w.fake.android.Messages(), std::vector<std::string>{w.T("CP_Contact_Email_Sent")});
    EXPECT_TRUE(w.fake.device.Logged(w.T("CP_Contact_Email_Sent")));
    EXPECT_FALSE(w.ActiveSelf("Contact"));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"", "", ""}));

    w.Open("Contact");
    EXPECT_EQ(w.Text("Contact/TotalMessageSize"), "0/250");
}

TEST_F(ContactForm, AMessageTheServerDidNotTakeStaysInTheForm) {
    // Success is the exact body "emailok": another case, a trailing blank or a line break counts
    // as a refusal, even with a good status.
    for (const char* reply : {"emailok\n", "emailok ", "Emailok", "", "error"}) {
        SCOPED_TRACE(reply);
        // Toasts add up over the scene's life; without this the one-element comparison below would
        // fail from the second reply on.
        w.fake.android.toasts.clear();
        w.fake.http.Route(url, FakeReply::Ok(reply));
        Fill("me@example.org", "Hi", "Text");
        w.Click("Contact/SendMessage");
        w.Frames(2);
        EXPECT_EQ(w.fake.android.Messages(), std::vector<std::string>{w.T("CP_Contact_Email_Not_Sent")});
        EXPECT_TRUE(w.ActiveSelf("Contact"));
        EXPECT_EQ(Entries(), (std::vector<std::string>{"me@example.org", "Hi", "Text"}));
    }
}

TEST_F(ContactForm, AFailedRequestReportsAndKeepsTheEntries) {
    // The second reply carries the success body under status 500, which shows that the status is
    // judged before the body. Both failures use the popup and leave the toasts empty.
    for (FakeReply reply : {FakeReply::Unreachable(), FakeReply::Status(500, "emailok")}) {
        w.fake.http.Route(url, reply);
        Fill("me@example.org", "Hi", "Text");
        w.Click("Contact/SendMessage");
        w.Frames(2);
        EXPECT_EQ(AccountClass::Compte.MessagePopupText, w.T("CP_ErrorNetwork") + "|1");
        EXPECT_TRUE(w.fake.android.toasts.empty());
        EXPECT_TRUE(w.ActiveSelf("Contact"));
        EXPECT_EQ(Entries(), (std::vector<std::string>{"me@example.org", "Hi", "Text"}));
    }
}

TEST_F(ContactForm, EachSendCarriesTheValuesOfItsOwnPress) {
    FakeReply held = FakeReply::Ok(std::string(protocol::ContactWord(true)));
    held.hold = true;
    w.fake.http.Route(url, held);
    Fill("one@example.org", "First", "1");
    w.Click("Contact/SendMessage");
    Fill("two@example.org", "Second", "2");
    w.Click("Contact/SendMessage");
    w.Click("Contact/CloseWindow");
    ASSERT_EQ(w.fake.http.Count(url), 2);
    EXPECT_EQ(FormOf(w.fake.http.Requests()[0].get())[1].second, "First");
    EXPECT_EQ(FormOf(w.fake.http.Requests()[1].get())[1].second, "Second");
    w.fake.http.Release(url);
    w.Frames(2);
    EXPECT_EQ(w.fake.android.Messages().size(), 2u);
    EXPECT_FALSE(w.ActiveSelf("Contact"));
}

}  // namespace
}  // namespace tolvane
