/*
 * Draws each symbol independently through the caller's function, so symbols may repeat.
 */
#include "app/core/UserIdentity.h"

#include <algorithm>

namespace tolvane {

const std::string& IdentitySymbols() {
    static const std::string table =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
        "1234567890"
        "abcdefghijklmnopqrstuvwxyz"
        "1234567890";
    return table;
}

std::string RandomIdentity(const std::function<int(int size)>& draw) {
    const std::string& table = IdentitySymbols();
    const int size = static_cast<int>(table.size());
    std::string id;
    // Clamping keeps the index inside the table: a draw of 72 takes entry 71, and -1 takes entry
    // 0.
    for (int i = 0; i < 12; ++i) id += table[static_cast<std::size_t>(std::clamp(draw(size), 0, size - 1))];
    return id;
}

}  // namespace tolvane
