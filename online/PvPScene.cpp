/*
 * Runs the versus lobby and the card of the rival it finds. On entry the lobby either settles a
 * finished battle and shows its result, or opens a connection that checks the version and makes
 * sure the player has a battle id. Server answers do not touch the screen flow themselves: they
 * set state or backHomeFlg, and update() acts on these in a later frame and closes the connection.
 * The same mechanism serves the rival search, which ends in the card that starts the battle or
 * gives it up. The daily present runs beside this, offered once the clock check has passed.
 */
#include "online/PvPScene.h"

#include <cstdio>
#include <random>

#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"
#include "core/Versus.h"
#include "core/bridge/NativeLauncher.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/DataLoadingLayer.h"
#include "core/ui/ItemDetailLayer.h"
#include "core/ui/PopupParts.h"
#include "online/PvPParts.h"
#include "online/PvPResultLayer.h"
#include "online/PvPRules.h"
#include "online/RankingPlayerLayer.h"
#include "online/RankingRules.h"

namespace SK = StoreKeys;
using eng::Vec2;
using pvp_parts::fmt;

namespace {

// The anchor is the middle of the left edge, so pos.x is where the text begins. Callers rely on
// this to put a "+n" right behind a name by adding the name's width.
eng::Label* leftLabel(eng::Node* parent, const std::string& text, const Vec2& pos, float size, int z,
                      int tag = eng::kNoTag, const eng::Color3B& color = eng::Color3B::WHITE) {
    return pvp_parts::addLabel(parent, text, pos, size, z, color, Vec2(0, 0.5f), tag);
}

// A member's frame with the face cut from its character picture.
eng::Sprite* memberFrame(eng::Node* parent, int charaNo, const Vec2& pos, int z) {
    eng::Sprite* frame = eng::Sprite::create("cmSFrame.png");
    if (!frame) return nullptr;
    frame->setPosition(pos);
    parent->addChild(frame, z);
    // A number outside the character table leaves the frame empty, so no picture is looked up for
    // it.
    if (charaNo < 0 || charaNo >= kCharaMstCount) return frame;
    // Only the 50 x 75 piece that starts at x = 50 is used; at scale 0.8 it covers 40 x 60 in the
    // middle of the frame.
    if (eng::Sprite* face = eng::Sprite::create(fmt("chara_%d.png", charaNo), eng::Rect(50, 0, 50, 75))) {
        face->setScale(0.8f);
        face->setPosition(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
        frame->addChild(face);
    }
    return frame;
}

// The lobby's texts stand on the parchment background: dark ink.
const eng::Color3B kInk = eng::Color3B::WHITE;

std::string recordText(int w, int l, int d) {
    // In UTF-8 the fixed text takes about 30 bytes and three numbers at most 11 characters each,
    // so the line fits.
    char buf[128];
    std::snprintf(buf, sizeof buf, "対戦成績:%d勝 %d負 %d引分け", w, l, d);
    return buf;
}

}  // namespace

// --- the lobby ---

bool PvPScene::init() {
    if (!ExLayer::init()) return false;
    // The fields must be loaded before the background is built, because its labels and party rows
    // are filled from them.
    initSetup();
    createBackGround();
    GameManager* gm = GameManager::sharedGameManager();
    // The battle stored its outcome before it left; it is what this lobby settles (also after the
    // app was ended between the battle and the lobby, when GameManager holds nothing).
    const Versus::Outcome pending = Versus::loadPending();
    // Copying the stored outcome over GameManager's values lets the code below work the same way
    // after a restart as straight after a battle.
    if (pending.result != Versus::kNone) {
        gm->pvpBattleResult = pending.result;
        gm->pvpBattleEndKbn = pending.endKbn;
        gm->pvpGiveDamage = pending.giveDamage;
        gm->pvpRivalDamage = pending.rivalDamage;
        gm->pvpBattleTime = pending.seconds;
        gm->rivalInfo.playerName = pending.rivalName;
        gm->rivalInfo.pvpRate = pending.rivalRate;
    }
    // A lobby that opens on a result stops here: it makes no entry connection and does not check
    // the clock, so no present is offered in it.
    if (gm->pvpBattleResult != 0) {
        onlineBattleResultProc(gm->pvpBattleResult);
        return true;
    }
    // The connection is opened before the version is asked for, since the entry answers are
    // ignored unless connectKind is kKindEntry.
    startDBConnect(kKindEntry);
    scheduleOnce([](float) { NativeLauncher::checkRecentVersion(); }, 0.3f, "pvpVersion");
    Singleton<NtpChecker>::sharedInstance()->check(this, &PvPScene::timeCheckResult);
    return true;
}

void PvPScene::initSetup() {
    visibleSize = eng::Director::get()->getVisibleSize();
    eng::Store* s = eng::Store::get();
    rankingObjId = s->getString(SK::kRankingObjId, SK::kNoObjId);
    battleId = s->getString(SK::kBattleId, "");
    winCnt = s->getInt(SK::kPvpWinCnt, 0);
    loseCnt = s->getInt(SK::kPvpLoseCnt, 0);
    nodealCnt = s->getInt(SK::kPvpNodealCnt, 0);
    // Rate and streak are forced into their legal ranges on loading, so settling and the rival
    // search start from valid values whatever the store holds.
    rate = std::clamp(s->getInt(SK::kPvpRate, PvPRules::kRateStart), PvPRules::kRateMin, PvPRules::kRateMax);
    renshoCnt = std::clamp(s->getInt(SK::kPvpRenshoCnt, 0), 0, PvPRules::kStreakMax);
    RankingRules::partyCharaNo(s, partyCharaNo);
}

void PvPScene::createBackGround() {
    const float w = visibleSize.width, h = visibleSize.height;
    if (eng::Sprite* bk = eng::Sprite::create("cmBk.png")) {
        bk->setPosition(w / 2, h / 2);
        addChild(bk, 0, kTagBackground);
    }
    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    // This sprite is never added to the scene; it only supplies the button width for placing the
    // back button. With a width of 100 on a 640 wide screen, back stands at 320 - 200 + 20 = 140.
    eng::Sprite* arvhive = eng::Sprite::create("underBtnArvhive.png");
    const float bw = arvhive ? arvhive->getContentSize().width : 0;
    auto* back = CommonUtils::createUnderBtn("underBtnBack.png", "underBtnBack.png", onPush);
    back->setTag(kTagBack);
    back->setPosition(w / 2 - 2 * bw + 20, 55);
    auto* search = popup::makeButton("pvpBattleStart.png", kTagSearch, Vec2(w / 2, 236), onPush);
    popup::addMenu(this, {back, search}, 1);

    eng::Label* id = popup::makeLabel("ID:" + battleId, 30, kInk, Vec2(1, 0.5f));
    id->setPosition(610, 995);
    addChild(id, 1, kTagId);
    if (eng::Sprite* logo = eng::Sprite::create("logoSenreki.png")) {
        logo->setPosition(136, 912);
        addChild(logo, 1);
    }
    // The three labels start empty and get their text from refreshRecordLabels(), which finds them
    // by tag. They must therefore exist before that call, and later changes reuse them.
    leftLabel(this, "", Vec2(130, 842), 30, 1, kTagRecord, kInk);
    leftLabel(this, "", Vec2(130, 792), 30, 1, kTagRate, kInk);
    leftLabel(this, "", Vec2(130, 742), 30, 1, kTagStreak, kInk);
    refreshRecordLabels();
    if (eng::Sprite* logo = eng::Sprite::create("logoHensei.png")) {
        logo->setPosition(136, 680);
        addChild(logo, 1);
    }
    eng::Store* s = eng::Store::get();
    for (int i = 0; i < 3; ++i) {
        // The three members stand at heights 580, 480 and 380, with the name 17 above the middle
        // of the row and the tactics 17 below it.
        const float y = 580 - 100 * i;
        const int no = partyCharaNo[i];
        memberFrame(this, no, Vec2(165, y), 1);
        const int classLv = s->getInt(SK::indexed(SK::kCharaClassLvPre, no), 0);
        eng::Label* name =
            leftLabel(this, CommonUtils::getCharaMst(no).name, Vec2(230, y + 17), 30, 1, eng::kNoTag, kInk);
        if (classLv > 0)
            leftLabel(this, fmt("+%d", classLv), Vec2(230 + name->getContentSize().width + 20, y + 17), 30, 1,
                      eng::kNoTag, eng::Color3B::RED);
        // The set number becomes part of the key for the name, so it is held to 0-5 first. A set
        // without a saved name shows its initial one.
        const int set = std::clamp(s->getInt(SK::indexed(SK::kPartyMemberTacticsPre, i), 0), 0, 5);
        const std::string setName =
            s->getString(SK::indexed(SK::kTacticsNamePre, set), CommonUtils::getInitTacticsName(set));
        leftLabel(this, "作戦:" + setName, Vec2(230, y - 17), 30, 1, eng::kNoTag, kInk);
    }
}

// Rewrites the labels from the fields, so call it after changing them. A label that is not there
// is skipped.
void PvPScene::refreshRecordLabels() {
    if (auto* l = dynamic_cast<eng::Label*>(getChildByTag(kTagRecord)))
        l->setString(recordText(winCnt, loseCnt, nodealCnt));
    if (auto* l = dynamic_cast<eng::Label*>(getChildByTag(kTagRate)))
        l->setString(fmt("対戦レート:%d", rate));
    if (auto* l = dynamic_cast<eng::Label*>(getChildByTag(kTagStreak)))
        l->setString(fmt("連勝数:%d", renshoCnt));
}

// Changes the streak outside a battle: to 0 when a rival is turned down, or back to the restored
// value after a reward movie. It is flushed at once, so the change survives a restart.
void PvPScene::setRenshoCnt(int n) {
    renshoCnt = std::clamp(n, 0, PvPRules::kStreakMax);
    eng::Store::get()->setInt(SK::kPvpRenshoCnt, renshoCnt);
    eng::Store::get()->flush();
    if (auto* l = dynamic_cast<eng::Label*>(getChildByTag(kTagStreak)))
        l->setString(fmt("連勝数:%d", renshoCnt));
}

// Opens a wait for server answers: it shows the loading overlay, starts update() and sets a time
// limit. endDBConnect() undoes all three, so each wait has to end there.
void PvPScene::startDBConnect(int kind) {
    connectKind = kind;
    connectingFlg = 1;
    state = kWaiting;
    removeChildByTag(kTagOverlay);
    if (DataLoadingLayer* overlay = DataLoadingLayer::create()) {
        overlay->createBackground(0);
        addChild(overlay, 2, kTagOverlay);
    }
    scheduleUpdate();
    // A limit left from an earlier wait would otherwise cut this one short.
    stopActionByTag(kTagTimeout);
    // Running out of time is handled like a server error. The action carries a tag so that
    // endDBConnect() can stop it when an answer came in time.
    runAction(eng::Sequence::create(eng::DelayTime::create(kTimeoutSeconds),
                                    eng::CallFunc::create([this] { dbError(); })))
        ->setTag(kTagTimeout);
}

// Clearing connectKind also shuts out late answers: the entry and search callbacks compare it with
// their own kind and drop what arrives after the wait has ended.
void PvPScene::endDBConnect() {
    backHomeFlg = false;
    state = kWaiting;
    connectKind = kKindNone;
    connectingFlg = 0;
    stopActionByTag(kTagTimeout);
    removeChildByTag(kTagOverlay);
    unscheduleUpdate();
}

std::string PvPScene::createBattleId() {
    // Ten draws from a fresh generator give the ten characters. The id is only a candidate until
    // the server has confirmed it.
    std::mt19937 rng = eng::Random::fresh();
    std::array<uint32_t, PvPRules::kBattleIdLength> draws{};
    for (auto& d : draws) d = rng();
    return PvPRules::battleIdFromDraws(draws);
}

void PvPScene::leaveHome() {
    eng::Director::get()->replaceScene(SceneRegistry::create("HomeScene"));
}

void PvPScene::update(float) {
    if (!connectingFlg) return;
    // An error goes before any state reached in the same wait. A failed entry leads back to the
    // home scene, while a failed search only closes the wait and leaves the lobby usable.
    if (backHomeFlg) {
        // The kind has to be read before endDBConnect(), which resets it.
        if (connectKind == kKindEntry) {
            endDBConnect();
            leaveHome();
        } else {
            endDBConnect();
        }
        return;
    }
    switch (state) {
        case kIdReady:
            if (auto* l = dynamic_cast<eng::Label*>(getChildByTag(kTagId))) l->setString("ID:" + battleId);
            endDBConnect();
            break;
        case kRivalFound:
            // The wait is closed first, so the overlay is gone and update() has stopped when the
            // card appears.
            endDBConnect();
            createRivalInfo();
            break;
        case kNoRival:
            endDBConnect();
            eng::MessageBox::show(kNoRivalText, "");
            break;
        case kOldVersion:
            endDBConnect();
            eng::MessageBox::show(kOldVersionText, "");
            leaveHome();
            break;
        default:
            break;
    }
}

void PvPScene::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    switch (popup::senderTag(sender)) {
        case kTagBack:
            pushBackBtn();
            break;
        case kTagPresent:
            pushDailyBonusBtn();
            break;
        case kTagSearch:
            // A search cannot start while another connection is open, since both share state,
            // connectKind and the time limit. The back button has no such check and works during a
            // wait.
            if (!connectingFlg) pushBattleStartBtn();
            break;
        default:
            break;
    }
}

