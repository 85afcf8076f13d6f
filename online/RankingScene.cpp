/*
 * Runs the ranking screen as a chain of backend requests in which the callback of one answer
 * starts the next step. Normal mode registers the player if there is no id, uploads the snapshot,
 * then asks for the list; daily mode first checks the version and makes or updates the day's
 * entry. List and version results are left in dataState, and update() acts on them: it draws the
 * list, pays the reward of the result tab, or goes home. A tagged timeout ends a chain that
 * stalls. Pushing a row opens a card, at once in normal mode, after one more request in daily
 * mode.
 */
#include "online/RankingScene.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/ItemDetailLayer.h"
#include "core/ui/PopupParts.h"
#include "core/ui/ScrollMenuView.h"
#include "online/OnlineIdentity.h"
#include "online/RankingPlayerLayer.h"
#include "online/RankingRules.h"

namespace SK = StoreKeys;
using eng::Vec2;

namespace {

constexpr int kMaxAmount = 999999999;

// A bitmap-font label; while the package lacks the font, the same text in the TTF font.
eng::Label* bmLabel(const std::string& fnt, const std::string& text, float ttfSize) {
    eng::Label* l = eng::Label::createWithBMFont(fnt, text);
    // A width of 0 is taken as a missing font, because the label object alone does not show
    // whether its letters could be drawn.
    if (l && l->getContentSize().width > 0) return l;
    return popup::makeLabel(text, ttfSize);
}

}  // namespace

bool RankingScene::init() {
    if (!ExLayer::init()) return false;
    // initSetup() has to come first: createBackGround() chooses its tabs by the mode, tab and
    // league set there.
    initSetup();
    createBackGround();
    scheduleUpdate();
    // Covers the whole chain, not one request. The tag lets dispRanking() and update() stop it;
    // otherwise dbError() would report a failure over a list already shown.
    runAction(eng::Sequence::create(eng::DelayTime::create(kTimeoutSeconds),
                                    eng::CallFunc::create([this] { dbError(); })))
        ->setTag(kTagTimeout);
    scheduleOnce(
        [this](float) {
            // Three ways into the chain: daily mode starts with the version check, a known player
            // with the upload, an unknown one with registration, whose callbacks lead on to the
            // upload.
            if (mode == 1) {
                NativeLauncher::checkRecentVersion();
            } else if (upload.objId != SK::kNoObjId) {
                updateRankingDataProc();
            } else {
                OnlineIdentity::sendCreate(eng::Store::get(), getNewDBObjectID(), upload.playerName);
            }
        },
        kStepDelay, "rankingStart");
    return true;
}

void RankingScene::initSetup() {
    visibleSize = eng::Director::get()->getVisibleSize();
    GameManager* gm = GameManager::sharedGameManager();
    mode = gm->dailyRankingFlg == 1 ? 1 : 0;
    tab = std::clamp(gm->rankingKbn, 0, mode == 1 ? 1 : 2);
    eng::Store* s = eng::Store::get();
    initSetupMyCharaOrder();
    league = RankingRules::league(upload.getInt(56), upload.getInt(1));
    if (league == RankingRules::kLeagueLower && tab == 2) tab = 0;  // no rate tab below
    ownPlace = -1;
    // maxFloor -1 marks a record as absent; shownRows() skips such records.
    for (auto& p : list) p.maxFloor = -1;
    dRankingObjId = s->getString(SK::kDRankingObjId, SK::kNoObjId);
    getSoulForDay = s->getInt(SK::kGetSoulForDay, 0);
    newGetSoulMForDay = s->getInt(SK::kNewGetsoulmForDay, 0);
    newGetSoulForDay = s->getInt(SK::kNewGetsoulForDay, 0);
    maxFloorForDay = s->getInt(SK::kMaxFloorForDay, 0);
    todayDRankingDay = s->getInt(SK::kTodayDRankingDay, -1);
    lastDRankingObjId = s->getString(SK::kLastDRankingObjId, SK::kNoObjId);
    lastDRankingDay = s->getInt(SK::kLastDRankingDay, -1);
    lastDRankingResultKbn = s->getInt(SK::kLastDRankingResultKbn, 0);
}

void RankingScene::initSetupMyCharaOrder() {
    upload = RankingRules::snapshot(eng::Store::get(), OrderSetStore::loadSets());
}

