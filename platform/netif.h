#pragma once
// The device's network interfaces. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace tolvane {

struct NetInterface {
    std::string name;
    std::vector<std::uint8_t> hardwareAddress;  // empty when the interface has none (loopback)
};

class NetInterfaces {
public:
    virtual ~NetInterfaces() = default;
    // Every interface, in the order the platform lists them; empty when they cannot be read.
    virtual std::vector<NetInterface> List() = 0;
};

// Two upper-case hexadecimal digits per byte, no separator: {0x0a, 0x1b} gives "0A1B".
std::string HexAddress(const std::vector<std::uint8_t>& bytes);

}  // namespace tolvane
