// The package's soul-rank table against the game's own numbers: the treasure awakening's soul
// ranks and souls, the exchange hub's rank 50, and a rise at every rank.
#include "HomeFixture.h"
#include "home/GatyaMenuLayer.h"
#include "home/HihouRules.h"
#include "home/ReinRules.h"

using namespace home_test;

namespace {

class SoulRankPackageTest : public HomeFixture {};

TEST_F(SoulRankPackageTest, ThroughTheGamesOwnPointsAndRisingAtEveryRank) {
    log_.clear();
    const rein::RankTable need = rein::loadSoulRankTable();
    EXPECT_TRUE(log_.empty()) << log_.front();
    for (int stage = 0; stage < 3; ++stage) {
        const HihouRules::KakuseiGate g = HihouRules::kakuseiNeedSoul(stage);
        EXPECT_EQ(need[size_t(g.soulRank)], g.souls) << g.soulRank;
        EXPECT_EQ(rein::soulRankForSoul(need, int(g.souls / 1000000), int(g.souls % 1000000)), g.soulRank);
    }
    // The exchange hub's "ソウルランク50以上".
    EXPECT_EQ(need[50], GatyaMenuLayer::kEqGatyaSoul);
    EXPECT_EQ(rein::soulRankForSoul(need, 0, GatyaMenuLayer::kEqGatyaSoul), 50);
    EXPECT_EQ(rein::soulRankForSoul(need, 0, GatyaMenuLayer::kEqGatyaSoul - 1), 49);
    EXPECT_EQ(need[0], 0);
    for (int r = 1; r < rein::kRankCount; ++r) ASSERT_LT(need[size_t(r - 1)], need[size_t(r)]) << r;
    // The top rank lies below the total from which every amount counts as the top rank.
    EXPECT_LT(int64_t{need[rein::kTopRank]}, int64_t{rein::kTopRankMega} * 1000000);
}

}  // namespace
