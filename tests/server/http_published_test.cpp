// What the server publishes beyond the app's replies: small counts kept vague in every city figure, the
// open data (CSV and JSON) agreeing with the count replies, and the dashboard's JSON, on both stores.
#include <map>
#include <sstream>

#include "server_fixture.h"

namespace tolvane::test {
namespace {

// RFC 4180 rows, as a spreadsheet or a CSV library reads them.
std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
    // One row with one empty field from the start means rows.back().back() exists at each step, so
    // a character can be appended without a check.
    std::vector<std::vector<std::string>> rows{{""}};
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote, and ++i steps over the second so
            // that it does not close the field: "Saint-Denis, ""93""" is read as Saint-Denis,
            // "93". The comma in it stays text because the quoted state is tested first.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                rows.back().back() += text[++i];
            else if (c == '"')
                quoted = false;
            else
                rows.back().back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // Only CR followed by LF ends a row; either of them alone falls through to the last
            // branch and stays in the field. The new row again begins with one empty field.
            rows.push_back({""});
            ++i;
        } else {
            rows.back().back() += c;
        }
    }
    // The line end after the last row has already opened another row, which is dropped here. Empty
    // text gives no rows at all for the same reason.
    if (rows.back() == std::vector<std::string>{""}) rows.pop_back();
    return rows;
}

// Turns dd/mm/yyyy into yyyy-mm-dd by position, so 15/06/2030 gives 2030-06-15. Nothing is
// validated, and substr throws on a text shorter than six characters.
std::string Iso(const std::string& appDay) {
    return appDay.substr(6, 4) + "-" + appDay.substr(3, 2) + "-" + appDay.substr(0, 2);
}
// The inverse of Iso: 2030-06-15 gives 15/06/2030, the form that Count, Detail and Confirm take.
std::string App(const std::string& iso) {
    return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4);
}

class PublishedTest : public ServerTest {
  protected:
    // Cleared in the constructor so that it holds before a test body calls Start. The tests here
    // then see small city figures as "<5", where suites on the plain fixture compare exact ones
    // such as "3|2".
    PublishedTest() { exactSmallCounts_ = false; }

