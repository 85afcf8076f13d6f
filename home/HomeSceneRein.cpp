// The hub's side of a reincarnation: opening the popup, taking its result, the result popup, and
// the daily-ranking bookkeeping (the day's entry, its totals, filing the last day).
#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"
#include "core/bridge/NativeLauncher.h"
#include "core/ui/AlertLayer.h"
#include "home/AfterReinLayer.h"
#include "home/HomeScene.h"
#include "home/ReinLayer.h"

using eng::Vec2;
namespace SK = StoreKeys;

void HomeScene::openReinLayer() {
    ReinLayer::Hooks hooks;
    hooks.timeCheck = [this] { return getTimeCheckResult(); };
    hooks.tutorial = [this] { execTutorialForRein(); };
    // ReinLayer calls this before its own flush, so what afterRein() writes to the store can go
    // out with the reset.
    hooks.afterRein = [this](const ReinLayer::Result& r) { afterRein(r); };
    if (ReinLayer* layer = ReinLayer::create(hooks)) openPopup(layer);
}

void HomeScene::afterReinConfirm() {
    // The popup tag is shared by many popups; the cast lets the answer through only when the open
    // one is a ReinLayer.
    if (auto* layer = dynamic_cast<ReinLayer*>(getChildByTag(popupTag))) layer->afterReinConfirm();
}

void HomeScene::afterRein(const ReinLayer::Result& r) {
    eng::Store* store = eng::Store::get();
    // Taken from the hub's copy before it is read again below, because the store already holds the
    // stage after the reset. The day's highest floor needs the one reached before it.
    const int floorBefore = crClearStage;
    // Kept for joinDRanking(), which may be called after this result has been shown and starts the
    // day's entry with these souls.
    reinGetSoulMega = r.gainedSoul.mega;
    reinGetSoul = r.gainedSoul.value;
    ++reinCnt;
    crClearStage = store->getInt(SK::kCrClearStage, 1);
    initSetupPartyCharaLvExp();

    scheduleOnce(
        [this, r](float) {
            // The reincarnation popup stays open for the 3 seconds and is then replaced. The
            // result is captured by value, as the reference is not valid that long.
            removeChildByTag(popupTag);
            AfterReinLayer* result = AfterReinLayer::create();
            if (!result) return;
            result->setGetSoul(r);
            result->setOnClose([this] { afterAfterReinLayer(); });
            openPopup(result);
        },
        3.0f, "homeAfterRein");

    if (getTimeCheckResult()) addReinSoulForDay(r.gainedSoul.mega, r.gainedSoul.value, floorBefore);
}

void HomeScene::checkDRanking() {
    eng::Store* store = eng::Store::get();
    const std::string objId = store->getString(SK::kDRankingObjId, SK::kNoObjId);
    const int day = store->getInt(SK::kTodayDRankingDay, -1);
    // An entry of today stays open, and one without an object id is not filed, whatever its day.
    if (objId == SK::kNoObjId || day == CommonUtils::getNowDate()) return;
    // The last-day fields are copied before the entry is cleared, and one flush stores both, so
    // the entry is not lost between them.
    store->setString(SK::kLastDRankingObjId, objId);
    store->setInt(SK::kLastDRankingDay, day);
    store->setInt(SK::kLastDRankingMaxFloorAtJoin, store->getInt(SK::kTodayDRankingMaxFloorAtJoin, 1));
    store->setInt(SK::kLastDRankingResultKbn, 1);
    store->setString(SK::kDRankingObjId, SK::kNoObjId);
    store->setInt(SK::kTodayDRankingDay, -1);
    store->setInt(SK::kTodayDRankingMaxFloorAtJoin, -1);
    store->setInt(SK::kGetSoulForDay, 0);
    storeMValue(MValueKeys::soulForDay(), MValue{});
    store->setInt(SK::kMaxFloorForDay, 0);
    store->flush();
}

void HomeScene::addReinSoulForDay(int soulMega, int soulLow, int floorBefore) {
    eng::Store* store = eng::Store::get();
    // An older entry is filed first, so its totals cannot mix with today's. If the player has not
    // joined today, the souls are not counted here.
    checkDRanking();
    if (store->getInt(SK::kTodayDRankingDay, -1) != CommonUtils::getNowDate()) return;
    // The day's souls are kept in two forms, a single number and a pair with millions; both have
    // to grow by the same gain.
    const int32_t total = rein::addDaySoul(store->getInt(SK::kGetSoulForDay, 0), soulMega, soulLow);
    store->setInt(SK::kGetSoulForDay, total);
    const MValue before = loadMValue(MValueKeys::soulForDay());
    const MValue day = CommonUtils::getMValueAfterPlusM(before.mega, before.value, soulMega, soulLow);
    storeMValue(MValueKeys::soulForDay(), day);
    int maxOfDay = store->getInt(SK::kMaxFloorForDay, 0);
    // The day's floor only rises: with 120 stored, a reincarnation from floor 95 leaves 120 and
    // one from 180 stores 180.
    if (maxOfDay < floorBefore) {
        maxOfDay = floorBefore;
        store->setInt(SK::kMaxFloorForDay, maxOfDay);
    }
    // The totals are kept before they are sent (a failed update is sent again, whole, next time).
    store->flush();
    // Until the entry has an object id, the totals are only kept in the store.
    const std::string objId = store->getString(SK::kDRankingObjId, SK::kNoObjId);
    if (objId != SK::kNoObjId)
        NativeLauncher::updateDailyRanking(objId, total, day.mega, day.value, maxOfDay, partyCharaNo,
                                           store->getString(SK::kPlayerName, "名もなき冒険者"));
}

