// What the server keeps about people, and for how long: links of users to past days, the registration
// time, contact messages once handed over, client addresses in the allowance, and who may read the files.
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "server_fixture.h"

namespace tolvane::test {
namespace {

using PrivacyTest = ServerTest;

// Polls until the query gives the expected value, for work the server does in the background.
std::string WaitFor(const TestStore& store, const std::string& sql, const std::string& expected) {
    std::string got;
    for (int i = 0; i < 100 && (got = store.QueryOne(sql)) != expected; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return got;
}

TEST_P(PrivacyTest, TwoDaysAfterAProtestDayNoUserIsLinkedToItAndItsCountsStay) {
    Admin(*store_, {"day", "add", "France", "17/06/2030"});
    Start();
    for (const char* id : {"D1", "D2", "D3"}) {
        ASSERT_EQ(Register(id), "saved");
        ASSERT_EQ(Confirm(id, "France", id == std::string("D3") ? "Paris" : "Lyon"), "saved");
    }
    ASSERT_EQ(Confirm("D1", "France", "Lyon", kTomorrow), "notsaved");  // not a protest day
    // Registration is kept to the day.
    EXPECT_EQ(store_->QueryOne("SELECT COUNT(*) FROM users WHERE seen_at % 86400 <> 0"), "0");
    server_.reset();

    // A day later the day still takes participations (time zones): the links stay.
    server_ = std::make_unique<StoreServer>(*store_, std::vector<std::string>{"--today", kTomorrow});
    EXPECT_EQ(Count("France", "Lyon"), "3|2");
    EXPECT_EQ(Confirm("D1", "France", "Lyon"), "alreadysaved");
    EXPECT_EQ(store_->QueryOne("SELECT COUNT(*) FROM participations WHERE day = '2030-06-15'"), "3");
    server_.reset();

    server_ = std::make_unique<StoreServer>(*store_, std::vector<std::string>{"--today", "17/06/2030"});
    EXPECT_EQ(WaitFor(*store_, "SELECT COUNT(*) FROM participations WHERE day = '2030-06-15'", "0"), "0");
    EXPECT_EQ(Count("France", "Lyon"), "3|2");
    EXPECT_EQ(Detail("France"), "Lyon:2|Paris:1");
    ASSERT_EQ(Confirm("D1", "France", "Lyon", "17/06/2030"), "saved");  // today's links are kept
    server_.reset();
    Start();  // counts read back from the store agree
    EXPECT_EQ(Count("France", "Lyon"), "3|2");
    // A server whose clock is behind still takes 15/06, but its links are gone: D2 would count twice.
    EXPECT_EQ(Confirm("D2", "France", "Lyon"), "notsaved");
    EXPECT_EQ(Count("France", "Lyon"), "3|2");
    EXPECT_EQ(store_->QueryOne("SELECT COUNT(*) FROM participations"), "1");
}

// Every byte of the files that hold the deleted rows' tables, and of the log, as the disk has them.
std::string StoreFiles(const TestStore& store) {
    if (!store.postgres())
        return ReadFile(store.data() + "/tolvane.db") + ReadFile(store.data() + "/tolvane.db-wal");
    store.Query("CHECKPOINT");  // the pages as the server left them, written to the files
    const std::string dir = store.QueryOne("SHOW data_directory");
    std::string bytes;
    for (const char* relation : {"participations", "participations_pkey", "contacts"})
        bytes += ReadFile(dir + "/" +
                          store.QueryOne(std::string("SELECT pg_relation_filepath('") + relation + "')"));
    return bytes;
}

TEST_P(PrivacyTest, NoByteOfADeletedLinkOrMessageIsLeftInTheFiles) {
    Admin(*store_, {"day", "add", "France", "17/06/2030"});
    Start({"--keep-contacts-days", "0"});
    for (const char* id : {"PRIVgone1", "PRIVgone2", "PRIVgone3"}) {
        ASSERT_EQ(Register(id), "saved");
        ASSERT_EQ(Confirm(id, "France", "Vierzon"), "saved");
    }
    ASSERT_EQ(
        Call("contact_email.php", {{"idfrom", "a@b.org"}, {"idsubject", "s"}, {"idmessage", "PRIVmessage"}}),
        "emailok");
    ASSERT_NE(Admin(*store_, {"contacts"}).find("PRIVmessage"),
              std::string::npos);  // handed over: deleted next
    server_.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // handed over before the next start
    // SQLite: the link's row holds its fields side by side (day, user, country, city), which the user's own
    // row, kept, does not; PostgreSQL: only the links' own files are searched.
    const std::string link = store_->postgres() ? "PRIVgone" : "2030-06-15PRIVgone";
    const std::string before = StoreFiles(*store_);
    ASSERT_NE(before.find(link), std::string::npos) << "the search must find the rows while they are there";
    ASSERT_NE(before.find("PRIVmessage"), std::string::npos);

    server_ = std::make_unique<StoreServer>(
        *store_, std::vector<std::string>{"--today", "17/06/2030", "--keep-contacts-days", "0"});
    ASSERT_EQ(WaitFor(*store_, "SELECT COUNT(*) FROM participations", "0"), "0");
    ASSERT_EQ(WaitFor(*store_, "SELECT COUNT(*) FROM contacts", "0"), "0");
    std::string after;
    for (int i = 0; i < 100; ++i) {  // the files are cleared just after the deletion commits
        after = StoreFiles(*store_);
        if (after.find(link) == std::string::npos && after.find("PRIVmessage") == std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(after.find(link), std::string::npos) << server_->log();
    EXPECT_EQ(after.find("PRIVmessage"), std::string::npos);
    EXPECT_EQ(Count("France", "Vierzon", "15/06/2030"), "3|3");  // the counts stay
    EXPECT_EQ(Register("PRIVgone1"), "saved");                   // the users stay, seen
}

TEST_P(PrivacyTest, AUserNotSeenForLongIsDeletedAndMayRegisterAgain) {
    // A long keep first, so that the days can be set back before anything is deleted.
    Start({"--keep-users-days", "36500"});
    for (const char* id : {"Unseen", "Recent", "InOpenDay", "Registers", "InClosedDay"})
        ASSERT_EQ(Register(id), "saved");
    ASSERT_EQ(Confirm("InOpenDay", "France", "Lyon"), "saved");
    server_.reset();
    const std::int64_t today = std::time(nullptr) / 86400 * 86400;
    const std::string old = std::to_string(today - 401 * 86400);
    store_->Query("UPDATE users SET seen_at = " + old + " WHERE id <> 'Recent'");
    store_->Query("UPDATE users SET seen_at = " + std::to_string(today - 399 * 86400) +
                  " WHERE id = 'Recent'");
    // A link of a day that closes when the server starts (the server's date is 15/06/2030).
    store_->Query(
        "INSERT INTO participations (user_id, day, country, city) VALUES ('InClosedDay', '2030-06-12', "
        "'France', "
        "'Lyon')");
    Start({"--keep-users-days", "36500"});
    ASSERT_EQ(Register("Registers"), "saved");  // a known id registering again is seen
    server_.reset();

    Start();  // 400 days
    EXPECT_EQ(WaitFor(*store_, "SELECT COUNT(*) FROM users WHERE id = 'Unseen'", "0"), "0");
    EXPECT_EQ(
        store_->Query("SELECT id FROM users ORDER BY id"),
        (std::vector<std::vector<std::string>>{{"InClosedDay"}, {"InOpenDay"}, {"Recent"}, {"Registers"}}));
    // Seen to the day, no more.
    EXPECT_EQ(store_->QueryOne("SELECT COUNT(*) FROM users WHERE seen_at % 86400 <> 0 OR seen_at > " +
                               std::to_string(today)),
              "0");
    // The app registers again when its id is unknown: nobody is locked out, and counted once.
    EXPECT_EQ(Confirm("Unseen", "France", "Lyon"), "notsaveduser");
    EXPECT_EQ(Register("Unseen"), "saved");
    EXPECT_EQ(Confirm("Unseen", "France", "Lyon"), "saved");
    EXPECT_EQ(Confirm("InOpenDay", "France", "Lyon"), "alreadysaved");
    EXPECT_EQ(Count("France", "Lyon"), "2|2");
}

TEST_P(PrivacyTest, ContactsAreKeptUntilReadThenSomeDays) {
    Start({"--keep-contacts-days", "0"});
    auto send = [&](const std::string& message) {
        return Call("contact_email.php", {{"idfrom", "a@b.org"}, {"idsubject", "s"}, {"idmessage", message}});
    };
    ASSERT_EQ(send("first"), "emailok");
    server_.reset();
    Start({"--keep-contacts-days", "0"});
    EXPECT_EQ(store_->QueryOne("SELECT COUNT(*) FROM contacts"), "1");  // nobody has read it: kept
    EXPECT_NE(Admin(*store_, {"contacts"}).find("first"), std::string::npos);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // handed over a second ago
    ASSERT_EQ(send("second"), "emailok");
    server_.reset();
    Start({"--keep-contacts-days", "0"});
    EXPECT_EQ(WaitFor(*store_, "SELECT COUNT(*) FROM contacts", "1"), "1");
    EXPECT_EQ(store_->QueryOne("SELECT message FROM contacts"), "second");
}

TEST_P(PrivacyTest, OnlyTheServersUserMayReadItsFiles) {
    if (GetParam() == StoreKind::Postgres) GTEST_SKIP() << "PostgreSQL keeps its own files";
    const std::string data = store_->data() + "/fresh";
    ASSERT_EQ(RunServerCommand({"admin", "--data", data, "demo"}).exitCode, 0);
    auto mode = [](const std::string& path) {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
    };
    EXPECT_EQ(mode(data), 0700);
    EXPECT_EQ(mode(data + "/tolvane.db"), 0600);
    // A file made readable by others before is narrowed when the server opens it.
    chmod((data + "/tolvane.db").c_str(), 0644);
    StoreServer server(*store_, {"--data", data});
    EXPECT_EQ(mode(data + "/tolvane.db"), 0600);
    EXPECT_EQ(mode(data + "/tolvane.db-wal"), 0600);
    EXPECT_EQ(mode(data + "/allowance.key"), 0600);
    // A key file that others may read is refused, without the key in the message.
    const std::string key = store_->data() + "/shared.key";
    std::ofstream(key) << "0123456789abcdef0123456789abcdef\n";
    chmod(key.c_str(), 0644);
    const auto refused =
        RunServerCommand({"serve", "--data", data, "--listen", "127.0.0.1:0", "--allowance-key-file", key});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("may be read or changed by other users (mode 0644)"), std::string::npos)
        << refused.output;
    EXPECT_EQ(refused.output.find("0123456789abcdef"), std::string::npos) << refused.output;
}

TEST_P(PrivacyTest, AFolderMadeBeforeIsNarrowedOrTheStartRefused) {
    const std::string data = store_->data() + "/made-before";  // as mkdir -p leaves it
    ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
    ASSERT_EQ(chmod(data.c_str(), 0755), 0);
    {
        StoreServer server(*store_, {"--data", data});
        struct stat st {};
        ASSERT_EQ(stat(data.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    // A folder whose mode nobody may change (procfs refuses even root).
    const auto refused = RunServerCommand({"serve", "--data", "/proc/self/task", "--listen", "127.0.0.1:0"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("the data folder /proc/self/task has mode 0555 and cannot be made 0700"),
              std::string::npos)
        << refused.output;
}

TEST_P(PrivacyTest, TheAllowanceKeyIsInTheDataFolderOnlyWhenNoOtherIsGivenAndTheLogSaysSo) {
    const std::string folder = store_->data() + "/folder", key = store_->data() + "/elsewhere.key";
    std::ofstream(key) << "0123456789abcdef0123456789abcdef\n";
    chmod(key.c_str(), 0600);
    constexpr const char* kBeside =
        "the allowance secret is allowance.key in the data folder, beside the hashes";
    {
        StoreServer server(*store_, {"--data", folder, "--allowance-key-file", key});
        EXPECT_EQ(server.log().find(kBeside), std::string::npos) << server.log();
        EXPECT_FALSE(std::filesystem::exists(folder + "/allowance.key"));
    }
    // An install that kept it there goes on reading it, and is told what that exposes.
    StoreServer server(*store_, {"--data", folder});
    EXPECT_NE(server.log().find(kBeside), std::string::npos) << server.log();
    EXPECT_TRUE(std::filesystem::exists(folder + "/allowance.key"));
}

TEST_P(PrivacyTest, TheAllowanceKeepsAKeyedHashOfTheClientNotItsAddress) {
    Start({"--trusted-proxy", "127.0.0.1", "--new-users-per-hour", "1"});
    for (const char* id : {"K1", "K2"})
        Post(port(), "/tolvane/manif_add.php", {{"idUser", id}, {"idCountry", "France"}},
             {{"X-Forwarded-For", "198.51.100.77"}});
    EXPECT_EQ(store_->QueryOne("SELECT COUNT(*) FROM users WHERE id IN ('K1', 'K2')"), "1");
    const std::string kept = store_->QueryOne("SELECT prefix FROM allowances");
    EXPECT_EQ(kept.size(), 32u) << kept;
    EXPECT_EQ(kept.find("c633644d"), std::string::npos) << "198.51.100.77 in hex: " << kept;
}

TEST_P(PrivacyTest, NoLogLineHoldsAnIdAPositionOrAnAddress) {
    Start({"--trusted-proxy", "127.0.0.1", "--new-users-per-hour", "1", "--mail-command", "false"});
    Post(port(), "/tolvane/manif_add.php", {{"idUser", "SECRETID1"}, {"idCountry", "France"}},
         {{"X-Forwarded-For", "198.51.100.77"}});
    Post(port(), "/tolvane/manif_add.php", {{"idUser", "SECRETID2"}, {"idCountry", "France"}},
         {{"X-Forwarded-For", "198.51.100.77"}});
    Confirm("SECRETID1", "France", "Lyon");
    Get(port(), "/tolvane/geocode?latitude=48.85661&longitude=2.352222");
    Get(port(), "/tolvane/paypal/index_donation.php?ipv=SECRETID1&Title=x");
    Call("contact_email.php", {{"idfrom", "secret@example.org"}, {"idsubject", "s"}, {"idmessage", "m"}});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the failing mail command logs
    const std::string log = server_->log();
    for (const char* secret : {"SECRETID", "198.51.100.77", "48.85", "2.35", "secret@"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in:\n" << log;
}

TOLVANE_ON_BOTH_STORES(PrivacyTest);

}  // namespace
}  // namespace tolvane::test
