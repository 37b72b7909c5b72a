/*
 * Keeps each country's participation counts for a day in one hash map entry: a total and a count
 * per city. Readers take the map's lock shared while Add and Replace take it exclusively, so a
 * reader sees a batch or a refresh whole or not at all. Neither writer takes the gate itself; it
 * has to be held around the store access as well, which happens outside these methods.
 */
#include "core/count_book.h"

#include <algorithm>
#include <mutex>

namespace tolvane::server {

std::string CountBook::Key(std::string_view country, Day day) {
    // Names hold no control characters, so the separator cannot be forged.
    std::string key(country);
    key += '\x1f';
    // The day goes in as its serial number: "france" on 1970-01-02 gives "france", the separator
    // and "1".
    key += std::to_string(day.Serial());
    return key;
}

CountBook::Pair CountBook::Get(std::string_view country, std::string_view city, Day day) const {
    const std::string key = Key(country, day);
    std::shared_lock lock(mutex_);
    auto it = days_.find(key);
    if (it == days_.end()) return {};
    // A city without participants still gets the country's total, with 0 for itself.
    Pair p{it->second.total, 0};
    auto c = it->second.cities.find(std::string(city));
    if (c != it->second.cities.end()) p.city = c->second;
    return p;
}

CityFigures CountBook::Cities(std::string_view country, Day day) const {
    CityFigures out;
    {
        // Only the copy is made under the lock; sorting follows its release, so writers do not
        // wait for it.
        const std::string key = Key(country, day);
        std::shared_lock lock(mutex_);
        auto it = days_.find(key);
        if (it == days_.end()) return out;
        out.assign(it->second.cities.begin(), it->second.cities.end());
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return out;
}

std::vector<std::pair<std::string, Day>> CountBook::Days() const {
    std::vector<std::pair<std::string, Day>> out;
    std::shared_lock lock(mutex_);
    out.reserve(days_.size());
    for (const auto& [key, d] : days_) out.emplace_back(key.substr(0, key.find('\x1f')), d.day);
    return out;
}

void CountBook::Add(const std::vector<const Participation*>& saved) {
    std::unique_lock lock(mutex_);
    // A batch is mostly one country and day: its figures are looked up once for a run of them.
    const Participation* last = nullptr;
    DayCounts* d = nullptr;
    for (const auto* p : saved) {
        if (!last || p->day != last->day || p->country != last->country) {
            d = &days_[Key(p->country, p->day)];
            // A new entry starts at the default day, and both Days and a ranged Replace read this
            // field rather than the key.
            d->day = p->day;
            last = p;
        }
        ++d->total;
        ++d->cities[p->city];
    }
}

void CountBook::Replace(const std::vector<CountRow>& rows, std::optional<DayRange> range) {
    // Built before the lock is taken, so that readers wait only for the exchange.
    std::unordered_map<std::string, DayCounts> fresh;
    for (const auto& r : rows) {
        auto& d = fresh[Key(r.country, r.day)];
        d.day = r.day;
        d.total += r.n;
        d.cities[r.city] += r.n;
    }
    std::unique_lock lock(mutex_);
    if (!range) {
        days_ = std::move(fresh);
        return;
    }
    // Erasing comes first because insert leaves an existing key untouched, and because a day that
    // no longer has rows must disappear too.
    std::erase_if(
        days_, [&](const auto& kv) { return kv.second.day >= range->first && kv.second.day <= range->last; });
    for (auto& kv : fresh)
        if (kv.second.day >= range->first && kv.second.day <= range->last) days_.insert(std::move(kv));
}

}  // namespace tolvane::server
