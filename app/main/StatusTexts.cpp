/*
 * Builds each text from the account record as it stands at the call, so a label already set does
 * not follow later changes.
 */
#include "app/main/StatusTexts.h"

#include "app/core/AccountClass.h"
#include "app/core/LanguageClass.h"

namespace tolvane {

std::string ValidationText() {
    const auto& c = AccountClass::Compte;
    return c.City + " (" + c.Country + ")\n" + c.LaDateNow + "\n" + LanguageClass::Text("CP_Validation");
}

std::string SetupText() {
    const auto& c = AccountClass::Compte;
    return c.Country + "\n" + c.City + "\n" + LanguageClass::Text("CP_InitFinie");
}

}  // namespace tolvane
