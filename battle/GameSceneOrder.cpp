// GameScene: order evaluation. Each member walks its 14 orders every frame and plans the first one
// whose target search succeeds and whose action is feasible, or falls back to a plain attack. The
// walk itself is the pure rule CombatRules::planMember: no draw, no change to the battle.
#include "battle/CombatRules.h"
#include "battle/GameScene.h"
#include "core/CommonUtils.h"

void GameScene::planCharaAction(Combatant who) {
    const int side = who.side, slot = who.slot;
    const CombatRules::Plan p = CombatRules::planMember(view(), orders[side][slot], side, slot);
    planOrder[side][slot] = p.order;
    planTarget[side][slot] = p.target;
}

bool GameScene::execCharaAction(Combatant who) {
    const int side = who.side, slot = who.slot;
    const int plan = planOrder[side][slot];
    const int target = planTarget[side][slot];
    if (plan == kPlanRetreat) {
        taihiTurnHealProc({side, slot});
        return false;
    }
    if (target < 0) return false;
    if (plan == kPlanFallback) {
        charaAction(orderActionAttack, side, slot, orderTargetOtherSide, target, true);
        return false;
    }
    if (plan < 0 || plan >= kOrderCount) return false;
    const orderInfo& o = orders[side][slot][plan];
    return charaAction(o.action, side, slot, o.target, target, true);
}

void GameScene::pushOrderScrollItem(eng::Node* item) {
    if (item == nullptr) return;
    const int i = item->getTag();
    const int member = detailChara;
    if (i < 0 || i >= kOrderCount || member < 0 || member >= kBattleSlots) return;
    orderInfo& o = orders[0][member][i];
    o.enable = !o.enable;
    CommonUtils::cmPlayEffect("commonSe");
    item->setColor(o.enable ? eng::Color3B::WHITE : eng::Color3B::GRAY);
}
