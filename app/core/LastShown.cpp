#include "app/core/LastShown.h"

#include "platform/files.h"

namespace tolvane {
namespace {

// Texts hold line breaks and the names of places may hold any printable character: the unit separator
// holds the fields apart.
constexpr char kSeparator = '\x1f';

std::string FilePath(Files& files) { return JoinPath(files.PersistentDataPath(), "last-shown.txt"); }

}  // namespace

std::string LastShownText(const std::string& day, const LastShown& shown) {
    return day + kSeparator + shown.status + kSeparator + shown.counts;
}

std::optional<LastShown> ParseLastShown(std::string_view content, const std::string& day) {
    const auto first = content.find(kSeparator);
    if (first == std::string_view::npos) return std::nullopt;
    const auto second = content.find(kSeparator, first + 1);
    if (second == std::string_view::npos || content.substr(0, first) != day) return std::nullopt;
    if (content.find(kSeparator, second + 1) != std::string_view::npos) return std::nullopt;
    return LastShown{std::string(content.substr(first + 1, second - first - 1)),
                     std::string(content.substr(second + 1))};
}

bool KeepLastShown(Files& files, const std::string& day, const LastShown& shown) {
    return files.WriteAll(FilePath(files), LastShownText(day, shown));
}

std::optional<LastShown> LastShownOn(Files& files, const std::string& day) {
    std::string content;
    if (files.ReadAll(FilePath(files), content) != FileRead::Read) return std::nullopt;
    return ParseLastShown(content, day);
}

std::string WithLastShown(Files& files, const std::string& day, std::string message) {
    if (auto shown = LastShownOn(files, day)) message += "\n\n" + shown->status + "\n\n" + shown->counts;
    return message;
}

}  // namespace tolvane
