#include "core/refresher.h"

#include <cstdio>
#include <mutex>
#include <shared_mutex>

namespace tolvane::server {

Refresher::Refresher(StoreReader& store, CatalogCache& catalog, CountBook& counts, std::function<Day()> today,
                     std::chrono::milliseconds period)
    : store_(store), catalog_(catalog), counts_(counts), today_(std::move(today)), period_(period) {}

Refresher::~Refresher() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void Refresher::LoadAll() {
    catalog_.Replace(std::make_shared<Catalog>(store_.LoadPublished(), catalog_.Places(), catalog_.Towns()));
    std::unique_lock gate(counts_.gate());
    counts_.Replace(store_.LoadCounts(std::nullopt), std::nullopt);
}

void Refresher::RefreshOnce() {
    catalog_.Replace(std::make_shared<Catalog>(store_.LoadPublished(), catalog_.Places(), catalog_.Towns()));
    // Participations are taken only within a day of the server's date; a margin covers a date change
    // between two refreshes and servers whose clocks differ a little.
    const Day today = today_();
    const DayRange window{today.Plus(-3), today.Plus(3)};
    std::unique_lock gate(counts_.gate());
    counts_.Replace(store_.LoadCounts(window), window);
}

void Refresher::Start() {
    thread_ = std::thread([this] { Loop(); });
}

void Refresher::Loop() {
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, period_, [&] { return stopping_; })) {
        // Unlocked during the refresh, so that the destructor can set stopping_ meanwhile; the
        // wait's predicate sees it on the next pass.
        lock.unlock();
        try {
            // An exception leaving the thread function would end the process.
            RefreshOnce();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tolvane-server: refresh from the store failed: %s\n", e.what());
        }
        lock.lock();
    }
}

}  // namespace tolvane::server
