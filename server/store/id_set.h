// A set of short ids (user ids: up to a few dozen letters and digits) that holds millions in little memory
// and answers with about one cache miss: open addressing over the ids' hashes, the ids themselves packed
// one after the other in one buffer. It only grows.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::server {

class IdSet {
  public:
    bool Has(std::string_view id) const {
        const std::uint64_t hash = Hash(id);
        const Part& part = parts_[hash % kParts];
        if (part.slots.empty()) return false;
        return part.slots[part.Find(id, hash)].at != kEmpty;
    }

    // Returns false when the id was there already.
    bool Add(std::string_view id) {
        const std::uint64_t hash = Hash(id);
        Part& part = parts_[hash % kParts];
        // Kept at most half full, so that a probe rarely goes past the first slot.
        if (2 * (part.size + 1) > part.slots.size()) part.Grow();
        Slot& slot = part.slots[part.Find(id, hash)];
        if (slot.at != kEmpty) return false;
        slot = {hash, static_cast<std::uint32_t>(part.ids.size()), static_cast<std::uint32_t>(id.size())};
        part.ids.append(id);
        ++part.size;
        return true;
    }

    std::size_t size() const {
        std::size_t n = 0;
        for (const auto& part : parts_) n += part.size;
        return n;
    }

  private:
    static constexpr std::uint32_t kEmpty = UINT32_MAX;
    // Growing a part copies its slots: in many parts, each copy holds the caller up for a fraction of a
    // millisecond, not for milliseconds at a million ids.
    static constexpr std::size_t kParts = 64;
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t at = kEmpty;  // where the id starts in Part::ids
        std::uint32_t length = 0;
    };
    struct Part {
        std::vector<Slot> slots;  // a power of two in number
        std::string ids;
        std::size_t size = 0;

        // The id's slot, or the empty slot where it would go.
        std::size_t Find(std::string_view id, std::uint64_t hash) const {
            const std::size_t mask = slots.size() - 1;
            for (std::size_t i = (hash / kParts) & mask;; i = (i + 1) & mask) {
                const Slot& s = slots[i];
                if (s.at == kEmpty || (s.hash == hash && std::string_view(ids).substr(s.at, s.length) == id))
                    return i;
            }
        }
        void Grow() {
            std::vector<Slot> old(slots.empty() ? 16 : 2 * slots.size());
            old.swap(slots);
            const std::size_t mask = slots.size() - 1;
            for (const Slot& s : old) {
                if (s.at == kEmpty) continue;
                std::size_t i = (s.hash / kParts) & mask;
                while (slots[i].at != kEmpty) i = (i + 1) & mask;
                slots[i] = s;
            }
        }
    };
    static std::uint64_t Hash(std::string_view id) { return std::hash<std::string_view>{}(id); }

    std::array<Part, kParts> parts_;
};

}  // namespace tolvane::server
