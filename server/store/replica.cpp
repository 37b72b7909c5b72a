#include "store/replica.h"

#include <cstdio>
#include <thread>

#include "store/connections.h"

namespace tolvane::server {

ReplicaReader::ReplicaReader(std::unique_ptr<SqlStore> replica, std::unique_ptr<SqlStore> primary,
                             std::chrono::milliseconds catchUp)
    : replica_(std::move(replica)), primary_(std::move(primary)), catchUp_(catchUp) {}

template <typename Read>
auto ReplicaReader::From(bool probe, Read&& read) {
    if (!probe && !well_) return read(*primary_);
    // A primary that cannot say where it is cannot be read either: that failure is the refresh's.
    const std::uint64_t written = primary_->Log().at;
    try {
        CatchUp(written);
        auto result = read(*replica_);
        Mark(true, "");
        return result;
    } catch (const StoreError& e) {
        Mark(false, e.what());
    }
    return read(*primary_);
}

std::vector<CountRow> ReplicaReader::LoadCounts(std::optional<DayRange> range) {
    return From(false, [&](SqlStore& s) { return s.LoadCounts(range); });
}

PublishedData ReplicaReader::LoadPublished() {
    return From(true, [](SqlStore& s) { return s.LoadPublished(); });
}

void ReplicaReader::CatchUp(std::uint64_t written) {
    const auto deadline = std::chrono::steady_clock::now() + catchUp_;
    for (;;) {
        const SqlStore::LogPosition position = replica_->Log();
        if (!position.replica) throw StoreError(replica_->Describe() + " is not a streaming replica");
        if (position.at >= written) return;
        if (std::chrono::steady_clock::now() >= deadline)
            throw StoreError(replica_->Describe() + " has not replayed the primary's log within " +
                             std::to_string(catchUp_.count()) + " ms");
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void ReplicaReader::Mark(bool well, const std::string& why) {
    if (well_.exchange(well) == well) return;
    if (well)
        std::fprintf(stderr, "tolvane-server: the count reads are back on the replica %s\n",
                     replica_->Describe().c_str());
    else
        std::fprintf(stderr,
                     "tolvane-server: the count reads fall back to the primary: %s; the replica is tried "
                     "again at each refresh\n",
                     why.c_str());
}

std::unique_ptr<ReplicaReader> OpenReplica(const std::string& url, const std::string& primaryUrl,
                                           std::chrono::milliseconds catchUp) {
    auto open = [](const std::string& u) {
        if (!IsPostgresUrl(u))
            throw StoreError("a streaming replica and its primary need PostgreSQL urls (postgresql://…)");
        // The refresh is the one reader: a connection each for its reads and the log's position.
        return std::make_unique<SqlStore>([u] { return ConnectPostgres(u); }, 2,
                                          "postgresql " + DescribePostgres(u), OncePerDay::ByKey(),
                                          std::function<void()>{}, std::chrono::milliseconds{}, false);
    };
    return std::make_unique<ReplicaReader>(open(url), open(primaryUrl), catchUp);
}

}  // namespace tolvane::server
