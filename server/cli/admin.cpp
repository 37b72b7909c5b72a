// tolvane-server admin: manages the published data. Every value is checked here, before it reaches the
// store, so that nothing the server publishes can break a file or a reply format.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "cli/commands.h"
#include "cli/demo.h"
#include "cli/options.h"
#include "common/text.h"
#include "core/catalog.h"
#include "core/protest_service.h"
#include "store/store.h"

namespace tolvane::server {
namespace {

constexpr const char* kUsage =
    "admin subcommands:\n"
    "  demo                                   load the demonstration data (today a protest day)\n"
    "  show                                   everything that is published\n"
    "  countries | days C | cities C | simulations C | settings | contacts [N]\n"
    "  country add|remove COUNTRY\n"
    "  day add COUNTRY dd/MM/yyyy...  |  day remove COUNTRY dd/MM/yyyy\n"
    "  city add|remove COUNTRY LINE\n"
    "  simulation set COUNTRY dd/MM/yyyy CITY=N...  |  simulation remove COUNTRY dd/MM/yyyy\n"
    "  set NAME VALUE                         settings: geo_template notice_type notice_text notice_link\n"
    "                                         app_url ad_placement ad_test_mode video_minutes "
    "donation_link\n"
    "  backup FILE                            a consistent copy of the SQLite store, also while it runs\n"
    "  restore FILE                           a backup into the place of a store that is not there yet\n";

// Throws instead of returning an empty day, so callers pass the result straight into a change;
// main turns the exception into exit code 2.
Day ParseDay(const std::string& text) {
    auto d = Day::FromApp(text);
    if (!d) throw UsageError("not a date in dd/MM/yyyy: " + text);
    return *d;
}

std::string CheckedName(const std::string& name, const char* what) {
    if (!GoodName(name))
        throw UsageError(
            std::string(what) +
            " must be 1 to 120 bytes of UTF-8 without \"|\", \":\", \"[\" or line breaks: " + name);
    return name;
}

// The limit counts bytes, not letters: an é in UTF-8 usually takes two of the 300.
std::string CheckedLine(const std::string& line) {
    if (line.empty() || line.size() > 300 || !ValidUtf8(line) || HasControl(line))
        throw UsageError("a city line must be 1 to 300 bytes of UTF-8 on one line");
    return line;
}

CityFigures ParseFigures(const std::vector<std::string>& words, std::size_t from) {
    CityFigures out;
    for (std::size_t i = from; i < words.size(); ++i) {
        // Splitting at the last "=" leaves earlier ones to the name: A=B=5 splits into A=B and 5.
        const auto eq = words[i].rfind('=');
        if (eq == std::string::npos) throw UsageError("figures are CITY=N: " + words[i]);
        const std::string count = words[i].substr(eq + 1);
        // Digits only, so signs and spaces are refused, and at most twelve of them: 999999999999
        // fits a long long, so stoll cannot overflow.
        if (count.empty() || count.size() > 12 || count.find_first_not_of("0123456789") != std::string::npos)
            throw UsageError("a figure is a whole number: " + words[i]);
        out.push_back({CheckedName(words[i].substr(0, eq), "a city"), std::stoll(count)});
    }
    if (out.empty()) throw UsageError("a simulated day needs at least one CITY=N");
    return out;
}

// The result points into data and must not outlive it. Callers that only need the country to exist
// drop the result and rely on the exception.
const PublishedCountry& Country(const PublishedData& data, const std::string& name) {
    for (const auto& c : data.countries)
        if (c.name == name) return c;
    throw UsageError("no open country named " + name + " (add it with: country add)");
}

// n counts the subcommand itself: set NAME VALUE is three words.
void Need(const std::vector<std::string>& w, std::size_t n) {
    if (w.size() < n) throw UsageError(std::string("missing words\n") + kUsage);
}

// changed is what Publish returned; a false is reported in words and does not alter the exit code.
void Say(bool changed, const char* yes, const char* no) { std::printf("%s\n", changed ? yes : no); }

void PrintCountry(const PublishedCountry& c, bool days, bool cities, bool sims) {
    if (days)
        for (const auto& d : c.days) std::printf("%s\n", d.ToApp().c_str());
    if (cities)
        for (const auto& l : c.cities) std::printf("%s\n", l.c_str());
    if (sims)
        for (const auto& [day, figures] : c.simulated) {
            std::printf("%s", day.ToApp().c_str());
            for (const auto& [city, n] : figures)
                std::printf(" %s=%lld", city.c_str(), static_cast<long long>(n));
            std::printf("\n");
        }
}

void Show(const PublishedData& data) {
    for (const auto& c : data.countries) {
        std::printf("country %s\n  days:", c.name.c_str());
        for (const auto& d : c.days) std::printf(" %s", d.ToApp().c_str());
        std::printf("\n  cities:\n");
        for (const auto& l : c.cities) std::printf("    %s\n", l.c_str());
        for (const auto& [day, figures] : c.simulated) {
            std::printf("  simulated %s:", day.ToApp().c_str());
            for (const auto& [city, n] : figures)
                std::printf(" %s=%lld", city.c_str(), static_cast<long long>(n));
            std::printf("\n");
        }
    }
    // Settings are asked from a Catalog built on the same data, one line for each name in
    // SettingNames, rather than from the raw data.
    const Catalog catalog(data);
    for (const char* name : SettingNames()) std::printf("%s = %s\n", name, catalog.Setting(name).c_str());
}

using namespace admin;
using Words = std::vector<std::string>;

int Help(Store&, const Words&, Day) { return std::fputs(kUsage, stdout), 0; }

// Each change is its own Publish call, in the order DemoChanges gives; the results are ignored, so
// a change that is already in place brings no message.
int Demo(Store& store, const Words&, Day today) {
    for (const auto& change : DemoChanges(today)) store.Publish(change);
    std::printf("demo data loaded: France and Côte d'Ivoire open, %s a protest day, 14/09/2021 simulated\n",
                today.ToApp().c_str());
    return 0;
}

int ShowAll(Store& store, const Words&, Day) { return Show(store.LoadPublished()), 0; }

int Countries(Store& store, const Words&, Day) {
    for (const auto& c : store.LoadPublished().countries) std::printf("%s\n", c.name.c_str());
    return 0;
}

int CountryLists(Store& store, const Words& w, Day) {
    Need(w, 2);
    const std::string& cmd = w[0];
    // Keep this in one expression: Country returns a reference into what LoadPublished gave, and a
    // temporary lives only until the expression ends. Run sends three subcommands here, told apart
    // by cmd.
    PrintCountry(Country(store.LoadPublished(), w[1]), cmd == "days", cmd == "cities", cmd == "simulations");
    return 0;
}

int Settings(Store& store, const Words&, Day) {
    PublishedData data = store.LoadPublished();
    // Without countries, Show has only the settings left to print.
    data.countries.clear();
    return Show(data), 0;
}

int Contacts(Store& store, const Words& w, Day) {
    int n = 20;
    if (w.size() > 1) {
        // Six digits at most keep stoi in range: 999999 is the largest count accepted. Without a
        // number, 20 is used.
        if (w[1].empty() || w[1].size() > 6 || w[1].find_first_not_of("0123456789") != std::string::npos)
            throw UsageError("contacts takes a number of messages");
        n = std::stoi(w[1]);
    }
    for (const auto& m : store.ReadContacts(n, ServerClock::System().now())) {
        // The time is printed in the zone of the machine running the command.
        std::time_t t = m.receivedAt;
        char when[32];
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", std::localtime(&t));
        std::printf("%s  %s  %s\n%s\n\n", when, m.sender.c_str(), m.subject.c_str(), m.message.c_str());
    }
    return 0;
}

int Set(Store& store, const Words& w, Day) {
    Need(w, 3);
    // An empty problem means the value is accepted. The value is the single word w[2], so text
    // with spaces must come quoted from the shell.
    const std::string problem = SettingProblem(w[1], w[2]);
    if (!problem.empty()) throw UsageError(w[1] + ": " + problem);
    store.Publish(SetSetting{w[1], w[2]});
    return std::printf("%s set\n", w[1].c_str()), 0;
}

// countries.txt lists a country only while its date file has a line (a protest or a simulated day), since
// the app quits on an empty one: an open country without a day is told so.
void SayIfUnlisted(Store& store, const std::string& name, const char* when) {
    const PublishedData data = store.LoadPublished();
    const auto& c = Country(data, name);
    if (c.days.empty() && c.simulated.empty())
        std::printf("%s has no protest day %s (day add %s dd/MM/yyyy)\n", name.c_str(), when, name.c_str());
}
constexpr const char* kNotYet = "yet: countries.txt lists it once it has one";
constexpr const char* kNoneLeft = "left: countries.txt no longer lists it until it has one";

int CountryChange(Store& store, const Words& w, Day) {
    Need(w, 3);
    const std::string name = CheckedName(w[2], "a country");
    if (w[1] == "add") {
        Say(store.Publish(AddCountry{name}), "added", "already open");
        SayIfUnlisted(store, name, kNotYet);
    } else {
        Say(store.Publish(RemoveCountry{name}), "removed", "not open");
    }
    return 0;
}

int DayChange(Store& store, const Words& w, Day) {
    Need(w, 4);
    Country(store.LoadPublished(), w[2]);
    if (w[1] == "remove") {
        const bool removed = store.Publish(RemoveDay{w[2], ParseDay(w[3])});
        Say(removed, "removed", "not a protest day");
        if (removed) SayIfUnlisted(store, w[2], kNoneLeft);
        return 0;
    }
    for (std::size_t i = 3; i < w.size(); ++i)
        Say(store.Publish(AddDay{w[2], ParseDay(w[i])}), "added", "already a protest day");
    return 0;
}

int CityChange(Store& store, const Words& w, Day) {
    Need(w, 4);
    Country(store.LoadPublished(), w[2]);
    const std::string line = CheckedLine(w[3]);
    if (w[1] == "add")
        Say(store.Publish(AddCity{w[2], line}), "added", "already listed");
    else
        Say(store.Publish(RemoveCity{w[2], line}), "removed", "not listed");
    return 0;
}

int SimulationChange(Store& store, const Words& w, Day) {
    Need(w, 4);
    Country(store.LoadPublished(), w[2]);
    if (w[1] == "remove") {
        const bool removed = store.Publish(RemoveSimulation{w[2], ParseDay(w[3])});
        Say(removed, "removed", "not simulated");
        if (removed) SayIfUnlisted(store, w[2], kNoneLeft);
        return 0;
    }
    Need(w, 5);
    store.Publish(SetSimulation{w[2], ParseDay(w[3]), ParseFigures(w, 4)});
    return std::printf("set\n"), 0;
}

// Every subcommand: its first word, the second words it takes (none: any), and what runs it.
struct Command {
    const char* name;
    std::vector<std::string> subs;
    // The first word is the subcommand itself; the result becomes the process exit code.
    int (*run)(Store&, const Words&, Day today);
};

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"help", {}, Help},
        {"demo", {}, Demo},
        {"show", {}, ShowAll},
        {"countries", {}, Countries},
        {"days", {}, CountryLists},
        {"cities", {}, CountryLists},
        {"simulations", {}, CountryLists},
        {"settings", {}, Settings},
        {"contacts", {}, Contacts},
        {"set", {}, Set},
        {"country", {"add", "remove"}, CountryChange},
        {"day", {"add", "remove"}, DayChange},
        {"city", {"add", "remove"}, CityChange},
        {"simulation", {"set", "remove"}, SimulationChange},
    };
    return commands;
}

