// The hub's magic circles: release for cubes, the monster choice, growth on the wall clock (the
// circle tick of the 61-frame counter), the growth detail, the training fight and its result, and
// the circles' save file "drillMonsterData.plist".
#include <algorithm>

#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/SaveFiles.h"
#include "core/StoreKeys.h"
#include "core/ui/AlertLayer.h"
#include "home/DrillDetailLayer.h"
#include "home/DrillLayer.h"
#include "home/DrillSelectLayer.h"
#include "home/EnseiResultLayer.h"
#include "home/HomeScene.h"

using eng::Vec2;

namespace {

constexpr const char* kPlistFile = "drillMonsterData.plist";

// Full path, used for reading; saveMahojinInfo() hands SaveFiles the bare file name.
std::string plistPath() {
    return eng::Files::get()->getWritablePath() + kPlistFile;
}

// One store key per circle: the createStartTime of the growth that was last paid there, or -1 when
// none is.
std::string paidKey(int n) {
    return StoreKeys::indexed(StoreKeys::kDrillPaidStartPre, n);
}

}  // namespace

// --- save file ---

void HomeScene::saveMahojinInfo() {
    // In one step with what was paid for it (a cube finish's price).
    if (!SaveFiles::saveGuarded(kPlistFile, drill::circlesToPlist(mahojinInfo)))
        eng::log("HomeScene: %s could not be written", kPlistFile);
}

void HomeScene::restoreMahojinInfo() {
    eng::Store* store = eng::Store::get();
    // The loader also gets each circle's paid start time, to compare with the growth in the file.
    // A missing key reads as -1, the value a new growth starts with.
    drill::circlesFromPlist(eng::Files::get()->readPlistMap(plistPath()), mahojinInfo,
                            [store](int n) { return store->getInt(paidKey(n), -1); });
}

// Clears the record, the monster's picture and the rotation, but writes nothing: the caller has to
// follow with saveMahojinInfo(), or the file keeps the old growth.
void HomeScene::resetMahojinInfo(int n) {
    if (n < 0 || n >= drill::kCircles) return;
    drill::reset(mahojinInfo[n]);
    removeChildByTag(kTagMahojinMonster0 + n);
    mahojinRotation(n, 1);
}

// --- the picture ---

eng::Node* HomeScene::mahojinPicture(int n) const {
    // The turning picture is child 1 of the button's normal image. The result is null when a node
    // on the way is absent, so callers have to test it.
    eng::Node* menu = getChildByTag(kTagMahojinMenu);
    auto* item = menu ? menu->getChildByTag<eng::MenuItemSprite>(kBtnMahojin0 + n) : nullptr;
    return item && item->getNormalImage() ? item->getNormalImage()->getChildByTag(1) : nullptr;
}

void HomeScene::mahojinRotation(int n, int stop) {
    eng::Node* circle = mahojinPicture(n);
    if (!circle) return;
    // Stopped even before a start, so that repeated calls cannot stack two rotations on one
    // picture.
    circle->stopAllActions();
    if (!stop) circle->runAction(eng::RotateTo::create(60.0f, 2000));
}

void HomeScene::dispMonsterOnMahojin(int n) {
    if (n < 0 || n >= drill::kCircles) return;
    mahojinRecord& m = mahojinInfo[n];
    if (m.enemyNo == -1) return;
    eng::Node* menu = getChildByTag(kTagMahojinMenu);
    eng::Node* item = menu ? menu->getChildByTag(kBtnMahojin0 + n) : nullptr;
    if (!item) return;
    // The old picture goes first, so a circle can be drawn again without leaving two monsters
    // under one tag.
    removeChildByTag(kTagMahojinMonster0 + n);
    eng::Sprite* pic = eng::Sprite::create(CommonUtils::getMonsterInfo(m.enemyNo).file);
    pic->setAnchorPoint(Vec2(0.5f, 0));
    pic->setPosition(item->getPosition());
    pic->setFlippedX(n >= 3);
    addChild(pic, 2, kTagMahojinMonster0 + n);
    int64_t left = drill::remaining(m, eng::Clock::now());
    // Growth runs on the clock and may have ended while the hub was closed, so readiness is worked
    // out here as well as in the tick. It is not saved, because the clock gives it again.
    if (left < 0) {
        m.mahojinStatus = drill::kReady;
        left = 0;
    } else if (m.mahojinStatus == drill::kGrowing) {
        mahojinRotation(n, 0);
    }
    pic->setOpacity(uint8_t(drill::opacity(m.needTime, left)));
}

// The circle tick (every 61st frame of the hub).
void HomeScene::advanceMahojin() {
    const int64_t now = eng::Clock::now();
    for (int n = 0; n < drill::kCircles; ++n) {
        mahojinRecord& m = mahojinInfo[n];
        // Skipping the other states makes the change to ready, and the stop of the rotation,
        // happen once per growth.
        if (m.mahojinStatus != drill::kGrowing) continue;
        int64_t left = drill::remaining(m, now);
        // With exactly 0 seconds left the circle is still growing; it turns ready on the first
        // tick that finds a negative remainder.
        if (left < 0) {
            m.mahojinStatus = drill::kReady;
            mahojinRotation(n, 1);
            left = 0;
        }
        if (auto* pic = getChildByTag(kTagMahojinMonster0 + n))
            pic->setOpacity(uint8_t(drill::opacity(m.needTime, left)));
    }
}

