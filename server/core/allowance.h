// How many times a client may do something costly per hour: register a new user id (so that nobody
// inflates a count by inventing users) or store a contact message. A token bucket per address prefix: a
// burst of up to the hourly figure, then a steady rate. The new-user allowance is kept in the store
// (SharedAllowance), the contact allowances in memory (Allowance).
#pragma once

#include <chrono>
#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/records.h"

namespace tolvane::server {

// How much of an address makes one client. One IPv6 subscriber gets a whole /64 and picks addresses in it
// at will, so counting single IPv6 addresses would give one client an unlimited allowance.
struct PrefixLengths {
    int ipv4 = 32;
    int ipv6 = 64;
};

// The prefix of an address as a key (an IPv4 address mapped into IPv6 counts as IPv4). Text that is not
// an address is its own key.
std::string AddressPrefix(const std::string& address, PrefixLengths lengths);

// The allowance of new user ids. It is kept in the store (see NewUser), so that every server on one
// database draws on the same one and a restart does not fill it again.
struct SharedAllowance {
    int perHour = 0;  // 0 or less: no limit, at any prefix length
    PrefixLengths lengths;
    std::string secret;  // the key of Key's hash: the same in every server on one database
    // A holder of a wider prefix has as many client prefixes as it holds (a /48 has 65,536 /64s), so the
    // wider prefixes have allowances of their own, which every client prefix in them draws on too.
    struct Wider {
        int bits;  // of an IPv4 address when ipv6 is false
        bool ipv6;
        int perHour;  // 0: no allowance at this length
    };
    std::vector<Wider> wider = {};
    // What the store keeps for the address's prefix: a keyed hash of it in hex, so that the database holds
    // no client address, yet every server with the same secret finds the same row.
    std::string Key(const std::string& address) const;
    // The allowances of the wider prefixes the address lies in, for NewUser::wider; none for text that is
    // not an address.
    std::vector<AllowanceClaim> WiderClaims(const std::string& address) const;
};

// The secret of SharedAllowance: the contents of keyFile, which only the server's user may read, or when
// keyFile is empty, the one made once in the data folder (allowance.key, 0600). Throws std::runtime_error
// with a message for the operator; the message never holds the secret.
std::string AllowanceSecret(const std::string& keyFile, const std::string& dataDir);

class Allowance {
  public:
    using Clock = std::chrono::steady_clock;
    // perHour 0 or less: no limit.
    explicit Allowance(int perHour, PrefixLengths lengths = {}) : perHour_(perHour), lengths_(lengths) {}

    // Takes one from the allowance of the address's prefix; false when it is used up.
    bool Take(const std::string& address, Clock::time_point now = Clock::now());
    // Gives back one that was not used after all (a registration of an id that was already known).
    void GiveBack(const std::string& address);
    // Prefixes whose allowance is not full again.
    std::size_t tracked() const;

    // Beyond this many tracked prefixes the longest untouched is forgotten (and starts full again).
    static constexpr std::size_t kMaxTracked = 1'000'000;

  private:
    struct Bucket {
        double tokens;
        Clock::time_point last;
        std::list<std::string>::iterator age;
    };

    const int perHour_;
    const PrefixLengths lengths_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    // Prefixes from the longest untouched to the last touched: a bucket untouched for an hour is full
    // again and says nothing a new one would not, so the oldest are dropped from the front in constant
    // time per call, however many prefixes are tracked.
    std::list<std::string> byAge_;
};

// The bare address of an X-Forwarded-For entry in any form proxies write it: an address, IPv4 with a
// port, IPv6 in brackets with or without a port, with or without a zone ("%eth0"), in its canonical text
// form; nullopt for anything else ("unknown", "_hidden", a name).
std::optional<std::string> ForwardedAddress(std::string_view entry);

// The address a request comes from. The forwarded-for header is believed only when the peer is one of the
// trusted proxies, and then only up to the first hop that is not itself a trusted proxy.
std::string ClientAddress(const std::string& peer, const std::string& forwardedFor,
                          const std::vector<std::string>& trustedProxies);

}  // namespace tolvane::server
