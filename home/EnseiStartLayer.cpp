/*
 * Runs one dialog in two modes. init() lays out the shared panel, close button and three slot
 * buttons and reads the roster from the store; createEnseiStartInfo() or createEnseiWhileInfo()
 * then sets dispMode, copies the row into targetInfo, adds the mode's own buttons and starts
 * update(). Button presses enter through pushBtn(), and a change of members flows through sucPer
 * to the rate label and start button. targetInfo is the dialog's own copy, so the screen learns of
 * a start or a shortening through answers_. close() removes the layer and comes last on its paths.
 */
#include "home/EnseiStartLayer.h"

#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"
#include "core/ui/PopupParts.h"
#include "home/EnseiParts.h"

using eng::Vec2;

namespace {

// The default anchor is the middle of the left edge, so pos.x is where the text begins. Labels
// that are rewritten later need a tag, because they are looked up by tag and not kept in fields.
eng::Label* addText(eng::Node* parent, const std::string& text, const Vec2& pos, float size = 30,
                    const Vec2& anchor = Vec2(0, 0.5f), int z = 2, int tag = eng::kNoTag) {
    eng::Label* label = popup::makeLabel(text, size, eng::Color3B::WHITE, anchor);
    label->setPosition(pos);
    parent->addChild(label, z, tag);
    return label;
}

// Pads the number to three places, so 5 and 100 give strings of equal length.
std::string rateText(int rate) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "遠征成功率 : %3d%%", rate);
    return buf;
}

}  // namespace

bool EnseiStartLayer::init() {
    if (!ExLayer::init()) return false;
    visibleSize_ = eng::Director::get()->getVisibleSize();
    const float w = visibleSize_.width, h = visibleSize_.height;
    selectSlot = -1;
    makeModal(this);
    eng::Store* store = eng::Store::get();
    // A snapshot of the roster taken once: a missing key reads as state -1, level 1 and class
    // level 0. Both the manual choice and omakase work out their rates from these arrays.
    for (int n = 0; n < ensei::kCharaCount; ++n) {
        memberSt[n] = store->getInt(StoreKeys::indexed(StoreKeys::kMemberStPre, n), -1);
        charaLv[n] = store->getInt(StoreKeys::indexed(StoreKeys::kCharaLvPre, n), 1);
        charaClassLv[n] = store->getInt(StoreKeys::indexed(StoreKeys::kCharaClassLvPre, n), 0);
    }

    popup::addDim(this);
    eng::Sprite* panel = eng::Sprite::create("cmModalLayer.png");
    panel->setPosition(w / 2, h / 2 - popup::kPanelDrop);
    addChild(panel, 1);
    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    std::vector<eng::MenuItem*> items = {
        popup::makeButton("cmCloseBtn.png", kBtnClose, Vec2(w / 2, 99), onPush)};
    // The slot buttons sit 130 apart around the centre and carry the tags 101 to 103, from which
    // pushBtn() gets the slot index back.
    for (int s = 0; s < 3; ++s)
        items.push_back(popup::makeButton("cmSFrame.png", kBtnSlot0 + s,
                                          Vec2(w / 2 - 130 + 130 * float(s), 510), onPush));
    popup::addMenu(this, items, 2, kSlotMenu);
    return true;
}

