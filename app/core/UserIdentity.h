#pragma once
// The two ways of making a user identity: a hardware address, or twelve random symbols.

#include <functional>
#include <string>
#include <vector>

#include "platform/netif.h"

namespace tolvane {

// The first non-empty hardware address of the interfaces, in their order, as upper-case hex without
// separators (all-zero bytes count); "error" when no interface has one.
std::string HardwareIdentity(const std::vector<NetInterface>& interfaces);

// The 72 symbols a random identity is drawn from: "A".."Z", "1".."9", "0", "a".."z", "1".."9", "0". The
// digits stand twice, so each is drawn twice as often as a letter.
const std::string& IdentitySymbols();

// Twelve symbols, each the table entry at `draw(72)` (a position in [0, 72); anything outside is brought
// into range), joined in the order drawn.
std::string RandomIdentity(const std::function<int(int size)>& draw);

}  // namespace tolvane