void PvPScene::pushBackBtn() {
    leaveHome();
}

// --- the entry handshake ---

void PvPScene::dbDataCheckVersionSuc() {
    if (connectKind != kKindEntry) return;
    // A player who already has an id is done. Otherwise a new one passes through three steps: the
    // uniqueness check, the update on the server, and saving it in dbBattleIdUpdateComplete().
    if (!battleId.empty()) {
        state = kIdReady;
        return;
    }
    newBattleId = createBattleId();
    NativeLauncher::checkBattleIdUnique(newBattleId);
}

void PvPScene::dbDataCheckVersionFail() {
    // update() then shows the message and leaves for the home scene.
    if (connectKind == kKindEntry) state = kOldVersion;
}

void PvPScene::dbDataCheckBattleIdComplete() {
    // An empty newBattleId means this lobby has asked for no id, so the answer is ignored.
    if (connectKind != kKindEntry || newBattleId.empty()) return;
    NativeLauncher::updateBattleId(rankingObjId, newBattleId, PvPRules::kRateStart);
}

// A refused id is not replaced by another draw; the entry fails as on any other error.
void PvPScene::dbBattleIdUniqueError() {
    dbError();
}

void PvPScene::dbBattleIdUpdateComplete() {
    if (connectKind != kKindEntry || newBattleId.empty()) return;
    // Only now does the candidate become the player's id. The rate goes back to the start value
    // that was sent with it, so store and server agree; wins, losses, draws and streak are kept.
    battleId = newBattleId;
    rate = PvPRules::kRateStart;
    eng::Store* s = eng::Store::get();
    s->setString(SK::kBattleId, battleId);
    s->setInt(SK::kPvpRate, rate);
    s->flush();
    refreshRecordLabels();
    // Set last, because update() takes it as the sign to show the id and end the wait.
    state = kIdReady;
}

