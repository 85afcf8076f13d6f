// The battle: order evaluation. Each member walks its 14 orders every frame and plans the first one
// whose target search succeeds and whose action is feasible, or falls back to a plain attack. The
// walk itself is the pure rule CombatRules::planMember: no draw, no change to the battle.
#include "battle/BattleState.h"
#include "battle/CombatRules.h"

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
    if (plan == CombatRules::kPlanRetreat) {
        taihiTurnHealProc({side, slot});
        return false;
    }
    if (target < 0) return false;
    if (plan == CombatRules::kPlanFallback) {
        charaAction(orderActionAttack, side, slot, orderTargetOtherSide, target, true);
        return false;
    }
    if (plan < 0 || plan >= kOrderCount) return false;
    const orderInfo& o = orders[side][slot][plan];
    return charaAction(o.action, side, slot, o.target, target, true);
}
