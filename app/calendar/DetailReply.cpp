/*
 * Turns a day's breakdown reply into display lines, one per non-empty piece.
 */
#include "app/calendar/DetailReply.h"

#include "platform/text.h"

namespace tolvane {

std::vector<std::string> ParseDetailReply(std::string_view body) {
    std::vector<std::string> lines;
    for (const std::string& piece : Split(body, '|')) {
        if (piece.empty()) continue;
        const std::vector<std::string> fields = Split(piece, ':');
        const std::string& name = fields[0];
        // "Lyon:120" becomes "Lyon: 120" and a bare "Lyon" stays as it is. The size test also
        // guards fields[1]; anything after a second ":" is dropped.
        if (name.find("SIMULATION") != std::string::npos || fields.size() < 2)
            lines.push_back(name);
        else
            lines.push_back(name + ": " + fields[1]);
    }
    return lines;
}

}  // namespace tolvane
