#pragma once
// What the main window showed after the day's participation, its status line and its counts, kept in the
// app's data folder so that a later start on the same day shows them again: at once on the main window,
// and under the message of a start that cannot reach the server.

#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

class Files;

struct LastShown {
    std::string status;  // the validation text
    std::string counts;  // country, count, city and count on four lines
};

// The file's content for `day` ("dd/MM/yyyy"), and its reader: nullopt for another day or a damaged file.
std::string LastShownText(const std::string& day, const LastShown& shown);
std::optional<LastShown> ParseLastShown(std::string_view content, const std::string& day);

// Keeps `shown` for `day`; false when the file cannot be written.
bool KeepLastShown(Files& files, const std::string& day, const LastShown& shown);
// What was kept for `day`, if anything.
std::optional<LastShown> LastShownOn(Files& files, const std::string& day);
// `message`, followed by what was kept for `day` when there is something.
std::string WithLastShown(Files& files, const std::string& day, std::string message);

}  // namespace tolvane