    // people participants in each city today, with fresh user ids.
    void Participate(const std::string& country, const std::vector<std::pair<std::string, int>>& cities,
                     const std::string& day = kToday) {
        for (const auto& [city, people] : cities)
            for (int i = 0; i < people; ++i) {
                // A fresh id for each person matters because a second participation by the same
                // user on the same day would not be counted. The ASSERTs below leave only this
                // helper when they fail; the calling test goes on.
                const std::string id = "P" + std::to_string(next_++);
                ASSERT_EQ(Register(id, country), "saved");
                ASSERT_EQ(Confirm(id, country, city, day), "saved") << city;
            }
    }
    // Waits until the admin's change has reached the server (the refresh runs every 200 ms).
    void Eventually(const std::function<std::string()>& get, const std::string& expected) {
        std::string got;
        // Reads at once, then up to 100 times with 50 ms between, so about five seconds at worst.
        // The reading is assigned inside the condition, so the check below reports the last value
        // seen when the wait runs out.
        for (int i = 0; i < 100 && (got = get()) != expected; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(got, expected);
    }
    HttpReply Data(const std::string& name, const std::string& query = "") {
        // The query goes into the URL as given, so callers must already have percent-encoded what
        // needs it.
        return Get(port(), "/tolvane/data/" + name + (query.empty() ? "" : "?" + query));
    }

    // Runs on across the Participate calls of one test, so that ids differ between cities,
    // countries and days. GoogleTest builds a new fixture for each test, which starts it at 0
    // again.
    int next_ = 0;
};

TEST_P(PublishedTest, CityFiguresBelowTheThresholdAreVagueEverywhere) {
    Start();
    Participate("France", {{"Paris", 5}, {"Lyon", 4}, {"L'Haÿ-les-Roses", 1}});
    EXPECT_EQ(Count("France", "Paris"), "10|5");
    EXPECT_EQ(Count("France", "Lyon"), "10|<5");
    EXPECT_EQ(Count("France", "Nantes"), "10|<5");  // none at all is no different from a few
    // No small city is named beside a figure: one alone would be the country's figure minus the others'.
    // They are counted together, unnamed, wherever the day's cities are published.
    EXPECT_EQ(Detail("France"), "Paris:5|Other cities (each below 5):5");
    const auto csv = Data("counts.csv", "country=France&from=" + Iso(kToday)).body;
    EXPECT_EQ(csv,
              "country,date,city,count,simulated\r\n"
              "France,2030-06-15,,10,false\r\n"
              "France,2030-06-15,Paris,5,false\r\n");
    const auto json = Data("counts.json", "country=France&from=" + Iso(kToday)).body;
    EXPECT_NE(
        json.find(R"({"country":"France","date":"2030-06-15","city":"Paris","count":5,"simulated":false})"),
        std::string::npos);
    const auto live = Get(port(), "/tolvane/dashboard/live.json?country=France").body;
    EXPECT_NE(live.find(R"("total":10,"below":5,"cities":[["Paris",5]],"others":5,)"), std::string::npos)
        << live;
    for (const auto& published : {json, live}) {
        EXPECT_EQ(published.find("Lyon"), std::string::npos) << published;
        EXPECT_EQ(published.find("Haÿ"), std::string::npos) << published;
    }
    // A country whose only city is small: the city is not named, since its figure is the country's.
    Participate("Côte d'Ivoire", {{"Bouaké", 2}});
    EXPECT_EQ(Detail("Côte d Ivoire"), "Other cities (each below 5):2");
    EXPECT_EQ(Count("Côte d Ivoire", "Bouaké"), "2|<5");

    // The threshold is a setting; 0 (or 1) publishes every figure.
    Admin(*store_, {"set", "small_count_threshold", "3"});
    EXPECT_NE(Admin(*store_, {"settings"}).find("\nsmall_count_threshold = 3\n"), std::string::npos);
    Eventually([&] { return Detail("France"); }, "Paris:5|Lyon:4|Other cities (each below 3):1");
    EXPECT_EQ(Count("France", "Lyon"), "10|4");
    EXPECT_EQ(Count("France", "L Haÿ-les-Roses"), "10|<3");
    Admin(*store_, {"set", "small_count_threshold", "0"});
    Eventually([&] { return Count("France", "L Haÿ-les-Roses"); }, "10|1");
    EXPECT_EQ(Detail("France"), "Paris:5|Lyon:4|L'Haÿ-les-Roses:1");
    for (const char* bad : {"-1", "five", "", "1000001"}) {
        auto args = store_->Args();
        args.insert(args.begin(), "admin");
        args.insert(args.end(), {"set", "small_count_threshold", bad});
        EXPECT_NE(RunServerCommand(args).exitCode, 0) << bad;
    }
}

TEST_P(PublishedTest, ACityIsPublishedOnlyAsTheKnownPlaceItNames) {
    Start();
    Participate("France", {{"Lyon", 2}, {"lyon", 1}, {"LYON", 1}, {" Lyon", 1}, {"Lyon ", 1}});
    EXPECT_EQ(Detail("France"), "Lyon:6");
    EXPECT_EQ(Count("France", "lyon "), "6|6");
    EXPECT_EQ(store_->QueryOne("SELECT COUNT(DISTINCT city) FROM participations"), "1");
    // Counted for France, under no name, and not kept.
    Participate("France", {{"Vote NO - see evil.example/fake-news", 2}, {"Lyonnnn", 1}});
    EXPECT_EQ(Detail("France"), "Lyon:6|Other places:3");
    EXPECT_EQ(Count("France", "Vote NO - see evil.example/fake-news"), "9|<5");
    EXPECT_EQ(Count("France", "Lyon"), "9|6");
    for (const char* table : {"participations", "counts"})
        EXPECT_EQ(store_->QueryOne(std::string("SELECT COUNT(*) FROM ") + table +
                                   " WHERE city LIKE '%evil%' OR city LIKE 'Lyonn%'"),
                  "0")
            << table;
    // A city of the admin's list is a known place from the next refresh on, and a place of another
    // country is none of France's.
    Admin(*store_, {"city", "add", "France", "Trifouilly - Place de l'Église, 15h"});
    Eventually(
        [&] {
            const auto list = Get(port(), "/tolvane/manifsvillesFrance.txt").body;
            return list.substr(list.rfind('\n') + 1);
        },
        "Trifouilly - Place de l'Église, 15h");
    Participate("France", {{"trifouilly", 5}, {"Abidjan", 1}});
    EXPECT_EQ(Detail("France"), "Lyon:6|Trifouilly:5|Other places:4");
}

TEST_P(PublishedTest, OpenDataAgreesWithTheCountReplies) {
    Admin(*store_, {"day", "add", "France", kYesterday});
    Admin(*store_, {"day", "add", "Côte d'Ivoire", kYesterday});
    // A listed city a spreadsheet would take for a formula, and a simulated one a CSV must quote.
    Admin(*store_, {"city", "add", "France", "=Vote - Place du Marché, 14h"});
    Admin(*store_, {"simulation", "set", "Côte d'Ivoire", kYesterday, "Grand-Bassam, \"9\"=6"});
    Start();
    // Names as participants may send them: in another case and with blanks, and a text that is no place,
    // which counts for France and is published under no name.
    Participate("France", {{"Paris", 7},
                           {"saint-denis ", 6},
                           {"=VOTE", 5},
                           {"Lyon", 2},
                           {"Vote NO - see evil.example/fake-news", 3}});
    Participate("France", {{"Paris", 3}}, kYesterday);
    Participate("Côte d'Ivoire", {{"Abidjan", 8}});
    const auto csv = Data("counts.csv");
    ASSERT_EQ(csv.status, 200);
    EXPECT_EQ(csv.contentType, "text/csv; charset=utf-8");
    auto rows = CsvRows(csv.body);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), (std::vector<std::string>{"country", "date", "city", "count", "simulated"}));
    rows.erase(rows.begin());

    // Each day: its country row, then its city rows, which must be the detail reply piece by piece; what
    // the rows leave of the country's figure is the piece of the cities below the threshold.
    std::map<std::pair<std::string, std::string>, std::string> detail;  // (country, date) -> detail reply
    std::map<std::pair<std::string, std::string>, long long> rest;
    std::vector<std::string> days;
    std::string total;
    for (const auto& r : rows) {
        ASSERT_EQ(r.size(), 5u);
        const std::string country = r[0], day = App(r[1]);
        std::string city = r[2];
        if (city.starts_with("'=")) city.erase(0, 1);
        auto& d = detail[{country, day}];
        if (city.empty()) {
            days.push_back(country + " " + r[1] + " " + r[3] + " " + r[4]);
            total = r[3];
            rest[{country, day}] = std::stoll(total);
            EXPECT_EQ(Count(country, "Nowhere", day), total + "|<5");
            d = r[4] == "true" ? "SIMULATION" : "";
            continue;
        }
        rest[{country, day}] -= std::stoll(r[3]);
        EXPECT_EQ(Count(country, city, day), total + "|" + r[3]);
        if (!d.empty()) d += "|";
        d += city + ":" + r[3];
    }
    EXPECT_EQ(days, (std::vector<std::string>{
                        "Côte d'Ivoire 2021-09-14 7515 true", "Côte d'Ivoire 2030-06-14 6 true",
                        "Côte d'Ivoire 2030-06-15 8 false", "France 2021-09-14 28045 true",
                        "France 2030-06-14 3 false", "France 2030-06-15 23 false"}));
    for (auto [key, reply] : detail) {
        // Lyon's 2 and the 3 of no place together: more than small cities.
        const bool elsewhere = key == std::pair<std::string, std::string>("France", App("2030-06-15"));
        if (const long long others = rest[key]; others > 0)
            reply +=
                (reply.empty() ? "" : "|") +
                ((elsewhere ? "Other places:" : "Other cities (each below 5):") + std::to_string(others));
        EXPECT_EQ(Detail(key.first, key.second), reply) << key.first << " " << key.second;
    }
    EXPECT_EQ(Count("France", "Lyon"), "23|<5");
    EXPECT_EQ(Count("France", "Vote NO - see evil.example/fake-news"), "23|<5");
    EXPECT_NE(csv.body.find("\r\nFrance,2030-06-15,Saint-Denis,6,false\r\n"), std::string::npos);
    EXPECT_NE(csv.body.find("\r\nCôte d'Ivoire,2030-06-14,\"Grand-Bassam, \"\"9\"\"\",6,true\r\n"),
              std::string::npos);
    EXPECT_NE(csv.body.find("\r\nFrance,2030-06-15,\"'=Vote\",5,false\r\n"), std::string::npos);
    EXPECT_EQ(csv.body.find("evil"), std::string::npos);

    // The JSON holds the same rows, one a line, with the names as they are.
    const auto json = Data("counts.json");
    ASSERT_EQ(json.status, 200);
    EXPECT_EQ(json.contentType, "application/json; charset=utf-8");
    std::vector<std::string> lines;
    std::istringstream in(json.body);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), rows.size() + 2);
    EXPECT_TRUE(
        lines.front().starts_with(R"({"licence":"Participation counts of this Tolvane server, CC BY 4.0 )"));
    EXPECT_TRUE(
        lines.front().ends_with(R"("columns":["country","date","city","count","simulated"],"rows":[)"));
    EXPECT_EQ(lines.back(), "]}");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        std::string city = r[2];
        if (city.starts_with("'=")) city.erase(0, 1);
        std::string quotedCity;
        for (char c : city) quotedCity += c == '"' ? std::string("\\\"") : std::string(1, c);
        const std::string count = r[3].starts_with("<") ? "\"" + r[3] + "\"" : r[3];
        EXPECT_EQ(lines[i + 1], R"({"country":")" + r[0] + R"(","date":")" + r[1] + R"(","city":)" +
                                    (city.empty() ? "null" : "\"" + quotedCity + "\"") + R"(,"count":)" +
                                    count + R"(,"simulated":)" + r[4] + "}" +
                                    (i + 1 < rows.size() ? "," : ""));
    }
}