void PvPScene::dbUnknownPlayer(bool lostIdentity) {
    // Registered anew, then a new versus id for the new player.
    const bool started =
        connectKind == kKindEntry && reregistration.start(
                                         lostIdentity,
                                         [this](const std::string& objId) {
                                             rankingObjId = objId;
                                             // The old id belonged to the lost player. It is
                                             // cleared in memory here, and the stored one is
                                             // overwritten once the new id has been accepted.
                                             battleId.clear();
                                             newBattleId = createBattleId();
                                             NativeLauncher::checkBattleIdUnique(newBattleId);
                                         },
                                         [this] { dbError(); });
    if (!started) dbError();
}

// This and the next two callbacks only pass the server's answers on to reregistration, which then
// goes on or gives up through the two functions handed to start().
void PvPScene::dbDataCreateComplete() {
    reregistration.created();
}

void PvPScene::dbDataCreateError() {
    reregistration.refused();
}

void PvPScene::dbDataCheckUserIdUniqueComplete(std::string objId) {
    reregistration.unique(objId);
}

void PvPScene::dbError() {
    // The first error of a wait shows the message; further ones, or one that arrives after the
    // wait has ended, do nothing. Closing the wait is left to update().
    if (!connectingFlg || backHomeFlg) return;
    eng::MessageBox::show(kErrorText, "");
    backHomeFlg = true;
}

