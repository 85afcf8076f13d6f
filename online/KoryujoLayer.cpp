/*
 * Runs the hub panel: seven buttons with one shared callback, a red crystal count and walkers
 * driven by the frame update. Souls and reincarnations are read from the store once, at setup, and
 * the button handlers test these copies before they change the scene or open a popup. Alerts and
 * the two shop popups share popupTag, which is how the shop buttons notice that something is
 * already open. The crystal count is read again from the store when a shop reports a change, since
 * the shops don't pass the new number.
 */
#include "online/KoryujoLayer.h"

#include <random>

#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/PopupParts.h"
#include "online/CaravanLayer.h"
#include "online/EventLayer.h"

namespace SK = StoreKeys;
using eng::Vec2;

namespace {

constexpr const char* kFont = "fonts/Kazesawa-Regular.ttf";

// Replaces the scene with a registered screen; a screen not built yet is logged and nothing moves.
bool moveTo(const char* scene) {
    if (!SceneRegistry::has(scene)) {
        eng::log("KoryujoLayer: %s is not available yet", scene);
        return false;
    }
    eng::Director::get()->replaceScene(SceneRegistry::create(scene));
    return true;
}

}  // namespace

// The order matters: createBackground needs the size and the crystal count from initSetup, and
// initCreateWalker needs the clipping node that createBackground adds.
bool KoryujoLayer::init() {
    if (!ExLayer::init()) return false;
    initSetup();
    createBackground();
    initCreateWalker();
    scheduleUpdate();
    return true;
}

void KoryujoLayer::initSetup() {
    visibleSize = eng::Director::get()->getVisibleSize();
    walkerCnt = 0;
    nextLane = 0;
    eng::Store* s = eng::Store::get();
    soul.value = s->getInt(SK::kStSoul, 0);
    soul.mega = s->getInt(SK::kStSoulMega, 0);
    reinCnt = s->getInt(SK::kReinCnt, 0);
    koryujoTuka = s->getInt(SK::kStKoryujoTuka, 0);

    // Only touches on the panel are taken; the rest reach the hub below.
    auto* touch = eng::TouchListener::create();
    // Swallowing takes effect only for touches that onTouchBegan accepts, so a touch outside the
    // picture passes on.
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](eng::Touch* t) {
        eng::Node* bk = getChildByTag(kTagBackground);
        // The bounding box is in this layer's coordinates, so the touch is converted to them
        // before the test.
        return bk && bk->getBoundingBox().containsPoint(convertToNodeSpace(t->getLocation()));
    };
    addTouchListener(touch);
}

void KoryujoLayer::createBackground() {
    const float w = visibleSize.width;
    eng::Sprite* bk = eng::Sprite::create("koryujoBk.png");
    bk->setPosition(w / 2, 543);
    addChild(bk, 1, kTagBackground);
    // The walkers stay inside the panel's frame.
    const eng::Rect box = bk->getBoundingBox();
    // Cut off on each side, hence twice the inset from width and height: a box 600 wide leaves 584
    // for the walkers.
    const float inset = 8;
    addChild(
        eng::ClippingRectNode::create(eng::Rect(box.origin.x + inset, box.origin.y + inset,
                                                box.size.width - 2 * inset, box.size.height - 2 * inset)),
        3, kTagWalkers);

    struct Btn {
        const char* file;
        int tag;
        Vec2 pos;
    };
    const Btn btns[] = {
        {"koryujo_backBtn.png", kTagClose, {80, 230}},      {"koryujo_guildBtn.png", kTagGuild, {310, 230}},
        {"home_RankingBtn.png", kTagRanking, {550, 230}},   {"home_PvPBtn.png", kTagPvP, {430, 230}},
        {"home_DRankingBtn.png", kTagDRanking, {550, 350}}, {"home_CaravanBtn.png", kTagCaravan, {550, 831}},
        {"home_EventBtn.png", kTagEvent, {80, 831}},
    };
    std::vector<eng::MenuItem*> items;
    for (const Btn& b : btns) {
        // The same picture serves for both button states; the tag set below is what pushBtn uses
        // to tell the buttons apart.
        auto* item = CommonUtils::createPushBtn(b.file, b.file, [this](eng::Ref* s) { pushBtn(s); });
        item->setTag(b.tag);
        item->setPosition(b.pos);
        items.push_back(item);
    }
    eng::Menu* menu = eng::Menu::createWithArray(items);
    menu->setPosition(Vec2(0, 0));
    addChild(menu, 4);

    eng::Sprite* frame = eng::Sprite::create("materialBk.png");
    frame->setPosition(568, 910);
    addChild(frame, 5);
    eng::Sprite* icon = eng::Sprite::create("redCrystal.png");
    icon->setPosition(508, frame->getPositionY());
    addChild(icon, 6);
    eng::Label* count = eng::Label::createWithTTF(CommonUtils::formatNumber(koryujoTuka), kFont, 20);
    // Anchored at its right edge, so a longer number grows to the left, away from the frame's end.
    count->setAnchorPoint(Vec2(1, 0.5f));
    count->setPosition(618, frame->getPositionY());
    CommonUtils::ajastMaterialLabel(count);
    addChild(count, 7, kTagCoin);
}

