/*
 * Keeps a token bucket per address, refilled on use from the time passed since the last call, and
 * works out the client address of a forwarded request. Take and GiveBack share the bucket map
 * under one mutex; Prune runs inside Take with that mutex already held.
 */
#include "core/new_user_limit.h"

#include <algorithm>

namespace tolvane::server {

bool NewUserLimit::Take(const std::string& address, Clock::time_point now) {
    if (perHour_ <= 0) return true;
    std::lock_guard lock(mutex_);
    if (buckets_.size() > 100000) Prune(now);
    // An existing bucket is left as it is; a new one starts full, so an address's first call finds
    // a token.
    auto [it, fresh] = buckets_.try_emplace(address, Bucket{static_cast<double>(perHour_), now});
    Bucket& b = it->second;
    if (!fresh) {
        const double hours = std::chrono::duration<double>(now - b.last).count() / 3600.0;
        // At 60 per hour, 90 seconds add 1.5 tokens; the cap keeps a long idle time from saving up
        // more than one hour's figure.
        b.tokens = std::min<double>(perHour_, b.tokens + hours * perHour_);
        b.last = now;
    }
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

void NewUserLimit::GiveBack(const std::string& address) {
    if (perHour_ <= 0) return;
    std::lock_guard lock(mutex_);
    auto it = buckets_.find(address);
    // An address whose bucket was pruned needs nothing back: its next bucket starts full.
    if (it != buckets_.end()) it->second.tokens = std::min<double>(perHour_, it->second.tokens + 1.0);
}

// A bucket that has refilled completely says nothing a fresh one would not; dropping them bounds memory.
void NewUserLimit::Prune(Clock::time_point now) {
    std::erase_if(buckets_, [&](const auto& kv) {
        const double hours = std::chrono::duration<double>(now - kv.second.last).count() / 3600.0;
        return kv.second.tokens + hours * perHour_ >= perHour_;
    });
}

namespace {
std::string Trim(std::string s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}
bool Trusted(const std::string& a, const std::vector<std::string>& list) {
    return std::find(list.begin(), list.end(), a) != list.end();
}
}  // namespace

std::string ClientAddress(const std::string& peer, const std::string& forwardedFor,
                          const std::vector<std::string>& trustedProxies) {
    if (forwardedFor.empty() || !Trusted(peer, trustedProxies)) return peer;
    // Each proxy appends the address it saw; walk back from the nearest hop.
    std::vector<std::string> hops;
    std::size_t start = 0;
    while (start <= forwardedFor.size()) {
        auto comma = forwardedFor.find(',', start);
        if (comma == std::string::npos) comma = forwardedFor.size();
        hops.push_back(Trim(forwardedFor.substr(start, comma - start)));
        start = comma + 1;
    }
    // With P and Q as proxies, peer Q and header "X, A, P" give A: P is skipped, and X is not
    // looked at.
    for (auto it = hops.rbegin(); it != hops.rend(); ++it) {
        if (it->empty()) return peer;  // a damaged header tells nothing reliable
        if (!Trusted(*it, trustedProxies)) return *it;
    }
    return hops.front();
}

}  // namespace tolvane::server
