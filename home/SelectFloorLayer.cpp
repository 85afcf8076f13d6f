/*
 * Lets the player choose the starting floor and the automatic sortie setting. Menu buttons arrive
 * through pushBtn, while the two arrows are plain sprites hit-tested in the touch listener, so
 * that holding one can run a repeat timer. The choice lives in members until pushCloseBtn or
 * pushSortieBtn writes it to the store; a sortie then hands control to the main layer.
 */
#include "home/SelectFloorLayer.h"

#include <algorithm>

#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "core/ui/PopupParts.h"

using eng::Vec2;

namespace {

constexpr const char* kFont = "fonts/Kazesawa-Regular.ttf";
// Names the repeat timer; schedule and unschedule must use the same key or a released arrow would
// keep counting.
constexpr const char* kRepeatKey = "selectFloorRepeat";
const eng::Color3B kPressedGrey(180, 180, 180);

}  // namespace

bool SelectFloorLayer::init() {
    if (!ExLayer::init()) return false;
    visibleSize = eng::Director::get()->getVisibleSize();
    // Must run before createBackground, which draws the floor limit, the chosen floor and the
    // check box from the values read here.
    initSetup();
    createBackground();
    if (GameManager::sharedGameManager()->tutorialNo[0] <= 11)
        createTutorialHand(Vec2(visibleSize.width / 2 + 7, 320), true);
    return true;
}

void SelectFloorLayer::initSetup() {
    eng::Store* store = eng::Store::get();
    // The picker offers 1 to the highest floor reached; a stored choice outside that range (left by
    // a reincarnation or a damaged store) is brought into it, so the sortie never sends it.
    crClearStage = std::max(1, store->getInt(StoreKeys::kCrClearStage, 1));
    // With nothing stored the highest floor is chosen. A stored 50 with a highest floor of 30
    // becomes 30. The max above also keeps the upper bound of this clamp from falling below the
    // lower one.
    selectSortieStage =
        std::clamp(store->getInt(StoreKeys::kSelectSortieStage, crClearStage), 1, crClearStage);
    autoSortieFlg = store->getBool(StoreKeys::kAutoSortieFlg, false);
    pushKbn = 0;

    eng::TouchListener* listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* t) { return onTouchBegan(t); };
    // Moves are ignored, so sliding the finger off an arrow does not stop the repeat.
    listener->onTouchMoved = [](eng::Touch*) {};
    listener->onTouchEnded = [this](eng::Touch* t) { onTouchEnded(t); };
    // A cancelled touch is handled as a release; otherwise the timer would go on counting with no
    // finger down.
    listener->onTouchCancelled = [this](eng::Touch* t) { onTouchEnded(t); };
    addTouchListener(listener);
}

void SelectFloorLayer::createBackground() {
    const float w = visibleSize.width, h = visibleSize.height;
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer_s.png", 1, eng::kNoTag);

    eng::Sprite* title = eng::Sprite::create("selectFloorTitleLogo.png");
    title->setPosition(w / 2, 730);
    addChild(title, 2);

    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    popup::addMenu(this,
                   {popup::makeButton("cmCloseBtn.png", kTagClose, Vec2(w / 2, 270), onPush),
                    popup::makeButton("selectFloorSortieBtn.png", kTagSortie, Vec2(w / 2, 380), onPush)},
                   2);

    // The arrows have no callback of their own: onTouchBegan finds them by tag and bounding box,
    // and pushTargetSp draws them pressed or released.
    eng::Sprite* up = eng::Sprite::create("selectFloorUpBtn.png");
    up->setPosition(w / 2 + 100, 533);
    addChild(up, 2, kTagUp);
    eng::Sprite* down = eng::Sprite::create("selectFloorDownBtn.png");
    down->setPosition(w / 2 - 100, 533);
    addChild(down, 2, kTagDown);

    char text[64];
    std::snprintf(text, sizeof text, "最大:%d階", crClearStage);
    eng::Label* maximum = popup::makeLabel(text, 28, eng::Color3B::WHITE, Vec2(0.5f, 0.5f), kFont);
    maximum->setPosition(w / 2, 600);
    addChild(maximum, 2);

    eng::Label* caption =
        popup::makeLabel("敗北時前の階から再出撃する", 25, eng::Color3B::WHITE, Vec2(0, 0.5f), kFont);
    caption->setPosition(220, 450);
    addChild(caption, 2);
    createCheckBox(autoSortieFlg);

    eng::Sprite* frame = eng::Sprite::create("selectFloorFrame.png");
    frame->setPosition(w / 2, 645);
    addChild(frame, 3);
    eng::Label* floor =
        popup::makeLabel(std::to_string(selectSortieStage), 32, eng::Color3B::WHITE, Vec2(0.5f, 0.5f), kFont);
    floor->setPosition(w / 2, 645);
    // The tag lets updateFloor rewrite this label in place at each step.
    addChild(floor, 4, kTagFloorLabel);
    eng::Label* unit = popup::makeLabel("階", 28, eng::Color3B::WHITE, Vec2(0.5f, 0.5f), kFont);
    unit->setPosition(415, 645);
    addChild(unit, 4);
    (void)h;
}