void HomeScene::afterAfterReinLayer() {
    updateDispMaterial();
    if (!getTimeCheckResult()) return;
    eng::Store* store = eng::Store::get();
    const int today = CommonUtils::getNowDate();
    // The invitation goes to players who are in the normal ranking and have no entry for today.
    if (store->getString(SK::kRankingObjId, SK::kNoObjId) != SK::kNoObjId &&
        store->getInt(SK::kTodayDRankingDay, -1) != today) {
        runAction(eng::Sequence::create(eng::DelayTime::create(0.3f), eng::CallFunc::create([this] {
                                            AlertLayer* invite = AlertLayer::create();
                                            if (!invite) return;
                                            invite->createDRankingBtn();
                                            openPopup(invite);
                                        })));
    }
    // The bonus period is counted from the device clock, so it starts only when the check above
    // has passed.
    store->setInt(SK::kAfterReinBonusStartTime, int(eng::Clock::now()));
    store->flush();
    runAction(eng::Sequence::create(eng::DelayTime::create(0.1f), eng::CallFunc::create([this] {
                                        AlertLayer* notice = AlertLayer::create();
                                        if (!notice) return;
                                        notice->createReinBonusTime();
                                        // The notice comes 0.2 seconds before the invitation, and
                                        // its higher z keeps it on top, so the player sees it
                                        // first.
                                        openPopup(notice, kZBonusNotice);
                                    })));
}

void HomeScene::joinDRanking() {
    if (!getTimeCheckResult()) return;
    eng::Store* store = eng::Store::get();
    store->setInt(SK::kTodayDRankingDay, CommonUtils::getNowDate());
    // The new entry has no object id yet, and addReinSoulForDay() sends nothing until one is
    // stored.
    store->setString(SK::kDRankingObjId, SK::kNoObjId);
    store->setInt(SK::kTodayDRankingMaxFloorAtJoin, store->getInt(SK::kMaxFloor, 1));
    // The sum starts from 0 with the latest reincarnation, which addReinSoulForDay() passed over
    // because no entry for today existed then.
    store->setInt(SK::kGetSoulForDay, rein::addDaySoul(0, reinGetSoulMega, reinGetSoul));
    storeMValue(MValueKeys::soulForDay(), MValue{reinGetSoulMega, reinGetSoul});
    store->flush();
    moveDailyRankingScene();
}

void HomeScene::moveDailyRankingScene() {
    const float w = visibleSize.width, h = visibleSize.height;
    auto alert = [this]() -> AlertLayer* {
        AlertLayer* a = AlertLayer::create();
        if (a) {
            // The open popup is removed only once the alert exists, so a failed creation leaves it
            // in place.
            removeChildByTag(popupTag);
            openPopup(a);
        }
        return a;
    };
    if (!getTimeCheckResult()) {
        if (AlertLayer* a = alert()) {
            a->createAlertTx("ネットワーク接続が確認できないか", Vec2(w / 2, 580));
            a->createOnlyTx("日付の設定に誤りがあります。", Vec2(w / 2, 530));
        }
        return;
    }
    eng::Store* store = eng::Store::get();
    if (store->getString(SK::kRankingObjId, SK::kNoObjId) == SK::kNoObjId) {
        if (AlertLayer* a = alert()) {
            a->createOnlyTx("デイリーランキング参加のためには", Vec2(w / 2, h / 2), 32);
            a->createOnlyTx("通常ランキングへの参加が必要です。", Vec2(w / 2, h / 2 - 50), 32);
            a->createOKBtn();
        }
        return;
    }
    GameManager* gm = GameManager::sharedGameManager();
    gm->dailyRankingFlg = 1;
    // Today's entry comes before the last day's: 0 selects today, 1 the filed day. After
    // joinDRanking() the stored day is today, so the choice is 0. With neither entry the player is
    // told to reincarnate first.
    if (store->getInt(SK::kTodayDRankingDay, -1) == CommonUtils::getNowDate()) {
        gm->rankingKbn = 0;
    } else if (store->getInt(SK::kLastDRankingDay, -1) != -1) {
        gm->rankingKbn = 1;
    } else {
        if (AlertLayer* a = alert()) {
            a->createAlertTx("デイリーランキングには", Vec2(w / 2, 580));
            a->createOnlyTx("転生後に参加できます。", Vec2(w / 2, 530));
        }
        return;
    }
    // Tested before the music is stopped, so the hub keeps playing when the ranking screen cannot
    // be opened.
    if (!SceneRegistry::has("RankingScene")) {
        eng::log("HomeScene: the ranking screen is not available yet");
        return;
    }
    CommonUtils::cmStomBkMusic();
    changeScene("RankingScene");
}