// --- the rival search ---

void PvPScene::pushBattleStartBtn() {
    startDBConnect(kKindSearch);
    // Counts the requests of this search, the first included. The side tried first is drawn at
    // random, so neither is preferred.
    searchCnt = 1;
    std::mt19937 rng = eng::Random::fresh();
    searchSide = rng() % 2 == 1 ? 1 : 2;
    sendRivalRequest();
}

void PvPScene::sendRivalRequest() {
    // The two sides differ only in which of the two arguments holds the player's own rate; the
    // other is -1.
    if (searchSide == 1)
        NativeLauncher::getBattleRival(0, rankingObjId, -1, rate, 1);
    else
        NativeLauncher::getBattleRival(0, rankingObjId, rate, -1, 1);
}

void PvPScene::getDataFromDB(playerSt* rows) {
    // Once a rival has been chosen state is no longer kWaiting, so a second answer cannot replace
    // it before update() has run.
    if (connectKind != kKindSearch || state != kWaiting || !rows) return;
    int count = 0;
    while (count < kDbListRecords && rows[count].maxFloor > 0) ++count;
    // Rows that cannot be fought are left out; the others stay in their order.
    std::vector<playerSt> usable;
    for (int i = 0; i < count; ++i) {
        playerSt p = rows[i];
        // The player's own record can be among the rows and must not become the rival.
        if (p.objId == rankingObjId) continue;
        if (PvPRules::checkRival(p)) usable.push_back(p);
    }
    if (!usable.empty()) {
        std::mt19937 rng = eng::Random::fresh();
        rival = usable[rng() % usable.size()];
        state = kRivalFound;
        return;
    }
    // At most two requests are made. If side 2 was drawn and brings no usable row, searchCnt
    // becomes 2 and side 1 is asked; if that fails too, the search ends in kNoRival. Both run
    // under the one time limit set by startDBConnect().
    if (searchCnt < 2) {
        ++searchCnt;
        searchSide = searchSide == 1 ? 2 : 1;
        sendRivalRequest();
        return;
    }
    state = kNoRival;
}

