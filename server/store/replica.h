// The refresh's reads from a PostgreSQL streaming replica, so that the primary does only the commits.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "store/sql_store.h"
#include "store/store.h"

namespace tolvane::server {

// Reads from a streaming replica, each read only once the replica has replayed everything the primary had
// written when the read began: a refresh replaces the counts in memory by what it reads, so a read missing
// a commit this server made before would take that participation away again until the next refresh (see
// CountBook). A replica that cannot be read (stopped, too far behind, not a replica) is left for the
// primary, which is read instead; a line on stderr says so once, and once when the replica is back.
//
// The published data is the probe: each of its reads tries the replica, while the counts go to the replica
// only when the read before them found it well. The refresh reads the published data first, outside the
// counts' gate, so a replica that stopped answering never holds up the writers; at most the wait for its
// replay (catchUp) does, when it falls behind between the two reads.
class ReplicaReader final : public StoreReader {
  public:
    ReplicaReader(std::unique_ptr<SqlStore> replica, std::unique_ptr<SqlStore> primary,
                  std::chrono::milliseconds catchUp);

    std::vector<CountRow> LoadCounts(std::optional<DayRange> range) override;
    PublishedData LoadPublished() override;
    std::string Describe() const { return replica_->Describe(); }

  private:
    template <typename Read>
    auto From(bool probe, Read&& read);
    // Returns once the replica has replayed the log up to written; throws StoreError when it is not a
    // replica, or has not got there within catchUp_.
    void CatchUp(std::uint64_t written);
    void Mark(bool well, const std::string& why);

    std::unique_ptr<SqlStore> replica_;
    std::unique_ptr<SqlStore> primary_;
    const std::chrono::milliseconds catchUp_;
    std::atomic<bool> well_{true};
};

// The reader of the replica at url, beside the primary at primaryUrl, both PostgreSQL urls. Connects to
// neither yet, so that a server starts while its replica is down.
std::unique_ptr<ReplicaReader> OpenReplica(const std::string& url, const std::string& primaryUrl,
                                           std::chrono::milliseconds catchUp = std::chrono::seconds(1));

}  // namespace tolvane::server
