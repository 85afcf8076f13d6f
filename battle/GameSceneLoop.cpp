// GameScene: the per-frame loop around the battle's step, what the step shows, combat speed and taps.
#include <cstdlib>

#include "battle/BattleRules.h"
#include "battle/GameScene.h"
#include "battle/GameSceneParts.h"
#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"

namespace {

constexpr int kSpeedBtnTag = 6;
using gamescene::kBossBandTag;
using gamescene::kCooldownDialTag;
using gamescene::kHpBar;
using gamescene::kTurnBar;

using gamescene::spriteTag;

}  // namespace

// True once the background, the party and the enemies are at rest and no story layer is open.
// Besides starting the loop, it gates gauge taps, skill buttons and the speed button.
bool GameScene::getCheckMoving() {
    return !bkMovingFlg && !myCharaMovingFlg && !enemyMovingFlg && !storyLayerFlg;
}

// Each of the three arrivals clears its own flag and then calls this. They may finish in any
// order, because the calls that come too early fail the test and the last one gets through.
void GameScene::checkUpdate() {
    eng::log("checkUpdate() start");
    if (getCheckMoving()) {
        if (eng::Node* band = getChildByTag(kBossBandTag)) {
            band->stopAllActions();
            band->removeFromParent();
        }
        eng::log("mycharaWaitMotion pre");
        mycharaWaitMotion(0);
        // The flag prevents a second scheduling when this runs while the loop is already on. Every
        // place here that unschedules the loop clears it as well, so that a later call can start
        // it again.
        if (!updateScheduled) {
            scheduleUpdate();
            updateScheduled = true;
        }
        if (pvpFlg) {
            mycharaWaitMotion(1);
        } else {
            floorStartPassiveProc();
            // Comes after the passives because blackAttackProc can strike down enemies before the
            // first step has run.
            noteVictory();
        }
    }
    eng::log("checkUpdate() end");
}

void GameScene::partyArrived() {
    myCharaMovingFlg = 0;
    checkUpdate();
}

void GameScene::enemyArrived() {
    enemyMovingFlg = 0;
    eng::log("enemyMovingFlg = false");
    checkUpdate();
}

void GameScene::backgroundScrolled() {
    bkMovingFlg = 0;
    eng::log("bkMovingFlg = false");
    checkUpdate();
}

void GameScene::actAgainLater(Combatant who) {
    const int side = who.side, slot = who.slot;
    // At speed 2 the wait is 0.125 seconds. The timer's name holds side and slot, so two
    // combatants waiting at once keep separate timers.
    const float delay = 0.25f / static_cast<float>(combatSpeed);
    scheduleOnce(
        [this, side, slot](float) {
            // Tested when the timer fires, not when it is set, since the combatant's state can
            // change during the wait.
            if (nowInfo[side][slot].battleSt == 0) nowInfo[side][slot].actAgainFlg = 1;
        },
        delay, "actAgain" + std::to_string(side) + std::to_string(slot));
}

// One call is one frame. The speed goes to step as a number, so a faster battle does more per
// frame instead of getting more frames.
void GameScene::update(float dt) {
    (void)dt;  // time is counted in frames
    ++frameCount;
    const int S = combatSpeed;

    // The restart countdown (plain frames) holds the battle.
    const int countdown = restartCount;
    // A negative count means no restart is pending. From 2, the first frame leaves 1 and the
    // second leaves 0, which triggers restartBattle at the end of that same frame. The battle
    // doesn't step in either frame.
    if (countdown >= 0) restartCount = countdown - 1;
    if (countdown < 0 && !frozenFlg && !moviePausedFlg) {
        const StepResult r = step(S);
        // A stopped step ends the frame here, so neither the panels nor the victory check nor the
        // restart check runs.
        if (r.stopped) return;
        // Status panels.
        if (r.acted)
            for (int i = 0; i < kBattleSlots; ++i) updateCharaInfoDetail(i);
        if (r.won) {
            // The loop is taken off before victoryProc, so no further step runs on a battle
            // already won. checkUpdate schedules it again once everything is at rest.
            unscheduleUpdate();
            updateScheduled = false;
            victoryProc();
            return;
        }
    }
    if (restartCount == 0) restartBattle();
}

