#include "protocol/words.h"

namespace tolvane::protocol {
namespace {

constexpr Participation kOutcomes[] = {Participation::Saved, Participation::NotSaved,
                                       Participation::NotSavedUser, Participation::AlreadySaved};
constexpr std::string_view kEmailOk = "emailok";

}  // namespace

std::string_view Word(Participation outcome) {
    switch (outcome) {
        case Participation::Saved:
            return "saved";
        case Participation::NotSaved:
            return "notsaved";
        case Participation::NotSavedUser:
            return "notsaveduser";
        case Participation::AlreadySaved:
            return "alreadysaved";
    }
    return "notsaved";
}

std::optional<Participation> ReadParticipation(std::string_view reply) {
    for (Participation outcome : kOutcomes)
        if (reply == Word(outcome)) return outcome;
    return std::nullopt;
}

std::string_view ContactWord(bool sent) { return sent ? kEmailOk : "emailnotok"; }

bool ReadContactSent(std::string_view reply) { return reply == kEmailOk; }

}  // namespace tolvane::protocol
