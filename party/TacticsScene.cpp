/*
 * Shows one order set as a column of frames and edits it in orderList and tacticsName, which are
 * stored only when the back button is pressed. A touch first holds a frame, then turns into a tap
 * that opens the order editor or a drag that swaps orders as the frame passes other places. The
 * editor's answers and the end of a drag change orderList and then rebuild the frames from it.
 * touchFrameTag names the held frame, -1 for none, and movingFlg tells whether it is being
 * dragged. A frame's tag stands for its place, so a swap in the set needs the same swap of tags.
 */
#include "party/TacticsScene.h"

#include <cmath>

#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/SceneRegistry.h"
#include "core/ui/PopupParts.h"
#include "party/OrderEditLayer.h"
#include "party/TacticsRules.h"

using eng::Vec2;

namespace {

constexpr const char* kFont = "fonts/Kazesawa-Regular.ttf";
constexpr const char* kFrameImage = "orderFrameThin.png";
constexpr int kFrameZ = 2;
// Above kFrameZ, so the held frame is drawn over the ones it passes.
constexpr int kHeldFrameZ = 3;
constexpr int kShakeTag = 77;

}  // namespace

// initSetup comes first because the other two read the screen size, the chosen set, the names and
// the orders it loads.
bool TacticsScene::init() {
    if (!ExLayer::init()) return false;
    initSetup();
    createBackGround();
    createTacticsZone();
    return true;
}

void TacticsScene::initSetup() {
    visibleSize = eng::Director::get()->getVisibleSize();
    movingFlg = false;
    selectOrderNo = -1;
    touchFrameTag = -1;
    crTacticsNo = GameManager::sharedGameManager()->editTacticsNo;
    // The number comes from outside this scene and indexes both orderList and tacticsName, so it
    // is checked before either is used.
    if (crTacticsNo < 0 || crTacticsNo >= kTacticsCount) {
        eng::log("TacticsScene: set %d outside 0-5, showing set 0", crTacticsNo);
        crTacticsNo = 0;
    }
    for (int n = 0; n < kTacticsCount; ++n)
        tacticsName[n] = TacticsRules::cutToCodePoints(OrderSetStore::loadSetName(n), kTacticsNameMax);
    orderList = OrderSetStore::loadSets();

    eng::TouchListener* listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* t) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](eng::Touch* t) { onTouchMoved(t); };
    listener->onTouchEnded = [this](eng::Touch* t) { onTouchEnded(t); };
    // A cancelled drag keeps the swaps made so far, as a finished one does, but a cancelled tap
    // does not open the editor.
    listener->onTouchCancelled = [this](eng::Touch*) {
        if (movingFlg) orderMovingModeEnd();
        releaseTouchedFrame();
    };
    addTouchListener(listener);
}

void TacticsScene::createBackGround() {
    const float w = visibleSize.width, h = visibleSize.height;
    eng::Sprite* bk = eng::Sprite::create("cmBk.png");
    bk->setPosition(w / 2, h / 2);
    addChild(bk, 0, kTagBackground);
    eng::Sprite* line = eng::Sprite::create("separateLine.png");
    line->setPosition(w / 2, 948);
    addChild(line, 1);

    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    // This sprite is created just to measure a button's width; it is not added to the scene.
    const float bw = eng::Sprite::create("underBtnArvhive.png")->getContentSize().width;
    eng::MenuItemSprite* back = CommonUtils::createUnderBtn("underBtnBack.png", "underBtnBack.png", onPush);
    back->setTag(kTagBack);
    back->setPosition(w / 2 - 2 * bw + 20, 55);
    popup::addMenu(this,
                   {back, popup::makeButton("rightArrowBtn.png", kTagRight, Vec2(w - 100, 992), onPush),
                    popup::makeButton("leftArrowBtn.png", kTagLeft, Vec2(100, 992), onPush)},
                   1);

    eng::EditBox* box = eng::EditBox::create(eng::Size(250, 60), "movieNameEditBk.png");
    box->setFont(kFont, 24);
    box->setFontColor(eng::Color3B::BLACK);
    box->setPlaceholder("");
    box->setMaxLength(kTacticsNameMax);
    box->setInputMode(eng::EditBox::InputMode::Any);
    box->setReturnType(eng::EditBox::ReturnType::Done);
    box->setDelegate(this);
    box->setText(tacticsName[crTacticsNo]);
    box->setPosition(w / 2, 992);
    addChild(box, 1, kTagNameBox);
}

