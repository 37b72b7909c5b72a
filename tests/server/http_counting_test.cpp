// Registration, participation and counts, over HTTP, on both stores.
#include "server_fixture.h"

namespace tolvane::test {
namespace {

using CountingTest = ServerTest;

// Follows two users through registration, first and repeated participation, and the counts that
// result.
TEST_P(CountingTest, ParticipationIsCountedOncePerUserAndDay) {
    Start();
    EXPECT_EQ(Register("Alice1"), "saved");
    EXPECT_EQ(Register("Alice1"), "saved");  // the app may register again after a failed start
    EXPECT_EQ(Register("Bob2"), "saved");
    EXPECT_EQ(Confirm("Alice1", "France", "Lyon"), "saved");
    EXPECT_EQ(Confirm("Alice1", "France", "Lyon"), "alreadysaved");
    EXPECT_EQ(Confirm("Alice1", "France", "Paris"), "alreadysaved");  // one per day, whatever the city
    EXPECT_EQ(Confirm("Bob2", "France", "Paris"), "saved");
    // A user who never registered gets an answer of its own, unlike the "notsaved" for refused
    // fields.
    EXPECT_EQ(Confirm("Nobody9", "France", "Paris"), "notsaveduser");
    // The first number is the country's total for the day, the second the city's. Alice in Lyon
    // and Bob in Paris give 2 for France and 1 for each city.
    EXPECT_EQ(Count("France", "Lyon"), "2|1");
    EXPECT_EQ(Count("France", "Paris"), "2|1");
    EXPECT_EQ(Count("France", "Nantes"), "2|0");
    EXPECT_EQ(Count("Germany", "Berlin"), "0|0");
    EXPECT_EQ(Detail("France"), "Lyon:1|Paris:1");
    // The same user takes part again on another accepted day.
    EXPECT_EQ(Confirm("Alice1", "France", "Lyon", kTomorrow), "notsaved");  // not a protest day of the demo
    // The admin command is a separate process that writes to the store; the running server learns
    // of the day at a later refresh.
    EXPECT_EQ(Admin(*store_, {"day", "add", "France", kTomorrow}), "added\n");
    // The loop itself makes the participation and stops at the first "saved". It tries for about 5
    // s; if the day never arrives, the count below fails.
    for (int i = 0; i < 100 && Confirm("Alice1", "France", "Lyon", kTomorrow) != "saved"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // until the refresh brings the new day
    EXPECT_EQ(Count("France", "Lyon", kTomorrow), "1|1");
    // Counts are kept per day, so the participation of tomorrow leaves this one as it was.
    EXPECT_EQ(Count("France", "Lyon"), "2|1");
}

// Most rows spoil one field of an otherwise good request, so a refusal points to that field.
// "Carol-3" and the 65-letter id are not registered either, yet must give "notsaved": the form of
// the id is checked before the user is looked up.
TEST_P(CountingTest, RefusedParticipationsAreNotCounted) {
    Start();
    ASSERT_EQ(Register("Carol3"), "saved");
    // With 121 letters the test holds for any limit up to 120.
    const std::string longName(121, 'a');
    struct Case {
        const char* why;
        Fields fields;
    } cases[] = {
        {"country not open",
         {{"idUser", "Carol3"}, {"idCountry", "Germany"}, {"idCity", "Berlin"}, {"idDate", kToday}}},
        {"country in another case",
         {{"idUser", "Carol3"}, {"idCountry", "france"}, {"idCity", "Lyon"}, {"idDate", kToday}}},
        {"not a protest day",
         {{"idUser", "Carol3"}, {"idCountry", "France"}, {"idCity", "Lyon"}, {"idDate", kYesterday}}},
        {"protest day too far",
         {{"idUser", "Carol3"}, {"idCountry", "France"}, {"idCity", "Lyon"}, {"idDate", kNextWeek}}},
        {"simulated day",
         {{"idUser", "Carol3"}, {"idCountry", "France"}, {"idCity", "Lyon"}, {"idDate", kSimulated}}},
        {"date form",
         {{"idUser", "Carol3"}, {"idCountry", "France"}, {"idCity", "Lyon"}, {"idDate", "15/6/2030"}}},
        {"no such date",
         {{"idUser", "Carol3"}, {"idCountry", "France"}, {"idCity", "Lyon"}, {"idDate", "31/06/2030"}}},
        {"user id signs",
         {{"idUser", "Carol-3"}, {"idCountry", "France"}, {"idCity", "Lyon"}, {"idDate", kToday}}},
        {"user id too long",
         {{"idUser", std::string(65, 'a')}, {"idCountry", "France"}, {"idCity", "Lyon"}, {"idDate", kToday}}},
        {"city too long",
         {{"idUser", "Carol3"}, {"idCountry", "France"}, {"idCity", longName}, {"idDate", kToday}}},
        {"city with separator",
         {{"idUser", "Carol3"}, {"idCountry", "France"}, {"idCity", "Lyon|Paris"}, {"idDate", kToday}}},
        {"city with colon",
         {{"idUser", "Carol3"}, {"idCountry", "France"}, {"idCity", "Lyon:9"}, {"idDate", kToday}}},
        {"city with line break",
         {{"idUser", "Carol3"}, {"idCountry", "France"}, {"idCity", "Lyon\n"}, {"idDate", kToday}}},
        {"empty city", {{"idUser", "Carol3"}, {"idCountry", "France"}, {"idCity", ""}, {"idDate", kToday}}},
        {"no city field", {{"idUser", "Carol3"}, {"idCountry", "France"}, {"idDate", kToday}}},
        {"no fields", {}},
    };
    // The answer is the same for each row, so c.why tells which one failed.
    for (const auto& c : cases) EXPECT_EQ(Call("manif_confirm.php", c.fields), "notsaved") << c.why;
    // The first 0 covers the whole country, so it would also reveal a refused request stored under
    // another French city on this day.
    EXPECT_EQ(Count("France", "Lyon"), "0|0");
    // Yesterday and tomorrow are within reach when they are protest days.
    Admin(*store_, {"day", "add", "France", kYesterday});
    // The same day was refused in the table above. Its acceptance now shows that the list of
    // protest days decided, not the distance from today.
    for (int i = 0; i < 100 && Confirm("Carol3", "France", "Lyon", kYesterday) != "saved"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Count("France", "Lyon", kYesterday), "1|1");
}

// Empty and missing fields must be refused alike, and so must a country that is not open.
TEST_P(CountingTest, RegistrationChecksItsFields) {
    Start();
    EXPECT_EQ(Register("Dave4", "Germany"), "notsaved");
    EXPECT_EQ(Register("Dave 4"), "notsaved");
    EXPECT_EQ(Register(""), "notsaved");
    EXPECT_EQ(Register("Dave4", ""), "notsaved");
    EXPECT_EQ(Call("manif_add.php", {{"idUser", "Dave4"}}), "notsaved");
    // The app registers with the apostrophe and participates with a blank in its place.
    EXPECT_EQ(Register("Dave4", "Côte d'Ivoire"), "saved");
    EXPECT_EQ(Confirm("Dave4", "Côte d Ivoire", "Abidjan"), "saved");
    // Both spellings find the one participation, so lookups treat the apostrophe and the blank as
    // the same.
    EXPECT_EQ(Count("Côte d Ivoire", "Abidjan"), "1|1");
    EXPECT_EQ(Count("Côte d'Ivoire", "Abidjan"), "1|1");
}

// Cities come by falling count. Le Mans and Saint-Denis tie at 1 and come by name, although
// Saint-Denis was entered first.
TEST_P(CountingTest, DetailListsCitiesMostFirstAsSpelled) {
    Start();
    // A user counts once a day, so each participation needs a new id. The numbering runs on across
    // the cities, from U0 to U6.
    int n = 0;
    for (auto [city, people] :
         {std::pair{"Saint-Denis", 1}, {"L Haÿ-les-Roses", 3}, {"Lyon", 2}, {"Le Mans", 1}}) {
        for (int i = 0; i < people; ++i) {
            const std::string id = "U" + std::to_string(n++);
            ASSERT_EQ(Register(id), "saved");
            ASSERT_EQ(Confirm(id, "France", city), "saved");
        }
    }
    // The app sends apostrophes as blanks; the reply spells the names as the lookup did.
    EXPECT_EQ(Detail("France"), "L'Haÿ-les-Roses:3|Lyon:2|Le Mans:1|Saint-Denis:1");
    // The total is 1 + 3 + 2 + 1 = 7, and the city is found by the spelling with the blank.
    EXPECT_EQ(Count("France", "L Haÿ-les-Roses"), "7|3");
    // An open country without participations gives an empty reply, not an error.
    EXPECT_EQ(Detail("Côte d Ivoire"), "");
}

TEST_P(CountingTest, SimulatedDayShowsItsFigures) {
    Start();
    EXPECT_EQ(
        Detail("France", kSimulated),
        "SIMULATION|Paris:12480|Lyon:4310|Marseille:3920|Toulouse:2150|Bordeaux:1830|Lille:1505|Nantes:1240|"
        "Saint-Étienne:610");
    // The total is the sum of the figures listed above: 12480 + 4310 + 3920 + 2150 + 1830 + 1505 +
    // 1240 + 610 = 28045.
    EXPECT_EQ(Count("France", "Lyon", kSimulated), "28045|4310");
    EXPECT_EQ(Count("Côte d Ivoire", "Abidjan", kSimulated), "7515|5200");
    // A city missing from the simulation counts 0 while the country's total stays.
    EXPECT_EQ(Count("France", "Brest", kSimulated), "28045|0");
}

TEST_P(CountingTest, CountsSurviveARestart) {
    Start();
    ASSERT_EQ(Register("Erin5"), "saved");
    ASSERT_EQ(Confirm("Erin5", "France", "Nantes"), "saved");
    // Ends the first server before the second one starts on the same store, so what is counted
    // afterwards can only come from the database.
    server_.reset();
    Start();
    EXPECT_EQ(Count("France", "Nantes"), "1|1");
    // The rule of one participation per day must hold from stored data too, not just from the
    // memory of one process.
    EXPECT_EQ(Confirm("Erin5", "France", "Nantes"), "alreadysaved");
}

// TEST_P only defines the tests; they run once the suite is instantiated with its store kinds.
TOLVANE_ON_BOTH_STORES(CountingTest);

}  // namespace
}  // namespace tolvane::test