// Puts walkers on the panel at once, so that it isn't empty until update sends the first one. Each
// of the characters 0 to 5 appears with an even chance, at an x from 120 to 519 on one of the two
// rows.
void KoryujoLayer::initCreateWalker() {
    std::mt19937 rng = eng::Random::fresh();
    for (int i = 0; i < 6; ++i) {
        if (rng() % 2 == 0) continue;
        const float x = float(rng() % 400 + 120);
        const float y = rng() % 2 == 0 ? 664 : 396;
        createWalker(i, Vec2(x, y), int(rng() & 1u));
    }
}

// Starts two actions side by side: one moves the walker 700 points in 15 seconds and then removes
// it, the other repeats its steps until that removal. A character whose picture can't be loaded is
// left out.
void KoryujoLayer::createWalker(int charaNo, const Vec2& pos, int toRight) {
    const std::string file = "chara_home_" + std::to_string(charaNo) + ".png";
    eng::Sprite* walker = eng::Sprite::create(file, eng::Rect(0, 0, 50, 75));
    if (!walker) return;
    // The anchor is at the feet, so pos.y is the ground line of the row.
    walker->setAnchorPoint(Vec2(0.5f, 0));
    walker->setPosition(pos);
    eng::Node* walkers = getChildByTag(kTagWalkers);
    (walkers ? walkers : this)->addChild(walker, 3);
    walker->runAction(eng::Sequence::create(
        eng::MoveTo::create(15, Vec2(pos.x + (toRight ? 700 : -700), pos.y)), eng::RemoveSelf::create()));
    // The sheet holds cells of 50 by 75; y 150 is its third row, for walking right, and y 75 the
    // second, for walking left. The middle cell comes twice in the cycle, so four frames of 0.2
    // seconds make a stride of 0.8 seconds.
    const float rowY = toRight ? 150 : 75;
    std::vector<eng::SpriteFrame*> frames;
    for (float x : {0.f, 50.f, 100.f, 50.f})
        frames.push_back(eng::SpriteFrame::create(file, eng::Rect(x, rowY, 50, 75)));
    walker->runAction(eng::RepeatForever::create(eng::Animate::create(eng::Animation::create(frames, 0.2f))));
}

void KoryujoLayer::update(float) {
    // Counts 121 calls, from 0 up to 121, and the next call sends a walker, so one sets out every
    // 122 frames.
    if (walkerCnt <= kWalkerFrames) {
        ++walkerCnt;
        return;
    }
    walkerCnt = 0;
    std::mt19937 rng = eng::Random::fresh();
    const float w = visibleSize.width;
    const Vec2 starts[] = {{-50, 664}, {w + 50, 664}, {-50, 396}, {w + 50, 396}};
    // Lanes are used in turn. Even lanes start beyond the left edge and walk right, odd ones start
    // beyond the right edge and walk left, so the order of starts must keep this alternation.
    const int lane = nextLane;
    nextLane = (nextLane + 1) % 4;
    createWalker(int(rng() % 7), starts[lane], lane % 2 == 0);
}

void KoryujoLayer::pushBtn(eng::Ref* sender) {
    switch (popup::senderTag(sender)) {
        case kTagClose:
            closeLayer();
            break;
        case kTagGuild:
            pushGuildBtn();
            break;
        case kTagRanking:
            pushRankingBtn();
            break;
        case kTagPvP:
            pushPvPBtn();
            break;
        case kTagDRanking:
            pushDRankingBtn();
            break;
        case kTagCaravan:
            pushCaravanBtn();
            break;
        case kTagEvent:
            pushEventBtn();
            break;
        default:
            break;
    }
    // Played after the switch and without touching a member, as closeLayer may already have
    // removed this layer.
    CommonUtils::cmPlayEffect("commonSe");
}

void KoryujoLayer::closeLayer() {
    // The flag is cleared first, because the removal may destroy this object.
    GameManager::sharedGameManager()->koryujoOpenFlg = 0;
    removeFromParentAndCleanup(true);
}

