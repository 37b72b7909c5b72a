#include "core/allowance.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "store/store.h"

namespace tolvane::server {

namespace {

// Keeps the first bits of an address; the rest become zero.
std::string Masked(const unsigned char* bytes, int size, int bits) {
    std::string out(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) {
        // With bits 20 and four bytes, keep runs 8, 8, 4, 0, so the masks end in FF, FF, F0 and
        // 00.
        const int keep = std::clamp(bits - 8 * i, 0, 8);
        out[i] = static_cast<char>(static_cast<unsigned char>(out[i]) & (0xFF << (8 - keep)));
    }
    return out;
}

}  // namespace

std::string AddressPrefix(const std::string& address, PrefixLengths lengths) {
    unsigned char bytes[16];
    // The leading 4, 6 or ? keeps the kinds of key apart: raw address bytes follow the first two,
    // the caller's text the third.
    if (inet_pton(AF_INET, address.c_str(), bytes) == 1) return "4" + Masked(bytes, 4, lengths.ipv4);
    if (inet_pton(AF_INET6, address.c_str(), bytes) != 1) return "?" + address;
    static constexpr unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    if (std::equal(kMapped, kMapped + 12, bytes)) return "4" + Masked(bytes + 12, 4, lengths.ipv4);
    return "6" + Masked(bytes, 16, lengths.ipv6);
}

namespace {

std::string Hex(const unsigned char* bytes, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

std::runtime_error FileError(const std::string& what, const std::string& path) {
    return std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

// A short secret could be found by trying secrets against one stored key and a guessed address.
constexpr std::size_t kMinSecret = 16;
constexpr std::size_t kMaxSecret = 4096;

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
};

std::string ReadSecret(const std::string& path) {
    const Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)};
    struct stat st {};
    // fstat looks at the file already open, so the checks below hold for the very file that is
    // read, even if the path is replaced meanwhile.
    if (file.fd < 0 || fstat(file.fd, &st) != 0) throw FileError("cannot open the allowance key file", path);
    if (!S_ISREG(st.st_mode))
        throw std::runtime_error("the allowance key file " + path + " is not a regular file");
    if (st.st_mode & 077) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        throw std::runtime_error("the allowance key file " + path +
                                 " may be read or changed by other users (mode " + mode +
                                 "); make it the server's user's alone (chmod 600)");
    }
    // The spare byte leaves room for a 4096-byte secret and its line feed; a 4097th byte that is
    // not trimmed fails the size check.
    std::string secret(kMaxSecret + 1, '\0');
    const ssize_t got = read(file.fd, secret.data(), secret.size());
    if (got < 0) throw FileError("cannot read the allowance key file", path);
    secret.resize(static_cast<std::size_t>(got));
    // An editor's or echo's line end is not part of the secret, so copies of one file agree.
    while (!secret.empty() && std::strchr(" \t\r\n", secret.back())) secret.pop_back();
    if (secret.size() < kMinSecret || secret.size() > kMaxSecret)
        throw std::runtime_error("the allowance key file " + path +
                                 " must hold 16 to 4096 bytes (openssl rand -hex 32)");
    return secret;
}

// Writes a new random secret to path unless one is there already; several servers sharing the folder may
// start at once, so the file appears whole or not at all and the first one made stays.
void MakeSecret(const std::string& path) {
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw std::runtime_error("no random bytes for the allowance key");
    const std::string text = Hex(bytes, sizeof bytes) + "\n";
    const std::string temporary = path + "." + std::to_string(getpid()) + ".new";
    {
        const Descriptor file{open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)};
        if (file.fd < 0) throw FileError("cannot create", temporary);
        // The text is synced before link gives it the final name, so that name does not lead to a
        // half-written secret after a crash.
        if (write(file.fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
            fsync(file.fd) != 0) {
            // Built before unlink, which could overwrite the errno that FileError reads.
            const auto failure = FileError("cannot write", temporary);
            unlink(temporary.c_str());
            throw failure;
        }
    }
    // link never replaces an existing file. EEXIST means another server was first and counts as
    // success: its secret stays, and this one goes with the temporary name.
    const bool linked = link(temporary.c_str(), path.c_str()) == 0 || errno == EEXIST;
    const int error = errno;
    unlink(temporary.c_str());
    errno = error;
    if (!linked) throw FileError("cannot write the allowance key", path);
}

}  // namespace

namespace {

std::string KeyedHash(const std::string& secret, const std::string& prefix) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
              reinterpret_cast<const unsigned char*>(prefix.data()), prefix.size(), digest, &size))
        throw std::runtime_error("the allowance key could not be hashed");
    return Hex(digest, std::min<unsigned>(size, 16));  // 128 bits: no two clients meet by chance
}

}  // namespace

std::string SharedAllowance::Key(const std::string& address) const {
    return KeyedHash(secret, AddressPrefix(address, lengths));
}

