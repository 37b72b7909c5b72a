// Table tests of the pure readers of the start-up: state file, identity, last shown counts.

#include <gtest/gtest.h>

#include "app/core/LastShown.h"
#include "app/core/StateFile.h"
#include "app/core/UserIdentity.h"

namespace tolvane {
namespace {

// Five fields are required, the sixth is optional and later ones are dropped.
TEST(StateFileTest, FieldsAndDamagedFiles) {
    auto six = ParseStateFile("0A1B2C3D4E5F|France|Paris|14/09/2021|2021/09/14/18/5/3|2021/09/13/18/4/59");
    ASSERT_TRUE(six);
    EXPECT_EQ(six->City, "Paris");
    EXPECT_EQ(six->LastVideo, "2021/09/13/18/4/59");

    auto five = ParseStateFile("id|France|Paris|14/09/2021|2021/09/14/18/5/3");
    ASSERT_TRUE(five);
    // The last video time is absent here, not empty; MainWindowStateTest shows the start-up
    // filling it in, whereas an empty sixth field is kept as it is.
    EXPECT_FALSE(five->LastVideo);

    auto seven = ParseStateFile("id|c|v|d|u|w|extra");
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven->LastVideo, "w");

    // The number of fields decides: "|||" splits into four empty fields, one too few, just like
    // "id|c|v|d".
    for (const char* damaged : {"", "id", "id|c|v|d", "|||"})
        EXPECT_FALSE(ParseStateFile(damaged)) << damaged;
}

TEST(UserIdentityTest, RandomIdentityDrawsTwelveFromTheTable) {
    const std::string& table = IdentitySymbols();
    // The 72 symbols are 26 capitals, 10 digits, 26 small letters and the 10 digits again.
    ASSERT_EQ(table.size(), 72u);
    // Ends of each run of the table: letters, digits, small letters, digits again.
    std::vector<int> draws{0, 25, 26, 35, 36, 61, 62, 71, 0, 0, 0, 9};
    std::size_t next = 0;
    int asked = 0;
    auto id = RandomIdentity([&](int size) {
        asked = size;
        return draws[next++];
    });
    // Each digit run starts with 1 and ends with 0, so draw 26 gives '1' and draw 35 gives '0'; 62
    // and 71 repeat this in the second run. Draw 9 is the tenth capital, 'J'.
    EXPECT_EQ(id, "AZ10az10AAAJ");
    // One draw is used for each symbol; a thirteenth would read past the end of draws.
    EXPECT_EQ(next, 12u);
    EXPECT_EQ(asked, 72);
    // Digits stand twice: each digit twice, each letter once.
    for (char c = '0'; c <= '9'; ++c) EXPECT_EQ(std::count(table.begin(), table.end(), c), 2) << c;
    for (char c : std::string("AZaz")) EXPECT_EQ(std::count(table.begin(), table.end(), c), 1) << c;
    // A generator that strays outside the range still gives table symbols.
    EXPECT_EQ(RandomIdentity([](int) { return 500; }), std::string(12, '0'));
    // Stray values go to the nearest end of the table: -1 becomes index 0, 'A', and 500 becomes
    // 71, '0', where a remainder would have given 68.
    EXPECT_EQ(RandomIdentity([](int) { return -1; }), std::string(12, 'A'));
}

TEST(LastShownFile, ReadsOnlyWhatWasWrittenForThatDay) {
    const LastShown shown{"Paris (France)\n14/09/2021\nvalidated", "France\n1523\nParis\n87"};
    const std::string written = LastShownText("14/09/2021", shown);
    auto back = ParseLastShown(written, "14/09/2021");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->status, shown.status);
    EXPECT_EQ(back->counts, shown.counts);
    for (std::string damaged : {std::string(), std::string("14/09/2021"), std::string("14/09/2021\x1fonly"),
                                written + "\x1fmore", written.substr(0, 11)})
        EXPECT_FALSE(ParseLastShown(damaged, "14/09/2021")) << damaged;
    EXPECT_FALSE(ParseLastShown(written, "15/09/2021"));
}

}  // namespace
}  // namespace tolvane
