#include "core/allowance.h"

#include <arpa/inet.h>

#include <algorithm>

namespace tolvane::server {

namespace {

// Keeps the first bits of an address; the rest become zero.
std::string Masked(const unsigned char* bytes, int size, int bits) {
    std::string out(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) {
        const int keep = std::clamp(bits - 8 * i, 0, 8);
        out[i] = static_cast<char>(static_cast<unsigned char>(out[i]) & (0xFF << (8 - keep)));
    }
    return out;
}

}  // namespace

std::string AddressPrefix(const std::string& address, PrefixLengths lengths) {
    unsigned char bytes[16];
    if (inet_pton(AF_INET, address.c_str(), bytes) == 1) return "4" + Masked(bytes, 4, lengths.ipv4);
    if (inet_pton(AF_INET6, address.c_str(), bytes) != 1) return "?" + address;
    static constexpr unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    if (std::equal(kMapped, kMapped + 12, bytes)) return "4" + Masked(bytes + 12, 4, lengths.ipv4);
    return "6" + Masked(bytes, 16, lengths.ipv6);
}

std::string SharedAllowance::Key(const std::string& address) const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : AddressPrefix(address, lengths)) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

bool Allowance::Take(const std::string& address, Clock::time_point now) {
    if (perHour_ <= 0) return true;
    const std::string key = AddressPrefix(address, lengths_);
    std::lock_guard lock(mutex_);
    while (!byAge_.empty()) {
        auto oldest = buckets_.find(byAge_.front());
        if (oldest->second.last > now - std::chrono::hours(1) && buckets_.size() <= kMaxTracked) break;
        buckets_.erase(oldest);
        byAge_.pop_front();
    }
    auto it = buckets_.find(key);
    if (it == buckets_.end()) {
        byAge_.push_back(key);
        it = buckets_.emplace(key, Bucket{static_cast<double>(perHour_), now, std::prev(byAge_.end())}).first;
    } else {
        Bucket& b = it->second;
        const double hours = std::chrono::duration<double>(now - b.last).count() / 3600.0;
        b.tokens = std::min<double>(perHour_, b.tokens + std::max(0.0, hours) * perHour_);
        b.last = std::max(b.last, now);
        byAge_.splice(byAge_.end(), byAge_, b.age);
    }
    Bucket& b = it->second;
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

void Allowance::GiveBack(const std::string& address) {
    if (perHour_ <= 0) return;
    std::lock_guard lock(mutex_);
    auto it = buckets_.find(AddressPrefix(address, lengths_));
    if (it != buckets_.end()) it->second.tokens = std::min<double>(perHour_, it->second.tokens + 1.0);
}

std::size_t Allowance::tracked() const {
    std::lock_guard lock(mutex_);
    return buckets_.size();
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
    for (auto it = hops.rbegin(); it != hops.rend(); ++it) {
        if (it->empty()) return peer;  // a damaged header tells nothing reliable
        if (!Trusted(*it, trustedProxies)) return *it;
    }
    return hops.front();
}

}  // namespace tolvane::server
