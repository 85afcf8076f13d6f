// The state of a battle apart from its drawing: the combatants' records, gauges, orders and plans
// ([side][slot], side 0 the party, 1 the enemies or the rival), stuns, the side modifiers and the
// order of turns, with the per-frame gauge and turn steps. The per-frame rules read and write it; the battle
// screen is built on one (GameScene derives from it) and draws what it holds; versus mode, the training fight
// and tests use one without a screen. Every field starts at 0 when the holder is value-initialised (no
// constructor of its own).
#pragma once

#include <cstdint>

#include "battle/BattleEvents.h"
#include "battle/CombatRules.h"
#include "battle/Combatant.h"
#include "battle/VersusState.h"
#include "core/OrderSet.h"
#include "core/Records.h"

struct BattleState {
    // Combatants: base = the record as built (base hp is the maximum); now = the record that
    // changes in battle (now hp is the hit points left).
    charaStatusInfo baseInfo[2][kBattleSlots];
    charaStatusInfo nowInfo[2][kBattleSlots];
    int32_t gauge[2][kBattleSlots];                  // speed-frames until the next action
    int32_t charaNo[2][kBattleSlots];                // [0] party character numbers, [1] the rival's (versus)
    orderInfo orders[2][kBattleSlots][kOrderCount];  // [0] the party's, [1] the rival's (versus)
    // The plan of each combatant for its next action: order 0..13, kPlanFallback, kPlanRetreat or
    // kPlanIdle, and the target slot (-1 none).
    int32_t planOrder[2][kBattleSlots];
    int32_t planTarget[2][kBattleSlots];
    int32_t stunCnt[2][kBattleSlots];  // speed-frames of stun left
    // Side modifiers ([side]), from the "always" passives.
    float damageUp[2];
    float damageCut[2];
    float slowPer[2];
    float firstStrike[2];
    float coolCut = 0;  // party only
    int32_t buffTurnBonus[2];
    int32_t debuffTurnBonus[2];
    float instantKillPer[2];
    // Versus: the rival's characters live in side 1.
    uint8_t pvpFlg = 0;
    VersusState versus;

    // The order of actions: actSeq[side][slot] is the value of actCounter at that combatant's last
    // turn (tests and logs).
    int64_t actCounter = 0;
    int64_t actSeq[2][kBattleSlots];

    // What the battle did since the loop last cleared it (at the start of each frame).
    BattleEvents events;

    // What planning reads: both sides' records and the mode.
    CombatRules::BattleView view() const { return CombatRules::makeView(baseInfo, nowInfo, pvpFlg != 0); }
    // The side modifiers, plans (none, no target) and stuns back to their start.
    void resetSides();

    // --- gauges and turns ---
    // Seconds between two actions of a combatant: its speed and boosts, a retreat, and the other
    // side's slow.
    float getWaitTimeForChara(Combatant c) const;
    // What one frame at speed S did to a combatant's gauge.
    struct GaugeStep {
        bool stunned = false;    // the frame went to the stun; the gauge stood still
        bool stunEnded = false;  // the stun ran out this frame
        bool turn = false;       // the gauge ran out: the combatant's turn
        int32_t before = 0;      // the gauge before and after the frame
        int32_t after = 0;
    };
    GaugeStep stepGauge(Combatant c, int32_t S);
    // The turn was taken: the gauge starts again from refill, and the turn is counted.
    void endTurn(Combatant c, int32_t refill);
};