// Builds the frames of the current set and refills framePos and orderCnt, which the drag code
// depends on. It only adds nodes, so on a rebuild the old frames must be gone first, as
// resetOrderScroll sees to.
void TacticsScene::createTacticsZone() {
    orderCnt = 0;
    frameSize = eng::Sprite::create(kFrameImage)->getContentSize();
    const OrderSet& set = orderList[crTacticsNo];
    float y = kFirstFrameY;
    for (int i = 0; i < kOrderCount; ++i) {
        framePos[i] = Vec2(visibleSize.width / 2, y);
        eng::Sprite* f = eng::Sprite::create(kFrameImage);
        f->setPosition(framePos[i]);
        addChild(f, kFrameZ, kTagFrame0 + i);
        // With a frame 55 high the places lie 60 apart: 900, 840, 780 and so on downwards.
        y -= frameSize.height + kFrameGap;
        const orderInfo& o = set[i];
        // An empty place keeps its bare frame, so it can still be tapped to enter an order.
        if (!TacticsRules::isFilled(o)) continue;
        ++orderCnt;
        const float mid = frameSize.height / 2;
        eng::Label* no = popup::makeLabel(std::to_string(i + 1), 35);
        no->setPosition(90, mid);
        f->addChild(no, 1);
        float x = 120;
        // The texts stand left to right as condition, target, action. Each label is anchored at
        // its left edge, so x moves on by its width plus 5.
        for (const std::string& text :
             {CommonUtils::getOrderConditionName(o.condKbn, o.condDetail),
              CommonUtils::getOrderTargetName(o.target) + " →", CommonUtils::getOrderActionName(o.action)}) {
            eng::Label* l = popup::makeLabel(text, 25, eng::Color3B::WHITE, Vec2(0, 0.5f));
            l->setPosition(x, mid);
            f->addChild(l, 1);
            x += l->getContentSize().width + 5;
        }
    }
}

// --- buttons ---

void TacticsScene::pushBtn(eng::Ref* sender) {
    popup::playPressSound();
    switch (popup::senderTag(sender)) {
        case kTagBack:
            pushBackBtn();
            break;
        case kTagRight:
            pushRightBtn();
            break;
        case kTagLeft:
            pushLeftBtn();
            break;
        default:
            break;
    }
}

void TacticsScene::pushBackBtn() {
    // The edit box holds the only copy of a name just typed, so it is read back before saving.
    updateTacticsNameToArray();
    if (!OrderSetStore::saveSets(orderList, tacticsName)) {
        // Nothing was stored: the player keeps the screen and every edit, and may try again.
        eng::MessageBox::show(kSaveFailedText, "");
        return;
    }
    eng::Director::get()->replaceScene(SceneRegistry::create("MemberScene"));
}

void TacticsScene::pushRightBtn() {
    // The name must be taken over before crTacticsNo changes, or the text of the old set would be
    // written to the new one.
    updateTacticsNameToArray();
    crTacticsNo = (crTacticsNo + 1) % kTacticsCount;
    updateDispInfo();
}

void TacticsScene::pushLeftBtn() {
    updateTacticsNameToArray();
    // Adding kTacticsCount first keeps the value from going negative: from set 0, (0 + 6 - 1) % 6
    // gives 5.
    crTacticsNo = (crTacticsNo + kTacticsCount - 1) % kTacticsCount;
    updateDispInfo();
}

eng::EditBox* TacticsScene::nameBox() const {
    return getChildByTag<eng::EditBox>(kTagNameBox);
}

