#include "app/core/StateFile.h"

#include "platform/files.h"
#include "platform/text.h"

namespace tolvane {

std::optional<StateFields> ParseStateFile(std::string_view content) {
    if (content.empty()) return std::nullopt;
    auto f = Split(content, '|');
    if (f.size() < 5) return std::nullopt;
    StateFields s{f[0], f[1], f[2], f[3], f[4], std::nullopt};
    // A sixth piece counts as present even when empty, so a caller's value_or fallback applies
    // only to five-field files.
    if (f.size() >= 6) s.LastVideo = f[5];
    return s;
}

std::string StateFileText(const StateFields& s) {
    return s.MacIdUser + "|" + s.Country + "|" + s.City + "|" + s.LaDate + "|" + s.LastUpdate + "|" +
           s.LastVideo.value_or("");
}

std::string StateFileFolder(Files& files) {
    return files.PersistentDataPath() + "/../../../../DCIM/VideoRecorders/";
}

std::string StateFilePath(Files& files) { return StateFileFolder(files) + kStateFileName; }

}  // namespace tolvane
