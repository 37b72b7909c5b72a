// The new-user allowance as the store keeps it (a keyed hash of the client's prefix), over a real SQLite
// store, with the hours an HTTP test cannot wait for. The same SQL runs on PostgreSQL (the cluster suite
// shares it between servers).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "core/allowance.h"
#include "store/store.h"
#include "tests/testkit/machine.h"

namespace tolvane::server {
namespace {

// Keeps the nine permission bits only, without the file type. A path that cannot be read gives -1,
// which equals no mode, so a missing file fails the comparison.
int Mode(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

TEST(SharedAllowance, KeepsAKeyedHashOfThePrefixTheSameForOneClientAndSecret) {
    const SharedAllowance a{1, {}, "first secret of sixteen bytes"},
        b{1, {}, "second secret of sixteen bytes"};
    auto hex = [](const std::string& bytes) {
        std::string out;
        // Unsigned, or a byte from 0x80 up could be negative and index before the digits; 0xC0
        // gives "c0".
        for (const unsigned char c : bytes)
            out += "0123456789abcdef"[c >> 4], out += "0123456789abcdef"[c & 15];
        return out;
    };
    for (const char* address : {"192.0.2.1", "2001:db8::1", "not an address"}) {
        const std::string key = a.Key(address);
        EXPECT_EQ(key.size(), 32u) << address;
        EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos) << key;
        // A key that merely spelled out the prefix bytes in hex would fail here, even if the first
        // byte differed.
        EXPECT_EQ(key.find(hex(AddressPrefix(address, {}).substr(1))), std::string::npos) << address;
        EXPECT_NE(key, b.Key(address)) << "another secret, another key: " << address;
    }
    // IPv4 counts by the whole address, also when written as IPv4-mapped IPv6. IPv6 counts by its
    // first four groups: 2001:db8:0:1::1 differs in the fourth, so it is another client.
    struct Case {
        const char *one, *other;
        bool same;
    } cases[] = {
        {"192.0.2.1", "::ffff:192.0.2.1", true},
        {"2001:db8::1", "2001:db8::ffff:1", true},  // one /64
        {"192.0.2.1", "192.0.2.2", false},
        {"2001:db8::1", "2001:db8:0:1::1", false},
    };
    for (const auto& c : cases) EXPECT_EQ(a.Key(c.one) == a.Key(c.other), c.same) << c.one << " " << c.other;
}

TEST(AllowanceSecret, MadeOnceInTheDataFolderOrReadFromAPrivateFile) {
    const std::string dir = test::TempDir("tolvane-allowance-");
    const std::string data = dir + "/data";
    const std::string made = AllowanceSecret("", data);
    EXPECT_EQ(Mode(data), 0700);
    EXPECT_EQ(Mode(data + "/allowance.key"), 0600);
    EXPECT_EQ(made.size(), 64u);
    EXPECT_EQ(AllowanceSecret("", data), made) << "a restart keeps the secret";
    EXPECT_NE(AllowanceSecret("", dir + "/other"), made);

    struct Case {
        const char* contents;  // nullptr: a folder
        int mode;
        const char* error;  // nullptr: read
    } cases[] = {
        {"0123456789abcdef0123\n", 0600, nullptr},
        {"0123456789abcdef0123", 0400, nullptr},
        {"0123456789abcdef0123\n", 0644, "other users (mode 0644)"},
        {"0123456789abcdef0123\n", 0640, "other users (mode 0640)"},
        {"0123456789abcdef0123\n", 0602, "other users (mode 0602)"},
        {"short\n", 0600, "16 to 4096 bytes"},
        {"", 0600, "16 to 4096 bytes"},
        {nullptr, 0700, "not a regular file"},
    };
    const std::string path = dir + "/key";
    for (const auto& c : cases) {
        std::filesystem::remove_all(path);
        if (c.contents)
            std::ofstream(path) << c.contents;
        else
            std::filesystem::create_directory(path);
        chmod(path.c_str(), c.mode);
        try {
            EXPECT_EQ(AllowanceSecret(path, data), "0123456789abcdef0123");
            EXPECT_EQ(c.error, nullptr) << "read although " << c.error;
        } catch (const std::runtime_error& e) {
            ASSERT_NE(c.error, nullptr) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find("0123456789"), std::string::npos)
                << "the secret in: " << e.what();
        }
    }
    EXPECT_THROW(AllowanceSecret(dir + "/missing", data), std::runtime_error);
    std::filesystem::remove_all(dir);
}

TEST(SharedAllowance, ABurstThenTheHourlyRatePerPrefixNeverRefilledBackwards) {
    const std::string dir = test::TempDir("tolvane-allowance-");
    {
        auto store = OpenStore("", dir, 1);
        const SharedAllowance allowance{2, {}, "a secret of sixteen bytes or more"};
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
            {"A", "192.0.2.1", 0, WriteOutcome::UserExisted},  // a known id costs nothing
            {"D", "192.0.2.2", 0, WriteOutcome::UserCreated},  // another client
            {"E", "2001:db8::1", 0, WriteOutcome::UserCreated},
            {"F", "2001:db8::2:3", 0, WriteOutcome::UserCreated},
            {"G", "2001:db8::ffff", 0, WriteOutcome::UserRefused},  // the same /64
            {"H", "192.0.2.1", 1800, WriteOutcome::UserCreated},    // one back after half an hour
            {"I", "192.0.2.1", 1800, WriteOutcome::UserRefused},
            {"J", "192.0.2.1", 900, WriteOutcome::UserRefused},  // a server whose clock is behind
            {"K", "192.0.2.1", 1800 + 7200, WriteOutcome::UserCreated},
            {"L", "192.0.2.1", 1800 + 7200, WriteOutcome::UserCreated},
            {"M", "192.0.2.1", 1800 + 7200, WriteOutcome::UserRefused},  // full again, never more
        };
        for (const auto& c : cases) {
            const WriteOp op =
                NewUser{c.id, "France", allowance.Key(c.address), allowance.perHour, t0 + c.at};
            EXPECT_EQ(store->CommitBatch({&op, 1}).at(0), c.expected) << c.id;
        }
        // In one batch: two new ids of one client with one left, and one known id.
        const WriteOp batch[] = {NewUser{"N", "France", allowance.Key("198.51.100.1"), 1, t0},
                                 NewUser{"O", "France", allowance.Key("198.51.100.1"), 1, t0},
                                 NewUser{"A", "France", allowance.Key("198.51.100.1"), 1, t0}};
        EXPECT_EQ(store->CommitBatch(batch),
                  (std::vector<WriteOutcome>{WriteOutcome::UserCreated, WriteOutcome::UserRefused,
                                             WriteOutcome::UserExisted}));
    }
    std::filesystem::remove_all(dir);
}

