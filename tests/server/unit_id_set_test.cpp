// The set that keeps who took part on a day: exact through its growth, whatever the ids share.
#include <gtest/gtest.h>

#include <string>

#include "store/id_set.h"

namespace tolvane::server {
namespace {

TEST(IdSetTest, HoldsExactlyTheIdsAddedThroughManyGrowths) {
    IdSet set;
    // Ids that are prefixes of each other, differ only in their last letter, or in their length.
    auto id = [](int i) { return std::string(i % 7 + 1, 'a' + i % 3) + std::to_string(i); };
    constexpr int kIds = 200000;
    for (int i = 0; i < kIds; i += 2) ASSERT_TRUE(set.Add(id(i))) << id(i);
    for (int i = 0; i < kIds; i += 2) ASSERT_FALSE(set.Add(id(i))) << "added twice: " << id(i);
    EXPECT_EQ(set.size(), static_cast<std::size_t>(kIds / 2));
    for (int i = 0; i < kIds; ++i) ASSERT_EQ(set.Has(id(i)), i % 2 == 0) << id(i);
    for (const char* other : {"", "a", "aa0", "a1", "bb1x"}) EXPECT_FALSE(set.Has(other)) << other;
    EXPECT_TRUE(set.Add(""));
    EXPECT_TRUE(set.Has(""));
}

}  // namespace
}  // namespace tolvane::server