void SelectFloorLayer::createCheckBox(bool on) {
    const char* picture = on ? "checkBoxOn.png" : "checkBoxOff.png";
    // Both states use the same picture, so pressing the box changes nothing until pushCheckBox
    // rebuilds it.
    eng::MenuItemSprite* box = eng::MenuItemSprite::create(
        eng::Sprite::create(picture), eng::Sprite::create(picture), [this](eng::Ref* s) { pushBtn(s); });
    box->setTag(kTagCheckBox);
    box->setPosition(180, 450);
    popup::addMenu(this, {box}, 2, kTagCheckBox);
}

void SelectFloorLayer::createTutorialHand(const Vec2& point, bool down) {
    eng::Sprite* hand = eng::Sprite::create("pointHand.png");
    hand->setPosition(point);
    hand->setRotation(down ? 0 : 180);
    addChild(hand, 5, tutorialHandTag);
    // The jump has no displacement and ends where it began, so the endless repeat does not make
    // the hand drift.
    hand->runAction(eng::RepeatForever::create(eng::JumpBy::create(1.1f, Vec2(0, 0), down ? -40 : 40, 1)));
}

// --- buttons ---

void SelectFloorLayer::pushBtn(eng::Ref* sender) {
    const int tag = popup::senderTag(sender);
    // Handled first and left early, so the sortie sound plays without the common one.
    if (tag == kTagSortie) {
        CommonUtils::cmPlayEffect("soritaireSe");
        pushSortieBtn();
        return;
    }
    CommonUtils::cmPlayEffect("commonSe");
    // Once a sortie has begun, closing and ticking are ignored, so neither can change the choice
    // already handed over.
    if (sortieDone_) return;
    if (tag == kTagClose) pushCloseBtn();
    if (tag == kTagCheckBox) pushCheckBox();
}

void SelectFloorLayer::pushCloseBtn() {
    // Stops a running repeat first, so the floor no longer moves once it is being saved.
    releaseHeld();
    eng::Store* store = eng::Store::get();
    // Closing keeps the choice for the next opening, but unlike a sortie it leaves
    // kLastChacheClearFloor alone.
    store->setInt(StoreKeys::kSelectSortieStage, selectSortieStage);
    store->setBool(StoreKeys::kAutoSortieFlg, autoSortieFlg);
    store->flush();
    removeFromParent();
}

void SelectFloorLayer::pushSortieBtn() {
    if (sortieDone_) return;  // one sortie per popup, however fast the taps come
    sortieDone_ = true;
    releaseHeld();
    selectSortieStage = std::clamp(selectSortieStage, 1, crClearStage);
    eng::Store* store = eng::Store::get();
    store->setInt(StoreKeys::kSelectSortieStage, selectSortieStage);
    store->setInt(StoreKeys::kLastChacheClearFloor, selectSortieStage);
    store->setBool(StoreKeys::kAutoSortieFlg, autoSortieFlg);
    // The store must be complete before afterSelectFloor runs, because the call passes no floor
    // and the choice travels through the store.
    store->flush();
    // The reference keeps the main layer alive for the length of the call.
    eng::RefPtr<ExLayer> main(ExLayer::getMainLayer());
    if (main) {
        main->afterSelectFloor();
    } else {
        eng::log("SelectFloorLayer: no screen to sortie from");
    }
}