void PvPScene::createRivalInfo() {
    removeChildByTag(popupTag);
    PvPRivalDispLayer* card = PvPRivalDispLayer::create();
    if (!card) return;
    card->setPlayerInfo(rival);
    // The card asks for the streak when it is needed and resets it through the lobby, so the
    // field, the store and the label stay in step.
    card->streakOf = [this] { return getRenshoCnt(); };
    card->resetStreak = [this] { setRenshoCnt(0); };
    addChild(card, 2, popupTag);
}

// --- the clock and the daily present ---

void PvPScene::timeCheckResult(NtpResult result) {
    // A failed check still counts as good when timeCheckAllOkFlg is set. With neither, the present
    // button does not appear.
    const bool good = result != NtpResult::NG || GameManager::sharedGameManager()->timeCheckAllOkFlg != 0;
    if (!good) return;
    scheduleOnce([this](float) { checkDailyBonus(); }, 0.2f, "pvpDailyBonus");
}

void PvPScene::checkDailyBonus() {
    const int today = CommonUtils::getNowDate();
    // Without a saved date the default is a value that differs from today, so a first visit is
    // offered the present. It need not be a real calendar day.
    const int last = eng::Store::get()->getInt(SK::kLastPvpBonusDate, today - 1);
    // The clock argument can be true because timeCheckResult() schedules this only after a good
    // check.
    if (PvPRules::presentOffered(true, last, today)) createDailyBonusBtn();
}

void PvPScene::createDailyBonusBtn() {
    // Keeps a second button from being laid over the first.
    if (getChildByTag(kTagPresent)) return;
    auto* btn =
        popup::makeButton("bonusBox2.png", kTagPresent, Vec2(528, 245), [this](eng::Ref* s) { pushBtn(s); });
    btn->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(2, 1.05f), eng::ScaleTo::create(2, 0.95f))));
    // The menu carries the same tag as the button. The button's tag tells pushBtn() what was
    // pressed; the menu's lets the scene find it as its child and remove it.
    popup::addMenu(this, {btn}, 1, kTagPresent);
}

void PvPScene::pushDailyBonusBtn() {
    removeChildByTag(popupTag);
    PvPBonusLayer* present = PvPBonusLayer::create();
    if (!present) return;
    present->onReceived = [this](const std::string& pic, const std::string& amount) {
        afterPvPBonusLayer(pic, amount);
    };
    addChild(present, 2, popupTag);
}

