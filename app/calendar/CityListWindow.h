#pragma once
// What the two city list windows share: one shared list shown as one scrolling text, and a search field
// that filters it. ManageManifsVilles and ManageManifsVillesDetail differ only in the list they show and
// in the detail window's title.

#include <string>
#include <vector>

#include "platform/scene.h"

namespace tolvane {

class CityListWindow : public Controller {
  public:
    // Scene fields.
    Element* ThisWindow = nullptr;
    Element* ButonQuitText = nullptr;
    Element* ScrollTextVilles = nullptr;  // the whole list, as one text
    Element* ScrollTextBar = nullptr;     // 1 shows the start of the list
    Element* InputSearchVille = nullptr;

    void Update() override;

    virtual void SetTextLanguage();
    // Bound to the change event of the search field.
    void SearchVille();
    virtual void CloseWindow();

  protected:
    // The shared list this window shows and searches, read afresh at every use.
    virtual const std::vector<std::string>& List() const = 0;
    // The window's display operation.
    virtual void Display() = 0;
    // The display operation itself: the whole list (or "CP_NoVilles"), an empty search, back to the top.
    void ShowWholeList();

  private:
    Task ScrollToZero();

    bool IsWindowActive = false;
};

}  // namespace tolvane
