/*
 * Builds a popup in two steps and tears it down once. init lays out the fixed parts and loads the
 * rank table; setGetSoul then adds the amounts and rank texts, so it has to come after init, whose
 * visibleSize and needSoulForRank it uses. The before and after amounts come from the arguments,
 * but the current rank and soul total are read from the store, so the reincarnation must already
 * be saved when setGetSoul runs. Closing goes from pushBtn to pushCloseBtn, where closed_ lets the
 * handler run only once.
 */
#include "home/AfterReinLayer.h"

#include <cmath>
#include <cstdio>

#include "core/CommonUtils.h"
#include "core/StoreKeys.h"
#include "core/ui/PopupParts.h"

using eng::Color3B;
using eng::Vec2;

bool AfterReinLayer::init() {
    if (!ExLayer::init()) return false;
    visibleSize = popup::visibleSize();
    makeModal(this);
    needSoulForRank = rein::loadSoulRankTable();
    const float w = visibleSize.width;
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer_s.png", 1, eng::kNoTag);
    const Vec2 logo(w / 2, 728);
    eng::Sprite* title = eng::Sprite::create("rein_sucLb.png");
    title->setPosition(logo);
    addChild(title, 2);
    popup::addMenu(this,
                   {popup::makeButton("cmCloseBtn.png", kTagClose, Vec2(w / 2, 270),
                                      [this](eng::Ref* s) { pushBtn(s); })},
                   2);
    constexpr float kPi = 3.14159265f;
    // Nine balls leave the logo 40 degrees apart, a full circle with no direction used twice. For
    // k = 2 the angle is 80 degrees, so that ball moves about (69, 394) in 0.7 seconds while it
    // shrinks and turns, then removes itself.
    for (int k = 0; k < 9; ++k) {
        eng::Sprite* ball = eng::Sprite::create("lightBallEffect.png");
        ball->setPosition(logo);
        addChild(ball, 6, kTagLightBall);
        const float a = 40.0f * float(k) * kPi / 180;
        ball->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::MoveBy::create(0.7f, Vec2(400 * std::cos(a), 400 * std::sin(a))),
                               eng::ScaleTo::create(0.7f, 0.35f), eng::RotateBy::create(0.7f, 252)),
            eng::RemoveSelf::create()));
    }
    CommonUtils::cmPlayEffect("rein");
    return true;
}

// Draws one amount on its plate, icon on the left and number on the right. With squeeze set, the
// number is kept within 100 units so that a long one does not run into the icon.
void AfterReinLayer::createMaterialFrame(const std::string& icon, const MValue& amount, const Vec2& pos,
                                         bool squeeze) {
    eng::Sprite* bk = eng::Sprite::create("materialBk.png");
    bk->setPosition(pos);
    addChild(bk, 3);
    eng::Sprite* pic = eng::Sprite::create(icon);
    pic->setPosition(pos + Vec2(-60, 0));
    addChild(pic, 4);
    eng::Label* label = popup::makeLabel(CommonUtils::formatNumber(amount.mega, amount.value), 20,
                                         Color3B::WHITE, Vec2(1, 0.5f));
    label->setPosition(pos + Vec2(50, 0));
    CommonUtils::ajastMaterialLabel(label);
    // The width is measured with the scale already on the label. A text 160 wide at scale 1 gets
    // scaleX 0.625 and so ends up exactly 100 wide; the right-hand anchor keeps its right edge in
    // place.
    if (squeeze && label->getContentSize().width * label->getScaleX() > 100)
        label->setScaleX(100 / label->getContentSize().width);
    addChild(label, 5);
}

void AfterReinLayer::setGetSoul(int oldSoulMega, int oldSoul, int getSoulMega, int getSoul, int oldSphereMega,
                                int oldSphere, int getSphereMega, int getSphere, bool rankUp) {
    const float w = visibleSize.width;
    const MValue soulBefore{oldSoulMega, oldSoul};
    const MValue sphereBefore{oldSphereMega, oldSphere};
    createMaterialFrame("soul.png", soulBefore, Vec2(w / 2 - 130, 620), true);
    // The amount after is worked out from the old amount plus the gain, not read back from the
    // store.
    createMaterialFrame("soul.png",
                        CommonUtils::getMValueAfterPlusM(oldSoulMega, oldSoul, getSoulMega, getSoul),
                        Vec2(w / 2 + 130, 620), true);
    createMaterialFrame("crystalSphere.png", sphereBefore, Vec2(w / 2 - 130, 527), false);
    createMaterialFrame("crystalSphere.png",
                        CommonUtils::getMValueAfterPlusM(oldSphereMega, oldSphere, getSphereMega, getSphere),
                        Vec2(w / 2 + 130, 527), false);
    for (float y : {620.0f, 527.0f}) {
        eng::Sprite* arrow = eng::Sprite::create("rightArrow.png");
        arrow->setPosition(w / 2, y);
        addChild(arrow, 2);
    }
    if (rankUp) {
        eng::Label* up = popup::makeLabel("ソウルランクアップ", 30, Color3B::RED);
        up->setPosition(w / 2, 460);
        addChild(up, 2, kTagRankUp);
    }
    eng::Store* store = eng::Store::get();
    // Rank and souls are the stored values, so the souls still needed are counted from the rank
    // already reached, not from the one before the reincarnation.
    const int rank = store->getInt(StoreKeys::kSoulRank, 0);
    const MValue souls = loadMValue(MValueKeys::soul());
    const int toNext = rein::soulToNextRank(needSoulForRank, rank, souls.mega, souls.value);
    char text[64];
    std::snprintf(text, sizeof text, "現在のソウルランク:%d", rank);
    eng::Label* rankLabel = popup::makeLabel(text, 30);
    rankLabel->setPosition(w / 2, 400);
    addChild(rankLabel, 2, kTagRank);
    std::snprintf(text, sizeof text, "次のソウルランクまで:%d", toNext);
    eng::Label* nextLabel = popup::makeLabel(text, 30);
    nextLabel->setPosition(w / 2, 360);
    addChild(nextLabel, 2, kTagToNext);
}

void AfterReinLayer::setGetSoul(const ReinLayer::Result& r) {
    setGetSoul(r.oldSoul.mega, r.oldSoul.value, r.gainedSoul.mega, r.gainedSoul.value, r.oldSphere.mega,
               r.oldSphere.value, r.gainedSphere.mega, r.gainedSphere.value, r.rankUp);
}

void AfterReinLayer::pushBtn(eng::Ref* sender) {
    popup::playPressSound();
    if (popup::senderTag(sender) == kTagClose) pushCloseBtn();
}

void AfterReinLayer::pushCloseBtn() {
    if (closed_) return;
    closed_ = true;
    // The handler may drop the last outside reference to this popup. The extra one held here keeps
    // the object valid until removeFromParent has returned.
    eng::RefPtr<AfterReinLayer> keep(this);
    if (onClose_) onClose_();
    removeFromParent();
}
