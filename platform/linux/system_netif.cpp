/*
 * Builds a list of interfaces either from the kernel, through getifaddrs, or from the text of a
 * setting. A list given at construction takes precedence and is returned as a copy, so the machine
 * is not asked at all. A setting is parsed in full before it yields a list: one bad address
 * rejects it.
 */
#include "platform/linux/system_netif.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>

#include "platform/text.h"

namespace tolvane {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::vector<std::uint8_t>> ParseAddress(const std::string& text) {
    std::string digits;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A separator only between two bytes.
        if ((c == ':' || c == '-') && digits.size() % 2 == 0 && !digits.empty() &&
            HexDigit(text[i - 1]) >= 0 && i + 1 < text.size())
            continue;
        // A misplaced separator ends here too, as it is no digit. In "0a:1b" the colon follows two
        // digits and is skipped; in "0a::1b" the second colon follows a colon, so the text is
        // refused.
        if (HexDigit(c) < 0) return std::nullopt;
        digits += c;
    }
    // An odd count would leave half a byte, and the pair loop below would read past the end.
    if (digits.empty() || digits.size() % 2 != 0 || digits.size() > 64) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(HexDigit(digits[i]) * 16 + HexDigit(digits[i + 1])));
    return bytes;
}

}  // namespace

std::vector<NetInterface> SystemNetInterfaces::List() {
    if (replacement_) return *replacement_;
    std::vector<NetInterface> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name) continue;
        // getifaddrs gives an entry per address, so one name can come up several times; all its
        // entries share one element of out.
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const NetInterface& n) { return n.name == a->ifa_name; });
        if (it == out.end()) {
            out.push_back({a->ifa_name, {}});
            it = out.end() - 1;
        }
        // The name is already listed at this point, so an interface skipped here stays in the
        // result without a hardware address.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET || (a->ifa_flags & IFF_LOOPBACK)) continue;
        const auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
        // The length is capped at the size of the array, which keeps the copy inside it.
        std::size_t len = std::min<std::size_t>(ll->sll_halen, sizeof ll->sll_addr);
        it->hardwareAddress.assign(ll->sll_addr, ll->sll_addr + len);
    }
    freeifaddrs(list);
    return out;
}

std::optional<std::vector<NetInterface>> ParseHardwareAddresses(const std::string& setting) {
    std::vector<NetInterface> out{{"lo", {}}};
    if (setting == "none") return out;
    std::vector<std::string> parts = Split(setting, ',');
    // Names count from the position in the setting: two addresses give lo, net0 and net1.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        auto bytes = ParseAddress(parts[i]);
        if (!bytes) return std::nullopt;
        out.push_back({"net" + std::to_string(i), std::move(*bytes)});
    }
    return out;
}

}  // namespace tolvane
