// GameScene: retreat and return, the wipe, the escape, and what the battle saves.
#include "battle/GameScene.h"
#include "battle/GameSceneParts.h"
#include "battle/VictoryRules.h"
#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"

namespace {

constexpr int kRestartFrames = 75;  // plain frames before the restart screen
constexpr int kReviveEffect = 51;

using gamescene::spriteTag;

// Slot 0 stands in front, nearer the other side: x 200 against 450. The other slots stand 50
// further back, at 150 and 500.
float homeX(int side, int slot) {
    if (side == 0) return slot == 0 ? 200 : 150;
    return slot == 0 ? 450 : 500;
}

float retreatX(int side) {
    return side == 0 ? 100 : 600;
}

using gamescene::key;

}  // namespace

void GameScene::backFromBattle(Combatant who, int mode) {
    const int side = who.side, slot = who.slot;
    // Side and slot index the state arrays, so values out of range are dropped before anything is
    // touched.
    if (slot < 0 || slot >= kBattleSlots || side < 0 || side > 1) return;
    const float S = static_cast<float>(std::max(combatSpeed, 1));
    eng::Node* sp = getChildByTag(spriteTag(side, slot));
    charaStatusInfo& now = nowInfo[side][slot];

    // Mode 0 retreats and stays out, mode 1 comes back into the line, mode 2 walks out and back
    // with an effect while battleSt stays as it is.
    if (mode == 0) {
        CommonUtils::cmPlayEffect("taihi");
        // Set at once and not when the walk ends, because the sideOut test further down must
        // already count this fighter as out.
        now.battleSt = 1;
        if (sp) {
            sp->stopAllActions();
            sp->runAction(eng::Sequence::create(
                eng::MoveTo::create(0.7f / S, eng::Vec2(retreatX(side), sp->getPosition().y)),
                eng::CallFunc::create([this, slot, side] {
                    taihiHealProc({side, slot});
                })));
        } else {
            taihiHealProc({side, slot});
        }

        // The wipe: the whole side is out of the line.
        if (!FloorState::sideOut(nowInfo[side])) return;
        // A versus battle handles the loss of either side here. In other battles only side 0 can
        // be wiped this way; an emptied enemy side just returns.
        if (pvpFlg) {
            versusWipe(side);
            return;
        }
        if (side != 0) return;
        stopBattleActions();
        if (itemListOpenFlg) {
            // The wipe waits for the item list to close; the loop is frozen meanwhile.
            frozenFlg = 1;
        } else {
            zenmetuProc();
        }
    } else if (mode == 1) {
        now.battleSt = 0;
        if (sp)
            sp->runAction(eng::MoveTo::create(0.7f / S, eng::Vec2(homeX(side, slot), sp->getPosition().y)));
    } else if (mode == 2) {
        if (!sp) return;
        const float y = sp->getPosition().y;
        // The callback gets the tag and not the sprite pointer, so the target is looked up when
        // the effect plays.
        const int tag = spriteTag(side, slot);
        sp->runAction(eng::Sequence::create(
            eng::MoveTo::create(0.7f / S, eng::Vec2(retreatX(side), y)),
            eng::CallFunc::create([this, tag, side] { effectForTarget(tag, kReviveEffect, side); }),
            eng::MoveTo::create(0.7f / S, eng::Vec2(homeX(side, slot), y))));
    }
}

void GameScene::stopBattleActions() {
    // The scene's own actions stop first, then those of each child and everything below it. Only
    // the scene's direct children are compared with the popup tags; a popup is skipped with its
    // whole subtree.
    stopAllActions();
    // Popups keep their own animations.
    static constexpr int kPopupTags[] = {battleGetItemTag, battleAlertTag, popupTag, battleItemLayerTag};
    // A std::function, because the lambda has to call itself by name.
    std::function<void(eng::Node*)> stopTree = [&](eng::Node* n) {
        n->stopAllActions();
        for (eng::Node* c : n->getChildren()) stopTree(c);
    };
    for (eng::Node* c : getChildren()) {
        bool popup = false;
        for (int t : kPopupTags) popup = popup || c->getTag() == t;
        if (!popup) stopTree(c);
    }
}

void GameScene::zenmetuProc() {
    eng::log("zenmetuProc1");
    // Saved before floor.wiped changes the floor's state. It also has to precede the restart
    // branch, because saveData writes kSelectSortieStage from floor.stageNo and would overwrite
    // the stage chosen there.
    saveBattle();

    GameManager* gm = GameManager::sharedGameManager();
    eng::Store* st = eng::Store::get();
    const int tutorial = gm->tutorialNo[0];
    // Tutorial step 3 never restarts by itself, whatever the setting says; it goes on to its own
    // layer below.
    const bool restart = tutorial != 3 && st->getBool(StoreKeys::kAutoSortieFlg, false);
    const BattleEvents::FloorEnd end = floor.wiped(restart, events);
    if (restart) {
        eng::log("zenmetuProc2");
        gm->autoSortieRestartFlg = 1;
        st->setInt(StoreKeys::kSelectSortieStage, end.next);
        st->flush(eng::Store::Sync::Later);  // the wipe's saves above were synced
        // The update loop stays scheduled on this path, unlike the one below, so the frames can
        // still be counted down.
        restartCount = kRestartFrames;
        eng::log("zenmetuProc3");
        return;
    }

    unscheduleUpdate();
    updateScheduled = false;
    gm->autoSortieRestartFlg = 0;
    if (tutorial == 3) {
        createTutorialLayer(1, 4, 0, 0.1f);
        return;
    }
    const float S = static_cast<float>(std::max(combatSpeed, 1));
    // The pause before leaving is 1.5 s at speed 1 and 0.75 s at speed 2.
    leaveAfter(1.5f / S, "HomeScene", "zenmetuHome");
}