void EnseiStartLayer::createEnseiDetail() {
    const enseiInfo& r = targetInfo;
    addText(this, "遠征先 : " + r.name, Vec2(100, 880));
    // Shows needTime and is tagged so that enseiShorteningProc() can rewrite it when the duration
    // is halved before the start.
    addText(this, "所要時間 : " + ensei::timeText(r.needTime), Vec2(100, 830), 30, Vec2(0, 0.5f), 2,
            kDurationLabel);
    addText(this, "入手アイテム :", Vec2(100, 780));
    std::vector<const char*> icons;
    if (r.getMoney > 0) icons.push_back("coinMoney.png");
    if (r.getGem1 > 0) icons.push_back("gem1.png");
    if (r.getGem2 > 0) icons.push_back("gem2.png");
    if (r.getGem3 > 0) icons.push_back("gem3.png");
    if (r.getOpStone > 0) icons.push_back("magicStone.png");
    // Up to three icons stand 130 apart, at x 190, 320 and 450. With four or five the step drops
    // to 90, which puts the fifth at 550.
    const float gap = icons.size() > 3 ? 90 : 130;
    for (size_t i = 0; i < icons.size(); ++i) {
        eng::Sprite* frame = eng::Sprite::create("cmSFrame.png");
        frame->setPosition(190 + gap * float(i), 700);
        addChild(frame, 2);
        eng::Sprite* pic = eng::Sprite::create(icons[i]);
        pic->setPosition(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
        frame->addChild(pic);
    }
    addText(this, "遠征メンバー :", Vec2(100, 600));
}

void EnseiStartLayer::createEnseiStartInfo(const enseiInfo& row) {
    const float w = visibleSize_.width;
    dispMode = kStartMode;
    targetInfo = row;
    // The row may still carry members, so the copy starts with three empty slots; -1 means empty.
    for (int32_t& c : targetInfo.startCharaNo) c = -1;
    createEnseiDetail();
    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    eng::MenuItemSprite* start = popup::makeButton("enseiStartBtn.png", kBtnStart, Vec2(w / 2, 210), onPush);
    // With no members the rate is 0, so the button starts disabled until updateEnseiSuc() sees a
    // rate above 0.
    popup::setButtonEnabled(start, false);
    eng::MenuItemSprite* omakase = popup::makeButton("omakaseBtn.png", kBtnOmakase, Vec2(w / 2, 410), onPush);
    addText(this, "遠征時間短縮(半分)", Vec2(90, 330));
    eng::MenuItemSprite* movie = popup::makeButton("movieWatchBtn.png", kBtnMovie, Vec2(474, 330), onPush);
    popup::addMenu(this, {start, omakase, movie}, 2, kStartMenu);
    addText(this, rateText(0), Vec2(w / 2, 260), 30, Vec2(0.5f, 0.5f), 2, kRateLabel);
    scheduleUpdate();
}

void EnseiStartLayer::createEnseiWhileInfo(const enseiInfo& row) {
    const float w = visibleSize_.width;
    dispMode = kWhileMode;
    targetInfo = row;
    // The price comes from the full time and not from needTime, the field that halving changes, so
    // a halved run costs as much as a full one.
    needCube = ensei::needCube(row.time);
    createEnseiDetail();
    addText(this, "", Vec2(w / 2, 420), 30, Vec2(0.5f, 0.5f), 2, kRemainLabel);
    // Fills the label at once; update() would otherwise leave it blank until its 62nd frame.
    updateRemain();

    const int cubes = eng::Store::get()->getInt(StoreKeys::kStCrystal, 0);
    eng::Sprite* bk = eng::Sprite::create("materialBk.png");
    bk->setPosition(497, 981);
    addChild(bk, 3);
    eng::Sprite* cube = eng::Sprite::create("crystalCube.png");
    cube->setPosition(437, 981);
    addChild(cube, 4);
    eng::Label* balance =
        addText(this, CommonUtils::formatNumber(cubes), Vec2(547, 981), 20, Vec2(1, 0.5f), 5);
    CommonUtils::ajastMaterialLabel(balance);

    // The members are fixed while the run is on, so the slots only display them.
    if (auto* slots = getChildByTag(kSlotMenu))
        for (int s = 0; s < 3; ++s)
            if (auto* b = slots->getChildByTag<eng::MenuItem>(kBtnSlot0 + s)) b->setEnabled(false);
    updateSlotIcons();

    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    addText(this, "遠征時間短縮(半分)", Vec2(90, 324));
    eng::MenuItemSprite* movie = popup::makeButton("movieWatchBtn.png", kBtnMovie, Vec2(474, 324), onPush);
    addText(this, "遠征時間短縮(1秒)", Vec2(90, 214));
    eng::MenuItemSprite* cubeBtn = popup::makeButton("cmUseBtn.png", kBtnCube, Vec2(474, 214), onPush);
    eng::Sprite* priceIcon = eng::Sprite::create("crystalCube.png");
    priceIcon->setPosition(451, 264);
    addChild(priceIcon, 2);
    addText(this, "x " + std::to_string(needCube), Vec2(497, 264), 25, Vec2(0.5f, 0.5f));
    // The movie is offered only while the run has not been shortened. Cubes still work on a halved
    // run, but not on one already finished with cubes, nor when the balance is below the price.
    popup::setButtonEnabled(movie, targetInfo.tanshukuKbn == ensei::kNone);
    popup::setButtonEnabled(cubeBtn, targetInfo.tanshukuKbn != ensei::kCubeFinish && cubes >= needCube);
    popup::addMenu(this, {movie, cubeBtn}, 2, kWhileMenu);
    scheduleUpdate();
}

// The addition is done in 64 bits, and a run past its end shows 0 instead of a negative time. With
// a start at 1000, needTime 3600 and the clock at 2000, 2600 seconds are left.
void EnseiStartLayer::updateRemain() {
    const int64_t left =
        std::max<int64_t>(0, int64_t{targetInfo.needTime} + targetInfo.startTime - eng::Clock::now());
    if (auto* l = getChildByTag<eng::Label>(kRemainLabel))
        l->setString("残り時間 : " + ensei::timeText(left));
}

void EnseiStartLayer::updateSlotIcons() {
    eng::Node* slots = getChildByTag(kSlotMenu);
    if (!slots) return;
    for (int s = 0; s < 3; ++s) {
        eng::Node* b = slots->getChildByTag(kBtnSlot0 + s);
        if (!b) continue;
        // The old icon goes first, before the range check, so a slot that has become empty loses
        // its picture and repeated calls do not stack icons.
        b->removeChildByTag(kSlotIcon);
        const int c = targetInfo.startCharaNo[s];
        if (c < 0 || c >= ensei::kCharaCount) continue;
        const eng::Size bs = b->getContentSize();
        b->addChild(ensei::charaIcon(c, Vec2(bs.width / 2, bs.height / 2)), 1, kSlotIcon);
    }
}

// Has to follow each change of sucPer, since neither the label nor the start button follows it by
// itself.
void EnseiStartLayer::updateEnseiSuc() {
    if (auto* l = getChildByTag<eng::Label>(kRateLabel)) l->setString(rateText(sucPer));
    if (auto* menu = getChildByTag(kStartMenu))
        popup::setButtonEnabled(menu->getChildByTag<eng::MenuItem>(kBtnStart), sucPer > 0);
}

// Takes effect only in start mode and after openMemberPicker() has set selectSlot. A number
// outside the roster is logged and leaves the slots as they were.
void EnseiStartLayer::setSelectedMember(int charaNo) {
    if (dispMode != kStartMode || selectSlot < 0 || selectSlot > 2) return;
    if (charaNo < 0 || charaNo >= ensei::kCharaCount) {
        eng::log("EnseiStartLayer: character %d is not in the roster", charaNo);
        return;
    }
    // A character holds one slot at most.
    for (int32_t& c : targetInfo.startCharaNo)
        if (c == charaNo) c = -1;
    // Written after the clearing loop, which would otherwise wipe the new entry too. With slots 4,
    // 7, -1 and character 7 chosen for slot 0, slot 1 is emptied first and the result is 7, -1,
    // -1.
    targetInfo.startCharaNo[selectSlot] = charaNo;
    const ensei::Staff s =
        ensei::staffOf(targetInfo.startCharaNo, charaLv, charaClassLv, targetInfo.recommendLv);
    // The sums are kept in targetInfo because that copy is what the started handler receives.
    targetInfo.charaLvSum = s.lvSum;
    targetInfo.charaClassLvSum = s.classLvSum;
    sucPer = s.sucPro;
    updateSlotIcons();
    updateEnseiSuc();
}

// Replaces all three slots instead of filling up the empty ones, so a choice made by hand is lost.
// When no member is found, the current choice stays untouched.
void EnseiStartLayer::pushOmakaseBtn() {
    const ensei::Staff s = ensei::omakase(memberSt, charaLv, charaClassLv, targetInfo.recommendLv);
    if (s.slot[0] < 0 && s.slot[1] < 0 && s.slot[2] < 0) {
        eng::MessageBox::show("遠征できるメンバーがいません。", "");
        return;
    }
    for (int k = 0; k < 3; ++k) targetInfo.startCharaNo[k] = s.slot[k];
    targetInfo.charaLvSum = s.lvSum;
    targetInfo.charaClassLvSum = s.classLvSum;
    sucPer = s.sucPro;
    updateSlotIcons();
    updateEnseiSuc();
}

void EnseiStartLayer::openMemberPicker(int slot) {
    selectSlot = slot;
    // The roster builds itself in member-choice mode from the hand-over in GameManager.
    if (!SceneRegistry::has("FormationScene")) {
        eng::log("EnseiStartLayer: the roster (FormationScene) is not available yet");
        return;
    }
    // Mode and current members must be set before create(), as the roster reads them while it is
    // being built.
    GameManager* gm = GameManager::sharedGameManager();
    gm->formationDispMode = 1;
    for (int k = 0; k < 3; ++k) gm->enseiSelectedMember[k] = targetInfo.startCharaNo[k];
    eng::Scene* scene = SceneRegistry::create("FormationScene");
    // Reset straight after the build, so that a roster opened later does not come up in
    // member-choice mode.
    gm->formationDispMode = 0;
    eng::Node* roster = scene ? scene->getChildByTag(mainLayerTag) : nullptr;
    if (!roster) return;
    // The temporary scene may hold the only reference to the roster. The extra retain keeps it
    // alive between leaving that scene and joining this layer, and release() below gives it back.
    roster->retain();
    roster->removeFromParentAndCleanup(false);
    addChild(roster, 6, popupTag);
    roster->release();
}

void EnseiStartLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    // Ignores presses that arrive after close() but before the layer is really gone.
    if (closed_) return;
    const int tag = popup::senderTag(sender);
    switch (tag) {
        case kBtnClose:
            close();
            break;
        case kBtnStart:
            pushEnseiStartBtn();
            break;
        case kBtnOmakase:
            pushOmakaseBtn();
            break;
        case kBtnMovie:
            pushTimeHalfBtn();
            break;
        case kBtnCube:
            pushTimeZeroBtn();
            break;
        default:
            if (tag >= kBtnSlot0 && tag < kBtnSlot0 + 3 && dispMode == kStartMode)
                openMemberPicker(tag - kBtnSlot0);
            break;
    }
}

