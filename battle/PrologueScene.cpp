/*
 * Shows a full-screen text roll and leaves it in one of two ways. init stores the screen size and
 * roll number first, because building the picture, the lines and the button depends on them. The
 * lines are labels with consecutive tags, and update moves those from firstTag to lastTag up the
 * screen. The opening ends in moveNextScene, the ending's button in endingProc; both set endFlg,
 * after which frames and taps do nothing.
 */
#include "battle/PrologueScene.h"

#include <cmath>

#include "battle/EndingReviewLayer.h"
#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/SceneRegistry.h"
#include "core/ui/PopupParts.h"

namespace {

constexpr float kLineFontSize = 34;
constexpr uint8_t kBlackOpacity = 160;

}  // namespace

eng::Scene* PrologueScene::createScene() {
    PrologueScene* layer = create();
    if (!layer) return nullptr;
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    return scene;
}

bool PrologueScene::init() {
    if (!ExLayer::init()) return false;
    initSetup();
    createBackground();
    createText(prologueKbn);
    scheduleUpdate();
    return true;
}

void PrologueScene::initSetup() {
    visibleSize = eng::Director::get()->getVisibleSize();
    endFlg = false;
    prologueKbn = GameManager::sharedGameManager()->prologueKbn;
    // The number is tested in two ways later: createText asks for 1, update for 0. Without this
    // reset a value of 7 would show the opening's text yet never move on by itself.
    if (prologueKbn != 0 && prologueKbn != 1) {
        eng::log("PrologueScene: unknown roll %d, showing the opening", prologueKbn);
        prologueKbn = 0;
    }
}

void PrologueScene::createBackground() {
    const eng::Vec2 centre(visibleSize.width / 2, visibleSize.height / 2);
    // The village as the hub shows it, without the hub's counter boxes (this screen has no counters).
    auto* village = eng::Sprite::create("prologue_bk.png");
    village->setPosition(centre);
    addChild(village, 0);
    auto* black = eng::Sprite::create("bk_black.png");
    black->setPosition(centre);
    black->setOpacity(kBlackOpacity);
    addChild(black, 1, kTagBlack);
}

std::string PrologueScene::textFileName(int mode) {
    return mode == 1 ? "ending.txt" : "introduction.txt";
}

void PrologueScene::createText(int mode) {
    const std::string file = textFileName(mode);
    eng::Files* files = eng::Files::get();
    std::vector<std::string> lines;
    if (files->isFileExist(file)) {
        lines = popup::splitLines(files->getStringFromFile(file));
    } else {
        eng::logOnce(file, "PrologueScene: %s is missing", file.c_str());
    }

    // The first line's centre at y 250, each next one below the previous by its height + 17.
    float y = kFirstLineY;
    for (size_t i = 0; i < lines.size(); ++i) {
        eng::Label* label = popup::makeLabel(lines[i], kLineFontSize);
        label->setOpacity(0);
        label->setPosition(visibleSize.width / 2, y);
        addChild(label, 2, kTagFirstLine + static_cast<int>(i));
        // A label 40 high at y 250 puts the next centre at 250 - 57 = 193; trunc keeps the start
        // positions whole numbers.
        y = std::trunc(y - (label->getContentSize().height + kLineSpacing));
    }
    firstTag = kTagFirstLine;
    // With no lines lastTag is 999, below firstTag, so update has nothing to move and the button
    // is the only way on.
    lastTag = kTagFirstLine + static_cast<int>(lines.size()) - 1;

    const int tag = mode == 1 ? kTagEndingBtn : kTagSkipBtn;
    auto* button =
        popup::makeButton("skipBtn.png", tag, eng::Vec2(visibleSize.width / 2, visibleSize.height * 0.2f),
                          [this](eng::Ref* sender) { pushBtn(sender); });
    popup::addMenu(this, {button}, 3, tag);

    CommonUtils::cmPlayBkMusic(mode == 1 ? "ending" : "opning", true);
}

// Counts frames, not time: dt is unused, so the roll's speed follows the frame rate.
void PrologueScene::update(float /*dt*/) {
    if (endFlg) return;
    const int last = lastTag;
    for (int tag = firstTag; tag <= last; ++tag) {
        eng::Node* label = getChildByTag(tag);
        if (!label) continue;
        const float y = label->getPositionY() + kRisePerFrame;
        label->setPositionY(y);
        const int opacity = label->getOpacity();
        // Opacity changes by one a frame. The first line enters the fade-in band at y 260.5 and
        // has its 250 steps by y 385, before the band ends; going out, 250 steps from 700.5 are
        // done at 825.
        if (y > kFadeInFrom && y < kFadeInTo) {
            if (opacity < kFullOpacity) label->setOpacity(static_cast<uint8_t>(opacity + 1));
        } else if (y > kFadeOutFrom && y < kFadeOutTo) {
            if (opacity > 0) label->setOpacity(static_cast<uint8_t>(opacity - 1));
        }
        if (y > visibleSize.height) {
            // Lines leave in tag order because lower tags start higher, so one increment keeps
            // firstTag on the lowest line left. The label is not touched again after this call.
            label->removeFromParent();
            ++firstTag;
            // The opening goes on once every line but the last has left the top.
            if (prologueKbn == 0 && firstTag == lastTag) {
                moveNextScene();
                return;
            }
        }
    }
}

void PrologueScene::pushBtn(eng::Ref* sender) {
    if (endFlg) return;  // a second tap before the first one's screen change took effect
    popup::playPressSound();
    switch (popup::senderTag(sender)) {
        case kTagSkipBtn:
            pushSkipBtn();
            break;
        case kTagEndingBtn:
            endingProc();
            break;
        default:
            break;
    }
}

void PrologueScene::pushSkipBtn() {
    for (int tag = firstTag; tag <= lastTag; ++tag) removeChildByTag(tag);
    moveNextScene();
}

void PrologueScene::moveNextScene() {
    if (endFlg) return;
    endFlg = true;
    CommonUtils::cmStomBkMusic();
    eng::Director::get()->replaceScene(SceneRegistry::create("HomeScene"));
}

void PrologueScene::endingProc() {
    if (endFlg) return;
    endFlg = true;
    // The review opens above the menu (z 5 over 3) while the remaining lines stand still behind
    // it; unlike moveNextScene, this path does not stop the music.
    unscheduleUpdate();
    if (EndingReviewLayer* review = EndingReviewLayer::create()) addChild(review, 5);
}