void PvPScene::afterPvPBonusLayer(const std::string& picture, const std::string& amountText) {
    // The present layer is taken away first, because the box that shows the received item uses the
    // same popupTag.
    removeChildByTag(popupTag);
    if (ItemDetailLayer* got = ItemDetailLayer::create()) {
        got->createItemSp(picture, Vec2(220, visibleSize.height / 2), 0);
        got->createText(amountText, Vec2(280, visibleSize.height / 2), 32, Vec2(0, 0.5f));
        got->createItemDiscription("アイテムをゲットしました。", Vec2(visibleSize.width / 2, 400), 32);
        got->createBtn(1);
        addChild(got, 2, popupTag);
    }
    // Removing the menu takes the button with it, so the present cannot be opened again in this
    // lobby.
    removeChildByTag(kTagPresent);
}

// --- the result of a battle ---

void PvPScene::onlineBattleResultProc(int result) {
    GameManager* gm = GameManager::sharedGameManager();
    // The rival's rate was carried through GameManager or the stored outcome, so it is brought
    // into range before it decides the rate change.
    const int32_t rivalRate = std::clamp(gm->rivalInfo.pvpRate, PvPRules::kRateMin, PvPRules::kRateMax);
    const PvPRules::Settled s =
        PvPRules::settle({winCnt, loseCnt, nodealCnt, rate, renshoCnt}, rivalRate, result);
    // Kept before the fields are overwritten, because the result popup shows old and new values
    // side by side.
    const int oldRate = rate, oldStreak = renshoCnt;
    winCnt = s.after.win;
    loseCnt = s.after.lose;
    nodealCnt = s.after.draw;
    rate = s.after.rate;
    renshoCnt = s.after.streak;
    eng::Store* st = eng::Store::get();
    st->setInt(SK::kPvpWinCnt, winCnt);
    st->setInt(SK::kPvpLoseCnt, loseCnt);
    st->setInt(SK::kPvpNodealCnt, nodealCnt);
    st->setInt(SK::kPvpRate, rate);
    st->setInt(SK::kPvpRenshoCnt, renshoCnt);
    // Settled once: the record and the settled mark go in one flush, so a lobby built again (or
    // after a restart) does not count the battle twice.
    Versus::clearPending();
    st->flush();
    // Without this the next lobby would find a result in GameManager and settle it again, even
    // with no stored outcome.
    gm->pvpBattleResult = 0;
    refreshRecordLabels();
    CommonUtils::cmPlayEffect(result == PvPRules::kWin ? "drillsuc" : "drillfail");
    if (PvPResultLayer* popupLayer = PvPResultLayer::create()) {
        // Settling has already saved a streak of 0 after a loss; if the offer is taken up, this
        // writes the restored one over it.
        popupLayer->onStreakRestored = [this](int n) { setRenshoCnt(n); };
        popupLayer->setBattleResult(result, oldRate, rate, oldStreak, renshoCnt, s.bonus);
        addChild(popupLayer, 2, popupTag);
    }
}

void PvPScene::movieRewardCloseAd() {
    // Starts the lobby's music again after the movie, then lets the base class finish its own
    // handling.
    CommonUtils::cmPlayBkMusic("home", true);
    ExLayer::movieRewardCloseAd();
}

// --- the rival card ---

bool PvPRivalDispLayer::init() {
    if (!ExLayer::init()) return false;
    visibleSize = eng::Director::get()->getVisibleSize();
    const float w = visibleSize.width;
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer.png", 1, eng::kNoTag);
    if (eng::Sprite* logo = eng::Sprite::create("battleRivalLogo.png")) {
        logo->setPosition(w / 2, 893);
        addChild(logo, 2);
    }
    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    popup::addMenu(this,
                   {popup::makeButton("pvpBattleStart.png", kTagBattle, Vec2(w / 2, 230), onPush),
                    popup::makeButton("cmCloseBtn.png", kTagClose, Vec2(w / 2, 99), onPush)},
                   2);
    ExLayer::makeModal(this);
    return true;
}