std::string RankingScene::getNewDBObjectID() {
    std::mt19937 rng = eng::Random::fresh();
    return RankingRules::newDBObjectID(eng::Clock::localTm(), rng());
}

void RankingScene::createBackGround() {
    const float w = visibleSize.width, h = visibleSize.height;
    eng::Sprite* bk = eng::Sprite::create("ranking_bk.png");
    bk->setPosition(w / 2, h / 2);
    addChild(bk, 0, kTagBackground);

    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    const float bw = eng::Sprite::create("underBtnArvhive.png")->getContentSize().width;
    auto* back = CommonUtils::createUnderBtn("underBtnBack.png", "underBtnBack.png", onPush);
    back->setTag(kTagBack);
    back->setPosition(w / 2 - 2 * bw + 20, 55);
    std::vector<eng::MenuItem*> items{back};
    auto tabBtn = [&](const char* file, int tag, float x, bool current) {
        auto* b = CommonUtils::createPushBtn(file, file, onPush);
        b->setTag(tag);
        b->setPosition(x, 980);
        if (current) {
            b->setColor(eng::Color3B::YELLOW);
            b->setEnabled(false);
        }
        items.push_back(b);
        return b;
    };
    if (mode == 0) {
        const bool upper = league == RankingRules::kLeagueUpper;
        tabBtn("ranking_level.png", kTagFloorTab, upper ? w / 2 - 190 : w / 2 - 100, tab == 0);
        tabBtn("ranking_soulryo.png", kTagSoulTab, upper ? w / 2 : w / 2 + 100, tab == 1);
        if (upper) tabBtn("ranking_rate.png", kTagRateTab, w / 2 + 190, tab == 2);
        eng::Label* caption = bmLabel("fonts/rankingBkTextFont.fnt", "対象ソウルランク", 26);
        caption->setPosition(340, 94);
        addChild(caption, 1);
        eng::Label* name = bmLabel("fonts/rankingBkTextFont.fnt", upper ? "上位(50~)" : "下位(~50)", 26);
        name->setPosition(406, 30);
        addChild(name, 1);
    } else {
        tabBtn("dRankingToday.png", kTagToday, w / 2, tab == 0);
        auto* result = tabBtn("dRankingResult.png", kTagResult, 95, false);
        // Without an earlier entry there is no result to show and the button is disabled. This is
        // decided here and not by tabBtn's last argument, which knows only about the current tab.
        if (lastDRankingObjId == SK::kNoObjId) {
            popup::setButtonEnabled(result, false);
        } else if (tab == 1) {
            result->setColor(eng::Color3B::YELLOW);
            result->setEnabled(false);
        }
        if (tab == 1 && lastDRankingDay > 0) {
            char buf[32];
            // The day is one number with month and day as its last four digits: one ending in 0704
            // gives month 7 and day 4.
            std::snprintf(buf, sizeof buf, "%d月%d日", lastDRankingDay / 100 % 100, lastDRankingDay % 100);
            eng::Label* date = bmLabel("fonts/rankingFont.fnt", buf, 32);
            date->setAnchorPoint(Vec2(1, 0.5f));
            date->setPosition(603, 900);
            addChild(date, 1, kTagDate);
        }
    }
    eng::Menu* menu = eng::Menu::createWithArray(items);
    menu->setPosition(Vec2(0, 0));
    addChild(menu, 1);
    showWaiting();
}

void RankingScene::showWaiting() {
    // The overlay and the other popups share innerPopupTag, so one replaces the other and removing
    // the tag takes away whichever is up.
    removeChildByTag(innerPopupTag);
    auto* overlay =
        eng::LayerColor::create(eng::Color4B(0, 0, 0, 150), visibleSize.width, visibleSize.height);
    eng::Label* l = eng::Label::createWithTTF("データ取得中", "fonts/Jiyucho.ttf", 40);
    l->setTextColor(eng::Color4B(255, 255, 255, 255));
    l->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    overlay->addChild(l);
    addChild(overlay, 5, innerPopupTag);
}