// --- what the battle's step shows and sounds, and the consequences the screen carries out ---

void GameScene::showEffect(Combatant on, int effect, int side) {
    effectForTarget(spriteTag(on.side, on.slot), effect, side);
}

void GameScene::playSound(const std::string& name) {
    CommonUtils::cmPlayEffect(name);
}

void GameScene::showStepForward(Combatant actor) {
    if (auto* sp = getChildByTag<eng::Sprite>(spriteTag(actor.side, actor.slot)))
        frontMoveTargetSp(sp, actor.side);
}

void GameScene::showWeaponHit(Combatant actor, Combatant target) {
    weaponEffectForAttack(actor.side, actor.slot, target.slot);
}

void GameScene::playWeaponSound(Combatant actor) {
    const int weaponNo = baseInfo[actor.side][actor.slot].weaponNo;
    // A weapon number outside the table counts as action 0 and gets the sword sound, as does any
    // action other than 1, 2 or 3.
    const int action = weaponNo >= 0 && weaponNo < kWeaponActionRows ? weaponAction[weaponNo].action : 0;
    switch (action) {
        case 1:
            CommonUtils::cmPlayEffect("tue");
            break;
        case 2:
            CommonUtils::cmPlayEffect("yari");
            break;
        case 3:
            CommonUtils::cmPlayEffect("yumi");
            break;
        default:
            CommonUtils::cmPlayEffect("sword");
            break;
    }
}

void GameScene::showHpBar(Combatant who, int maximum, int from, int to) {
    updateBarForTargetSp(spriteTag(who.side, who.slot), maximum, from, to, kHpBar);
}

void GameScene::showHpNumber(Combatant who, int delta) {
    // The number is shown without its sign, and the last argument tells a gain from a loss: -30 is
    // passed as 30 and false.
    dispZogenNumber(std::abs(delta), spriteTag(who.side, who.slot), delta > 0);
}

void GameScene::showPanel(int slot) {
    updateCharaInfoDetail(slot);
}

void GameScene::showGauge(Combatant who, int full, int from, int to) {
    updateBarForTargetSp(spriteTag(who.side, who.slot), full, from, to, kTurnBar);
}

void GameScene::showStun(Combatant who, bool on) {
    if (eng::Node* sp = getChildByTag(spriteTag(who.side, who.slot)))
        sp->setColor(on ? eng::Color3B::GRAY : eng::Color3B::WHITE);
}

void GameScene::showPlan(int slot) {
    // planOrder changes for every member, but the open detail panel shows one of them, so plans of
    // the others leave the mark alone.
    if (detailOpenFlg && detailChara == slot) updateNextActionMark(planOrder[0][slot]);
}

void GameScene::showOrderFired(int slot) {
    if (detailOpenFlg && detailChara == slot) orderSelectAction(planOrder[0][slot]);
}

void GameScene::showPlanLabel(int slot) {
    // The counterpart of showPlan: these labels are written while the detail panel is closed.
    if (detailOpenFlg) return;
    const int plan = planOrder[0][slot];
    if (plan == kPlanRetreat) {
        updateNextActionLabel(slot, "退避中");
    } else if (plan == kPlanFallback) {
        updateNextActionLabel(slot, "攻撃");
    } else if (plan >= 0 && plan < kOrderCount) {
        // An ordinary plan is an index into the member's orders, and the name comes from that
        // order's action. Any other value leaves the label as it was.
        updateNextActionLabel(slot, OrderSetStore::getOrderActionName(orders[0][slot][plan].action));
    }
}

void GameScene::showBrainwash(int slot) {
    if (auto* sp = getChildByTag<eng::Sprite>(spriteTag(1, slot))) {
        sp->setFlippedX(!sp->isFlippedX());
        // The fallback to 1 keeps the move's duration finite if the speed is 0 or less.
        const float s = static_cast<float>(combatSpeed > 0 ? combatSpeed : 1);
        sp->runAction(
            eng::MoveTo::create(0.3f / s, eng::Vec2(50 + visibleSize.width / 2, sp->getPosition().y)));
    }
}

