/*
 * Turns "Cote d'Ivoire" into "Cote d Ivoire"; the length stays the same.
 */
#include "app/core/ServerName.h"

#include "platform/text.h"

namespace tolvane {

std::string ForServer(std::string_view name) { return ReplaceAll(name, "'", " "); }

}  // namespace tolvane