TEST(SharedAllowance, WiderPrefixesBoundWhatAllTheirClientsMakeTogether) {
    const std::string dir = test::TempDir("tolvane-allowance-");
    {
        auto store = OpenStore("", dir, 1);
        // Per client prefix 2 an hour; per /56 3, per /48 5; per IPv4 /24 3.
        const SharedAllowance allowance{
            2, {}, "a secret of sixteen bytes or more", {{24, false, 3}, {56, true, 3}, {48, true, 5}}};
        const std::int64_t t0 = 1907712000;
        int made = 0;
        auto make = [&](const std::string& address) {
            const WriteOp op = NewUser{
                "U" + std::to_string(made++),  "France", allowance.Key(address), allowance.perHour, t0,
                allowance.WiderClaims(address)};
            return store->CommitBatch({&op, 1}).at(0);
        };
        struct Case {
            const char* address;
            WriteOutcome expected;
        } cases[] = {
            {"2001:db8:0:1::1", WriteOutcome::UserCreated},  // /56 2001:db8:0:0/56: 1 of 3
            {"2001:db8:0:1::2", WriteOutcome::UserCreated},  // its /64 spent
            {"2001:db8:0:1::3", WriteOutcome::UserRefused},
            {"2001:db8:0:2::1", WriteOutcome::UserCreated},    // another /64 in the same /56: its last
            {"2001:db8:0:3::1", WriteOutcome::UserRefused},    // a fresh /64, the /56 spent
            {"2001:db8:0:100::1", WriteOutcome::UserCreated},  // the next /56, the /48's fourth
            {"2001:db8:0:200::1", WriteOutcome::UserCreated},  // its fifth
            {"2001:db8:0:300::1", WriteOutcome::UserRefused},  // a fresh /64 and /56, the /48 spent
            {"2001:db8:1:1::1", WriteOutcome::UserCreated},    // another /48
            {"198.51.100.1", WriteOutcome::UserCreated},
            {"198.51.100.2", WriteOutcome::UserCreated},
            {"198.51.100.3", WriteOutcome::UserCreated},
            {"198.51.100.4", WriteOutcome::UserRefused},  // the /24 spent
            {"198.51.101.1", WriteOutcome::UserCreated},
            {"::ffff:198.51.100.5", WriteOutcome::UserRefused},  // mapped: the same /24
        };
        for (const auto& c : cases) EXPECT_EQ(make(c.address), c.expected) << c.address;
        // A refusal by a wider prefix takes nothing from the narrower one: the /64 of the refused id
        // still has both of its own once its /56 and /48 are full again.
        const WriteOp later = NewUser{"LATER", "France",  allowance.Key("2001:db8:0:3::1"),
                                      2,       t0 + 7200, allowance.WiderClaims("2001:db8:0:3::1")};
        const WriteOp again = NewUser{"AGAIN", "France",  allowance.Key("2001:db8:0:3::1"),
                                      2,       t0 + 7200, allowance.WiderClaims("2001:db8:0:3::1")};
        const WriteOp both[] = {later, again};
        EXPECT_EQ(store->CommitBatch(both),
                  (std::vector<WriteOutcome>{WriteOutcome::UserCreated, WriteOutcome::UserCreated}));
        EXPECT_TRUE(allowance.WiderClaims("not an address").empty());
        EXPECT_TRUE(SharedAllowance({0, {}, "a secret of sixteen bytes or more", {{24, false, 3}}})
                        .WiderClaims("198.51.100.1")
                        .empty())
            << "no limit at all turns the wider ones off too";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tolvane::server
