#include "battle/BattleState.h"

void BattleState::resetSides() {
    for (int s = 0; s < 2; ++s) {
        damageUp[s] = damageCut[s] = slowPer[s] = firstStrike[s] = instantKillPer[s] = 0;
        buffTurnBonus[s] = debuffTurnBonus[s] = 0;
        for (int i = 0; i < kBattleSlots; ++i) {
            planOrder[s][i] = CombatRules::kPlanIdle;
            planTarget[s][i] = -1;
            stunCnt[s][i] = 0;
        }
    }
    coolCut = 0;
}
