// Limits how many new user ids one client address may register per hour, so that nobody inflates a count
// by inventing users. A token bucket per address: a burst of up to the hourly figure, then a steady rate.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace tolvane::server {

class NewUserLimit {
  public:
    using Clock = std::chrono::steady_clock;
    explicit NewUserLimit(int perHour) : perHour_(perHour) {}  // 0 or less: no limit

    // Takes one registration from the address's allowance; false when it is used up.
    bool Take(const std::string& address, Clock::time_point now = Clock::now());
    // Returns a registration that turned out not to create a user (the id was already known).
    void GiveBack(const std::string& address);

  private:
    struct Bucket {
        double tokens;
        Clock::time_point last;
    };
    void Prune(Clock::time_point now);

    const int perHour_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

// The address a request comes from. The forwarded-for header is believed only when the peer is one of the
// trusted proxies, and then only up to the first hop that is not itself a trusted proxy.
std::string ClientAddress(const std::string& peer, const std::string& forwardedFor,
                          const std::vector<std::string>& trustedProxies);

}  // namespace tolvane::server