void TacticsScene::updateTacticsNameToArray() {
    if (eng::EditBox* box = nameBox()) tacticsName[crTacticsNo] = box->getText();
}

void TacticsScene::updateDispInfo() {
    if (eng::EditBox* box = nameBox()) box->setText(tacticsName[crTacticsNo]);
    resetOrderScroll();
}

void TacticsScene::resetOrderScroll() {
    // A drag may have exchanged tags between frames, but each of the 14 tags still belongs to one
    // frame, so this loop removes them all.
    for (int i = 0; i < kOrderCount; ++i) removeChildByTag(kTagFrame0 + i, true);
    createTacticsZone();
}

int TacticsScene::getNewOrderPushSuffix() const {
    return TacticsRules::firstEmptyPlace(orderList[crTacticsNo]);
}

// Tests the frames where they are drawn now, including the enlarged held one; the first hit in
// place order wins.
int TacticsScene::getOrderNoForPos(const Vec2& p) const {
    for (int i = 0; i < kOrderCount; ++i) {
        eng::Node* f = frame(i);
        if (f && f->getBoundingBox().containsPoint(p)) return i;
    }
    return -1;
}

// Tests the fixed places across the full screen width rather than the frames, since the held frame
// has left its place during a drag. The 5-point gaps between places belong to none and give -1.
int TacticsScene::getOrderNoInOrderFrameZone(const Vec2& p) const {
    for (int i = 0; i < kOrderCount; ++i) {
        const eng::Rect zone(0, framePos[i].y - frameSize.height / 2, visibleSize.width, frameSize.height);
        if (zone.containsPoint(p)) return i;
    }
    return -1;
}

// --- the order editor's answers ---

void TacticsScene::afterOrderEditLayerRegister(const orderInfo& order, int position) {
    // A position of -1 picks the first empty place. On failure the set is unchanged, so the frames
    // need no rebuild.
    if (!TacticsRules::registerOrder(orderList[crTacticsNo], order, position)) {
        eng::log("TacticsScene: set %d is full, order not registered", crTacticsNo);
        return;
    }
    resetOrderScroll();
}

void TacticsScene::afterOrderEditLayerDelete() {
    // The delete answer carries no place; it relies on selectOrderNo, set when the editor was
    // opened.
    TacticsRules::deleteOrder(orderList[crTacticsNo], selectOrderNo);
    resetOrderScroll();
}

// --- touches ---

bool TacticsScene::onTouchBegan(eng::Touch* touch) {
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    const int f = getOrderNoForPos(p);
    // The touch is claimed even when it hits no frame, so the later handlers must check
    // touchFrameTag for -1.
    if (f == -1) return true;
    touchStartPos = p;
    touchFrameTag = kTagFrame0 + f;
    eng::Node* held = frame(f);
    held->setColor(eng::Color3B::YELLOW);
    held->setScale(1.04f);
    reorderChild(held, kHeldFrameZ);
    return true;
}