void SelectFloorLayer::pushCheckBox() {
    // The old menu goes before the new one is added, since both carry kTagCheckBox and a later
    // removal by tag could not tell them apart.
    removeChildByTag(kTagCheckBox);
    autoSortieFlg = !autoSortieFlg;
    createCheckBox(autoSortieFlg);
}

// --- hold-to-repeat ---

void SelectFloorLayer::updateFloor(int delta) {
    // Added in 64 bits so that a large step cannot overflow. At floor 95 with a step of 8 and a
    // limit of 100, 103 is brought back to 100.
    const int64_t next = int64_t(selectSortieStage) + delta;
    selectSortieStage = int32_t(std::clamp<int64_t>(next, 1, crClearStage));
    if (auto* label = getChildByTag<eng::Label>(kTagFloorLabel))
        label->setString(std::to_string(selectSortieStage));
}

bool SelectFloorLayer::getTouchForSprite(int tag, const Vec2& point) {
    eng::Node* sprite = getChildByTag(tag);
    return sprite && sprite->getBoundingBox().containsPoint(point);
}

bool SelectFloorLayer::onTouchBegan(eng::Touch* touch) {
    // While one arrow is held, a second finger cannot start another repeat. The touch is still
    // claimed, as are those that hit no arrow, so nothing beneath the popup receives them.
    if (sortieDone_ || pushKbn != 0) return true;
    // Bounding boxes of the arrows are in this layer's coordinates, so the touch is converted
    // before the test.
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    if (getTouchForSprite(kTagUp, p)) {
        pushFloorChangeBtn(kTagUp);
    } else if (getTouchForSprite(kTagDown, p)) {
        pushFloorChangeBtn(kTagDown);
    }
    return true;
}

void SelectFloorLayer::onTouchEnded(eng::Touch* touch) {
    (void)touch;
    // Also reached by touches that never hit an arrow; releaseHeld does nothing for them.
    releaseHeld();
}

void SelectFloorLayer::pushFloorChangeBtn(int tag) {
    int delta = 0;
    if (tag == kTagUp) {
        pushKbn = 1;
        delta = 1;
    } else if (tag == kTagDown) {
        pushKbn = 2;
        delta = -1;
    } else {
        return;
    }
    pushTargetSp(tag, 0);
    addFloor = 1;
    repeatCnt = 0;
    // The first step is taken at once, so a short tap moves exactly one floor; the timer adds more
    // only after kRepeatDelay.
    updateFloor(delta);
    schedule([this](float dt) { updateDispFloor(dt); }, kRepeatInterval, eng::kRepeatForever, kRepeatDelay,
             kRepeatKey);
}

void SelectFloorLayer::updateDispFloor(float dt) {
    (void)dt;
    if (pushKbn == 1) updateFloor(addFloor);
    if (pushKbn == 2) updateFloor(-addFloor);
    // The count must exceed 10, so each step size lasts 11 ticks: 11 by 1, 11 by 2, then 11 by 4,
    // which is 77 floors in 33 ticks if no limit is met.
    if (++repeatCnt > kRepeatsPerStep) {
        // The step doubles while held, up to the whole range (it would overflow otherwise).
        addFloor = int32_t(std::min<int64_t>(int64_t(addFloor) * 2, std::max(1, crClearStage)));
        repeatCnt = 0;
    }
}

void SelectFloorLayer::pushTargetSp(int tag, int state) {
    eng::Node* sprite = getChildByTag(tag);
    if (!sprite) return;
    // State 0 is the pressed look, slightly smaller and grey; any other state restores full size
    // and colour.
    sprite->setScale(state == 0 ? 0.95f : 1.0f);
    sprite->setColor(state == 0 ? kPressedGrey : eng::Color3B::WHITE);
}

void SelectFloorLayer::releaseHeld() {
    if (pushKbn == 0) return;
    // pushKbn tells which arrow to restore, so it is read before it is cleared. With nothing held
    // the method returns above, which lets every exit path call it.
    pushTargetSp(pushKbn == 1 ? kTagUp : kTagDown, 1);
    pushKbn = 0;
    unschedule(kRepeatKey);
}
