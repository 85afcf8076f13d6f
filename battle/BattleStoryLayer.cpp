/*
 * Shows a story page letter by letter over a dimmed screen, with a skip button that gives way to a
 * close button, and can pop up a story treasure on its own timer. The factories create the layer
 * and then set the page number, which builds the text and starts the timeline that ends by closing
 * the page. Skipping reveals everything at once. The close button and the timeline both leave
 * through pushCloseBtn, where closedFlg lets only the first one act; hihouDispFlg does the same
 * for the treasure popup.
 */
#include "battle/BattleStoryLayer.h"

#include "core/CommonUtils.h"
#include "core/Records.h"
#include "core/ui/ItemDetailLayer.h"
#include "core/ui/PopupParts.h"

using eng::Vec2;

// Null until set from outside; closing in battle then skips the call and just removes the layer.
void (*BattleStoryLayer::battleCloseCall)(ExLayer* mainLayer) = nullptr;

namespace {

constexpr float kButtonY = 100;
constexpr float kLineFontSize = 30;
constexpr float kLineGap = 50;
constexpr uint8_t kDimOpacity = 190;

}  // namespace

bool BattleStoryLayer::init() {
    if (!ExLayer::init()) return false;
    // Read before the setters run, since they lay out the text and buttons from visibleSize.
    visibleSize = eng::Director::get()->getVisibleSize();
    storyHihou = -1;
    hihouDispFlg = 0;
    ExLayer::makeModal(this);

    auto* dim =
        eng::LayerColor::create(eng::Color4B(0, 0, 0, kDimOpacity), visibleSize.width, visibleSize.height);
    dim->setPosition(eng::Director::get()->getVisibleOrigin());
    addChild(dim, 1);

    auto* skip = popup::makeButton("skipBtn.png", kTagSkipBtn, Vec2(visibleSize.width / 2, kButtonY),
                                   [this](eng::Ref* sender) { pushBtn(sender); });
    // The menu carries the skip tag too, so createCloseBtn can remove it from this layer by that
    // tag.
    popup::addMenu(this, {skip}, 2, kTagSkipBtn);
    return true;
}

void BattleStoryLayer::setCallScreen(int screen) {
    callScreen = screen;
    if (screen == kCallReplay) {
        auto* back = eng::Sprite::create("cmBk.png");
        back->setPosition(visibleSize.width / 2, visibleSize.height / 2);
        // Order 0 puts the background beneath the dimming layer at 1, so it is darkened as well.
        addChild(back, 0);
    }
}

void BattleStoryLayer::setStoryNo(int no) {
    storyNo = no;
    createText();
}

// A number of -1 means no treasure and is accepted silently; another number out of range is logged
// and treated the same way.
void BattleStoryLayer::setStoryHihou(int no) {
    if (no < 0 || no >= kStoryHihouCount) {
        if (no != -1) eng::log("BattleStoryLayer: story treasure %d does not exist, none given", no);
        storyHihou = -1;
        return;
    }
    storyHihou = no;
    // A repeated call replaces the waiting timer, so two never run side by side.
    stopAllActionsByTag(kTagHihouTimer);
    auto* timer = eng::Sequence::create(eng::DelayTime::create(hihouDelay(no)), eng::CallFunc::create([this] {
                                            if (hihouDispFlg) return;
                                            hihouDispFlg = 1;
                                            createGetHihouLayer();
                                        }));
    timer->setTag(kTagHihouTimer);
    runAction(timer);
}

float BattleStoryLayer::hihouDelay(int no) {
    switch (no) {
        case 2:
            return 9.7f;
        case 3:
            return 2.0f;
        default:
            return 6.0f;
    }
}

std::string BattleStoryLayer::storyFileName(int no) {
    return "story_" + std::to_string(no) + ".txt";
}

// A missing page yields no lines: createText then shows no text, and the close button comes after
// kTypeStart alone.
std::vector<std::string> BattleStoryLayer::readStoryLines(int no) {
    const std::string file = storyFileName(no);
    eng::Files* files = eng::Files::get();
    if (!files->isFileExist(file)) {
        eng::logOnce(file, "BattleStoryLayer: story page %s is missing", file.c_str());
        return {};
    }
    return popup::splitLines(files->getStringFromFile(file));
}

