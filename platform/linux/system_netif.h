#pragma once
// The machine's network interfaces, or a list given by a setting (so a run can pose as any device).

#include <optional>
#include <string>
#include <vector>

#include "platform/netif.h"

namespace tolvane {

class SystemNetInterfaces : public NetInterfaces {
  public:
    // Reads the machine's interfaces on every List().
    SystemNetInterfaces() = default;
    // Reports exactly `replacement` instead.
    explicit SystemNetInterfaces(std::vector<NetInterface> replacement)
        : replacement_(std::move(replacement)) {}

    // getifaddrs order, each interface once; the hardware address comes from its AF_PACKET entry (none for
    // loopback and for interfaces without one).
    std::vector<NetInterface> List() override;

  private:
    std::optional<std::vector<NetInterface>> replacement_;
};

// The list a "--hwaddr" setting describes: "none" gives the loopback interface alone (a device that shows
// no hardware address); "HEX,HEX…" gives loopback and then one interface per address, in order. Each
// address is an even number (2 to 64) of hexadecimal digits, optionally with ":" or "-" between bytes.
// nullopt for anything else.
std::optional<std::vector<NetInterface>> ParseHardwareAddresses(const std::string& setting);

}  // namespace tolvane
