#pragma once
// The reply words of the registration, participation and contact scripts. A word goes out exactly,
// without a line end, and is read as the whole reply text, case-sensitively and without trimming: a Wi-Fi
// login page that answers every address with 200 must never pass for a word.

#include <optional>
#include <string_view>

namespace tolvane::protocol {

// What the registration ("saved", "notsaved") and the participation (all four) answer.
enum class Participation { Saved, NotSaved, NotSavedUser, AlreadySaved };

std::string_view Word(Participation outcome);
// The outcome a reply names; nullopt for any other text.
std::optional<Participation> ReadParticipation(std::string_view reply);

// The contact script's answer: the message was taken ("emailok") or refused ("emailnotok").
std::string_view ContactWord(bool sent);
bool ReadContactSent(std::string_view reply);

}  // namespace tolvane::protocol
