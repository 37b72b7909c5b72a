#pragma once
// Readers of the plain text the server sends and of the state file. Pure functions of their input.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// The non-empty lines of a server text file, cut at line feeds only: a carriage return before a line feed
// stays part of its line.
std::vector<std::string> NonEmptyLines(std::string_view body);

// The fields of the state file "NOCAMERADATA": six fields joined by "|"; a file of five fields (no
// LastVideo) is read too.
struct StateFields {
    std::string MacIdUser, Country, City, LaDate, LastUpdate;
    std::optional<std::string> LastVideo;  // absent in a five-field file
};
// Fields 0 to 5 of a file of five or more fields (fields after 5 are ignored); nullopt for an empty file
// or a damaged one with fewer than five fields.
std::optional<StateFields> ParseStateFile(std::string_view content);
std::string StateFileText(const StateFields& fields);

}  // namespace tolvane
