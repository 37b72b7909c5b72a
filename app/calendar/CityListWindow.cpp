#include "app/calendar/CityListWindow.h"

#include "app/calendar/CitySearch.h"
#include "app/core/LanguageClass.h"

namespace tolvane {

void CityListWindow::Update() {
    if (!ThisWindow || !ThisWindow->ActiveInScene() || IsWindowActive) return;
    SetTextLanguage();
    Display();
    IsWindowActive = true;
}

void CityListWindow::SetTextLanguage() {
    if (ButonQuitText) ButonQuitText->SetText(LanguageClass::Text("CP_Btn_OK"));
}

void CityListWindow::ShowWholeList() {
    if (InputSearchVille) InputSearchVille->SetInputText("");
    const std::vector<std::string>& list = List();
    if (ScrollTextVilles) ScrollTextVilles->SetText(list.empty() ? LanguageClass::Text("CP_NoVilles") : ListText(list));
    ScrollToZero();
}

Task CityListWindow::ScrollToZero() {
    co_await Wait(0.2);
    if (ScrollTextBar) ScrollTextBar->SetValue(1);
}

void CityListWindow::SearchVille() {
    const std::string term = SearchTerm(InputSearchVille ? InputSearchVille->InputText() : std::string());
    if (term.empty()) {
        Display();
        return;
    }
    // A search never shows "CP_NoVilles": no match is an empty list, not a missing one.
    if (ScrollTextVilles) ScrollTextVilles->SetText(ListText(MatchingEntries(platform().text, List(), term)));
}

void CityListWindow::CloseWindow() {
    if (InputSearchVille) InputSearchVille->SetInputText("");
    IsWindowActive = false;
    if (ThisWindow) ThisWindow->SetActive(false);
}

}  // namespace tolvane