void TacticsScene::onTouchMoved(eng::Touch* touch) {
    if (touchFrameTag == -1) return;
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    if (!movingFlg) {
        const orderInfo& o = orderList[crTacticsNo][touchFrameTag - kTagFrame0];
        // Empty frames cannot be dragged, and a distance of exactly 20 does not start a drag yet.
        // The frame itself follows from the next move event on.
        if (TacticsRules::isFilled(o) && p.distance(touchStartPos) > kMoveThreshold) orderMovingModeStart();
        return;
    }
    eng::Node* held = getChildByTag(touchFrameTag);
    if (!held) return;
    // The frame cannot be pulled into the empty places. This takes orderCnt - 1 as the last filled
    // place, which holds while the filled places have no gap between them.
    const float y = TacticsRules::clampDragY(p.y, framePos[0].y, framePos[std::max(0, orderCnt - 1)].y);
    held->setPositionY(y);
    const int n = getOrderNoInOrderFrameZone(Vec2(p.x, y));
    // Over a gap or still within its own place the frame just follows the finger.
    if (n == -1 || n == movingOrderNo) return;
    if (n - movingOrderNo > 1) {
        // Too fast downwards: the move ends with what was swapped so far.
        orderMovingModeEnd();
        releaseTouchedFrame();
        return;
    }
    // The other frame is looked up before any tag changes; afterwards tag n would find the held
    // one. It takes over the held frame's old place and tag, so tags and set entries stay in step.
    // The numbers drawn on the frames remain the old ones until the rebuild at the end of the
    // drag.
    eng::Node* other = frame(n);
    if (other) {
        other->setPosition(framePos[movingOrderNo]);
        other->setTag(touchFrameTag);
    }
    held->setTag(kTagFrame0 + n);
    touchFrameTag = kTagFrame0 + n;
    OrderSet& set = orderList[crTacticsNo];
    std::swap(set[n], set[movingOrderNo]);
    movingOrderNo = n;
}

void TacticsScene::onTouchEnded(eng::Touch* touch) {
    if (touchFrameTag == -1) return;
    if (movingFlg) {
        orderMovingModeEnd();
    } else {
        const int f = getOrderNoForPos(convertToNodeSpace(touch->getLocation()));
        // Lifting the finger over another frame, or beside all of them, cancels the tap.
        if (f != -1 && kTagFrame0 + f == touchFrameTag) openOrderEditor(f);
    }
    releaseTouchedFrame();
}

void TacticsScene::releaseTouchedFrame() {
    if (touchFrameTag == -1) return;
    // The frame is found by tag because the end of a drag has replaced all frames, and a pointer
    // kept from before would refer to a removed node.
    if (eng::Node* held = getChildByTag(touchFrameTag)) {
        held->setColor(eng::Color3B::WHITE);
        held->setScale(1.0f);
        reorderChild(held, kFrameZ);
    }
    touchFrameTag = -1;
}

void TacticsScene::openOrderEditor(int position) {
    // Recorded for empty places too, before the editor can answer.
    selectOrderNo = position;
    OrderEditLayer* editor = OrderEditLayer::create();
    if (!editor) return;
    editor->setOnRegister([this](const orderInfo& o, int place) { afterOrderEditLayerRegister(o, place); });
    editor->setOnDelete([this] { afterOrderEditLayerDelete(); });
    const orderInfo& o = orderList[crTacticsNo][position];
    // For an empty place the editor is given neither an order nor a position.
    if (TacticsRules::isFilled(o)) editor->setOrder(o, position);
    addChild(editor, 7, popupTag);
}

void TacticsScene::orderMovingModeStart() {
    movingFlg = true;
    movingOrderNo = touchFrameTag - kTagFrame0;
    for (int i = 0; i < kOrderCount; ++i) {
        eng::Node* f = frame(i);
        // The held frame must not shake, since the finger sets its position.
        if (!f || kTagFrame0 + i == touchFrameTag) continue;
        // The two moves cancel out, +1.5 then -1.5, so a frame does not drift however long the
        // drag lasts.
        eng::Action* shake = eng::RepeatForever::create(eng::Sequence::create(
            eng::MoveBy::create(0.1f, Vec2(1.5f, 0)), eng::MoveBy::create(0.1f, Vec2(-1.5f, 0))));
        shake->setTag(kShakeTag);
        f->runAction(shake);
    }
}

void TacticsScene::orderMovingModeEnd() {
    movingFlg = false;
    if (eng::Node* held = getChildByTag(touchFrameTag)) held->setPosition(framePos[movingOrderNo]);
    for (int i = 0; i < kOrderCount; ++i) {
        eng::Node* f = frame(i);
        if (f && kTagFrame0 + i != touchFrameTag) f->stopAllActions();
    }
    // Rebuilding puts every frame on its place and renumbers the orders. It deletes the nodes, so
    // callers must not use frame pointers from before.
    resetOrderScroll();
}