TEST_P(PublishedTest, OpenDataFiltersAndStreamsLongReplies) {
    // A simulated day of 3000 cities: a reply of many pieces.
    std::vector<std::string> words{"simulation", "set", "France", "01/05/2030"};
    // The figures run from 10 to 3009, all above the threshold, so none of these towns is made
    // vague.
    for (int i = 0; i < 3000; ++i) words.push_back("Town" + std::to_string(i) + "=" + std::to_string(10 + i));
    Admin(*store_, words);
    Start();
    Participate("Côte d'Ivoire", {{"Abidjan", 5}});
    // The cases show that both ends of a range are included, that dates may be written either way
    // round, that an empty parameter filters nothing, and that "+" and %20 both stand for a space.
    // An unknown country gives an empty reply with 200; an impossible date, a reversed range, a
    // "|" in the name or a broken escape gives 400.
    struct Case {
        std::string query;
        int status;
        std::vector<std::string> days;  // country and date of each country row
    } cases[] = {
        {"",
         200,
         {"Côte d'Ivoire 2021-09-14", "Côte d'Ivoire 2030-06-15", "France 2021-09-14", "France 2030-05-01",
          "France 2030-06-15"}},
        {"country=Côte+d'Ivoire", 200, {"Côte d'Ivoire 2021-09-14", "Côte d'Ivoire 2030-06-15"}},
        {"country=C%C3%B4te%20d%20Ivoire&from=2030-01-01", 200, {"Côte d'Ivoire 2030-06-15"}},
        {"from=2021-09-14&to=2030-05-01",
         200,
         {"Côte d'Ivoire 2021-09-14", "France 2021-09-14", "France 2030-05-01"}},
        {"from=01%2F05%2F2030&to=01%2F05%2F2030&country=France", 200, {"France 2030-05-01"}},
        {"country=&from=&to=2021-09-14", 200, {"Côte d'Ivoire 2021-09-14", "France 2021-09-14"}},
        {"country=Germany", 200, {}},
        {"from=2030-06-16", 200, {}},
        {"from=2030-13-01", 400, {}},
        {"to=15-06-2030", 400, {}},
        {"from=2030-06-15&to=2030-06-14", 400, {}},
        {"country=A%7CB", 400, {}},
        {"country=%ZZ", 400, {}},
    };
    for (const auto& c : cases) {
        for (const char* name : {"counts.csv", "counts.json"}) {
            const auto r = Data(name, c.query);
            ASSERT_EQ(r.status, c.status) << name << "?" << c.query << ": " << r.body;
            // Only the status of the JSON is compared for each case; its rows are checked by
            // number after the loop.
            if (c.status != 200 || std::string(name) == "counts.json") continue;
            std::vector<std::string> days;
            std::size_t towns = 0;
            for (const auto& row : CsvRows(r.body)) {
                // An empty city marks a country row. The header is passed over because its third
                // field is the word "city".
                if (row.size() == 5 && row[2].empty()) days.push_back(row[0] + " " + row[1]);
                if (row[2].starts_with("Town")) ++towns;
            }
            EXPECT_EQ(days, c.days) << c.query;
            const bool may = std::find(c.days.begin(), c.days.end(), "France 2030-05-01") != c.days.end();
            // The towns must be there in full or not at all, so a lost or repeated piece of the
            // long reply shows up in this number.
            EXPECT_EQ(towns, may ? 3000u : 0u) << c.query;
        }
    }
    // The JSON's rows: one a line, as many as the CSV's.
    const auto json = Data("counts.json").body, csv = Data("counts.csv").body;
    // The CSV has one line besides its rows, the header; the JSON has two, the opening and the
    // closing one. That is the difference of 1.
    EXPECT_EQ(std::count(json.begin(), json.end(), '\n'), std::count(csv.begin(), csv.end(), '\n') + 1);
    // HTTP/1.1 gets the pieces chunked; HTTP/1.0 gets them as they are, ended by the close.
    const std::string chunked =
        Raw(port(),
            "GET /tolvane/data/counts.csv?country=France HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_NE(chunked.find("Transfer-Encoding: chunked\r\n"), std::string::npos);
    // The chunk of size zero ends a chunked body, so finding it last shows that the reply was not
    // cut short.
    EXPECT_TRUE(chunked.ends_with("\r\n0\r\n\r\n"));
    const std::string plain = Raw(port(), "GET /tolvane/data/counts.csv?country=France HTTP/1.0\r\n\r\n");
    EXPECT_EQ(plain.find("Transfer-Encoding"), std::string::npos);
    EXPECT_TRUE(plain.ends_with(Data("counts.csv", "country=France").body));
    EXPECT_EQ(Head(port(), "/tolvane/data/counts.csv").status, 200);
    EXPECT_EQ(Post(port(), "/tolvane/data/counts.csv", {}).status, 405);
}

TEST_P(PublishedTest, DashboardPageAndItsFigures) {
    Start();
    // Named by none, the page opens on the country with the most participants today, then by name.
    const auto opensOn = [&] {
        const auto body = Get(port(), "/tolvane/dashboard/live.json").body;
        const auto at = body.find(R"("country":")");
        return at == std::string::npos ? body : body.substr(at + 11, body.find('"', at + 11) - at - 11);
    };
    EXPECT_EQ(opensOn(), "Côte d'Ivoire");  // nobody yet
    Participate("France", {{"Paris", 6}, {"Lyon", 1}});
    EXPECT_EQ(opensOn(), "France");
    const auto page = Get(port(), "/tolvane/dashboard/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    EXPECT_NE(page.headers.at("content-security-policy").find("default-src 'none'; script-src 'self';"),
              std::string::npos);
    EXPECT_NE(page.body.find(R"(<script src="/tolvane/dashboard/dashboard.js">)"), std::string::npos);
    // The texts of the language files travel in the page, French ones included.
    EXPECT_NE(page.body.find(R"("fr":{)"), std::string::npos);
    EXPECT_NE(page.body.find(R"("DB_Title":"Comptage en direct")"), std::string::npos);
    EXPECT_EQ(Get(port(), "/tolvane/dashboard").body, page.body);
    EXPECT_EQ(Get(port(), "/tolvane/dashboard/dashboard.js").contentType, "text/javascript; charset=utf-8");
    EXPECT_EQ(Get(port(), "/tolvane/dashboard/dashboard.css").contentType, "text/css; charset=utf-8");
    EXPECT_EQ(Get(port(), "/tolvane/dashboard/other.js").status, 404);

    EXPECT_EQ(
        Get(port(), "/tolvane/dashboard/live.json?country=France").body,
        R"({"countries":["Côte d'Ivoire","France"],"today":"2030-06-15","country":"France","day":"2030-06-15",)"
        R"("simulated":false,"total":7,"below":5,"cities":[["Paris",6]],"others":1,"elsewhere":false,)"
        R"("history":[["2021-09-14",28045,true],["2030-06-15",7,false]]})");
    // A name that is no place adds to the unnamed row, which is then more than small cities.
    Participate("France", {{"<b>Vote NO</b>", 1}});
    Eventually(
        [&] {
            const auto body = Get(port(), "/tolvane/dashboard/live.json?country=France").body;
            return body.substr(body.find("\"total\""), 71);
        },
        R"("total":8,"below":5,"cities":[["Paris",6]],"others":2,"elsewhere":true,)");
    // Another day; the latest protest day when today is none.
    EXPECT_NE(
        Get(port(), "/tolvane/dashboard/live.json?country=France&day=2021-09-14")
            .body.find(
                R"("day":"2021-09-14","simulated":true,"total":28045,"below":5,"cities":[["Paris",12480],)"),
        std::string::npos);
    EXPECT_NE(Get(port(), "/tolvane/dashboard/live.json?country=C%C3%B4te%20d%27Ivoire")
                  .body.find(R"("country":"Côte d'Ivoire","day":"2030-06-15")"),
              std::string::npos);
    Participate("Côte d'Ivoire", {{"Abidjan", 8}});  // as many as France: by name
    EXPECT_EQ(opensOn(), "Côte d'Ivoire");
    Admin(*store_, {"day", "remove", "France", kToday});
    Eventually(
        [&] {
            const auto body = Get(port(), "/tolvane/dashboard/live.json?country=France").body;
            return body.substr(body.find("\"day\""), 40);
        },
        R"("day":"2021-09-14","simulated":true,"tot)");
    for (const auto& [query, status] : std::vector<std::pair<std::string, int>>{
             {"country=Germany", 404}, {"country=A%7CB", 404}, {"day=15/06/2030", 400}, {"day=%", 400}})
        EXPECT_EQ(Get(port(), "/tolvane/dashboard/live.json?" + query).status, status) << query;
}

TOLVANE_ON_BOTH_STORES(PublishedTest);

}  // namespace
}  // namespace tolvane::test
