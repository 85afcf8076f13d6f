// The battle's state without a screen: value-initialised, reset per side, read by planning.
#include <gtest/gtest.h>

#include "battle/BattleState.h"

namespace {

TEST(BattleState, ResetSidesClearsBothSidesAndTheViewReadsTheState) {
    BattleState s{};
    EXPECT_EQ(s.gauge[1][2], 0);
    EXPECT_EQ(s.planOrder[0][0], 0);
    for (int side = 0; side < 2; ++side) {
        s.damageUp[side] = s.damageCut[side] = s.slowPer[side] = 0.25f;
        s.firstStrike[side] = s.instantKillPer[side] = 0.5f;
        s.buffTurnBonus[side] = s.debuffTurnBonus[side] = 3;
        for (int slot = 0; slot < kBattleSlots; ++slot) {
            s.planOrder[side][slot] = 7;
            s.planTarget[side][slot] = 2;
            s.stunCnt[side][slot] = 90;
            s.gauge[side][slot] = 120 + slot;
        }
    }
    s.coolCut = 0.1f;
    s.resetSides();
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        EXPECT_EQ(s.damageUp[side], 0);
        EXPECT_EQ(s.damageCut[side], 0);
        EXPECT_EQ(s.slowPer[side], 0);
        EXPECT_EQ(s.firstStrike[side], 0);
        EXPECT_EQ(s.instantKillPer[side], 0);
        EXPECT_EQ(s.buffTurnBonus[side], 0);
        EXPECT_EQ(s.debuffTurnBonus[side], 0);
        for (int slot = 0; slot < kBattleSlots; ++slot) {
            EXPECT_EQ(s.planOrder[side][slot], CombatRules::kPlanIdle);
            EXPECT_EQ(s.planTarget[side][slot], -1);
            EXPECT_EQ(s.stunCnt[side][slot], 0);
            EXPECT_EQ(s.gauge[side][slot], 120 + slot);  // gauges are the set-up's, not the reset's
        }
    }
    EXPECT_EQ(s.coolCut, 0);

    s.nowInfo[1][2].hp = 41;
    s.pvpFlg = 1;
    const CombatRules::BattleView v = s.view();
    EXPECT_EQ(v.now[1][2].hp, 41);
    EXPECT_EQ(v.base[0], s.baseInfo[0]);
    EXPECT_TRUE(v.versus);
}

}  // namespace
