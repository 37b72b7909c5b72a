// The app against its own server: tolvane-headless started as a user starts the app, tolvane-server with
// the demo data on SQLite in a fresh folder, both on loopback. Each test has its own server, so the counts
// it sees are its own; the test also asks the server directly to check what it counted.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "tests/e2e/headless_session.h"
#include "tests/testkit/http_client.h"
#include "tests/testkit/machine.h"
#include "tests/testkit/process.h"

namespace tolvane::e2e {
namespace {

// Positions for which the server's own geocoder answers these places.
const std::string kParis = "48.856613,2.352222";
const std::string kAbidjan = "5.3364,-4.0267";
const std::string kBerlin = "52.52,13.405";
const std::string kLHay = "48.7795,2.3374";

const std::string kOnlyOnePerDay = "You have already validated your participation in today's event.";
const std::string kRegistrationError = "Network error during registration. Please quit and restart the app.";

// tolvane-server on `data`, with `today` as its date so that midnight passing during a test moves nothing;
// its output goes to data/server.log. Demo loads the demo data there first, Kept serves what an earlier
// server left.
class AppServer : public test::ServerProcess {
  public:
    enum class Data { Demo, Kept };
    AppServer(const std::string& data, const std::string& today, Data kind = Data::Demo,
              const std::vector<std::string>& options = {})
        : ServerProcess(ServeArgs(data, today, kind, options), data + "/server.log") {}

    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port()) + "/tolvane/"; }
    // A form POST to Base() + name.
    test::HttpReply Post(const std::string& name, const test::Fields& form) const {
        return test::Post(port(), "/tolvane/" + name, form);
    }
    // The server's own count for a date: its "manif_number.php" reply body, country "|" city.
    std::string Counts(const std::string& country, const std::string& city, const std::string& date) const {
        auto r = Post("manif_number.php", {{"idCountry", country}, {"idCity", city}, {"idDate", date}});
        return r.status == 200 ? r.body : "<status " + std::to_string(r.status) + ">";
    }

  private:
    static std::vector<std::string> ServeArgs(const std::string& data, const std::string& today, Data kind,
                                              const std::vector<std::string>& options) {
        if (kind == Data::Demo) {
            auto demo = test::RunProgram({TOLVANE_SERVER, "admin", "--data", data, "--today", today, "demo"});
            EXPECT_EQ(demo.exitCode, 0) << "admin demo: " << demo.output;
        }
        std::vector<std::string> argv{TOLVANE_SERVER, "serve",       "--data",  data,
                                      "--listen",     "127.0.0.1:0", "--today", today};
        argv.insert(argv.end(), options.begin(), options.end());
        return argv;
    }
};

std::vector<std::string> Fields(const std::string& record) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t bar; (bar = record.find('|', from)) != std::string::npos; from = bar + 1)
        out.push_back(record.substr(from, bar - from));
    out.push_back(record.substr(from));
    return out;
}

bool IsIdentity(const std::string& id) {
    if (id.size() != 12) return false;
    for (unsigned char c : id)
        if (!std::isalnum(c)) return false;
    return true;
}

class AppAgainstServer : public ::testing::Test {
  protected:
    // The server's date and the app's, which the app writes as "dd/MM/yyyy" and "yyyy/MM/dd/H/m/s".
    const std::string today = test::LocalDay(0);
    const std::string yesterday = test::LocalDay(-1);
    const std::string noon = test::LocalDay(0, "%Y/%m/%d/12/0/0");
    const std::string todayStamp = test::LocalDay(0, "%Y/%m/%d/12/");
    const std::string yesterdayStamp = test::LocalDay(-1, "%Y/%m/%d/12/");

    std::string root;
    std::unique_ptr<AppServer> server;

    void SetUp() override {
        root = test::TempDir("tolvane-server-e2e-");
        std::filesystem::create_directories(root + "/server");
        server = std::make_unique<AppServer>(root + "/server", today);
        ASSERT_TRUE(server->listening()) << server->error();
    }
    void TearDown() override {
        server.reset();  // stops the server whatever the test's outcome
        if (!HasFailure())
            std::filesystem::remove_all(root);
        else
            std::printf("kept for a look: %s\n", root.c_str());
    }