// --- taps ---

void HomeScene::pushMahojin(int n) {
    if (!mahojinAbleFlg || n < 0 || n >= drill::kCircles) return;
    // The popups' answers carry no circle number. The choice, the growth detail, the fight and its
    // result all find their circle through this field.
    selectMahojinNo = n;
    const int32_t tutorial = GameManager::sharedGameManager()->tutorialNo[1];
    // With a count of 2, circles 0 and 1 react by their state, circle 2 offers its release and
    // circles 3 to 5 do nothing.
    if (n < releaseMahojinCnt) {
        const mahojinRecord& m = mahojinInfo[n];
        switch (m.mahojinStatus) {
            case drill::kEmpty: {
                if (tutorial == 2) {
                    removeChildByTag(tutorialHandTag);
                    createTutorialLayer(2, 3, 0, 0.1f);
                }
                DrillSelectLayer* choice = DrillSelectLayer::create();
                if (!choice) return;
                choice->setChosen([this](int no, int lv, int t) { afterDrillSelectLayer(no, lv, t); });
                openPopup(choice);
                break;
            }
            case drill::kGrowing: {
                DrillDetailLayer* detail = DrillDetailLayer::create();
                if (!detail) return;
                detail->setHub({[this] { return getDrillMonsterZanTime(); }, [this] { drillMonstarHalf(); },
                                [this] { drillMonsterSokuji(); }});
                detail->createMonster(m.enemyNo, m.needTime, getDrillMonsterZanTime(), m.tanshukuKbn);
                openPopup(detail);
                break;
            }
            default:
                if (tutorial == 5) {
                    removeChildByTag(tutorialHandTag);
                    createTutorialLayer(2, 6, 0, 0.1f);
                }
                openDrillFight(n);
                break;
        }
    } else if (n == releaseMahojinCnt) {
        AlertLayer* alert = AlertLayer::create();
        if (!alert) return;
        // Circle 0 is not sold for cubes: the alert only says that floor 60 has to be reached
        // first.
        if (n == 0) {
            char text[96];
            std::snprintf(text, sizeof text, "%d階まで到達後に使用できます。", 60);
            alert->createAlertTx(text);
        } else {
            releaseAskNo_ = n;
            alert->confirmCrystal(mahojinPrice[n], "魔法陣を解放しますか。");
        }
        openPopup(alert);
    }
}

void HomeScene::releaseMahojinProc() {
    const int n = releaseMahojinCnt;
    // The yes counts only for the circle that was asked about, and only while it is still the next
    // one. Clearing the number below makes a second yes do nothing.
    if (releaseAskNo_ != n || n < 1 || n >= drill::kCircles) return;
    releaseAskNo_ = -1;
    eng::Store* store = eng::Store::get();
    const int cubes = store->getInt(StoreKeys::kStCrystal, 0);
    if (cubes < mahojinPrice[n]) {
        eng::log("HomeScene: %d cubes do not pay circle %d (%d)", cubes, n, mahojinPrice[n]);
        eng::MessageBox::show("キューブが足りません。", "");
        return;
    }
    // The new count and the lowered cube balance share one flush, so the release and its price are
    // stored together. Releasing circle 1 makes the count 2, which brings up the button of circle
    // 2.
    releaseMahojinCnt = n + 1;
    store->setInt(StoreKeys::kReleaseMahojin, releaseMahojinCnt);
    store->setInt(StoreKeys::kStCrystal, cubes - mahojinPrice[n]);
    store->flush();
    updateCrystalCnt();
    if (releaseMahojinCnt < drill::kCircles) {
        eng::Node* menu = getChildByTag(kTagMahojinMenu);
        if (auto* next =
                menu ? menu->getChildByTag<eng::MenuItem>(kBtnMahojin0 + releaseMahojinCnt) : nullptr) {
            next->setVisible(true);
            next->setEnabled(true);
        }
    }
}

// Used by a tap on a ready circle and by the restart after a fight; a circle without a monster
// opens nothing.
void HomeScene::openDrillFight(int n) {
    const mahojinRecord& m = mahojinInfo[n];
    if (m.enemyNo < 0) return;
    DrillLayer* fight = DrillLayer::create();
    if (!fight) return;
    fight->setEnded([this](int failFlg, int exp) { afterDrilLayer(failFlg, exp); });
    fight->createDrillEnemy(m.enemyNo, m.enemyLv);
    openPopup(fight);
}

// --- answers of the popups ---