std::vector<AllowanceClaim> SharedAllowance::WiderClaims(const std::string& address) const {
    std::vector<AllowanceClaim> claims;
    if (perHour <= 0) return claims;
    for (const auto& w : wider) {
        if (w.perHour <= 0) continue;
        // The length is part of what is hashed, so that a /48 and a /56 with the same leading bits (or a
        // client prefix set to the same length) keep rows of their own.
        const std::string prefix = AddressPrefix(address, {w.bits, w.bits});
        if (prefix[0] != (w.ipv6 ? '6' : '4')) continue;
        claims.push_back({KeyedHash(secret, prefix + "/" + std::to_string(w.bits)), w.perHour});
    }
    return claims;
}

std::string AllowanceSecret(const std::string& keyFile, const std::string& dataDir) {
    if (!keyFile.empty()) return ReadSecret(keyFile);
    MakeDataFolder(dataDir);
    const std::string path = (std::filesystem::path(dataDir) / "allowance.key").string();
    if (access(path.c_str(), F_OK) != 0) MakeSecret(path);
    // Reads the file back even after MakeSecret, because another server's secret may have won the
    // race.
    return ReadSecret(path);
}

bool Allowance::Take(const std::string& address, Clock::time_point now) {
    if (perHour_ <= 0) return true;
    const std::string key = AddressPrefix(address, lengths_);
    std::lock_guard lock(mutex_);
    // The front was touched longest ago, so once it may stay, the rest may too. Evicting before
    // the lookup below keeps that iterator valid.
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
        // At 10 per hour, a bucket holding 0.5 gains 0.1 * 10 = 1 in six minutes; at 1.5 it grants
        // one and keeps 0.5. A now earlier than last, as when threads reach the lock out of order,
        // adds nothing.
        b.tokens = std::min<double>(perHour_, b.tokens + std::max(0.0, hours) * perHour_);
        b.last = std::max(b.last, now);
        // splice moves the list node itself, so the iterator in b.age stays valid.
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
    // A prefix no longer tracked needs nothing back, since its next bucket starts full.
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

std::optional<std::string> ForwardedAddress(std::string_view entry) {
    std::string text(entry);
    std::string port;
    const bool bracketed = text.starts_with('[');
    if (bracketed) {  // [v6], [v6]:port
        const auto close = text.find(']');
        if (close == std::string::npos) return std::nullopt;
        port = text.substr(close + 1);
        if (!port.empty() && (port[0] != ':' || port.size() == 1)) return std::nullopt;
        text = text.substr(1, close - 1);
    } else if (std::count(text.begin(), text.end(), ':') == 1) {  // v4:port
        const auto colon = text.find(':');
        port = text.substr(colon);
        text.resize(colon);
        if (port.size() == 1) return std::nullopt;
    }
    if (!port.empty() && port.find_first_not_of("0123456789", 1) != std::string::npos) return std::nullopt;
    if (!bracketed && !port.empty() && text.find(':') != std::string::npos) return std::nullopt;
    // A zone names an interface of the proxy's own machine: the address is the same client without it.
    if (const auto zone = text.find('%'); zone != std::string::npos) {
        if (zone + 1 == text.size()) return std::nullopt;
        text.resize(zone);
    }
    unsigned char bytes[16];
    char out[INET6_ADDRSTRLEN];
    if (!bracketed && inet_pton(AF_INET, text.c_str(), bytes) == 1)
        return inet_ntop(AF_INET, bytes, out, sizeof out);
    if (inet_pton(AF_INET6, text.c_str(), bytes) == 1) return inet_ntop(AF_INET6, bytes, out, sizeof out);
    return std::nullopt;
}

std::string ClientAddress(const std::string& peer, const std::string& forwardedFor,
                          const std::vector<std::string>& trustedProxies) {
    if (forwardedFor.empty() || !Trusted(peer, trustedProxies)) return peer;
    // Each proxy appends the address it saw; walk back from the nearest hop. An entry that is no address
    // ("unknown", an obfuscated name, a damaged list) says nothing about who sent the request, so it counts
    // as the proxy that wrote it: were each such text a client of its own, anyone could pass one more.
    std::vector<std::string> hops;
    std::size_t start = 0;
    while (start <= forwardedFor.size()) {
        auto comma = forwardedFor.find(',', start);
        if (comma == std::string::npos) comma = forwardedFor.size();
        hops.push_back(Trim(forwardedFor.substr(start, comma - start)));
        start = comma + 1;
    }
    std::string writer = peer;
    for (auto it = hops.rbegin(); it != hops.rend(); ++it) {
        const auto address = ForwardedAddress(*it);
        if (!address) return writer;
        if (!Trusted(*address, trustedProxies)) return *address;
        writer = *address;
    }
    return writer;
}

}  // namespace tolvane::server