    // A run of the app on the phone whose storage is `phone`, at noon today.
    std::unique_ptr<HeadlessSession> Start(const std::string& phone, const std::string& position) {
        const std::string storage = root + "/" + phone;
        std::filesystem::create_directories(storage);
        return std::make_unique<HeadlessSession>(
            TOLVANE_HEADLESS,
            std::vector<std::string>{"--primary", server->Base(), "--fallback", server->Base(), "--storage",
                                     storage, "--language", "English", "--now", noon, "--position", position},
            storage + "/headless.log");
    }

    // Lets the start-up finish, then presses the participation button and lets the exchange end. A wait
    // gives a pending request real time too; under the sanitizers the server's first participation can
    // take seconds (it waits for the known places to be gathered), hence the room.
    static void Participate(HeadlessSession& app) {
        ASSERT_TRUE(app.Send("wait 9").Ok());
        ASSERT_EQ(app.Attribute("Main/ButonManifest", "clickable"), "1");
        ASSERT_TRUE(app.Send("click Main/ButonManifest").Ok());
        ASSERT_TRUE(app.Send("wait 6").Ok());
    }

    std::string Validated(const std::string& city, const std::string& country) const {
        return city + " (" + country + ")\n" + today + "\nYour participation in the event is validated.";
    }
};

TEST_F(AppAgainstServer, FirstStartParticipationSecondPressAndRestart) {
    EXPECT_EQ(server->Counts("France", "Paris", today), "0|<5");

    // First start: a random identity, registered and stored.
    auto app = Start("phone", kParis);
    ASSERT_TRUE(app->Running());
    ASSERT_TRUE(app->Send("wait 4").Ok());
    const auto first = Fields(app->State());
    ASSERT_EQ(first.size(), 6u) << app->State();
    const std::string id = first[0];
    EXPECT_TRUE(IsIdentity(id)) << id;
    EXPECT_EQ(first[1], "France");
    EXPECT_EQ(first[2], "Paris");
    EXPECT_EQ(first[3], yesterday);
    EXPECT_EQ(first[4].rfind(yesterdayStamp, 0), 0u) << first[4];
    EXPECT_EQ(app->Text("Main/MessageText"), "France\nParis\nSetting up... Please wait.");
    ASSERT_TRUE(app->Send("wait 5").Ok());
    EXPECT_EQ(app->Attribute("Popup/MessagePopup", "active"), "0");
    EXPECT_EQ(app->Text("Main/MessageText"), "");

    // The participation: accepted by the server (so it knew the new user), counted, shown and stored.
    ASSERT_TRUE(app->Send("click Main/ButonManifest").Ok());
    ASSERT_TRUE(app->Send("wait 3").Ok());
    EXPECT_EQ(app->Attribute("Popup/MessagePopup", "active"), "0") << app->Text("Popup/MessagePopup");
    EXPECT_EQ(app->Text("Main/MessageText"), Validated("Paris", "France"));
    // The city's figure is below the server's small-count threshold: the app shows "<5" as it comes.
    EXPECT_EQ(app->Text("Main/MessagePaysDate"), "France\n1\nParis\n<5");
    EXPECT_EQ(server->Counts("France", "Paris", today), "1|<5");
    // The breakdown names no city below the threshold: its figure would be the country's.
    EXPECT_EQ(server->Post("manif_number_detail.php", {{"idCountry", "France"}, {"idDate", today}}).body,
              "Other cities (each below 5):1");
    const std::string stored = app->State();
    const auto after = Fields(stored);
    ASSERT_EQ(after.size(), 6u) << stored;
    EXPECT_EQ(after[0], id);
    EXPECT_EQ(after[3], today);
    EXPECT_EQ(after[4].rfind(todayStamp, 0), 0u) << after[4];

    // A second press the same day: refused, the server's count unchanged, nothing stored.
    ASSERT_TRUE(app->Send("click Main/ButonManifest").Ok());
    ASSERT_TRUE(app->Send("wait 3").Ok());
    EXPECT_EQ(app->Text("Popup/MessagePopup"), kOnlyOnePerDay);
    EXPECT_EQ(server->Counts("France", "Paris", today), "1|<5");
    EXPECT_EQ(app->State(), stored);
    ASSERT_TRUE(app->Send("click Popup/ButtonOk").Ok());
    ASSERT_TRUE(app->Send("quit").Ok());
    EXPECT_EQ(app->Finish(), 0);

    // A restart keeps the identity (a new one would be random again) and shows the day's participation.
    app = Start("phone", kParis);
    ASSERT_TRUE(app->Send("wait 9").Ok());
    const auto restarted = Fields(app->State());
    ASSERT_EQ(restarted.size(), 6u);
    EXPECT_EQ(restarted[0], id);
    EXPECT_EQ(restarted[3], today);
    EXPECT_EQ(app->Text("Main/MessageText"), Validated("Paris", "France"));
    EXPECT_EQ(app->Attribute("Main/ButonRefresh", "active"), "1");
    EXPECT_EQ(server->Counts("France", "Paris", today), "1|<5");
    ASSERT_TRUE(app->Send("quit").Ok());
    EXPECT_EQ(app->Finish(), 0);
}

