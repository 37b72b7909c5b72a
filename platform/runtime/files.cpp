// The path helpers of files.h.

#include "platform/files.h"

namespace tolvane {

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string AppDataFolder(const std::string& root, const std::string& package) {
    return root + "/Android/data/" + package + "/files";
}

std::string AppCacheFolder(const std::string& root, const std::string& package) {
    return root + "/Android/data/" + package + "/cache";
}

}  // namespace tolvane
