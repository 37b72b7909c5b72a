#pragma once
// The detail city list window: the per-city counts of one day, titled with that day.

#include "app/calendar/CityListWindow.h"

namespace tolvane {

class ManageManifsVillesDetail : public CityListWindow {
  public:
    Element* TextDateSearch = nullptr;  // the title: the day of the counts

    void SetTextLanguage() override;
    void DisplayVillesManifDetail();
    void CloseWindow() override;

  protected:
    const std::vector<std::string>& List() const override;
    void Display() override { DisplayVillesManifDetail(); }
};

}  // namespace tolvane