// The state file put back from a copy taken before the participation: the app no longer knows it took
// part, the server does, and refuses it.
TEST_F(AppAgainstServer, ServerRefusesTheSameUserTwiceADay) {
    auto app = Start("phone", kParis);
    ASSERT_TRUE(app->Send("wait 9").Ok());
    const std::string older = app->State();
    ASSERT_TRUE(app->Send("click Main/ButonManifest").Ok());
    ASSERT_TRUE(app->Send("wait 3").Ok());
    EXPECT_EQ(app->Text("Main/MessagePaysDate"), "France\n1\nParis\n<5");
    ASSERT_TRUE(app->Send("quit").Ok());
    EXPECT_EQ(app->Finish(), 0);

    std::ofstream(root + "/phone/DCIM/VideoRecorders/NOCAMERADATA", std::ios::binary) << older;
    app = Start("phone", kParis);
    Participate(*app);
    EXPECT_EQ(app->Text("Popup/MessagePopup"), kOnlyOnePerDay);
    EXPECT_EQ(app->Attribute("Main/ButonManifest", "clickable"), "1");
    EXPECT_EQ(app->Attribute("Main/MessageBackground", "active"), "0");
    EXPECT_EQ(app->State(), older);
    EXPECT_EQ(Fields(older).at(3), yesterday);
    EXPECT_EQ(server->Counts("France", "Paris", today), "1|<5");
    ASSERT_TRUE(app->Send("quit").Ok());
    EXPECT_EQ(app->Finish(), 0);
}

// A first start whose registration the server refused (its new-user allowance used up) stores the id all
// the same. That id is not locked out: its participation registers it once more, refused again while the
// allowance lasts, and counted once the server takes it, on the same data.
TEST_F(AppAgainstServer, ARefusedFirstRegistrationIsMadeGoodByTheParticipation) {
    const std::string data = root + "/limited";
    std::filesystem::create_directories(data);
    server = std::make_unique<AppServer>(data, today, AppServer::Data::Demo,
                                         std::vector<std::string>{"--new-users-per-hour", "1"});
    ASSERT_TRUE(server->listening()) << server->error();

    // The first new user from this address takes the allowance of the hour.
    auto app = Start("first", kParis);
    ASSERT_TRUE(app->Send("wait 9").Ok());
    EXPECT_EQ(app->Attribute("Popup/MessagePopup", "active"), "0") << app->Text("Popup/MessagePopup");
    ASSERT_TRUE(app->Send("quit").Ok());
    EXPECT_EQ(app->Finish(), 0);

    app = Start("second", kParis);
    ASSERT_TRUE(app->Send("wait 9").Ok());
    EXPECT_EQ(app->Text("Popup/MessagePopup"), kRegistrationError);
    const std::string stored = app->State();
    ASSERT_EQ(Fields(stored).size(), 6u) << stored;
    ASSERT_TRUE(app->Send("click Popup/ButtonOk").Ok());
    ASSERT_TRUE(app->Send("click Main/ButonManifest").Ok());
    ASSERT_TRUE(app->Send("wait 3").Ok());
    EXPECT_EQ(app->Text("Popup/MessagePopup"), kRegistrationError);
    EXPECT_EQ(app->Attribute("Main/ButonManifest", "clickable"), "1");
    EXPECT_EQ(app->State(), stored);
    EXPECT_EQ(server->Counts("France", "Paris", today), "0|<5");
    ASSERT_TRUE(app->Send("quit").Ok());
    EXPECT_EQ(app->Finish(), 0);

    // The same server and data without the limit: the stored id is registered at the press and counted.
    server.reset();  // stopped before another takes its data
    server = std::make_unique<AppServer>(data, today, AppServer::Data::Kept,
                                         std::vector<std::string>{"--new-users-per-hour", "0"});
    ASSERT_TRUE(server->listening()) << server->error();
    app = Start("second", kParis);
    Participate(*app);
    EXPECT_EQ(app->Attribute("Popup/MessagePopup", "active"), "0") << app->Text("Popup/MessagePopup");
    EXPECT_EQ(app->Text("Main/MessageText"), Validated("Paris", "France"));
    EXPECT_EQ(app->Text("Main/MessagePaysDate"), "France\n1\nParis\n<5");
    const auto after = Fields(app->State());
    ASSERT_EQ(after.size(), 6u);
    EXPECT_EQ(after[0], Fields(stored)[0]);
    EXPECT_EQ(after[3], today);
    // Counted once: a second press is refused and the server's figure stays.
    ASSERT_TRUE(app->Send("click Main/ButonManifest").Ok());
    ASSERT_TRUE(app->Send("wait 3").Ok());
    EXPECT_EQ(app->Text("Popup/MessagePopup"), kOnlyOnePerDay);
    EXPECT_EQ(server->Counts("France", "Paris", today), "1|<5");
    ASSERT_TRUE(app->Send("quit").Ok());
    EXPECT_EQ(app->Finish(), 0);
}

