/*
 * Binds the shared list window to WebClass::AllVillesManifs; filling and searching stay in the
 * base class.
 */
#include "app/calendar/ManageManifsVilles.h"

#include "app/core/WebClass.h"

namespace tolvane {

void ManageManifsVilles::DisplayVillesManif() { ShowWholeList(); }

const std::vector<std::string>& ManageManifsVilles::List() const { return WebClass::AllVillesManifs; }

}  // namespace tolvane