int Run(Store& store, const Words& w, Day today) {
    Need(w, 1);
    // An absent second word becomes "", which matches no entry of subs: country alone ends in the
    // error below, as does country rename.
    const std::string sub = w.size() > 1 ? w[1] : "";
    for (const Command& c : Commands()) {
        if (w[0] != c.name) continue;
        if (c.subs.empty() || std::find(c.subs.begin(), c.subs.end(), sub) != c.subs.end())
            return c.run(store, w, today);
    }
    throw UsageError("unknown admin subcommand: " + w[0] + "\n" + kUsage);
}

// Backups work on the database file, never through an open store: a restore must not create the store it
// is about to fill, nor bring it up to date before it is there.
int BackupOrRestore(const Words& w, const std::string& url, const std::string& data) {
    if (w.size() != 2 || w[1].empty()) throw UsageError(w[0] + " takes one FILE\n" + kUsage);
    const std::string path = SqlitePath(url, data);
    if (path.empty())
        throw UsageError(
            "a PostgreSQL store is backed up with pg_dump --format=custom and restored with pg_restore "
            "(see the README)");
    if (w[0] == "backup") {
        BackupSqlite(path, w[1]);
        std::printf("backed up %s to %s\n", path.c_str(), w[1].c_str());
    } else {
        if (url.empty()) MakeDataFolder(data);
        RestoreSqlite(w[1], path);
        std::printf("restored %s to %s; the server brings its schema up to date at start\n", w[1].c_str(),
                    path.c_str());
    }
    return 0;
}

}  // namespace

