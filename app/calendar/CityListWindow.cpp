/*
 * Shows a list of lines as one text and narrows it as the user types. Update fills the window once
 * per opening through the subclass's Display, and SearchVille replaces the text with the matches
 * from List, leaving the list itself untouched.
 */
#include "app/calendar/CityListWindow.h"

#include "app/calendar/CitySearch.h"
#include "app/core/LanguageClass.h"

namespace tolvane {

void CityListWindow::Update() {
    if (!ThisWindow->ActiveInScene() || IsWindowActive) return;
    SetTextLanguage();
    Display();
    IsWindowActive = true;
}

void CityListWindow::SetTextLanguage() { ButonQuitText->SetText(LanguageClass::Text("CP_Btn_OK")); }

void CityListWindow::ShowWholeList() {
    InputSearchVille->SetInputText("");
    const std::vector<std::string>& list = List();
    ScrollTextVilles->SetText(list.empty() ? LanguageClass::Text("CP_NoVilles") : ListText(list));
    ScrollToZero();
}

Task CityListWindow::ScrollToZero() {
    co_await Wait(0.2);
    ScrollTextBar->SetValue(1);
}

void CityListWindow::SearchVille() {
    const std::string term = SearchTerm(InputSearchVille->InputText());
    // Clearing the field, or typing a single blank, brings the whole list back.
    if (term.empty()) {
        Display();
        return;
    }
    // A search never shows "CP_NoVilles": no match is an empty list, not a missing one.
    ScrollTextVilles->SetText(ListText(MatchingEntries(platform().text, List(), term)));
}

void CityListWindow::CloseWindow() {
    InputSearchVille->SetInputText("");
    // Without this reset the next opening would keep the old texts, because Update returns early
    // while it is set.
    IsWindowActive = false;
    ThisWindow->SetActive(false);
}

}  // namespace tolvane
