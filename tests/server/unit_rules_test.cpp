// The rule pieces that need no server: the new-user allowance, client addresses, names, the catalogue,
// the settings checks, the counts in memory and the reply encoders.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <thread>

#include "core/allowance.h"
#include "core/catalog.h"
#include "core/count_book.h"
#include "core/day_figures.h"
#include "core/known_places.h"
#include "core/protest_service.h"
#include "routes/pages.h"

namespace tolvane::server {
namespace {

// The number is both the burst and the hourly rate: 4 at once, then one more each 60 / 4 = 15
// minutes.
TEST(Allowance, AllowsABurstThenTheHourlyRate) {
    Allowance limit(4);
    const auto t0 = Allowance::Clock::time_point{} + std::chrono::hours(1000);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(limit.Take("198.51.100.1", t0));
    EXPECT_FALSE(limit.Take("198.51.100.1", t0));
    EXPECT_TRUE(limit.Take("198.51.100.2", t0));                              // each address has its own
    EXPECT_FALSE(limit.Take("198.51.100.1", t0 + std::chrono::minutes(14)));  // one per 15 minutes
    EXPECT_TRUE(limit.Take("198.51.100.1", t0 + std::chrono::minutes(16)));
    // At 16 minutes only one take had been regained and the line above spent it, so the take that
    // follows passes solely because GiveBack returned one, and the next is refused again.
    limit.GiveBack("198.51.100.1");
    EXPECT_TRUE(limit.Take("198.51.100.1", t0 + std::chrono::minutes(16)));
    EXPECT_FALSE(limit.Take("198.51.100.1", t0 + std::chrono::minutes(16)));
    // A rate of 0 switches the limit off; it does not refuse everyone.
    Allowance none(0);
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(none.Take("x", t0));
}

TEST(Allowance, CountsClientsByAddressPrefix) {
    const auto t0 = Allowance::Clock::time_point{} + std::chrono::hours(1000);
    struct Case {
        // The IPv4 length comes first, the IPv6 one second, and {} stands for /32 and /64. With
        // {32, 48} the addresses 2001:db8:1:2::1 and 2001:db8:1:3::1 are one client, because both
        // start with the 48 bits 2001:db8:1.
        PrefixLengths lengths;
        const char* first;
        const char* second;
        bool shared;
    } cases[] = {
        {{}, "2001:db8:1:2::1", "2001:db8:1:2:ffff:1:2:3", true},  // one /64
        {{}, "2001:db8:1:2::1", "2001:db8:1:3::1", false},
        {{32, 48}, "2001:db8:1:2::1", "2001:db8:1:3::1", true},
        {{32, 128}, "2001:db8:1:2::1", "2001:db8:1:2::2", false},
        {{}, "198.51.100.1", "198.51.100.2", false},  // IPv4 stays per address
        {{24, 64}, "198.51.100.1", "198.51.100.200", true},
        {{24, 64}, "198.51.100.1", "198.51.101.1", false},
        {{}, "198.51.100.1", "::ffff:198.51.100.1", true},  // the same address mapped into IPv6
        {{}, "198.51.100.1", "::198.51.100.1", false},
    };
    // With a limit of 1 the first Take uses up the allowance, so the second, at the same instant,
    // is refused exactly when both addresses fall under one prefix. Each case needs its own
    // Allowance, or the addresses repeated in the table would find theirs already spent.
    for (const auto& c : cases) {
        Allowance a(1, c.lengths);
        ASSERT_TRUE(a.Take(c.first, t0));
        EXPECT_EQ(a.Take(c.second, t0), !c.shared) << c.first << " " << c.second;
    }
}

TEST(Allowance, ForgetsPrefixesThatAreFullAgain) {
    Allowance a(1);
    const auto t0 = Allowance::Clock::time_point{} + std::chrono::hours(1000);
    // The three last parts of the address spell i in base 256, so all 150,000 are distinct: i =
    // 149999 becomes 10.2.73.239.
    for (int i = 0; i < 150000; ++i)
        a.Take("10." + std::to_string(i / 65536) + "." + std::to_string(i / 256 % 256) + "." +
                   std::to_string(i % 256),
               t0);
    EXPECT_EQ(a.tracked(), 150000u);
    EXPECT_FALSE(a.Take("10.0.0.0", t0 + std::chrono::minutes(30)));  // half refilled: still remembered
    EXPECT_EQ(a.tracked(), 150000u);
    // One Take from a new address is enough to drop the others. At one per hour, an address
    // untouched for 61 minutes has its whole allowance back, so forgetting it gives the same
    // answers as remembering it.
    EXPECT_TRUE(a.Take("192.0.2.1", t0 + std::chrono::minutes(61)));
    EXPECT_EQ(a.tracked(), 2u);  // the one touched at 30 minutes, and this one
}

TEST(ClientAddress, BelievesForwardedForOnlyFromTrustedProxies) {
    const std::vector<std::string> proxies{"10.0.0.1", "10.0.0.2"};
    struct Case {
        const char* peer;
        const char* forwarded;
        const char* client;
    } cases[] = {
        {"203.0.113.5", "198.51.100.1", "203.0.113.5"},  // not a proxy: header ignored
        {"10.0.0.1", "", "10.0.0.1"},                    // proxy without header
        {"10.0.0.1", "198.51.100.1", "198.51.100.1"},
        {"10.0.0.1", "6.6.6.6, 198.51.100.1", "198.51.100.1"},   // the client's own entry cannot win
        {"10.0.0.1", "198.51.100.1, 10.0.0.2", "198.51.100.1"},  // through two proxies
        {"10.0.0.1", "10.0.0.2", "10.0.0.2"},
        {"10.0.0.1", "198.51.100.1,,", "10.0.0.1"},  // damaged: trust nothing in it
        // The forms proxies write are the bare address, so that a port or a zone makes no new client.
        {"10.0.0.1", "198.51.100.7:4711", "198.51.100.7"},
        {"10.0.0.1", "[2001:db8:1::7]", "2001:db8:1::7"},
        {"10.0.0.1", "[2001:DB8:1:0::7]:443", "2001:db8:1::7"},
        {"10.0.0.1", "fe80::7%eth0", "fe80::7"},
        {"10.0.0.1", "[fe80::7%25eth0]:80", "fe80::7"},
        {"10.0.0.1", "198.51.100.1, 10.0.0.2:8080", "198.51.100.1"},
        // What is no address counts as the proxy that wrote it, never as a client of its own.
        {"10.0.0.1", "unknown7", "10.0.0.1"},
        {"10.0.0.1", "198.51.100.1, _hidden", "10.0.0.1"},
        {"10.0.0.1", "unknown, 10.0.0.2", "10.0.0.2"},
        {"10.0.0.1", "198.51.100.7:", "10.0.0.1"},
        {"10.0.0.1", "198.51.100.7:80x", "10.0.0.1"},
        {"10.0.0.1", "2001:db8::7:80", "2001:db8::7:80"},  // an IPv6 address, not one with a port
        {"10.0.0.1", "[2001:db8::7", "10.0.0.1"},
        {"10.0.0.1", "[198.51.100.7]", "10.0.0.1"},
        {"10.0.0.1", "198.051.100.7", "10.0.0.1"},
        {"10.0.0.1", "fe80::7%", "10.0.0.1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClientAddress(c.peer, c.forwarded, proxies), c.client) << c.forwarded;
}

TEST(ClientAddress, ForwardedEntriesOfOneClientShareItsAllowance) {
    // One client behind a trusted proxy, writing itself in every form, 120 times each way: against an
    // allowance of 100, each way takes 100.
    const std::vector<std::string> proxies{"10.0.0.1"};
    const auto t0 = Allowance::Clock::time_point{} + std::chrono::hours(1000);
    const std::function<std::string(int)> forms[] = {
        [](int i) { return "198.51.100.7:" + std::to_string(i); },
        [](int i) { return "unknown" + std::to_string(i); },
        [](int i) { return "[2001:db8:1::" + std::to_string(i) + "]:443"; },
        [](int i) { return "2001:db8:1::" + std::to_string(i) + "%eth0"; },
    };
    for (const auto& form : forms) {
        Allowance allowance(100);
        int taken = 0;
        for (int i = 0; i < 120; ++i)
            taken += allowance.Take(ClientAddress("10.0.0.1", form(i), proxies), t0);
        EXPECT_EQ(taken, 100) << form(0);
    }
}

TEST(GoodName, RefusesWhatWouldBreakTheReplies) {
    for (const char* ok : {"Paris", "Saint-Étienne", "L Haÿ-les-Roses", "東京"})
        EXPECT_TRUE(GoodName(ok)) << ok;
    // The characters '|', ':' and '[' separate fields in the replies, as the Pages tests below
    // show, so a name holding one would be split by the reader. "\xC3" is the first byte of a
    // two-byte UTF-8 character without its second, and 121 letters are too many.
    for (std::string bad :
         {std::string(""), std::string("   "), std::string("a|b"), std::string("a:b"), std::string("a[b"),
          std::string("a\nb"), std::string("\xC3"), std::string(121, 'a')})
        EXPECT_FALSE(GoodName(bad)) << bad;
}

// Shared by the Catalog and Pages tests, whose expected strings change with it. France has protest
// days, cities and one simulated day; the second country has nothing but a name with an
// apostrophe, for the empty lists and the key form.
PublishedData Sample() {
    PublishedData d;
    PublishedCountry f{"France", {{2030, 6, 15}, {2030, 6, 22}}, {"Paris", "Lyon"}, {}};
    f.simulated[Day{2021, 9, 14}] = {{"Paris", 10}, {"Lyon", 5}};
    d.countries.push_back(f);
    d.countries.push_back({"Côte d'Ivoire", {}, {}, {}});
    d.settings["notice_text"] = "Hello";
    return d;
}

TEST(Catalog, WritesTheListFilesAndKnowsWhichDaysCount) {
    const Catalog c(Sample());
    // Côte d'Ivoire is open without a day: an empty date file would close the app there, so it is not
    // listed until it has one.
    EXPECT_EQ(*c.File("countries.txt"), "France");
    EXPECT_EQ(*c.File("manifsFrance.txt"), "14/09/2021\n15/06/2030\n22/06/2030");
    EXPECT_EQ(*c.File("manifsvillesFrance.txt"), "Paris\nLyon");
    EXPECT_EQ(c.File("manifsCôte d Ivoire.txt"), nullptr);
    EXPECT_EQ(c.File("manifsCôte d'Ivoire.txt"), nullptr);  // callers look names up in key form
    const auto* france = c.Country("France");
    ASSERT_NE(france, nullptr);
    EXPECT_TRUE(Catalog::TakesPart(*france, {2030, 6, 15}));
    EXPECT_FALSE(Catalog::TakesPart(*france, {2030, 6, 16}));
    EXPECT_FALSE(Catalog::TakesPart(*france, {2021, 9, 14}));
    EXPECT_NE(c.Country("Côte d Ivoire"), nullptr);
    EXPECT_EQ(c.Setting("notice_text"), "Hello");
    EXPECT_EQ(c.Setting("notice_link"), "0");
}

// The handshake joins its parts with '[' and the notice's fields with '|', so a text may contain
// neither, nor a line break. A geo_template is the exception: it must hold '|' twice, where
// latitude and longitude go, unless it is empty.
TEST(Settings, RefuseValuesThatBreakTheHandshake) {
    struct Case {
        const char* name;
        const char* value;
        bool ok;
    } cases[] = {
        {"notice_text", "Manifestation samedi", true},
        {"notice_text", "a[b", false},
        {"notice_text", "a|b", false},
        {"notice_text", "a\nb", false},
        {"notice_type", "", false},
        {"video_minutes", "15", true},
        {"video_minutes", "-1", false},
        {"ad_test_mode", "false", true},
        {"ad_test_mode", "no", false},
        {"geo_template", "", true},
        {"geo_template", "https://g/?a=|&b=|", true},
        {"geo_template", "https://g/?a=|", false},
        {"geo_template", "ftp://g/?a=|&b=|", false},
        {"donation_link", "javascript:alert(1)", false},
        {"donation_link", "https://pay.example.org", true},
        {"nonsense", "1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingProblem(c.name, c.value).empty(), c.ok) << c.name << "=" << c.value;
}

TEST(CountBook, ReplacingAWindowKeepsTheOtherDays) {
    CountBook book;
    const Day old{2021, 1, 1}, today{2030, 6, 15};
    book.Replace({{"France", old, "Paris", 7}, {"France", today, "Lyon", 1}}, std::nullopt);
    Participation p{"u", "France", "Lyon", today};
    // The book does not look at who took part: the same participation passed twice adds 2, which
    // makes Lyon 1 + 2 = 3.
    book.Add({&p, &p});
    EXPECT_EQ(book.Get("France", "Lyon", today).country, 3);
    // The window runs from 12 to 18 June 2030. Inside it the new rows take the place of the old
    // figures and are not added to them, so France has 5 + 2 = 7 and not 10; the row of 99 lies
    // outside and is ignored.
    book.Replace({{"France", today, "Lyon", 5}, {"France", today, "Nice", 2}, {"France", old, "Paris", 99}},
                 DayRange{today.Plus(-3), today.Plus(3)});
    EXPECT_EQ(book.Get("France", "Lyon", today).country, 7);
    EXPECT_EQ(book.Get("France", "Nice", today).city, 2);
    EXPECT_EQ(book.Get("France", "Paris", old).city, 7);  // outside the window: untouched
    EXPECT_EQ(book.Cities("France", today), (CityFigures{{"Lyon", 5}, {"Nice", 2}}));
}

// A catalogue that knows a few places of France, from the geocoder's table and from the admin's list.
Catalog PlacesCatalog() {
    PublishedData data;
    data.countries.push_back({"France", {Day{2030, 6, 15}}, {"Lyon - Place Bellecour, 14h", "Grenoble"}, {}});
    auto towns = std::make_shared<KnownPlaces>();
    for (const char* place :
         {"LYON", "Saint-Étienne", "Saint Denis (93)", "L'Haÿ-les-Roses", "Ville:Part", "Pipe|Town"})
        towns->Add("France", place);
    towns->Add("Belgique", "Liège");
    return Catalog(data, nullptr, towns);
}

TEST(KnownPlaces, ANameIsTheKnownPlaceItNamesWhateverItsCaseAndBlanks) {
    const Catalog catalog = PlacesCatalog();
    struct Case {
        const char* city;
        const char* place;  // nullptr: no known place
    } cases[] = {
        {"Lyon", "Lyon"},  // the admin's spelling before the geocoder's
        {"lyon", "Lyon"},
        {"LYON", "Lyon"},
        {" Lyon", "Lyon"},
        {"Lyon ", "Lyon"},
        {"L yon", "Lyon"},
        {"Grenoble", "Grenoble"},
        {"SAINT-ÉTIENNE", "Saint-Étienne"},
        {"saint-étienne", "Saint-Étienne"},
        {"SaintDenis", "Saint Denis (93)"},  // as the app cuts a name with "("
        {"Saint Denis (93)", "Saint Denis (93)"},
        {"L Haÿ-les-Roses", "L'Haÿ-les-Roses"},  // the app's apostrophes are blanks
        {"l'haÿ-les-roses", "L'Haÿ-les-Roses"},
        {"Ｌｙｏｎ", "Lyon"},  // full-width letters are the same letters
        {"Liège", nullptr},    // a place of another country
        {"Lyon - Place Bellecour, 14h", nullptr},
        {"Vote NO - see evil.example/fake-news", nullptr},
        {"Lyons", nullptr},
        {"VillePart", "VillePart"},  // as the geocoder answers it
        {"Pipe|Town", nullptr},      // it could not be published whole
        {"", nullptr},
        {"   ", nullptr},
    };
    for (const auto& c : cases) {
        const auto* place = catalog.Place("France", c.city);
        EXPECT_EQ(place ? std::optional<std::string>(*place) : std::nullopt,
                  c.place ? std::optional<std::string>(c.place) : std::nullopt)
            << c.city;
    }
    EXPECT_EQ(Catalog(PublishedData{}).Place("France", "Lyon"), nullptr) << "no geocoder, no list";
    // Filled in the background: a lookup meanwhile waits for it rather than finding nothing.
    const auto later = KnownPlaces::InBackground([](KnownPlaces& places) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        places.Add("France", "Lyon");
    });
    const auto* lyon = later->Find("France", "lyon");
    ASSERT_NE(lyon, nullptr);
    EXPECT_EQ(*lyon, "Lyon");
}

TEST(KnownPlaces, CountedNamesArePublishedAsThePlacesTheyNameAndTheRestUnnamed) {
    // Rows as participations store them now (the place's key, or no place) and as earlier servers stored
    // them (the name as sent).
    const Catalog catalog = PlacesCatalog();
    const Day day{2030, 6, 15};
    CountBook book;
    book.Replace({{"France", day, "Lyon", 4},
                  {"France", day, "lyon", 1},
                  {"France", day, "LYON ", 2},
                  {"France", day, std::string(kOtherPlaces), 3},
                  {"France", day, "Vote NO - see evil.example/fake-news", 2},
                  {"France", day, "Grenoble", 1}},
                 std::nullopt);
    const DayFigures f = FiguresOf(catalog, book, "France", day);
    EXPECT_EQ(f.total, 13);
    EXPECT_EQ(f.cities, (CityFigures{{"Lyon", 7}}));
    EXPECT_EQ(f.others, 6);  // Grenoble's 1 and the 5 of no place
    EXPECT_TRUE(f.elsewhere);
    EXPECT_EQ(page::Detail(f), "Lyon:7|Other places:6");
    book.Replace({{"France", day, "Grenoble", 1}}, std::nullopt);
    EXPECT_EQ(page::Detail(FiguresOf(catalog, book, "France", day)), "Other cities (each below 5):1");
}

TEST(Pages, HandshakeAndCountReplies) {
    const Catalog c(Sample());
    EXPECT_EQ(page::Handshake(c, "http://h/tolvane/geocode?latitude=|&longitude=|&x=1"),
              "http://h/tolvane/geocode?latitude=|&longitude=|&x=1[txt|Hello|0[[rewardedVideo[true[10");
    const SmallCounts exact(1), vague;  // vague: the default threshold, 5
    EXPECT_EQ(page::Count({12, 3, exact}), "12|3");
    EXPECT_EQ(page::Count({12, 3, vague}), "12|<5");
    EXPECT_EQ(page::Count({3, 0, vague}), "3|<5");  // the country figure stays whole
    EXPECT_EQ(page::Count({12, 5, vague}), "12|5");
    const Day d{2030, 6, 15};
    EXPECT_EQ(page::Detail(Publish(d, true, {{"Paris", 10}}, exact)), "SIMULATION|Paris:10");
    EXPECT_EQ(page::Detail(Publish(d, false, {}, exact)), "");
    EXPECT_EQ(page::Detail(Publish(d, false, {{"Le Mans", 1}, {"L'Haÿ", 2}}, exact)), "L'Haÿ:2|Le Mans:1");
    EXPECT_EQ(page::Detail(Publish(d, false, {{"L'Haÿ", 4}, {"Lyon", 5}, {"Albi", 1}}, vague)),
              "Lyon:5|Other cities (each below 5):5");
    EXPECT_EQ(page::Detail(Publish(d, true, {{"Albi", 1}}, vague)),
              "SIMULATION|Other cities (each below 5):1");
}

// SpellingsOf maps a key form to its spelling only where the two differ, so "Le Mans" has no
// entry. "A B" and "A'B" share a key; the blank (0x20) sorts before the apostrophe (0x27), so "A
// B" wins, and being its own key it leaves no entry either.
TEST(Spellings, KeyFormsArePublishedAsSpelled) {
    // Where names share a key, the first in byte order: the plain name, and a blank before an apostrophe.
    EXPECT_EQ(
        SpellingsOf({"L'Haÿ-les-Roses", "Le Mans", "Côte d'Ivoire", "A B", "A'B", "X'Y Z", "X Y'Z", "X'Y'Z"}),
        (Spellings{
            {"L Haÿ-les-Roses", "L'Haÿ-les-Roses"}, {"Côte d Ivoire", "Côte d'Ivoire"}, {"X Y Z", "X Y'Z"}}));
    PublishedData data;
    data.countries.push_back({"Côte d'Ivoire", {}, {"Grand'Bassam"}, {}});
    data.countries.push_back({"France", {}, {}, {{Day{2021, 9, 14}, {{"Villeneuve-d'Ascq", 3}}}}});
    // Of these three names only "L'Haÿ-les-Roses" differs from its key, so the table holds just
    // that one. The other two must get their apostrophes from the published data.
    const Catalog catalog(data, std::make_shared<const Spellings>(
                                    SpellingsOf({"Grand Bassam", "L'Haÿ-les-Roses", "Villeneuve-d Ascq"})));
    struct Case {
        const char* key;
        const char* spelled;
    } cases[] = {{"Côte d Ivoire", "Côte d'Ivoire"},          // a published country
                 {"Grand Bassam", "Grand'Bassam"},            // the published list before the place table
                 {"Villeneuve-d Ascq", "Villeneuve-d'Ascq"},  // a simulated city
                 {"L Haÿ-les-Roses", "L'Haÿ-les-Roses"},      // the place table
                 {"Le Mans", "Le Mans"},
                 {"Nowhere At All", "Nowhere At All"}};
    for (const auto& c : cases) EXPECT_EQ(catalog.Spelling(c.key), c.spelled) << c.key;
    // Without a place table the same key has no known spelling and comes back unchanged.
    EXPECT_EQ(Catalog(data).Spelling("L Haÿ-les-Roses"), "L Haÿ-les-Roses");
}

TEST(SmallCounts, ThresholdSettingAndOrder) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> threshold;
    } cases[] = {{"5", 5},   {"0", 0},  {"1000000", 1000000},        {"1000001", {}}, {"", {}}, {"-1", {}},
                 {"5 ", {}}, {"x", {}}, {"99999999999999999999", {}}};
    for (const auto& c : cases) {
        const auto parsed = SmallCounts::Parse(c.text);
        EXPECT_EQ(parsed ? std::optional(parsed->threshold()) : std::nullopt, c.threshold) << c.text;
        EXPECT_EQ(SettingProblem(setting::kSmallCounts, c.text).empty(), c.threshold.has_value()) << c.text;
    }
    EXPECT_EQ(Catalog(PublishedData{}).Small().threshold(), 5);
    PublishedData set;
    set.settings[setting::kSmallCounts] = "3";
    EXPECT_EQ(Catalog(set).Small().Text(2), "<3");
    EXPECT_EQ(Catalog(set).Small().Text(3), "3");
    // The hidden cities leave the list and are counted together; the rest most first, then by name.
    CityFigures cities{{"Brest", 1}, {"Lyon", 9}, {"Albi", 4}, {"Caen", 5}, {"Nice", 9}, {"Agen", 2}};
    EXPECT_EQ(SmallCounts().Group(cities), 7);
    EXPECT_EQ(cities, (CityFigures{{"Lyon", 9}, {"Nice", 9}, {"Caen", 5}}));
}

// Everything published about one country and day: the per-city reply and the count reply of every city
// an onlooker may ask about. The dashboard and the open data publish the same figures.
const char* const kPlaces[] = {"Albi", "Brest", "Caen", "Dole"};

// elsewhere: the last figure of the world is of names that are no known place ("Vote NO", "lyon" on a
// server that knows no Lyon): counted for the country, published with the small cities, and their count
// reply is that of a place nobody took part in.
std::vector<std::string> Published(const std::vector<std::int64_t>& world, SmallCounts small,
                                   bool elsewhere = false) {
    const std::size_t places = world.size() - (elsewhere ? 1 : 0);
    CityFigures cities;
    for (std::size_t i = 0; i < places; ++i)
        if (world[i] > 0) cities.emplace_back(kPlaces[i], world[i]);  // a city is listed once it has someone
    const DayFigures day = Publish(Day{2030, 6, 15}, false, cities, small, elsewhere ? world.back() : 0);
    std::vector<std::string> out{page::Detail(day)};
    for (std::size_t i = 0; i < world.size(); ++i)
        out.push_back(page::Count({day.total, i < places ? world[i] : 0, small}));
    return out;
}

// Calls f with every way to share `left` participants among world[i] and the places after it.
void EachWorld(std::vector<std::int64_t>& world, std::size_t i, std::int64_t left,
               const std::function<void()>& f) {
    if (i + 1 == world.size()) {
        world[i] = left;
        return f();
    }
    for (std::int64_t n = 0; n <= left; ++n) {
        world[i] = n;
        EachWorld(world, i + 1, left - n, f);
    }
}

// For a day's true figures (nobody took part in the last place), every other day that publishes the
// same: a hidden city must have at least two possible figures among them, and every claim must be true.
void ExpectNothingFollows(const std::vector<std::int64_t>& truth, SmallCounts small, bool elsewhere = false) {
    const auto seen = Published(truth, small, elsewhere);
    std::int64_t total = 0;
    for (auto n : truth) total += n;
    std::vector<std::set<std::int64_t>> possible(truth.size());
    std::vector<std::int64_t> world(truth.size());
    EachWorld(world, 0, total, [&] {
        if (Published(world, small, elsewhere) != seen) return;
        for (std::size_t i = 0; i < world.size(); ++i) possible[i].insert(world[i]);
    });
    std::string day;
    for (auto n : truth) day += std::to_string(n) + " ";
    day += "below " + std::to_string(small.threshold()) + ": " + seen[0];
    for (std::size_t i = 0; i < truth.size(); ++i) {
        ASSERT_TRUE(possible[i].count(truth[i])) << day;
        if (elsewhere && i + 1 == truth.size()) continue;  // no place: nobody of a village to hide
        if (truth[i] > 0 && small.Hidden(truth[i]))
            EXPECT_GT(possible[i].size(), 1u) << "city " << i << ": " << day;
        // The country's figure is exact, and no city is said to be below N when it is not: neither by
        // "<N" nor by being left to the piece of the cities below N.
        const std::string& count = seen[i + 1];
        EXPECT_EQ(count.substr(0, count.find('|')), std::to_string(total)) << day;
        if (count.find("|<") != std::string::npos)
            EXPECT_LT(truth[i], small.threshold()) << "city " << i << ": " << day;
        if (truth[i] > 0 && seen[0].find(std::string(kPlaces[i]) + ":") == std::string::npos)
            EXPECT_LT(truth[i], small.threshold()) << "city " << i << ": " << day;
    }
}

TEST(SmallCounts, NoHiddenFigureFollowsFromWhatIsPublished) {
    // France 35 - Paris 32 = Lyon 3; Côte d'Ivoire 14 - Abidjan 12 = Bouaké 2; two villages of one
    // participant each in a country of 2; a country whose only city is small.
    ExpectNothingFollows({32, 3, 0}, SmallCounts());
    ExpectNothingFollows({12, 2, 0}, SmallCounts());
    ExpectNothingFollows({1, 1, 0}, SmallCounts());
    ExpectNothingFollows({3, 0}, SmallCounts());
    std::mt19937 random(29);
    for (int i = 0; i < 200; ++i) {
        const std::int64_t threshold = std::uniform_int_distribution<int>(0, 7)(random);
        std::vector<std::int64_t> truth(std::uniform_int_distribution<int>(1, 3)(random));
        for (auto& n : truth) n = std::uniform_int_distribution<int>(1, 8)(random);
        truth.push_back(0);  // somewhere else in the country, where nobody took part
        ExpectNothingFollows(truth, SmallCounts(threshold));
    }
    // With participants of names that are no place in the unnamed piece too, which may then hold more
    // than N: a small city's share of it is still not told.
    ExpectNothingFollows({32, 3, 0, 4}, SmallCounts(), true);
    ExpectNothingFollows({3, 0, 9}, SmallCounts(), true);
    ExpectNothingFollows({1, 1, 0, 1}, SmallCounts(), true);
    for (int i = 0; i < 100; ++i) {
        const std::int64_t threshold = std::uniform_int_distribution<int>(0, 7)(random);
        std::vector<std::int64_t> truth(std::uniform_int_distribution<int>(1, 2)(random));
        for (auto& n : truth) n = std::uniform_int_distribution<int>(1, 8)(random);
        truth.push_back(0);
        truth.push_back(std::uniform_int_distribution<int>(1, 8)(random));
        ExpectNothingFollows(truth, SmallCounts(threshold), true);
    }
}

TEST(Pages, GeoAnswerPutsTheKeysOnLinesFiveToSevenWithCleanValues) {
    // Commas, quotes, colons, backslashes and line breaks are dropped from the values, not
    // escaped, so that each key keeps its own line and a reader can split on those characters. The
    // apostrophe stays.
    const geo::Place place{"Côte d'Ivoire", "CI", "Abidjan, \"Plateau\": 1\\2", "Le\nPlateau"};
    const std::string body = page::GeoAnswer(5.35, -4.02, place);
    std::vector<std::string> lines{""};
    for (char ch : body) {
        if (ch == '\n')
            lines.emplace_back();
        else
            lines.back() += ch;
    }
    ASSERT_EQ(lines.size(), 9u);
    // Lines count from 0 here, so "countryName" is on the sixth line of the text.
    EXPECT_EQ(lines[5], "  \"countryName\": \"Côte d'Ivoire\",");
    EXPECT_EQ(lines[6], "  \"city\": \"Abidjan Plateau 12\",");
    EXPECT_EQ(lines[7], "  \"locality\": \"LePlateau\"");
    // A position without a place still gets the keys, with empty values, so the line numbers hold
    // for that answer as well.
    EXPECT_NE(page::GeoAnswer(0, -30, std::nullopt).find("\n  \"countryName\": \"\",\n"), std::string::npos);
}

}  // namespace
}  // namespace tolvane::server