int Admin(int argc, char** argv) {
    // The store is the service's: its configuration file gives it, so that an operator does not repeat
    // it. A command line that names a store of its own means that one and reads no file unless told to.
    auto o = Options::Parse(argc, argv, 2, {"data", "store", "today", "config"}, RepeatableServeOptions(),
                            ServeOptionNames());
    std::string file = o.Get("config", "");
    if (file.empty() && !o.Get("data") && !o.Get("store") && std::filesystem::exists(kInstalledConfig)) {
        file = kInstalledConfig;
        o.ReadConfig(file, ServeOptionNames(), RepeatableServeOptions());
    }
    const auto data = o.Get("data");
    const std::string url = o.Get("store", "");
    if (!data && url.empty() && !file.empty())
        throw UsageError("admin needs --data DIR or --store URL, and " + file + " names neither");
    if (!data && url.empty())
        throw UsageError(std::string("admin needs --data DIR, --store URL or --config FILE (there is no ") +
                         kInstalledConfig + ")");
    if (!o.words().empty() && (o.words()[0] == "backup" || o.words()[0] == "restore"))
        return BackupOrRestore(o.words(), url, data.value_or(""));
    Day today = ServerClock::System().today();
    if (auto fixed = o.Get("today")) today = ParseDay(*fixed);
    auto store = OpenStore(url, data.value_or(""), 1);
    return Run(*store, o.words(), today);
}

}  // namespace tolvane::server
