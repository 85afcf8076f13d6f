// Amounts at their top: a victory's gold, gems and cubes stay at the top, they never wrap.
#include "core/StoreKeys.h"
#include "victory_support.h"

namespace {

using victory_test::killEnemies;
using victory_test::VictoryFixture;

class AmountTopTest : public VictoryFixture {};

TEST_F(AmountTopTest, AVictoryAtTheTopKeepsEveryAmountAtTheTop) {
    // Gold one short of the top, gems and cubes at the top.
    store()->setInt("key_st_money_mega", 999999);
    store()->setInt("key_st_money", 999998);
    for (int g = 0; g < 3; ++g) {
        store()->setInt(StoreKeys::indexed("key_st_gem_mega_", g), 999999);
        store()->setInt(StoreKeys::indexed("key_st_gem_", g), 999999);
    }
    store()->setInt("key_st_crystal", StoreKeys::kCurrencyCap);
    GameScene* g = battleAt(5);
    ASSERT_NE(g, nullptr);
    killEnemies(g);
    ASSERT_TRUE(runUntilPast(g, 5));
    EXPECT_EQ(store()->getInt("key_st_money_mega", -1), 999999);
    EXPECT_EQ(store()->getInt("key_st_money", -1), 999999);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(store()->getInt(StoreKeys::indexed("key_st_gem_mega_", k), -1), 999999) << k;
        EXPECT_EQ(store()->getInt(StoreKeys::indexed("key_st_gem_", k), -1), 999999) << k;
    }
    EXPECT_EQ(store()->getInt("key_st_crystal", -1), StoreKeys::kCurrencyCap);
}

}  // namespace
