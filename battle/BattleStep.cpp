// The battle's step: each frame the combatants' gauges and turns (plans made, orders carried out,
// the turn's statuses), the per-second tick and the party-skill cooldowns. Planning walks a member's
// 14 orders and plans the first one whose target search succeeds and whose action is feasible, or
// falls back to a plain attack (the pure rule CombatRules::planMember: no draw, no change).
#include <algorithm>

#include "battle/BattleRules.h"
#include "battle/BattleState.h"
#include "battle/CombatRules.h"

BattleState::StepResult BattleState::step(int S) {
    StepResult r;
    events.clear();
    r.acted = stepOrderTurns(0, S);
    if (pvpFlg) {
        // A versus battle that ended (a wipe, or time up) runs no further step.
        if (versus.ended || updateVersusClock(S)) {
            r.stopped = true;
            return r;
        }
        if (stepOrderTurns(1, S)) r.acted = true;
        if (versus.ended) {
            r.stopped = true;
            return r;
        }
    } else if (stepEnemyTurns(S)) {
        r.acted = true;
    }
    if (victoryFlg) {
        r.won = true;
        floorWon();
        return r;
    }
    stepSecond(S);
    if (!pvpFlg) stepCooldowns(S);
    return r;
}

// One side's members that act by their orders (the party; in versus also the rival), slot order:
// gauges, plans, turns. True when a member acted.
bool BattleState::stepOrderTurns(int side, int S) {
    bool anyActed = false;
    const bool party = side == 0;
    for (int i = 0; i < kBattleSlots; ++i) {
        if (baseInfo[side][i].lv <= 0) continue;
        // A versus battle that ended on an earlier member's turn stops here.
        if (pvpFlg && versus.ended) break;
        charaStatusInfo& now = nowInfo[side][i];
        const GaugeStep g = stepGauge({side, i}, S);
        if (g.stunned) continue;
        const int fullGauge = BattleRules::gaugeFromWait(getWaitTimeForChara({side, i}));
        showGauge({side, i}, fullGauge, g.before + S, g.before);
        planCharaAction({side, i});
        if (party) showPlan(i);

        if (g.turn || now.actAgainFlg == 1) {
            turnStartProc({side, i});
            if (now.battleSt == 0) {
                const bool fired = execCharaAction({side, i});
                if (party && fired) showOrderFired(i);
                if (now.actAgainFlg == 1) {
                    now.actAgainFlg = 0;
                } else if (checkCharaSkill(8, {side, i}) > 0) {
                    actAgainLater({side, i});
                }
                regenSkillProc({side, i});
            } else if (now.battleSt == 1) {
                taihiTurnHealProc({side, i});  // the retreat heal instead of an action
            }
            turnEndProc({side, i});
            endTurn({side, i}, BattleRules::gaugeFromWait(getWaitTimeForChara({side, i})));
            anyActed = true;
            if (party) showPanel(i);
        }
        if (party) showPlanLabel(i);
    }
    return anyActed;
}

// The enemies, slot order (normal mode). True when an enemy acted.
bool BattleState::stepEnemyTurns(int S) {
    bool anyActed = false;
    for (int j = 0; j < kBattleSlots; ++j) {
        if (baseInfo[1][j].lv <= 0 || nowInfo[1][j].hp <= 0 || restartCount != -1) continue;
        const GaugeStep g = stepGauge({1, j}, S);
        if (g.stunned) continue;
        showGauge({1, j}, BattleRules::gaugeFromWait(baseInfo[1][j].attackSpeed), g.before, g.after);
        if (g.turn) {
            enemyAttackProc(j);
            turnEndProc({1, j});
            endTurn({1, j}, BattleRules::enemyGauge(baseInfo[1][j].attackSpeed, slowPer[0]));
            anyActed = true;
        }
    }
    return anyActed;
}

// The per-second tick: statuses and timed skills.
void BattleState::stepSecond(int S) {
    if (BattleRules::stepSecond(secAccum, S)) {
        for (int i = 0; i < kBattleSlots; ++i) updateStBySec({0, i});
        for (int j = 0; j < kBattleSlots; ++j) updateStBySec({1, j});
        for (TimedSkill* t : {&moneyUpSkill, &expUpSkill}) {
            if (t->sec > 0 && --t->sec == 0) t->per = 0;
        }
        ++secondCount;
    }
}

// Party-skill cooldowns (normal mode).
void BattleState::stepCooldowns(int S) {
    for (int slot = 0; slot < kBattleSlots; ++slot) {
        if (setSkill[slot] < 0) continue;
        Cooldown& cd = cooldown[slot];
        if (cd.remain > 0) cd.remain = std::max(cd.remain - S, 0);
        if (cd.remain == 0 && skillAuto == 1) skillReady(slot);
        showCooldown(slot);
    }
}

void BattleState::planCharaAction(Combatant who) {
    const int side = who.side, slot = who.slot;
    const CombatRules::Plan p = CombatRules::planMember(view(), orders[side][slot], side, slot);
    planOrder[side][slot] = p.order;
    planTarget[side][slot] = p.target;
}

bool BattleState::execCharaAction(Combatant who) {
    const int side = who.side, slot = who.slot;
    const int plan = planOrder[side][slot];
    const int target = planTarget[side][slot];
    if (target < 0) return false;  // idle, or retreated (the turn gives the retreat heal instead)
    if (plan == CombatRules::kPlanFallback) {
        charaAction(orderActionAttack, who, orderTargetOtherSide, target, true);
        return false;
    }
    if (plan < 0 || plan >= kOrderCount) return false;
    const orderInfo& o = orders[side][slot][plan];
    return charaAction(o.action, who, o.target, target, true);
}
