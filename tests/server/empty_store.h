// A store that holds nothing and publishes nothing, for tests that care only about how writes are
// committed and synced: they override CommitBatch and Sync.
#pragma once

#include "store/store.h"

namespace tolvane::server {

class EmptyStore : public Store {
  public:
    std::vector<CountRow> LoadCounts(std::optional<DayRange>) override { return {}; }
    PublishedData LoadPublished() override { return {}; }
    bool Publish(const AdminChange&) override { return false; }
    std::vector<ContactMessage> ReadContacts(int, std::int64_t) override { return {}; }
    std::optional<ContactMessage> ClaimUnmailed(std::int64_t, std::int64_t) override { return {}; }
    void MarkMailed(std::int64_t, std::int64_t) override {}
    std::string Describe() const override { return "empty"; }
};

}  // namespace tolvane::server