void EnseiStartLayer::pushEnseiStartBtn() {
    bool any = false;
    for (int32_t c : targetInfo.startCharaNo) any = any || c >= 0;
    if (!any || sucPer < 1) {
        eng::MessageBox::show("遠征できません。", "");
        return;
    }
    // Rate and start time are fixed at the press, so time spent in the dialog does not count
    // towards the run. The handler is called before close(), since removal can destroy this layer
    // and answers_ with it.
    targetInfo.sucPro = sucPer;
    targetInfo.startTime = static_cast<int32_t>(eng::Clock::now());
    if (answers_.started) answers_.started(targetInfo);
    close();
}

// GrantNow gives the bonus here without waiting. For other answers nothing happens yet, and
// update() acts once movie_ reports that it was closed.
void EnseiStartLayer::pushTimeHalfBtn() {
    if (movie_.offer() != RewardMovie::Offer::GrantNow) return;
    addMovieBonus();
    if (dispMode == kWhileMode) close();
}

void EnseiStartLayer::addMovieBonus() {
    StoreKeys::addCapped(StoreKeys::kMovieAd, 1, StoreKeys::kCounterCap);
    eng::Store::get()->flush();
    enseiShorteningProc(0);
}

void EnseiStartLayer::pushTimeZeroBtn() {
    eng::Store* store = eng::Store::get();
    // The balance is read again at the press, because the button state dates from when the dialog
    // was built.
    const int cubes = store->getInt(StoreKeys::kStCrystal, 0);
    if (cubes < needCube) return;
    // The price is flushed with the finished run (the screen's save flushes).
    store->setInt(StoreKeys::kStCrystal, cubes - needCube);
    enseiShorteningProc(1);
    // Without a handler no screen save follows, so the new balance is flushed here.
    if (!answers_.shortened) store->flush();
    close();
}

