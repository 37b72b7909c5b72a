#pragma once
// The user identity: twelve random symbols, never anything the device could be recognised by.

#include <functional>
#include <string>

namespace tolvane {

// The 72 symbols an identity is drawn from: "A".."Z", "1".."9", "0", "a".."z", "1".."9", "0". The digits
// stand twice, so each is drawn twice as often as a letter.
const std::string& IdentitySymbols();

// Twelve symbols, each the table entry at `draw(72)` (a position in [0, 72); anything outside is brought
// into range), joined in the order drawn.
std::string RandomIdentity(const std::function<int(int size)>& draw);

}  // namespace tolvane