void RankingScene::update(float) {
    // Checked before dataState, so an error wins over a list that came in before the same frame.
    // The update is unscheduled first because the scene change must be asked for once.
    if (backHomeFlg) {
        unscheduleUpdate();
        leaveHome();
        return;
    }
    if (dataState == kArrived) {
        // The order matters: dispRanking() sets ownPlace, on which the reward depends, and removes
        // the popup under innerPopupTag, which would be the reward popup if that were shown first.
        dispRanking();
        dataState = kShown;
        if (mode == 1 && tab == 1) dRankingReward();
        CommonUtils::cmPlayBkMusic("ranking", true);
        unscheduleUpdate();
    } else if (dataState == kOldVersion) {
        unscheduleUpdate();
        stopActionByTag(kTagTimeout);
        eng::MessageBox::show(kOldVersionText, "");
        leaveHome();
    }
}

void RankingScene::leaveHome() {
    eng::Director::get()->replaceScene(SceneRegistry::create("HomeScene"));
}

// --- the conversation with the backend ---

void RankingScene::dbDataCreateComplete() {
    const std::string id = OnlineIdentity::pendingUserId(eng::Store::get());
    if (id.empty()) return dbError();
    NativeLauncher::checkUserIdUnique(id);
}

void RankingScene::dbDataCreateError() {
    OnlineIdentity::createRefused(eng::Store::get());
    dbError();
}

void RankingScene::dbDataCheckUserIdUniqueComplete(std::string objId) {
    // An empty or unusable answer is a failure; the identity is written only for a real id.
    if (!OnlineIdentity::registered(eng::Store::get(), objId)) return dbError();
    // The snapshot was taken before there was an id, so it is put in by hand; the following upload
    // and daily entry carry it.
    upload.objId = objId;
    // A daily entry hangs on the player: one registered anew makes its entry first.
    if (mode == 1) return dailyStep();
    updateRankingDataProc();
}

void RankingScene::dbUnknownPlayer(bool lostIdentity) {
    // Registered anew once per opening; the chain then goes on with the new id.
    if (reRegistered || dataState != kWaiting) return dbError();
    reRegistered = true;
    eng::Store* s = eng::Store::get();
    OnlineIdentity::forget(s, lostIdentity);
    upload.objId = SK::kNoObjId;
    // Read again after forget(), so that the upload agrees with what the store now holds.
    upload.battleId = s->getString(SK::kBattleId, "empty");
    // Makes dailyStep() create a new entry for the new player instead of updating the old one's.
    dRankingObjId = SK::kNoObjId;
    OnlineIdentity::sendCreate(s, getNewDBObjectID(), upload.playerName);
}

void RankingScene::updateRankingDataProc() {
    // The upload comes before the list request so that the list can already contain the player's
    // current figures.
    NativeLauncher::updateDBRanking(upload);
}

void RankingScene::dbUpdateComplete() {
    dataGetProc();
}

void RankingScene::dataGetProc() {
    if (mode == 1) {
        NativeLauncher::getDailyRanking(tab == 0 ? todayDRankingDay : lastDRankingDay, 0, 99999999);
        return;
    }
    const RankingRules::Bounds b = RankingRules::leagueBounds(league);
    NativeLauncher::getDBRanking(tab, b.lower, b.upper);
}

void RankingScene::dbDataCheckVersionFail() {
    dataState = kOldVersion;
}

void RankingScene::dbDataCheckVersionSuc() {
    scheduleOnce([this](float) { dailyStep(); }, kStepDelay, "rankingDaily");
}

void RankingScene::dailyStep() {
    // The result tab writes no entry for the day and goes straight to the upload.
    if (tab == 1) return updateRankingDataProc();
    // Runs twice for a player without an entry: the first pass creates one,
    // dbDRankingDataCreateComplete() stores its id and calls again, and the second pass updates it
    // with the day's figures.
    if (dRankingObjId == SK::kNoObjId) {
        NativeLauncher::createDailyRanking(upload.objId, todayDRankingDay, upload.getInt(8));
        return;
    }
    NativeLauncher::updateDailyRanking(dRankingObjId, getSoulForDay, newGetSoulMForDay, newGetSoulForDay,
                                       maxFloorForDay, upload.partyCharaNo, upload.playerName);
}

void RankingScene::dbDRankingDataCreateComplete(std::string objId) {
    // An unusable id has to end here. Kept as the entry's id, kNoObjId would send dailyStep() back
    // to creating, again and again.
    if (objId.empty() || objId == SK::kNoObjId) return dbError();
    dRankingObjId = objId;
    // Stored and flushed before the next request, so a break after this point leaves the entry
    // known at the next opening.
    eng::Store::get()->setString(SK::kDRankingObjId, objId);
    eng::Store::get()->flush();
    dailyStep();
}

