/*
 * Builds a modal popup from fixed pictures and positions, then turns a button press into a request
 * for the next scene. The buttons share one callback, which pushBtn sorts by tag. Both choices end
 * in closeLayer, where closedFlg lets the scene change be requested only once.
 */
#include "battle/EndingReviewLayer.h"

#include "core/CommonUtils.h"
#include "core/SceneRegistry.h"
#include "core/bridge/NativeLauncher.h"
#include "core/ui/PopupParts.h"

using eng::Vec2;

namespace {

constexpr float kFrameSeconds = 0.5f;

// The developer's two pictures, 0.5 s each, without end; null when a picture is missing.
eng::Action* developerAnimation() {
    // One picture that fails to load gives up the whole animation, so the caller gets either both
    // frames or null. At 0.5 s a frame, the full cycle takes one second.
    std::vector<eng::SpriteFrame*> frames;
    for (int n = 0; n < 2; ++n) {
        const std::string file = "developper" + std::to_string(n) + ".png";
        eng::Texture* tex = eng::TextureCache::get()->addImage(file);
        if (!tex) return nullptr;
        frames.push_back(eng::SpriteFrame::createWithTexture(
            tex, eng::Rect(0, 0, float(tex->width()), float(tex->height()))));
    }
    return eng::RepeatForever::create(eng::Animate::create(eng::Animation::create(frames, kFrameSeconds)));
}

}  // namespace

bool EndingReviewLayer::init() {
    if (!ExLayer::init()) return false;
    visibleSize = eng::Director::get()->getVisibleSize();
    const float w = visibleSize.width;
    ExLayer::makeModal(this);

    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer_s.png", 1, eng::kNoTag);

    auto* balloon = eng::Sprite::create("reviewReminderHukidashi.png");
    balloon->setPosition(369, 617);
    addChild(balloon, 2);

    eng::Label* message =
        popup::makeLabel(kMessage, 25, eng::Color3B::BLACK, Vec2(0, 1), "fonts/Jiyucho.ttf");
    message->setWidth(360);
    message->setPosition(200, 700);
    addChild(message, 3);

    auto cb = [this](eng::Ref* sender) { pushBtn(sender); };
    popup::addMenu(this,
                   {popup::makeButton("reviewExeBtn.png", kTagReviewBtn, Vec2(w / 2, 370), cb),
                    popup::makeButton("cmCloseBtn.png", kTagCloseBtn, Vec2(w / 2, 270), cb)},
                   4);

    auto* developer = eng::Sprite::create("developper0.png");
    developer->setPosition(105, 620);
    addChild(developer, 4);
    // On null the sprite simply keeps its still picture, and the popup works as before.
    if (eng::Action* anim = developerAnimation()) developer->runAction(anim);
    return true;
}

void EndingReviewLayer::pushBtn(eng::Ref* sender) {
    if (closedFlg) return;  // a second tap before the screen change took effect
    popup::playPressSound();
    switch (popup::senderTag(sender)) {
        case kTagReviewBtn:
            pushYesBtn();
            break;
        case kTagCloseBtn:
            pushNoBtn();
            break;
        default:
            break;
    }
}

void EndingReviewLayer::pushYesBtn() {
    // The store is asked for first, while this scene is still the current one; closeLayer then
    // requests the change.
    NativeLauncher::review();
    closeLayer();
}

void EndingReviewLayer::pushNoBtn() {
    closeLayer();
}

void EndingReviewLayer::closeLayer() {
    // The flag is tested here as well as in pushBtn because this method and the two button
    // handlers are public and can be reached without pushBtn.
    if (closedFlg) return;
    closedFlg = 1;
    CommonUtils::cmStomBkMusic();
    eng::Director::get()->replaceScene(SceneRegistry::create("HomeScene"));
}