// The app sends the country with a blank for the apostrophe; the server must count it under the same
// country as the geocoder's spelling, and nowhere else.
TEST_F(AppAgainstServer, CountryWithAnApostrophe) {
    auto app = Start("phone", kAbidjan);
    Participate(*app);
    EXPECT_EQ(app->Attribute("Popup/MessagePopup", "active"), "0") << app->Text("Popup/MessagePopup");
    EXPECT_EQ(app->Text("Main/MessageText"), Validated("Abidjan", "Côte d'Ivoire"));
    EXPECT_EQ(app->Text("Main/MessagePaysDate"), "Côte d'Ivoire\n1\nAbidjan\n<5");
    EXPECT_EQ(Fields(app->State())[1], "Côte d'Ivoire");
    EXPECT_EQ(server->Counts("Côte d Ivoire", "Abidjan", today), "1|<5");
    EXPECT_EQ(server->Counts("France", "Paris", today), "0|<5");
    ASSERT_TRUE(app->Send("quit").Ok());
    EXPECT_EQ(app->Finish(), 0);
}

// A city with an apostrophe travels as a blank and comes back in the breakdown as the lookup spelled it.
TEST_F(AppAgainstServer, CityWithAnApostropheIsListedAsSpelled) {
    auto app = Start("phone", kLHay);
    Participate(*app);
    EXPECT_EQ(app->Text("Main/MessageText"), Validated("L'Haÿ-les-Roses", "France"));
    EXPECT_EQ(server->Counts("France", "L Haÿ-les-Roses", today), "1|<5");
    // Four more make the city's figure one that is published, and so its name.
    for (const char* user : {"Hay1", "Hay2", "Hay3", "Hay4"}) {
        ASSERT_EQ(server->Post("manif_add.php", {{"idUser", user}, {"idCountry", "France"}}).body, "saved");
        ASSERT_EQ(server
                      ->Post("manif_confirm.php", {{"idUser", user},
                                                   {"idCountry", "France"},
                                                   {"idCity", "L Haÿ-les-Roses"},
                                                   {"idDate", today}})
                      .body,
                  "saved");
    }
    EXPECT_EQ(server->Post("manif_number_detail.php", {{"idCountry", "France"}, {"idDate", today}}).body,
              "L'Haÿ-les-Roses:5");
    ASSERT_TRUE(app->Send("quit").Ok());
    EXPECT_EQ(app->Finish(), 0);
}

// A country the server has not opened: the closing message, and the app quits by itself 6 s later.
TEST_F(AppAgainstServer, CountryNotOpenClosesTheApp) {
    auto app = Start("phone", kBerlin);
    ASSERT_TRUE(app->Send("wait 4").Ok());
    EXPECT_EQ(app->Text("Popup/MessagePopup"),
              "Germany\n\nThis app is not available in this country yet. Please try again later.");
    EXPECT_EQ(app->State(), "") << "the state file stays empty: nothing is registered or stored";
    Answer end = app->Send("wait 10");
    EXPECT_EQ(end.status, "");
    EXPECT_EQ(end.lines, std::vector<std::string>{"quit"});
    EXPECT_EQ(app->Finish(), 0);
}

}  // namespace
}  // namespace tolvane::e2e
