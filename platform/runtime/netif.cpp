// The hardware address text of netif.h.

#include "platform/netif.h"

namespace tolvane {

std::string HexAddress(const std::vector<std::uint8_t>& bytes) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (auto b : bytes) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

}  // namespace tolvane
