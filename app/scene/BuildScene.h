#pragma once
// The scene in code: every panel and element, the controllers attached to them, the wiring of their
// fields and the button bindings.
//
// Panels, in scene order: Start, Main, Popup, Info, Calendar, Villes, VillesDetail, Contact, Donate,
// DonateWeb. Every window panel starts inactive; Start is active. An element's name is the name of the
// controller field that points at it; an element of an array field takes its index ("DayLabels[15]"); a
// button that no field names takes the name of the operation it is bound to ("OpenInfo").

#include "app/scene/Settings.h"
#include "platform/scene.h"

namespace tolvane {

// Configures the endpoint table from the settings and builds the whole scene.
void BuildScene(Scene& scene, const Settings& settings);

// One builder per area, each in its own file; BuildScene creates the empty panels first, in scene
// order, then runs these in this order. A builder finds other panels with scene.Find("Name").
void BuildStartupPanels(Scene& scene, const Settings& settings);  // Start, Main, Popup
void BuildInfoPanel(Scene& scene);                                // Info
void BuildCalendarPanels(Scene& scene);                           // Calendar, Villes, VillesDetail
void BuildContactPanel(Scene& scene);                             // Contact
void BuildSupportPanels(Scene& scene, const Settings& settings);  // Donate, DonateWeb, Main/ClickShare

// A new child element with the given name and kinds, active unless said otherwise.
Element& Add(Element& parent, const char* name, unsigned kinds, bool active = true);

}  // namespace tolvane