void GameScene::leaveAfter(float seconds, const char* scene, const std::string& key) {
    // The scene name is captured as a bare pointer, so it must outlive the delay, as a string
    // literal does.
    scheduleOnce(
        [this, scene](float) {
            // Tested when the timer fires, not when it is set: if escapeProc has left in the
            // meantime, the scene is not replaced a second time.
            if (leavingFlg) return;
            leavingFlg = 1;
            CommonUtils::cmStomBkMusic();
            eng::Director::get()->replaceScene(SceneRegistry::create(scene));
        },
        seconds, key);
}

void GameScene::escapeProc() {
    if (leavingFlg) return;
    // Set before anything else, so a second call, or a pending leaveAfter, finds the scene already
    // leaving and does nothing.
    leavingFlg = 1;
    saveBattle();
    unscheduleUpdate();
    updateScheduled = false;
    CommonUtils::cmStomBkMusic();
    GameManager::sharedGameManager()->sortieKbn = 0;
    eng::Director::get()->replaceScene(SceneRegistry::create("HomeScene"));
}

void GameScene::afterConfirmYes() {
    escapeProc();
}

void GameScene::openShopLayer(int row) {
    // The row is kept in GameManager, because escapeProc replaces this scene.
    GameManager::sharedGameManager()->openShopItemNo = row;
    escapeProc();
}

void GameScene::saveData() {
    eng::Store* st = eng::Store::get();
    purse.save();

    st->setInt(StoreKeys::kKillZako, floor.killZako);
    st->setInt(StoreKeys::kKillBoss, floor.killBoss);
    st->setInt(StoreKeys::kLvupCnt, floor.lvUpCnt);
    st->setInt(StoreKeys::kMaxFloor, floor.maxFloor);
    st->setInt(StoreKeys::kCrClearStage, floor.clearStage);
    st->setInt(StoreKeys::kDayKillZako, floor.dayKillZako);
    st->setInt(StoreKeys::kDayKillBoss, floor.dayKillBoss);
    st->setInt(StoreKeys::kDayRein, dayRein);
    st->setInt(StoreKeys::kEventKillEnemyCnt, floor.eventKillCnt);

    for (int slot = 0; slot < kBattleSlots; ++slot) {
        const int no = charaNo[0][slot];
        // Skips empty slots and numbers outside the master table. Without the level test, a slot
        // that was never filled would overwrite a character's stored progress with zeros.
        if (no < 0 || no >= kCharaMstCount || baseInfo[0][slot].lv <= 0) continue;
        // The values are held by slot but stored by character number, so they follow the character
        // into another slot.
        st->setInt(key(StoreKeys::kCharaNeedExpPre, no), floor.needExp[slot]);
        st->setInt(key(StoreKeys::kCharaLvPre, no), baseInfo[0][slot].lv);
        st->setInt(key(StoreKeys::kCharaMsLvPre, no), baseInfo[0][slot].msLv);
    }

    st->setInt(StoreKeys::kSelectSortieStage, floor.stageNo);
    for (int i = 0; i < kBattleItemKinds; ++i)
        st->setInt(key(StoreKeys::kBattleItemHojoTurnPre, i), itemTurn[i]);

    const int lastClear = st->getInt(StoreKeys::kLastChacheClearFloor, 1);
    // Clears only when the stage is more than kCacheClearFloors above the last clear. After a
    // return to a lower stage the difference is negative and nothing happens.
    if (floor.stageNo - lastClear > VictoryRules::kCacheClearFloors) {
        cacheClear();
        st->setInt(StoreKeys::kLastChacheClearFloor, floor.stageNo);
    }
    st->flush(eng::Store::Sync::Soon);  // the battle goes on while the disk syncs it
}

bool GameScene::saveOrderAble() {
    int32_t sets[kBattleSlots];
    // The set numbers come from baseInfo and are written together with the orders of side 0.
    for (int slot = 0; slot < kBattleSlots; ++slot) sets[slot] = baseInfo[0][slot].tacticsNo;
    const std::string path = OrderAbleFile::plistPath();
    if (!eng::Files::get()->writePlist(OrderAbleFile::toPlist(sets, orders[0]), path)) {
        eng::log("saveOrderAble error!");
        return false;
    }
    // Set only after the file was written, because restoreOrderAble reads the file on the strength
    // of this flag. A failed write leaves the flag as it was.
    eng::Store::get()->setBool(OrderAbleFile::kExistKey, true);
    eng::Store::get()->flush(eng::Store::Sync::Later);  // the file is synced; its flag goes with saveData
    eng::log("データを%sに書き出しました。", path.c_str());
    return true;
}

void GameScene::saveBattle() {
    // The result is ignored on purpose of order: a failed write is logged, and the box and the
    // counters are still saved. saveData comes last so that its flush covers the entries the two
    // calls before it left for later.
    saveOrderAble();
    saveItemBox(eng::Store::Sync::Later);
    saveData();  // the one synced commit
}

void GameScene::restoreOrderAble() {
    if (!eng::Store::get()->getBool(OrderAbleFile::kExistKey, false)) return;
    int32_t sets[kBattleSlots];
    // baseInfo must be filled before this is called, since apply receives its set numbers along
    // with the file's contents.
    for (int slot = 0; slot < kBattleSlots; ++slot) sets[slot] = baseInfo[0][slot].tacticsNo;
    const eng::ValueMap root = eng::Files::get()->readPlistMap(OrderAbleFile::plistPath());
    OrderAbleFile::apply(root, sets, orders[0]);
}

void GameScene::cacheClear() {
    eng::log("cacheClear exec");
    eng::Director::get()->purgeCachedData();
}
