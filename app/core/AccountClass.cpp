/*
 * Defines the one shared account record, starting from its member defaults.
 */
#include "app/core/AccountClass.h"

namespace tolvane {

AccountClass::Account AccountClass::Compte;

}  // namespace tolvane