void RankingScene::dbDRankingDataUpdateComplete() {
    updateRankingDataProc();
}

void RankingScene::getDataFromDB(playerSt* rows) {
    // Lists and single cards arrive through the same callback; cardAwaited tells them apart. For a
    // card just rows[0] is read.
    if (cardAwaited) {
        cardAwaited = false;
        stopActionByTag(kTagTimeout);
        removeChildByTag(innerPopupTag);
        cardRecord = rows[0];
        // The day's figures are taken from the list row, so card and list agree. The check guards
        // the index should selected not fit the list.
        if (selected >= 0 && selected < int(shown.size())) {
            const playerSt& row = shown[size_t(selected)];
            cardRecord.getSoulForDay = row.getSoulForDay;
            cardRecord.newGetSoulMForDay = row.newGetSoulMForDay;
            cardRecord.newGetSoulForDay = row.newGetSoulForDay;
            cardRecord.maxFloorForDay = row.maxFloorForDay;
        }
        cardArrived = 1;
        return;
    }
    if (dataState != kWaiting) return;  // a late answer after the list
    std::copy(rows, rows + kDbListRecords, list);
    dataState = kArrived;
}

void RankingScene::dbError() {
    eng::MessageBox::show(kErrorText, "");
    // Takes effect while update() is scheduled, that is until the list is shown. A card request
    // that fails later gives the message, loses its overlay and poll below, and leaves the list
    // open.
    backHomeFlg = true;
    if (cardAwaited) {
        cardAwaited = false;
        stopActionByTag(kTagTimeout);
        removeChildByTag(innerPopupTag);
        unschedule("rankingCardPoll");
    }
}

// --- the list ---

std::string RankingScene::ownId() const {
    // Daily rows are compared by the id of the day's entry, normal rows by that of the player, so
    // the id differs by mode, and in daily mode by tab.
    if (mode == 1) return tab == 0 ? dRankingObjId : lastDRankingObjId;
    return eng::Store::get()->getString(SK::kRankingObjId, SK::kNoObjId);
}

void RankingScene::dispRanking() {
    stopActionByTag(kTagTimeout);
    RankingRules::Shown s = RankingRules::shownRows(list, kDbListRecords, ownId());
    shown = std::move(s.rows);
    ownPlace = s.ownPlace;
    removeChildByTag(kTagOwnPlace);
    auto* own = eng::Node::create();
    if (ownPlace > 0) {
        eng::Label* n = bmLabel("fonts/rankingFont.fnt", std::to_string(ownPlace), 60);
        n->setPosition(visibleSize.width / 2, 835);
        own->addChild(n);
        eng::Label* suffix = bmLabel("fonts/rankingFont.fnt", "位", 60);
        suffix->setPosition(490, 835);
        own->addChild(suffix);
    } else {
        eng::Label* out = bmLabel("fonts/rankingFont.fnt", "ランキング圏外", 48);
        out->setPosition(visibleSize.width / 2, 835);
        own->addChild(out);
    }
    addChild(own, 1, kTagOwnPlace);
    createScrollView();
    removeChildByTag(innerPopupTag);
}

