/*
 * Builds the demonstration data as a list of changes and touches no store itself: the admin
 * subcommand demo publishes them one by one in this order. Each country is therefore added before
 * its days, cities and figures. The values do not pass through the checks of the other admin
 * subcommands, so a new one must already keep to them.
 */
#include "cli/demo.h"

#include "core/catalog.h"

namespace tolvane::server {

std::vector<AdminChange> DemoChanges(Day today) {
    using namespace admin;
    // The message Demo prints repeats this date, so the two change together.
    const Day simulated{2021, 9, 14};
    const std::string france = "France", ivory = "Côte d'Ivoire";  // spelled as the geocoder spells them
    std::vector<AdminChange> c;
    for (const auto& country : {france, ivory}) {
        c.push_back(AddCountry{country});
        c.push_back(AddDay{country, today});
        c.push_back(AddDay{country, today.Plus(7)});
        c.push_back(AddDay{country, today.Plus(14)});
    }
    for (const char* line :
         {"Paris - Place de la République, 14h", "Lyon - Place Bellecour, 14h", "Marseille - Vieux-Port, 11h",
          "Toulouse - Place du Capitole, 14h", "Bordeaux - Place de la Bourse, 14h",
          "Lille - Grand'Place, 15h", "Nantes - Place Royale, 14h"})
        c.push_back(AddCity{france, line});
    for (const char* line : {"Abidjan - Place de la République, 10h", "Bouaké - Place de la Paix, 10h",
                             "Yamoussoukro - Place Jean-Paul II, 10h"})
        c.push_back(AddCity{ivory, line});
    // Figures are keyed by the bare city name, not by a listed line, and need no such line:
    // Saint-Étienne has 610 here but is not among the cities above. The eight add up to 28045.
    c.push_back(SetSimulation{france,
                              simulated,
                              {{"Paris", 12480},
                               {"Lyon", 4310},
                               {"Marseille", 3920},
                               {"Toulouse", 2150},
                               {"Bordeaux", 1830},
                               {"Lille", 1505},
                               {"Nantes", 1240},
                               {"Saint-Étienne", 610}}});
    c.push_back(
        SetSimulation{ivory, simulated, {{"Abidjan", 5200}, {"Bouaké", 1410}, {"Yamoussoukro", 905}}});
    c.push_back(SetSetting{setting::kNoticeType, "txt"});
    c.push_back(
        SetSetting{setting::kNoticeText, "Welcome to Tolvane. This server holds demonstration data."});
    c.push_back(SetSetting{setting::kNoticeLink, "0"});
    return c;
}

}  // namespace tolvane::server
