/*
 * Binds the shared list window to the per-city lines of one day and adds a title, set from
 * DisplayDayDetail at each opening and blanked on closing.
 */
#include "app/calendar/ManageManifsVillesDetail.h"

#include "app/core/AccountClass.h"
#include "app/core/WebClass.h"

namespace tolvane {

void ManageManifsVillesDetail::SetTextLanguage() {
    TextDateSearch->SetText(AccountClass::Compte.DisplayDayDetail);
    // The override replaces the base version, so the close button's text needs this call.
    CityListWindow::SetTextLanguage();
}

void ManageManifsVillesDetail::DisplayVillesManifDetail() { ShowWholeList(); }

void ManageManifsVillesDetail::CloseWindow() {
    TextDateSearch->SetText("");
    CityListWindow::CloseWindow();
}

const std::vector<std::string>& ManageManifsVillesDetail::List() const {
    return WebClass::AllVillesManifsDetail;
}

}  // namespace tolvane
