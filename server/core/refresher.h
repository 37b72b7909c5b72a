// Brings the published data and the counts in memory up to date with the store: all of it at start, then
// every period the catalogue and the counts of the days that can still change. With several servers on
// one PostgreSQL this is how each learns the others' participations, within one period. The store read may
// be a streaming replica's (ReplicaReader): each refresh reads the published data first, outside the
// counts' gate, which is how that reader finds a replica gone without holding up the writers.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "core/catalog.h"
#include "core/count_book.h"
#include "store/store.h"

namespace tolvane::server {

class Refresher {
  public:
    Refresher(StoreReader& store, CatalogCache& catalog, CountBook& counts, std::function<Day()> today,
              std::chrono::milliseconds period);
    ~Refresher();

    void LoadAll();      // throws StoreError
    void RefreshOnce();  // throws StoreError
    void Start();        // refreshes every period on a thread of its own; failures are logged

  private:
    void Loop();

    StoreReader& store_;
    CatalogCache& catalog_;
    CountBook& counts_;
    std::function<Day()> today_;
    std::chrono::milliseconds period_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace tolvane::server
