#pragma once
// The city list window: the cities of the user's country where protests take place, with a search.

#include "app/calendar/CityListWindow.h"

namespace tolvane {

class ManageManifsVilles : public CityListWindow {
  public:
    void DisplayVillesManif();

  protected:
    const std::vector<std::string>& List() const override;
    void Display() override { DisplayVillesManif(); }
};

}  // namespace tolvane
