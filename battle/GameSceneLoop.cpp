// GameScene: the per-frame loop, gauges, combat speed, the per-second tick and taps.
#include <algorithm>

#include "battle/BattleRules.h"
#include "battle/GameScene.h"
#include "battle/GameSceneParts.h"
#include "core/CommonUtils.h"
#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"

namespace {

constexpr int kSpeedBtnTag = 6;
using gamescene::kBossBandTag;
using gamescene::kCooldownDialTag;
using gamescene::kTurnBar;

using gamescene::spriteTag;

}  // namespace

bool GameScene::getCheckMoving() {
    return !bkMovingFlg && !myCharaMovingFlg && !enemyMovingFlg && !storyLayerFlg;
}

bool GameScene::checkVictory() {
    for (int j = 0; j < kBattleSlots; ++j)
        if (baseInfo[1][j].lv != 0 && nowInfo[1][j].battleSt <= 0 && nowInfo[1][j].brainWashFlg == 0)
            return false;
    return true;
}

void GameScene::checkUpdate() {
    eng::log("checkUpdate() start");
    if (getCheckMoving()) {
        if (eng::Node* band = getChildByTag(kBossBandTag)) {
            band->stopAllActions();
            band->removeFromParent();
        }
        eng::log("mycharaWaitMotion pre");
        mycharaWaitMotion(0);
        if (!updateScheduled) {
            scheduleUpdate();
            updateScheduled = true;
        }
        if (pvpFlg) {
            mycharaWaitMotion(1);
        } else {
            floorStartPassiveProc();
            if (checkVictory()) victoryFlg = 1;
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
    const float delay = 0.25f / static_cast<float>(combatSpeed);
    scheduleOnce(
        [this, side, slot](float) {
            if (nowInfo[side][slot].battleSt == 0) nowInfo[side][slot].actAgainFlg = 1;
        },
        delay, "actAgain" + std::to_string(side) + std::to_string(slot));
}

void GameScene::stunEnded(Combatant who) {
    events.statuses.push_back({who, BattleEvents::Status::Stun, false});
    if (eng::Node* sp = getChildByTag(spriteTag(who.side, who.slot))) sp->setColor(eng::Color3B::WHITE);
}

void GameScene::update(float dt) {
    (void)dt;  // time is counted in frames
    ++frameCount;
    events.clear();
    const int S = combatSpeed;

    // The restart countdown (plain frames) holds the battle.
    const int countdown = restartCount;
    if (countdown >= 0) restartCount = countdown - 1;
    if (countdown < 0 && !frozenFlg && !moviePausedFlg) {
        bool anyActed = updatePartyTurns(S);
        if (pvpFlg) {
            // A versus battle that ended (a wipe, or time up) runs no further step.
            if (versus.ended || updateVersusClock(S)) return;
            if (updateOrderTurns(1, S)) anyActed = true;
            if (versus.ended) return;
        } else if (updateEnemyTurns(S)) {
            anyActed = true;
        }
        // Status panels.
        if (anyActed)
            for (int i = 0; i < kBattleSlots; ++i) updateCharaInfoDetail(i);
        if (victoryFlg) {
            unscheduleUpdate();
            updateScheduled = false;
            victoryProc();
            return;
        }
        updateSecondTick(S);
        if (!pvpFlg) updateSkillCooldowns(S);
    }
    if (restartCount == 0) restartBattle();
}

// The party, slot order: gauges, plans, turns. True when a member acted.
bool GameScene::updatePartyTurns(int S) {
    return updateOrderTurns(0, S);
}

// One side's members that act by their orders, slot order (the panels are the party's).
bool GameScene::updateOrderTurns(int side, int S) {
    bool anyActed = false;
    const bool party = side == 0;
    for (int i = 0; i < kBattleSlots; ++i) {
        if (baseInfo[side][i].lv <= 0) continue;
        // A versus battle that ended on an earlier member's turn stops here.
        if (pvpFlg && versus.ended) break;
        charaStatusInfo& now = nowInfo[side][i];
        const GaugeStep step = stepGauge({side, i}, S);
        if (step.stunned) {
            if (step.stunEnded) stunEnded({side, i});
            continue;
        }
        const int fullGauge = BattleRules::gaugeFromWait(getWaitTimeForChara({side, i}));
        updateBarForTargetSp(spriteTag(side, i), fullGauge, step.before + S, step.before, kTurnBar);
        planCharaAction({side, i});
        if (party && detailOpenFlg && detailChara == i) updateNextActionMark(planOrder[0][i]);

        if (step.turn || now.actAgainFlg == 1) {
            turnStartProc({side, i});
            if (now.battleSt == 0) {
                const bool fired = execCharaAction({side, i});
                if (party && fired && detailOpenFlg && detailChara == i) orderSelectAction(planOrder[0][i]);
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
            if (party) updateCharaInfoDetail(i);
        }

        if (party && !detailOpenFlg) {
            const int plan = planOrder[0][i];
            if (plan == kPlanRetreat) {
                updateNextActionLabel(i, "退避中");
            } else if (plan == kPlanFallback) {
                updateNextActionLabel(i, "攻撃");
            } else if (plan >= 0 && plan < kOrderCount) {
                updateNextActionLabel(i, OrderSetStore::getOrderActionName(orders[0][i][plan].action));
            }
        }
    }
    return anyActed;
}

// The enemies, slot order (normal mode). True when an enemy acted.
bool GameScene::updateEnemyTurns(int S) {
    bool anyActed = false;
    for (int j = 0; j < kBattleSlots; ++j) {
        if (baseInfo[1][j].lv <= 0 || nowInfo[1][j].hp <= 0 || restartCount != -1) continue;
        const GaugeStep step = stepGauge({1, j}, S);
        if (step.stunned) {
            if (step.stunEnded) stunEnded({1, j});
            continue;
        }
        updateBarForTargetSp(spriteTag(1, j), BattleRules::gaugeFromWait(baseInfo[1][j].attackSpeed),
                             step.before, step.after, kTurnBar);
        if (step.turn) {
            enemyAttackProc(j);
            turnEndProc({1, j});
            endTurn({1, j}, BattleRules::enemyGauge(baseInfo[1][j].attackSpeed, slowPer[0]));
            anyActed = true;
        }
    }
    return anyActed;
}

// The per-second tick: statuses and timed skills.
void GameScene::updateSecondTick(int S) {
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
void GameScene::updateSkillCooldowns(int S) {
    for (int slot = 0; slot < kBattleSlots; ++slot) {
        if (setSkill[slot] < 0) continue;
        Cooldown& cd = cooldown[slot];
        if (cd.remain > 0) cd.remain = std::max(cd.remain - S, 0);
        if (cd.remain == 0 && skillAuto == 1) pushSkillBtn(slot);
        if (auto* dial = dynamic_cast<eng::ProgressBar*>(getChildByTag(kCooldownDialTag + slot)))
            dial->setPercentage(static_cast<float>(CombatRules::cooldownPercent(cd.full, cd.remain)));
    }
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
    if (!pvpFlg && storyHihou[1].lv > 0) {
        tapEffect(p);
        if (getCheckMoving()) {
            for (int i = 0; i < kBattleSlots; ++i) {
                if (baseInfo[0][i].lv <= 0) continue;
                if (BattleRules::tapGauge(gauge[0][i])) tapGaugeEffect(i);
            }
        }
    }
    openTreasureBox(p);
    return true;
}

void GameScene::onTouchMoved(eng::Touch* touch) {
    openTreasureBox(touch->location);
}

void GameScene::onTouchEnded(eng::Touch* touch) {
    (void)touch;
}

void GameScene::pushCombatSpeedChangeBtn() {
    if (!getCheckMoving()) return;
    combatSpeed = BattleRules::nextCombatSpeed(combatSpeed, storyHihou[2].lv >= 1);
    eng::Store::get()->setInt(StoreKeys::kConbatSpeed, combatSpeed);
    eng::Store::get()->flush();
    mycharaWaitMotion(0);
    createCombatSpeedChangeBtn();
}

void GameScene::createCombatSpeedChangeBtn() {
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
