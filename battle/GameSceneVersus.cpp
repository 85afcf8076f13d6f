// GameScene: the versus battle's clock and end (wipe, time up, escape) as the model (versus) steps
// them, and the hand-over of the outcome to the lobby. The outcome is in GameManager and in the
// store before the scene changes.
#include <algorithm>

#include "battle/GameScene.h"
#include "battle/GameSceneParts.h"
#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/Versus.h"
#include "core/ui/AlertLayer.h"

namespace {

constexpr float kWipeDelay = 1.5f;
constexpr float kEscapeDelay = 0.1f;
constexpr int kEscapeAlertZ = 18;

}  // namespace

bool GameScene::updateVersusClock(int S) {
    const VersusState::ClockStep step = versus.stepClock(S);
    if (step.second)
        if (auto* label = dynamic_cast<eng::Label*>(getChildByTag(gamescene::kFloorLabelTag)))
            label->setString(gamescene::fmt("%02d:%02d", versus.sec / 60, versus.sec % 60));
    if (!step.out) return false;
    unscheduleUpdate();
    updateScheduled = false;
    if (step.ended) onlineBattleEndProc(kWipeDelay);
    return true;
}

void GameScene::versusWipe(int side) {
    unscheduleUpdate();
    updateScheduled = false;
    if (versus.wipe(side)) onlineBattleEndProc(kWipeDelay);
}

void GameScene::onlineBattleEndProc(float delay) {
    stopBattleActions();
    unscheduleUpdate();
    updateScheduled = false;
    GameManager* gm = GameManager::sharedGameManager();
    gm->pvpBattleResult = versus.result;
    if (versus.endKbn != Versus::kEndNone) gm->pvpBattleEndKbn = versus.endKbn;  // a draw keeps the lobby's 0
    gm->pvpGiveDamage = versus.giveDamage;
    gm->pvpRivalDamage = versus.rivalDamage;
    gm->pvpBattleTime = versus.seconds();
    eng::log("onlineBattleEndProc result %d reason %d damage %lld / %lld time %d", gm->pvpBattleResult,
             gm->pvpBattleEndKbn, static_cast<long long>(versus.giveDamage),
             static_cast<long long>(versus.rivalDamage), gm->pvpBattleTime);
    // Stored now: a kill before the lobby has settled it leaves it for the next lobby.
    Versus::Outcome o = versus.outcome();
    o.endKbn = gm->pvpBattleEndKbn;
    o.rivalRate = rivalInfo.pvpRate;
    o.rivalName = rivalInfo.playerName;
    Versus::storePending(o);
    const float S = static_cast<float>(std::max(combatSpeed, 1));
    leaveAfter(delay / S, "PvPScene", "pvpEnd");
}

void GameScene::afterEscapeConfirmYes() {
    if (pvpFlg && versus.escape()) onlineBattleEndProc(kEscapeDelay);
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
