/*
 * Points the endpoint table at the two base addresses, creates the panels empty, then has each
 * area builder fill its own. Since the panels exist before the first builder runs, a builder can
 * store a pointer to one that a later builder fills.
 */
#include "app/scene/BuildScene.h"

#include "app/core/WebClass.h"

namespace tolvane {

Element& Add(Element& parent, const char* name, unsigned kinds, bool active) {
    Element& e = parent.AddChild(name, kinds);
    e.SetActive(active);
    return e;
}

void BuildScene(Scene& scene, const Settings& settings) {
    WebClass::Configure(settings.primary, settings.fallback);
    for (const char* panel : {"Start", "Main", "Popup", "Info", "Calendar", "Villes", "VillesDetail",
                              "Contact", "Donate", "DonateWeb"})
        Add(scene.Root(), panel, kPanel, std::string_view(panel) == "Start");
    BuildStartupPanels(scene, settings);
    BuildInfoPanel(scene);
    BuildCalendarPanels(scene);
    BuildContactPanel(scene);
    BuildSupportPanels(scene, settings);
}

}  // namespace tolvane
