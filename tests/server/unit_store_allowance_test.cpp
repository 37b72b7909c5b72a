// The new-user allowance as the store keeps it, over a real SQLite store, with the hours an HTTP test
// cannot wait for. The same SQL runs on PostgreSQL (the cluster suite shares it between servers).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "core/allowance.h"
#include "store/store.h"

namespace tolvane::server {
namespace {

TEST(SharedAllowance, ABurstThenTheHourlyRatePerPrefixNeverRefilledBackwards) {
    std::string dir = (std::filesystem::temp_directory_path() / "tolvane-allowance-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    {
        auto store = OpenStore("", dir, 1);
        const SharedAllowance allowance{2, {}};
        const std::int64_t t0 = 1907712000;
        struct Case {
            const char* id;
            const char* address;
            std::int64_t at;  // seconds after t0
            WriteOutcome expected;
        } cases[] = {
            {"A", "192.0.2.1", 0, WriteOutcome::UserCreated},
            {"B", "192.0.2.1", 0, WriteOutcome::UserCreated},
            {"C", "192.0.2.1", 0, WriteOutcome::UserRefused},
            {"A", "192.0.2.1", 0, WriteOutcome::UserExisted},     // a known id costs nothing
            {"D", "192.0.2.2", 0, WriteOutcome::UserCreated},     // another client
            {"E", "2001:db8::1", 0, WriteOutcome::UserCreated},
            {"F", "2001:db8::2:3", 0, WriteOutcome::UserCreated},
            {"G", "2001:db8::ffff", 0, WriteOutcome::UserRefused},  // the same /64
            {"H", "192.0.2.1", 1800, WriteOutcome::UserCreated},  // one back after half an hour
            {"I", "192.0.2.1", 1800, WriteOutcome::UserRefused},
            {"J", "192.0.2.1", 900, WriteOutcome::UserRefused},   // a server whose clock is behind
            {"K", "192.0.2.1", 1800 + 7200, WriteOutcome::UserCreated},
            {"L", "192.0.2.1", 1800 + 7200, WriteOutcome::UserCreated},
            {"M", "192.0.2.1", 1800 + 7200, WriteOutcome::UserRefused},  // full again, never more
        };
        for (const auto& c : cases) {
            const WriteOp op = NewUser{c.id, "France", allowance.Key(c.address), allowance.perHour, t0 + c.at};
            EXPECT_EQ(store->CommitBatch({&op, 1}).at(0), c.expected) << c.id;
        }
        // In one batch: two new ids of one client with one left, and one known id.
        const WriteOp batch[] = {NewUser{"N", "France", allowance.Key("198.51.100.1"), 1, t0},
                                 NewUser{"O", "France", allowance.Key("198.51.100.1"), 1, t0},
                                 NewUser{"A", "France", allowance.Key("198.51.100.1"), 1, t0}};
        EXPECT_EQ(store->CommitBatch(batch), (std::vector<WriteOutcome>{WriteOutcome::UserCreated, WriteOutcome::UserRefused,
                                                                        WriteOutcome::UserExisted}));
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tolvane::server
