/*
 * Shows a modal popup with a randomly chosen request for a review, and records how the player
 * answered. The review, close and check box buttons all report to pushBtn, which sorts them by
 * tag. Ticking the box changes only neverDispFlg; the store is written once, in closeLayer, which
 * both ways out go through.
 */
#include "home/ReviewReminderLayer.h"

#include "core/CommonUtils.h"
#include "core/StoreKeys.h"
#include "core/bridge/NativeLauncher.h"
#include "core/ui/PopupParts.h"

using eng::Color3B;
using eng::Vec2;

// messageNo indexes this table. The entries must number exactly kMessages: a shorter list would
// leave null pointers that the random pick could reach.
const char* const ReviewReminderLayer::kMessageTexts[kMessages] = {
    ("遊んでいただきありがとうございます。\nよりよいゲーム作りのため、よろしければレビューをお願いいたします"
     "。"),
    "遊んでいただきありがとうございます。\nよりよいゲーム作りのため、よろしければレビューしませんか。",
    "レビューするともっと面白いゲームができあがります。\nレビューをお願いします。",
    "レビューするともっと面白いゲームができあがります。\nレビューしませんか。",
    "ちょっと休憩しませんか。\n空いた時間にレビューをしませんか。",
    "レビューすると開発者のやる気が出ます。\nレビューしませんか。",
    "星５のレビューお願いします！！\nお願いします！！！",
    "皆様の厳しい意見をいただきたいと思います。\nレビューお願いします。",
    "1分だけお時間頂いてもいいですか。\nレビューはいかがでしょうか。",
};

bool ReviewReminderLayer::init() {
    if (!ExLayer::init()) return false;
    visibleSize = popup::visibleSize();
    const float w = visibleSize.width;
    neverDispFlg = 0;
    makeModal(this);
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer_s.png", 1, eng::kNoTag);
    eng::Sprite* balloon = eng::Sprite::create("reviewReminderHukidashi.png");
    balloon->setPosition(369, 617);
    addChild(balloon, 2);

    std::mt19937 engine = eng::Random::fresh();
    // The engine yields unsigned values, so the remainder is 0 to 8 and cannot be negative.
    messageNo = int(engine() % kMessages);
    eng::Label* message =
        popup::makeLabel(kMessageTexts[messageNo], 25, Color3B::BLACK, Vec2(0, 1), "fonts/Jiyucho.ttf");
    message->setWidth(360);
    message->setPosition(200, 700);
    addChild(message, 3, kTagMessage);

    eng::Label* never = popup::makeLabel("二度と表示しない", 25);
    never->setPosition(370, 460);
    addChild(never, 4);
    auto cb = [this](eng::Ref* s) { pushBtn(s); };
    popup::addMenu(this,
                   {popup::makeButton("reviewExeBtn.png", kTagReview, Vec2(w / 2, 370), cb),
                    popup::makeButton("cmCloseBtn.png", kTagClose, Vec2(w / 2, 270), cb)},
                   4);
    // Drawn unticked to match neverDispFlg, which was set to 0 above.
    createNeverDipsCheck(false);

    eng::Sprite* dev = eng::Sprite::create("developper0.png");
    dev->setPosition(105, 620);
    addChild(dev, 4);
    std::vector<eng::SpriteFrame*> frames;
    for (const char* f : {"developper0.png", "developper1.png"}) {
        eng::Sprite* s = eng::Sprite::create(f);
        frames.push_back(eng::SpriteFrame::create(
            f, eng::Rect(0, 0, s->getContentSize().width, s->getContentSize().height)));
    }
    // Two frames of 0.5 seconds each, so the picture completes a cycle every second.
    dev->runAction(eng::RepeatForever::create(eng::Animate::create(eng::Animation::create(frames, 0.5f))));
    return true;
}

void ReviewReminderLayer::createNeverDipsCheck(bool ticked) {
    // The box is redrawn by replacing its whole menu; on the first call there is nothing to
    // remove. Menu and item share kTagCheck: the menu's tag serves this removal, the item's tag
    // serves pushBtn.
    removeChildByTag(kTagCheck);
    popup::addMenu(this,
                   {popup::makeButton(ticked ? "checkBoxOn.png" : "checkBoxOff.png", kTagCheck,
                                      Vec2(232, 460), [this](eng::Ref* s) { pushBtn(s); })},
                   4, kTagCheck);
}

void ReviewReminderLayer::pushBtn(eng::Ref* sender) {
    popup::playPressSound();
    switch (popup::senderTag(sender)) {
        case kTagReview:
            pushYesBtn();
            break;
        case kTagClose:
            pushNoBtn();
            break;
        case kTagCheck:
            pushNeverDisp();
            break;
        default:
            break;
    }
}

void ReviewReminderLayer::pushYesBtn() {
    // Going to the review counts as "never again" whatever the box shows, so neverDispFlg is not
    // consulted here.
    NativeLauncher::review();
    closeLayer(true);
}

void ReviewReminderLayer::pushNoBtn() {
    closeLayer(neverDispFlg != 0);
}

void ReviewReminderLayer::pushNeverDisp() {
    neverDispFlg = neverDispFlg ? 0 : 1;
    createNeverDipsCheck(neverDispFlg != 0);
}

void ReviewReminderLayer::closeLayer(bool neverAgain) {
    // Only the first close counts, so a second tap cannot overwrite the stored answer.
    if (closed_) return;
    closed_ = true;
    eng::Store* s = eng::Store::get();
    s->setBool(StoreKeys::kReviewNeverDispFlg, neverAgain);
    s->setInt(StoreKeys::kReviewLastDispTime, int(eng::Clock::now()));
    s->flush();
    // Comes last because leaving the parent may release this layer.
    removeFromParent();
}