void BattleStoryLayer::createText() {
    const std::vector<std::string> lines = readStoryLines(storyNo);
    const int n = static_cast<int>(lines.size());
    const float w = visibleSize.width, h = visibleSize.height;
    int shown = 0;  // letters before the current one
    for (int j = 0; j < n; ++j) {
        eng::Label* label = popup::makeLabel(lines[size_t(j)], kLineFontSize);
        // Centres the block of lines on the screen, 25 being half of kLineGap. Three lines start
        // 50 above the middle and sit at +50, 0 and -50.
        label->setPosition(w / 2, h / 2 + 25.0f * float(n - 1) - kLineGap * float(j));
        addChild(label, 3, kTagFirstLine + j);
        const int letters = label->getStringLength();
        for (int k = 0; k < letters; ++k) {
            eng::Sprite* letter = label->getLetter(k);
            if (!letter) continue;
            letter->setVisible(false);
            // The count runs on across lines: after a first line of 10 letters, the second line's
            // first letter appears at kTypeStart + 10 * kLetterSeconds. A position without a
            // sprite still uses up its time slot.
            const float at = kTypeStart + kLetterSeconds * float(shown + k);
            letter->runAction(eng::Sequence::create(eng::DelayTime::create(at), eng::Show::create()));
        }
        shown += letters;
    }
    lineCnt = n;
    letterCnt = shown;

    // The close button appears when the last letter's slot has passed, and the page closes by
    // itself kCloseWait later. A skip does not stop this sequence, so the closing time stays the
    // same.
    runAction(eng::Sequence::create(eng::DelayTime::create(kTypeStart + kLetterSeconds * float(shown)),
                                    eng::CallFunc::create([this] { createCloseBtn(); }),
                                    eng::DelayTime::create(kCloseWait),
                                    eng::CallFunc::create([this] { pushCloseBtn(); })));
}

void BattleStoryLayer::pushBtn(eng::Ref* sender) {
    popup::playPressSound();
    switch (popup::senderTag(sender)) {
        case kTagCloseBtn:
            pushCloseBtn();
            break;
        case kTagSkipBtn:
            pushSkipBtn();
            break;
        default:
            break;
    }
}

void BattleStoryLayer::createCloseBtn() {
    if (getChildByTag(kTagCloseBtn)) return;  // shown once, whether by the skip or the timeline
    removeChildByTag(kTagSkipBtn);
    auto* close = popup::makeButton("cmCloseBtn.png", kTagCloseBtn, Vec2(visibleSize.width / 2, kButtonY),
                                    [this](eng::Ref* sender) { pushBtn(sender); });
    popup::addMenu(this, {close}, 2, kTagCloseBtn);
}

// Leaves the page once, whether by the button or the timeline, so the battle is told of the close
// a single time.
void BattleStoryLayer::pushCloseBtn() {
    if (closedFlg) return;
    closedFlg = 1;
    // Holds a reference until the method returns, because the callback or the removal below may
    // drop the last other one while this object is still in use.
    eng::RefPtr<BattleStoryLayer> keep(this);
    if (callScreen == kCallBattle) {
        ExLayer* main = ExLayer::getMainLayer();
        if (main && battleCloseCall) {
            battleCloseCall(main);
        } else if (!main) {
            eng::log("BattleStoryLayer: closed in battle, but the running scene has no main layer");
        }
    }
    // The callback may already have taken the layer out of its parent.
    if (getParent()) removeFromParent();
}

void BattleStoryLayer::pushSkipBtn() {
    for (int j = 0; j < lineCnt; ++j) {
        auto* label = getChildByTag<eng::Label>(kTagFirstLine + j);
        if (!label) continue;
        const int letters = label->getStringLength();
        for (int k = 0; k < letters; ++k) {
            eng::Sprite* letter = label->getLetter(k);
            if (!letter) continue;
            // Drops the letter's pending delayed show, which has nothing left to do once the
            // letter is visible.
            letter->stopAllActions();
            letter->setVisible(true);
        }
    }
    createCloseBtn();
    // A treasure still waiting for its timer is shown right away. The timer is stopped and the
    // flag set first, so the popup cannot come a second time.
    if (storyHihou != -1 && !hihouDispFlg) {
        stopAllActionsByTag(kTagHihouTimer);
        hihouDispFlg = 1;
        createGetHihouLayer();
    }
}

void BattleStoryLayer::createGetHihouLayer() {
    if (storyHihou < 0 || storyHihou >= kStoryHihouCount) return;
    const hihouInfo info = CommonUtils::getStoryHihouData(storyHihou);
    ItemDetailLayer* popupLayer = ItemDetailLayer::create();
    if (!popupLayer) return;
    const float w = visibleSize.width;
    popupLayer->createBtn(1);
    popupLayer->setTitleSp(0);
    popupLayer->createItemSp("story_hihou_" + std::to_string(storyHihou) + ".png", 1);
    popupLayer->createItemDiscription(info.name, Vec2(w / 2, 460), 30, eng::Color3B::WHITE);
    popupLayer->createItemDiscription(info.discript, Vec2(w / 2, 400), 30, eng::Color3B::WHITE);
    popupLayer->autoCloseSet(2);
    // Order 4 places the popup above the text at 3 and the buttons at 2.
    addChild(popupLayer, 4, popupTag);
}

eng::Node* BattleStoryLayer::createForBattle(int storyNo, int storyHihou) {
    BattleStoryLayer* layer = create();
    if (!layer) return nullptr;
    layer->setStoryNo(storyNo);
    if (storyHihou != -1) layer->setStoryHihou(storyHihou);
    return layer;
}

// Sets no treasure, so storyHihou keeps the -1 from init and a replay shows no popup, even when
// skipped.
eng::Node* BattleStoryLayer::createForReplay(int storyNo) {
    BattleStoryLayer* layer = create();
    if (!layer) return nullptr;
    layer->setCallScreen(1);
    layer->setStoryNo(storyNo);
    return layer;
}
