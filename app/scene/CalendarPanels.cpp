// The Calendar panel (month header, paging, weekday headings, 42 day cells each with its own day view,
// the label under the grid, the details button) and the two city list panels, Villes and VillesDetail.

#include <string>

#include "app/calendar/CalendarPopup.h"
#include "app/calendar/CalendarPopupDay.h"
#include "app/calendar/ManageManifsVilles.h"
#include "app/calendar/ManageManifsVillesDetail.h"
#include "app/scene/BuildScene.h"

namespace tolvane {
namespace {

// Indexed("DayText", 2) returns "DayText[2]".
std::string Indexed(const char* name, std::size_t i) {
    return std::string(name) + "[" + std::to_string(i) + "]";
}

// Fills the panel and wires the controller's fields to its elements. The click handlers hold
// references to the controllers, so each controller must stay alive, at the same address, for as
// long as its buttons can be pressed.
void BuildCalendar(Scene& scene) {
    Element& panel = *scene.Find("Calendar");
    auto& calendar = scene.Attach<CalendarPopup>(panel);
    calendar.ThisWindow = &panel;
    calendar.WindowDetail = scene.Find("VillesDetail");
    calendar.GoPopup = scene.Find("Popup");

    Add(panel, "previousMonth", kButton).AddClickHandler([&calendar] { calendar.previousMonth(); });
    calendar.HeaderLabel = &Add(panel, "HeaderLabel", kLabel);
    Add(panel, "nextMonth", kButton).AddClickHandler([&calendar] { calendar.nextMonth(); });
    // The arrays' own sizes set how many labels and cells are made, so resizing a field changes
    // the grid without an edit here.
    for (std::size_t i = 0; i < calendar.DayText.size(); ++i)
        calendar.DayText[i] = &panel.AddChild(Indexed("DayText", i), kLabel);

    calendar.MessagePaysDate = &Add(panel, "MessagePaysDate", kLabel);
    Element& details = Add(panel, "DetailsButton", kButton, false);  // shown by the day view only
    details.AddClickHandler([&calendar] { calendar.DisplayDayDetail(); });
    calendar.DetailsButton = &details;
    calendar.DetailsText = &Add(details, "DetailsText", kLabel);

    // The label and the details button must be in the calendar's fields by now, because each day
    // view copies those pointers. Created after the loop, they would never reach the cells.
    for (std::size_t i = 0; i < calendar.DayLabels.size(); ++i) {
        Element& cell = panel.AddChild(Indexed("DayLabels", i), kLabel | kButton);
        cell.SetColor(Color::White());
        auto& day = scene.Attach<CalendarPopupDay>(cell);
        day.WindowApp = scene.Find("Main");
        day.MessagePaysDate = calendar.MessagePaysDate;
        day.DetailsButton = calendar.DetailsButton;
        day.GoPopup = calendar.GoPopup;
        // The reference names the controller attached to this cell, so each press reaches its own
        // day view and not that of the last cell.
        cell.AddClickHandler([&day] { day.DisplayDay(); });
        calendar.DayLabels[i] = &cell;
    }

    Element& close = Add(panel, "CloseWindow", kButton);
    close.AddClickHandler([&calendar] { calendar.CloseWindow(); });
    calendar.OkText = &Add(close, "OkText", kLabel);
}

// The parts both list windows have; the caller adds what differs.
void BuildList(Element& panel, CityListWindow& list) {
    list.ThisWindow = &panel;
    list.ScrollTextVilles = &Add(panel, "ScrollTextVilles", kLabel);
    list.ScrollTextBar = &Add(panel, "ScrollTextBar", kScrollbar);
    list.ScrollTextBar->SetValue(1);
    Element& search = Add(panel, "InputSearchVille", kInput);
    // The new text is not handed on: SearchVille takes no argument.
    search.AddChangeHandler([&list](const std::string&) { list.SearchVille(); });
    list.InputSearchVille = &search;
    Element& close = Add(panel, "CloseWindow", kButton);
    close.AddClickHandler([&list] { list.CloseWindow(); });
    list.ButonQuitText = &Add(close, "ButonQuitText", kLabel);
}

}  // namespace

// The calendar can be built first although it points at VillesDetail: it needs only the panel
// element, which exists already, not its contents.
void BuildCalendarPanels(Scene& scene) {
    BuildCalendar(scene);

    Element& villes = *scene.Find("Villes");
    BuildList(villes, scene.Attach<ManageManifsVilles>(villes));

    Element& detail = *scene.Find("VillesDetail");
    auto& detailList = scene.Attach<ManageManifsVillesDetail>(detail);
    // Added before the shared parts, so it precedes them among the panel's children. Calling
    // BuildList first would change that order.
    detailList.TextDateSearch = &Add(detail, "TextDateSearch", kLabel);
    BuildList(detail, detailList);
}

}  // namespace tolvane
