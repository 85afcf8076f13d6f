/*
 * Holds the parts of the battle model that both sides share: the start values of the side
 * modifiers, the wait between actions, and the gauge that turns that wait into turns. Each frame a
 * gauge either pays off a stun or runs down; after a turn, the caller hands endTurn the new
 * refill.
 */
#include "battle/BattleState.h"

#include <algorithm>

#include "battle/BattleRules.h"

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

float BattleState::getWaitTimeForChara(Combatant c) const {
    const charaStatusInfo& base = baseInfo[c.side][c.slot];
    const charaStatusInfo& now = nowInfo[c.side][c.slot];
    return BattleRules::waitTime(base.attackSpeed, now.skillSpeed, now.passiveSpeed, now.battleSt,
                                 slowPer[c.side == 0 ? 1 : 0]);
}

BattleState::GaugeStep BattleState::stepGauge(Combatant c, int32_t S) {
    GaugeStep r;
    int32_t& stun = stunCnt[c.side][c.slot];
    int32_t& g = gauge[c.side][c.slot];
    r.before = r.after = g;
    // A stun takes the whole frame, even the one it ends in: with stun 3 and S 5 it drops to 0,
    // stunEnded is set, and the gauge first moves again on the next frame.
    if (stun != 0) {
        stun = std::max(stun - S, 0);
        r.stunned = true;
        r.stunEnded = stun < 1;
        if (r.stunEnded) {
            events.statuses.push_back({c, BattleEvents::Status::Stun, false});
            showStun(c, false);
        }
        return r;
    }
    r.turn = BattleRules::stepGauge(g, S);
    r.after = g;
    return r;
}

void BattleState::endTurn(Combatant c, int32_t refill) {
    gauge[c.side][c.slot] = refill;
    // Incremented before it is stored, so a later turn has a higher number.
    actSeq[c.side][c.slot] = ++actCounter;
}

float BattleState::getHihouEffect(int kind) const {
    return BattleRules::hihouEffect(hihou, kHihouCount, kind, pvpFlg != 0);
}

bool BattleState::checkVictory() const {
    for (int j = 0; j < kBattleSlots; ++j)
        if (!CombatRules::enemyOutOfFight(baseInfo[1][j], nowInfo[1][j])) return false;
    return true;
}