// Call this once for a card: it adds labels and buttons without removing earlier ones. The copy in
// player is what the tactics view and the battle use later.
void PvPRivalDispLayer::setPlayerInfo(const playerSt& p) {
    player = p;
    leftLabel(this, "プレイヤー名：", Vec2(150, 818), 25, 2);
    leftLabel(this, player.playerName, Vec2(150, 778), 25, 2);
    leftLabel(this, "一言：", Vec2(150, 718), 25, 2);
    leftLabel(this, player.hitokoto, Vec2(150, 678), 25, 2);
    leftLabel(this, fmt("対戦レート:%d", player.pvpRate), Vec2(150, 618), 25, 2);
    std::vector<eng::MenuItem*> buttons;
    for (int i = 0; i < 3; ++i) {
        const float y = 520 - 100 * i;
        const int no = player.partyCharaNo[i];
        memberFrame(this, no, Vec2(135, y), 2);
        // An unknown character keeps its empty frame but gets no name and no button, so there may
        // be fewer than three buttons.
        if (no < 0 || no >= kCharaMstCount) continue;
        eng::Label* name = leftLabel(this, CommonUtils::getCharaMst(no).name, Vec2(180, y + 18), 25, 2);
        const float nameW = name->getContentSize().width;
        // Long names are shrunk to 120 so that they stay clear of the button. A width of 150 gives
        // scale 0.8, and the class level then starts at 180 + 120 + 5 = 305.
        if (nameW > 120) name->setScale(120 / nameW);
        if (player.partyClassLv[i] > 0)
            leftLabel(this, fmt("+%d", player.partyClassLv[i]),
                      Vec2(180 + nameW * name->getScaleX() + 5, y + 18), 25, 2, eng::kNoTag,
                      eng::Color3B::RED);
        // The tag is built from the member's index and not from the button's place in the list, so
        // it stays right when a member was skipped.
        auto* b = popup::makeButton("ranking_dispTacticsBtn.png", kTagFirstTactics + i, Vec2(460, y),
                                    [this](eng::Ref* s) { pushBtn(s); });
        bool anySet = false;
        for (int o = 0; o < kDbPartyOrders; ++o) anySet = anySet || player.partyOrder[i][o] >= 0;
        // The button works only if at least one order is set and the rival's orderOpenSetting is
        // 0.
        popup::setButtonEnabled(b, anySet && player.orderOpenSetting == 0);
        buttons.push_back(b);
    }
    if (!buttons.empty()) popup::addMenu(this, buttons, 2);
}

void PvPRivalDispLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    const int tag = popup::senderTag(sender);
    // Tags above 100 belong to the tactics buttons; subtracting the first one gives the member,
    // which pushTacticsBtn() checks against 0-2.
    if (tag > 100)
        pushTacticsBtn(tag - kTagFirstTactics);
    else if (tag == kTagClose)
        pushCloseBtn();
    else if (tag == kTagBattle)
        pushBattleStartBtn();
}

void PvPRivalDispLayer::pushTacticsBtn(int member) {
    if (member < 0 || member > 2) return;
    RankingTacticsDispLayer* t = RankingTacticsDispLayer::create();
    if (!t) return;
    t->setTargetPlayerInfo(player);
    t->setMemberKbn(member);
    // The player and the member are set first, so they are in place when the menu is built.
    t->createScrollMenu();
    addChild(t, 3);
}

void PvPRivalDispLayer::pushCloseBtn() {
    // With no streak to lose the card closes at once. From a streak of 1 the player is asked
    // first, and only afterConfirmYes() closes the card.
    if (!streakOf || streakOf() < 1) {
        removeFromParent();
        return;
    }
    AlertLayer* alert = AlertLayer::create();
    if (!alert) return;
    const float w = visibleSize.width, h = visibleSize.height;
    alert->createOnlyTx("対戦をキャンセルする場合", Vec2(w / 2, h / 2 + 50));
    alert->createOnlyTx("連勝数はリセットされます。", Vec2(w / 2, h / 2));
    alert->createOnlyTx("キャンセルしますか。", Vec2(w / 2, h / 2 - 80));
    alert->createCommonConfirmBtn(3);
    addChild(alert, 3, popupTag);
}

void PvPRivalDispLayer::afterConfirmYes() {
    // The reset comes before the removal, since leaving the parent may destroy this card together
    // with the function it holds.
    if (resetStreak) resetStreak();
    removeFromParent();
}

void PvPRivalDispLayer::pushBattleStartBtn() {
    GameManager* gm = GameManager::sharedGameManager();
    gm->autoSortieRestartFlg = 0;
    // Old results are cleared so that a lobby opened later does not settle an earlier battle.
    gm->pvpBattleResult = 0;
    gm->pvpBattleEndKbn = 0;
    gm->pvpBattleFlg = 1;
    // Hands the chosen rival to the battle scene. The scene is replaced last, when all these
    // values are set.
    gm->rivalInfo = player;
    eng::Director::get()->replaceScene(SceneRegistry::create("GameScene"));
}