void RankingScene::createScrollView() {
    removeChildByTag(kTagList);
    const int n = int(shown.size());
    const float w = visibleSize.width;
    const float contentH = float(n) * kRowPitch;
    auto face = [&](int i) {
        const playerSt& p = shown[size_t(i)];
        eng::Sprite* frame = eng::Sprite::create("cmFrame_thin_wide.png");
        eng::Label* name = popup::makeLabel(p.playerName, 28, eng::Color3B::WHITE, Vec2(0, 0.5f));
        name->setPosition(114, 100);
        frame->addChild(name);
        eng::Label* title = bmLabel("fonts/rankingFont.fnt", RankingRules::listTitle(mode, tab), 28);
        title->setAnchorPoint(Vec2(0, 0.5f));
        title->setScale(0.7f);
        title->setPosition(350, 90);
        frame->addChild(title);
        eng::Label* value = bmLabel("fonts/rankingValueFont.fnt", RankingRules::listValue(mode, tab, p), 40);
        value->setAnchorPoint(Vec2(0, 0.5f));
        const float vw = value->getContentSize().width * 0.7f;
        // Shown at 0.7 unless that is wider than 260: 300 gives 210 and keeps 0.7, 500 would give
        // 350 and is set to 260 / 500 = 0.52.
        value->setScale(vw > 260 ? 260 / value->getContentSize().width : 0.7f);
        value->setPosition(350, 35);
        frame->addChild(value);
        for (int k = 0; k < 3; ++k) {
            eng::Sprite* f = eng::Sprite::create("cmSFrame.png");
            f->setScale(0.8f);
            f->setPosition(150 + 65 * k, 40);
            frame->addChild(f);
            const int no = p.partyCharaNo[k];
            if (no < 0 || no > 34) continue;
            eng::Sprite* c =
                eng::Sprite::create("chara_" + std::to_string(no) + ".png", eng::Rect(50, 0, 50, 75));
            if (!c) continue;
            c->setScale(0.8f);
            c->setPosition(f->getContentSize().width / 2, f->getContentSize().height / 2);
            f->addChild(c);
        }
        eng::Label* place = bmLabel("fonts/rankingFont.fnt", std::to_string(i + 1), 40);
        place->setScale(0.65f);
        place->setPosition(i == 0 || i >= 9 ? 60 : 63, 59);
        frame->addChild(place, 10);
        if (i < 3) {
            eng::Sprite* medal = eng::Sprite::create("rankingMedal" + std::to_string(i) + ".png");
            if (medal) {
                medal->setPosition(55, 59);
                frame->addChild(medal, 5);
            }
        }
        return frame;
    };
    std::vector<eng::MenuItem*> items;
    float y = contentH - 10;
    for (int i = 0; i < n; ++i) {
        auto* b =
            CommonUtils::createPushBtnChangeColor(face(i), face(i), [this](eng::Ref* s) { pushItem(s); });
        b->setTag(kTagFirstRow + i);
        b->setAnchorPoint(Vec2(0.5f, 1));
        b->setPosition(w / 2, y);
        y -= b->getContentSize().height + 10;
        items.push_back(b);
    }
    const float viewH = std::min(contentH, kListMaxHeight);
    // A short list shrinks its view and keeps its top at 790: with 300 of content it starts at
    // 490. A long one fills the fixed window from 154 up.
    const Vec2 pos = contentH < kListMaxHeight ? Vec2(0, 790 - contentH) : Vec2(0, 154);
    ScrollMenuView* view = ScrollMenuView::createList(ScrollMenu::createWithArray(items),
                                                      eng::Size(w, contentH), eng::Size(w, viewH), pos);
    addChild(view, 4, kTagList);
}

void RankingScene::dRankingReward() {
    eng::Store* s = eng::Store::get();
    // 1 means a reward is due, 2 that it was paid. The value is read from the store, not from the
    // member set at opening, so that a reward paid since then is not paid twice.
    if (s->getInt(SK::kLastDRankingResultKbn, 0) != 1) return;
    const int reward = RankingRules::dailyReward(ownPlace);
    ItemDetailLayer* popupLayer = ItemDetailLayer::create();
    if (popupLayer) {
        const float w = visibleSize.width;
        char line[128];
        const int month = lastDRankingDay / 100 % 100, day = lastDRankingDay % 100;
        if (ownPlace < 1)
            std::snprintf(line, sizeof line, "%d月%d日はランキング圏外でした。", month, day);
        else
            std::snprintf(line, sizeof line, "%d月%d日の順位は%d位でした。", month, day, ownPlace);
        popupLayer->createItemDiscription(line, Vec2(w / 2, 630), 32);
        popupLayer->createItemSp("redCrystal.png", Vec2(w / 2 - 45, 520), 1);
        popupLayer->createText("x " + std::to_string(reward), Vec2(w / 2 + 5, 520), 32, Vec2(0, 0.5f));
        popupLayer->createItemSp("crystalCube.png", Vec2(w / 2 - 45, 410), 1);
        popupLayer->createText("x " + std::to_string(reward), Vec2(w / 2 + 5, 410), 32, Vec2(0, 0.5f));
        popupLayer->createBtn(1);
        addChild(popupLayer, 5, innerPopupTag);
    }
    // Marked paid in the same flush that pays.
    s->setInt(SK::kLastDRankingResultKbn, 2);
    s->setInt(SK::kStCrystal, StoreKeys::capped(int64_t(s->getInt(SK::kStCrystal, 0)) + reward, kMaxAmount));
    s->setInt(SK::kStKoryujoTuka,
              StoreKeys::capped(int64_t(s->getInt(SK::kStKoryujoTuka, 0)) + reward, kMaxAmount));
    s->flush();
    lastDRankingResultKbn = 2;
    rewardPaid = reward;
}