bool KoryujoLayer::registered() const {
    return eng::Store::get()->getString(SK::kRankingObjId, SK::kNoObjId) != SK::kNoObjId;
}

void KoryujoLayer::refuse(const char* line1, const char* line2) {
    AlertLayer* alert = AlertLayer::create();
    if (!alert) return;
    const float w = visibleSize.width, h = visibleSize.height;
    alert->createAlertTx(line1, Vec2(w / 2, h / 2));
    alert->createAlertTx(line2, Vec2(w / 2, h / 2 - 50));
    addChild(alert, 8, popupTag);
}

// Souls are tested before registration, so a player who lacks both is told about the souls first.
// A stored guild id then decides between the guild's main scene and the entry scene.
void KoryujoLayer::pushGuildBtn() {
    if (!CommonUtils::getHaveValue(soul.mega, soul.value, kNeedSouls))
        return refuse("ギルドへの加入は", "ソウルランク50以上が必要です。");
    if (!registered()) return refuse("ギルド機能を使用するためには", "ランキングに参加してください。");
    const bool inGuild =
        eng::Store::get()->getString(SK::kMyOfficeObjId, SK::kNoOfficeObjId) != SK::kNoOfficeObjId;
    moveTo(inGuild ? "OfficeMainScene" : "OfficeInitScene");
}

void KoryujoLayer::pushRankingBtn() {
    if (reinCnt < 2) return refuse("ランキングに参加するには", "2回転生する必要があります。");
    // Tested before anything is saved or the music stopped, so that nothing changes when the scene
    // is missing; moveTo is called here just for its log line.
    if (!SceneRegistry::has("RankingScene")) return (void)moveTo("RankingScene");
    if (HubLink* hub = HubLink::running()) hub->saveData();
    GameManager* gm = GameManager::sharedGameManager();
    gm->dailyRankingFlg = 0;
    gm->rankingKbn = 0;
    CommonUtils::cmStomBkMusic();
    moveTo("RankingScene");
}

void KoryujoLayer::pushPvPBtn() {
    if (!CommonUtils::getHaveValue(soul.mega, soul.value, kNeedSouls))
        return refuse("対人戦を行うためには", "ソウルランク50以上が必要です。");
    if (!registered()) return refuse("対人戦を行うためには", "ランキングに参加してください。");
    GameManager* gm = GameManager::sharedGameManager();
    // Cleared before the scene changes, so that no result of an earlier battle is carried into it.
    gm->pvpBattleResult = 0;
    gm->pvpBattleEndKbn = 0;
    moveTo("PvPScene");
}

// The hub makes this move itself; without a running hub the button does nothing but sound.
void KoryujoLayer::pushDRankingBtn() {
    if (HubLink* hub = HubLink::running()) hub->moveDailyRankingScene();
}

void KoryujoLayer::pushCaravanBtn() {
    if (getChildByTag(popupTag)) return;
    CaravanLayer* caravan = CaravanLayer::create();
    if (!caravan) return;
    caravan->setOnCoinsChanged([this] { updateKoryujoCoin(); });
    caravan->setOnClose([this] { afterCaravanLayer(); });
    addChild(caravan, 8, popupTag);
}

void KoryujoLayer::pushEventBtn() {
    HubLink* hub = HubLink::running();
    // A hub that isn't running counts as a failed time check, so the event popup opens only after
    // a check that succeeded.
    if (!hub || !hub->getTimeCheckResult()) {
        eng::MessageBox::show("ネットワーク接続、または時間設定をご確認ください。", "");
        return;
    }
    if (getChildByTag(popupTag)) return;
    EventLayer* event = EventLayer::create();
    if (!event) return;
    event->setOnCrystalsChanged([this] { updateKoryujoDisp(); });
    addChild(event, 8, popupTag);
}

void KoryujoLayer::afterCaravanLayer() {
    updateKoryujoCoin();
}

void KoryujoLayer::updateKoryujoDisp() {
    updateKoryujoCoin();
}

void KoryujoLayer::updateKoryujoCoin() {
    koryujoTuka = eng::Store::get()->getInt(SK::kStKoryujoTuka, 0);
    if (auto* count = dynamic_cast<eng::Label*>(getChildByTag(kTagCoin))) {
        count->setString(CommonUtils::formatNumber(koryujoTuka));
        // Back to full size before the adjustment, so that it doesn't start from a scale left by
        // the former number.
        count->setScale(1);
        CommonUtils::ajastMaterialLabel(count);
    }
}