void HomeScene::afterDrillSelectLayer(int enemyNo, int lv, int makeTime) {
    const int n = selectMahojinNo;
    if (n < 0 || n >= drill::kCircles || enemyNo < 0 || enemyNo >= kMonsterMstCount) return;
    mahojinRecord& m = mahojinInfo[n];
    m.mahojinStatus = drill::kGrowing;
    m.enemyNo = enemyNo;
    m.enemyRank = lv;
    m.enemyLv = lv;
    m.needTime = makeTime;
    // needTime may be halved or set to 0 later, while initNeedTime keeps the time first chosen.
    m.initNeedTime = makeTime;
    m.tanshukuKbn = 0;
    m.createStartTime = int32_t(eng::Clock::now());
    if (GameManager::sharedGameManager()->tutorialNo[1] == 3) {
        createTutorialLayer(2, 4, 0, 0.1f);
        // In this tutorial step the growth takes one second, so the player can go on to the fight;
        // initNeedTime stays at the full time.
        m.needTime = 1;
    }
    // The mark of the circle's previous reward is removed before the new growth is saved, so the
    // growth starts as unpaid.
    eng::Store::get()->setInt(paidKey(n), -1);
    saveMahojinInfo();
    dispMonsterOnMahojin(n);
}

int HomeScene::getDrillMonsterZanTime() {
    const mahojinRecord& m = mahojinInfo[std::clamp(selectMahojinNo, 0, drill::kCircles - 1)];
    if (m.mahojinStatus != drill::kGrowing) return 0;
    // An overdue growth that the tick has not yet turned ready gives 0 and not a negative time.
    return int(std::clamp<int64_t>(drill::remaining(m, eng::Clock::now()), 0, INT32_MAX));
}

void HomeScene::drillMonstarHalf() {
    mahojinRecord& m = mahojinInfo[std::clamp(selectMahojinNo, 0, drill::kCircles - 1)];
    // Whole seconds, rounded down: 3601 becomes 1800. The state is left alone; if no time remains,
    // the next tick makes the circle ready.
    m.needTime = m.needTime / 2;
    m.tanshukuKbn = 1;
    saveMahojinInfo();
}

void HomeScene::drillMonsterSokuji() {
    const int n = std::clamp(selectMahojinNo, 0, drill::kCircles - 1);
    mahojinRecord& m = mahojinInfo[n];
    // advanceMahojin() passes over circles that are not growing, so full opacity and the stopped
    // rotation have to be set here too.
    m.mahojinStatus = drill::kReady;
    m.tanshukuKbn = 2;
    m.needTime = 0;
    if (auto* pic = getChildByTag(kTagMahojinMonster0 + n)) pic->setOpacity(255);
    mahojinRotation(n, 1);
    updateCrystalCnt();
    saveMahojinInfo();  // flushes the cube price with the finished growth
}

void HomeScene::afterDrilLayer(int failFlg, int exp) {
    const int n = std::clamp(selectMahojinNo, 0, drill::kCircles - 1);
    mahojinRecord& m = mahojinInfo[n];
    eng::Store* store = eng::Store::get();
    // Worked out before the record is reset below, since the reward is taken from it. A lost fight
    // gives no sand.
    const int sand = failFlg ? 0 : drill::sandReward(m);
    StoreKeys::addCapped(StoreKeys::kDrillCnt, 1, StoreKeys::kCounterCap);
    store->flush();
    saveData();

    // The result is paid as it opens; a won circle is emptied in the same flush (its start time is
    // kept as paid, so a circle file that missed the change cannot pay again).
    EnseiResultLayer* result = EnseiResultLayer::create();
    if (result) {
        result->setDrillInfo(failFlg != 0, exp, sand);
        result->setDrillCallbacks([this] { afterDrillResultFinish(); },
                                  [this] { afterDrillResultRestart(); });
    }
    // Only a win empties the circle. After a loss the monster stays in its record, which is what a
    // restart fights again. The paid mark has to be taken from createStartTime before the reset.
    if (!failFlg) {
        store->setInt(paidKey(n), m.createStartTime);
        store->flush();
        drill::reset(m);
        saveMahojinInfo();
    } else {
        store->flush();
    }
    initSetupPartyCharaLvExp();
    if (result) openPopup(result);

    GameManager* gm = GameManager::sharedGameManager();
    if (gm->bgmId != -1) eng::Audio::setVolume(gm->bgmId, 1.0f);
    if (gm->tutorialNo[1] <= 7) createTutorialLayer(2, 8, 0, 1.0f);
}

// After a win the record is already empty, but the picture and the rotation remain until now.
// After a loss this is where the monster is given up.
void HomeScene::afterDrillResultFinish() {
    initSetupPartyCharaLvExp();
    updateDispMaterial();
    resetMahojinInfo(std::clamp(selectMahojinNo, 0, drill::kCircles - 1));
    saveMahojinInfo();
}

void HomeScene::afterDrillResultRestart() {
    // The result has to go before the new fight opens under the same popup tag.
    removeChildByTag(popupTag);
    initSetupPartyCharaLvExp();
    openDrillFight(std::clamp(selectMahojinNo, 0, drill::kCircles - 1));
}