// --- buttons ---

void RankingScene::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    switch (popup::senderTag(sender)) {
        case kTagBack:
            pushBackBtn();
            break;
        case kTagFloorTab:
            pushRankingKbn(0);
            break;
        case kTagSoulTab:
            pushRankingKbn(1);
            break;
        case kTagRateTab:
            pushRankingKbn(2);
            break;
        case kTagToday:
            pushTodayBtn();
            break;
        case kTagResult:
            pushResultBtn();
            break;
        default:
            break;
    }
}

void RankingScene::pushRankingKbn(int t) {
    // A tab is changed by opening the scene anew: the next initSetup() picks the tab up from the
    // GameManager, and the requests start over. dailyRankingFlg stays as it is, so the mode does
    // not change.
    GameManager::sharedGameManager()->rankingKbn = t;
    eng::Director::get()->replaceScene(RankingScene::createScene());
}

void RankingScene::pushBackBtn() {
    CommonUtils::cmStomBkMusic();
    eng::Store::get()->setString(SK::kLastPlayBgm, "home");
    eng::Store::get()->flush();
    leaveHome();
}

void RankingScene::enterForground() {
    // Coming back to the foreground counts as leaving: the list and a pending request are given
    // up.
    pushBackBtn();
}

void RankingScene::pushTodayBtn() {
    // The today list opens only while the entry's day is the current date; otherwise the alert
    // says that it takes a rebirth to join.
    if (CommonUtils::getNowDate() == todayDRankingDay) return pushRankingKbn(0);
    AlertLayer* a = AlertLayer::create();
    if (!a) return;
    a->createAlertTx("デイリーランキングには", Vec2(visibleSize.width / 2, 580));
    a->createOnlyTx("転生後に参加できます。", Vec2(visibleSize.width / 2, 530));
    removeChildByTag(innerPopupTag);
    addChild(a, 5, innerPopupTag);
}

void RankingScene::pushResultBtn() {
    if (lastDRankingObjId == SK::kNoObjId || lastDRankingDay == -1) return;
    pushRankingKbn(1);
}

void RankingScene::pushItem(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    const int i = popup::senderTag(sender) - kTagFirstRow;
    if (i < 0 || i >= int(shown.size())) return;
    selected = i;
    // Normal rows hold what the card shows, so it opens at once. Daily rows are completed by a
    // request for the player's record.
    if (mode == 0) {
        RankingPlayerLayer* card = RankingPlayerLayer::create();
        if (!card) return;
        card->createScrollMenu(shown[size_t(i)], 0, 0);
        addChild(card, 5);
        return;
    }
    // Set before the request, so that the answer is taken as a card and not dropped as a late
    // list.
    cardAwaited = true;
    cardArrived = 0;
    showWaiting();
    // The first timeout was stopped when the list appeared; this request needs its own, under the
    // same tag.
    runAction(eng::Sequence::create(eng::DelayTime::create(kTimeoutSeconds),
                                    eng::CallFunc::create([this] { dbError(); })))
        ->setTag(kTagTimeout);
    NativeLauncher::getPlayerDataForObjId(shown[size_t(i)].rankingObjId);
    schedule([this](float dt) { updateCheckGetUserInfo(dt); }, 0, "rankingCardPoll");
}

void RankingScene::updateCheckGetUserInfo(float) {
    // Polled with interval 0 until getDataFromDB() sets cardArrived. Flag and poll are cleared
    // before the card is built, so one answer opens one card.
    if (!cardArrived) return;
    cardArrived = 0;
    unschedule("rankingCardPoll");
    RankingPlayerLayer* card = RankingPlayerLayer::create();
    if (!card) return;
    card->createScrollMenu(cardRecord, 1, 0);
    addChild(card, 5);
}
