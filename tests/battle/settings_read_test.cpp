// Stored sell and sort settings reach the battle only as one of their choices: a rule other than 0
// and 1 is rule 2, an auto flag other than 1 is off.
#include "support/BattleFixture.h"

namespace {

class SettingsReadTest : public battle_test::BattleFixture {};

TEST_F(SettingsReadTest, StoredRulesOtherThanZeroAndOneReadAsTwo) {
    struct Case {
        int sold, autoSold, sort, autoSort;
        int wantSold, wantAutoSold, wantSort, wantAutoSort;
    };
    const Case cases[] = {
        {2, 1, 1, 1, 2, 1, 1, 1}, {3, 2, -1, 7, 2, 0, 2, 0}, {-99, -1, 1000, 1, 2, 0, 2, 1},
        {0, 1, 0, 0, 0, 1, 0, 0}, {1, 0, 2, 1, 1, 0, 2, 1},
    };
    for (const Case& c : cases) {
        store()->setInt("key_drop_item_sold_set", c.sold);
        store()->setInt("key_drop_item_auto_sold", c.autoSold);
        store()->setInt("key_drop_item_sort_set", c.sort);
        store()->setInt("key_drop_item_auto_sort", c.autoSort);
        store()->flush();
        GameScene* g = startBattle();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->battle().box.soldSet, c.wantSold) << c.sold;
        EXPECT_EQ(g->battle().box.autoSold, c.wantAutoSold) << c.autoSold;
        EXPECT_EQ(g->battle().box.sortSet, c.wantSort) << c.sort;
        EXPECT_EQ(g->battle().box.autoSort, c.wantAutoSort) << c.autoSort;
    }
}

}  // namespace
