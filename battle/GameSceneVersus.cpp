// GameScene: the versus battle's clock, its end (wipe, time up, escape) and the hand-over of the
// outcome to the lobby. The outcome is in GameManager and in the store before the scene changes.
#include <algorithm>

#include "battle/GameScene.h"
#include "battle/GameSceneParts.h"
#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/Versus.h"
#include "core/ui/AlertLayer.h"

namespace {

constexpr int kClockFrames = 60;  // the accumulator runs past this, then a second passes
constexpr float kWipeDelay = 1.5f;
constexpr float kEscapeDelay = 0.1f;
constexpr int kEscapeAlertZ = 18;

}  // namespace

bool GameScene::updateVersusClock(int S) {
    if (pvpFrameAcc <= kClockFrames) {
        pvpFrameAcc += S;
        return false;
    }
    pvpFrameAcc = 0;
    pvpSec = std::max(pvpSec - 1, 0);
    if (auto* label = dynamic_cast<eng::Label*>(getChildByTag(gamescene::kFloorLabelTag)))
        label->setString(gamescene::fmt("%02d:%02d", pvpSec / 60, pvpSec % 60));
    if (pvpSec > 0) return false;
    unscheduleUpdate();
    updateScheduled = false;
    if (!pvpEndFlg) {
        const Versus::Outcome o = Versus::timeUp(pvpGiveDamage, pvpRivalDamage);
        GameManager* gm = GameManager::sharedGameManager();
        gm->pvpBattleResult = o.result;
        if (o.endKbn != Versus::kEndNone) gm->pvpBattleEndKbn = o.endKbn;  // a draw keeps the lobby's 0
        onlineBattleEndProc(kWipeDelay);
    }
    return true;
}

void GameScene::versusWipe(int side) {
    unscheduleUpdate();
    updateScheduled = false;
    if (pvpEndFlg) return;
    GameManager* gm = GameManager::sharedGameManager();
    gm->pvpBattleResult = side == 1 ? Versus::kWin : Versus::kLoss;
    gm->pvpBattleEndKbn = Versus::kEndWipe;
    onlineBattleEndProc(kWipeDelay);
}

void GameScene::onlineBattleEndProc(float delay) {
    stopBattleActions();
    pvpEndFlg = 1;
    unscheduleUpdate();
    updateScheduled = false;
    GameManager* gm = GameManager::sharedGameManager();
    gm->pvpGiveDamage = pvpGiveDamage;
    gm->pvpRivalDamage = pvpRivalDamage;
    gm->pvpBattleTime = Versus::kBattleSeconds - pvpSec;
    eng::log("onlineBattleEndProc result %d reason %d damage %lld / %lld time %d", gm->pvpBattleResult,
             gm->pvpBattleEndKbn, static_cast<long long>(pvpGiveDamage),
             static_cast<long long>(pvpRivalDamage), gm->pvpBattleTime);
    // Stored now: a kill before the lobby has settled it leaves it for the next lobby.
    Versus::Outcome o;
    o.result = gm->pvpBattleResult;
    o.endKbn = gm->pvpBattleEndKbn;
    o.giveDamage = pvpGiveDamage;
    o.rivalDamage = pvpRivalDamage;
    o.seconds = gm->pvpBattleTime;
    o.rivalRate = rivalInfo.pvpRate;
    o.rivalName = rivalInfo.playerName;
    Versus::storePending(o);
    const float S = static_cast<float>(std::max(combatSpeed, 1));
    leaveAfter(delay / S, "PvPScene", "pvpEnd");
}

void GameScene::afterEscapeConfirmYes() {
    if (!pvpFlg || pvpEndFlg) return;
    GameManager* gm = GameManager::sharedGameManager();
    gm->pvpBattleResult = Versus::kLoss;
    gm->pvpBattleEndKbn = Versus::kEndEscape;
    onlineBattleEndProc(kEscapeDelay);
}

void GameScene::pushBackBtn() {
    if (!pvpFlg) {
        escapeProc();
        return;
    }
    // Versus asks first: leaving is a loss.
    if (getChildByTag(battleAlertTag)) return;
    AlertLayer* alert = AlertLayer::create();
    if (!alert) return;
    const float w = visibleSize.width, h = visibleSize.height;
    alert->createOnlyTx("このまま退却すると", eng::Vec2(w / 2, h / 2 + 100));
    alert->createOnlyTx("敗北になります。", eng::Vec2(w / 2, h / 2 + 50));
    alert->createOnlyTx("退却しますか。", eng::Vec2(w / 2, h / 2 - 50));
    alert->createEscapeBtn();
    addChild(alert, kEscapeAlertZ, battleAlertTag);
}