// Halving works from time, not needTime, so repeating it gives the same value; integer division
// turns 3601 into 1800. For a run in progress only the kind is passed on, and the screen applies
// it to its own row. In start mode the changed copy travels later with started, so here only the
// label and the movie button need updating.
void EnseiStartLayer::enseiShorteningProc(int kind) {
    if (kind == 0) {
        targetInfo.needTime = targetInfo.time / 2;
        targetInfo.tanshukuKbn = ensei::kHalved;
    } else {
        targetInfo.tanshukuKbn = ensei::kCubeFinish;
    }
    if (dispMode == kWhileMode) {
        if (answers_.shortened) answers_.shortened(kind);
        return;
    }
    if (auto* l = getChildByTag<eng::Label>(kDurationLabel))
        l->setString("所要時間 : " + ensei::timeText(targetInfo.needTime));
    if (auto* menu = getChildByTag(kStartMenu))
        popup::setButtonEnabled(menu->getChildByTag<eng::MenuItem>(kBtnMovie), false);
}

void EnseiStartLayer::update(float) {
    if (closed_) return;
    if (dispMode == kWhileMode) {
        if (++updateFrameCnt >= 62) {
            updateFrameCnt = 0;
            updateRemain();
        }
    }
    // The movie's outcome is polled here. A dialog in progress closes whether or not a reward was
    // granted, while the start dialog stays open for choosing members.
    if (!movie_.closedFlag()) return;
    const bool grant = movie_.takeGrant();
    if (grant) addMovieBonus();
    if (dispMode == kWhileMode) close();
}

// The flag makes a second call harmless and is set before the removal, which may free the object;
// callers must not touch members afterwards.
void EnseiStartLayer::close() {
    if (closed_) return;
    closed_ = true;
    removeFromParent();
}