void GameScene::showCooldown(int slot) {
    // Without a dial for this slot, or with a node of another type under the tag, the cast gives
    // null and nothing is drawn.
    if (auto* dial = dynamic_cast<eng::ProgressBar*>(getChildByTag(kCooldownDialTag + slot)))
        dial->setPercentage(
            static_cast<float>(CombatRules::cooldownPercent(cooldown[slot].full, cooldown[slot].remain)));
}

void GameScene::afterOrderHeal() {
    if (GameManager::sharedGameManager()->tutorialNo[0] == 12) createTutorialLayer(1, 13, 0, 0.5f);
}

void GameScene::skillReady(int slot) {
    // Goes through the button's own handler, so an automatic skill passes the same checks as a
    // pressed one: no versus, a valid skill number, nothing moving and the cooldown run out.
    pushSkillBtn(slot);
}

// The restart countdown ran out: the battle starts again through the loading screen.
void GameScene::restartBattle() {
    unscheduleUpdate();
    updateScheduled = false;
    CommonUtils::cmStomBkMusic();
    eng::Director::get()->replaceScene(SceneRegistry::create("LoadingScene"));
}

bool GameScene::onTouchBegan(eng::Touch* touch) {
    const eng::Vec2 p = touch->location;
    // The tap bonus needs storyHihou[1] and is off in versus. The tap effect appears even while
    // something is moving, but gauges are touched only once getCheckMoving holds.
    if (!pvpFlg && storyHihou[1].lv > 0) {
        tapEffect(p);
        if (getCheckMoving()) {
            for (int i = 0; i < kBattleSlots; ++i) {
                // Empty party places have no gauge to fill.
                if (baseInfo[0][i].lv <= 0) continue;
                if (BattleRules::tapGauge(gauge[0][i])) tapGaugeEffect(i);
            }
        }
    }
    openTreasureBox(p);
    return true;
}

void GameScene::onTouchMoved(eng::Touch* touch) {
    // Called for moves as well as for the first touch, so a finger dragged across the screen can
    // open boxes along its way.
    openTreasureBox(touch->location);
}

void GameScene::onTouchEnded(eng::Touch* touch) {
    (void)touch;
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

void GameScene::pushCombatSpeedChangeBtn() {
    // Walk-ins and the delay in actAgainLater take their length from the speed at their start.
    // Refusing the change while something moves keeps a walk-in at one speed from start to end.
    if (!getCheckMoving()) return;
    combatSpeed = BattleRules::nextCombatSpeed(combatSpeed, storyHihou[2].lv >= 1);
    eng::Store::get()->setInt(StoreKeys::kConbatSpeed, combatSpeed);
    eng::Store::get()->flush();
    // Called again after the change so that the party's idle motion is set up with the new speed.
    // The button is then rebuilt because its picture depends on the speed.
    mycharaWaitMotion(0);
    createCombatSpeedChangeBtn();
}

void GameScene::createCombatSpeedChangeBtn() {
    // Menu and button share this tag, but the menu is the scene's direct child. Removing it takes
    // the old button along, so buttons don't pile up with each change.
    if (eng::Node* old = getChildByTag(kSpeedBtnTag)) old->removeFromParent();
    const std::string file = "speedBtn_" + std::to_string(combatSpeed) + ".png";
    auto* item = CommonUtils::createPushBtn(file, file, [this](eng::Ref*) {
        CommonUtils::cmPlayEffect("commonSe");
        pushCombatSpeedChangeBtn();
    });
    item->setPosition(eng::Vec2(129, 917));
    item->setScale(0.63f);
    item->setTag(kSpeedBtnTag);
    auto* menu = eng::Menu::create(item);
    menu->setPosition(eng::Vec2(0, 0));
    addChild(menu, 4, kSpeedBtnTag);
}
