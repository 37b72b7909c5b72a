#pragma once
// The day view: what a click on one day cell of the calendar does. One controller per cell; it reads the
// day number and the protest mark (the text colour) from its own cell.

#include <string>

#include "platform/scene.h"

namespace tolvane {

class ManageApp;

class CalendarPopupDay : public Controller {
  public:
    // Scene fields.
    Element* WindowApp = nullptr;        // the main window, where the refresh pacing lives
    Element* MessagePaysDate = nullptr;  // the calendar's label under the grid
    Element* DetailsButton = nullptr;    // the calendar's details button
    Element* GoPopup = nullptr;

    void Awake() override;

    // Bound to the click of this controller's cell.
    void DisplayDay();

  private:
    Task WaitForCounter(std::string datedisplay);
    // Nothing to ask for: no detail, an empty label, no details button.
    void ClearDay();

    ManageApp* manageAppDelayCounter = nullptr;
    std::string DateToDisplay;
};

}  // namespace tolvane
