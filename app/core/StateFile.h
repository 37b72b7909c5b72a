#pragma once
// The state file "NOCAMERADATA": its one reader, its one writer and its one place. Six fields joined by
// "|"; a file of five fields (written before videos existed, no LastVideo) is read too. It lies in shared
// storage, where any app or user may change it, so the reader takes whatever it holds.

#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

class Files;

inline constexpr const char* kStateFileName = "NOCAMERADATA";

struct StateFields {
    std::string MacIdUser, Country, City, LaDate, LastUpdate;
    std::optional<std::string> LastVideo;  // absent in a five-field file
};

// Fields 0 to 5 of a file of five or more fields (fields after 5 are ignored); nullopt for an empty file
// or a damaged one with fewer than five fields.
std::optional<StateFields> ParseStateFile(std::string_view content);
// The six fields joined by "|" (an absent LastVideo is written empty).
std::string StateFileText(const StateFields& fields);

// The state file's folder, ending in "/": four levels above the persistent data folder, which on a phone
// (and below a shell's storage root) is the shared storage's DCIM/VideoRecorders/.
std::string StateFileFolder(Files& files);
// The state file in that folder.
std::string StateFilePath(Files& files);

}  // namespace tolvane
