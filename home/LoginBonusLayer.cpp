/*
 * Draws a board of seven daily rewards and then marks one day as today's. init copies the reward
 * table and lays out the seven frames, giving each a tag by its day; createTargetDataBonus later
 * finds those frames by tag to stamp them, so it has to run after init. Both go through
 * createItem, which builds one framed reward. Nothing is paid or stored here, and the OK button
 * only removes the layer.
 */
#include "home/LoginBonusLayer.h"

#include <algorithm>
#include <cstdio>

#include "core/ui/PopupParts.h"

using eng::Vec2;

const LoginBonusLayer::Bonus LoginBonusLayer::kTable[8] = {{0, 0},
                                                           {kBonusCube, 30},
                                                           {kBonusMagicSand, 6000},
                                                           {kBonusCube, 50},
                                                           {kBonusGemEach, 800},
                                                           {kBonusMagicSand, 9000},
                                                           {kBonusGemEach, 1000},
                                                           {kBonusCube, 100}};

namespace {

std::string datePicture(int day) {
    char file[40];
    std::snprintf(file, sizeof file, "loginBonus_date%d.png", day);
    return file;
}

void addSprite(eng::Node* parent, const std::string& file, const Vec2& pos, int z) {
    eng::Sprite* s = eng::Sprite::create(file);
    s->setPosition(pos);
    parent->addChild(s, z);
}

}  // namespace

bool LoginBonusLayer::init() {
    if (!ExLayer::init()) return false;
    visibleSize = popup::visibleSize();
    makeModal(this);
    std::copy(std::begin(kTable), std::end(kTable), bonusTable);
    const float w = visibleSize.width, h = visibleSize.height;
    eng::LayerColor* dim = eng::LayerColor::create(eng::Color4B(0, 0, 0, 50), w, h);
    addChild(dim, 0);
    popup::addPanel(this, "cmModalLayer.png", 1, eng::kNoTag);
    addSprite(this, "loginBonusLogo.png", Vec2(w / 2, 880), 2);
    popup::addMenu(
        this,
        {popup::makeButton("cmConfirmBtn.png", kTagOk, Vec2(w / 2, 99), [this](eng::Ref* s) { pushBtn(s); })},
        2);
    // Days 1-4 form the upper row at x 149, 263, 377 and 491. Entry 0 of the table is not a day,
    // hence the i + 1, while the tags start at kTagDay1 for day 1.
    for (int i = 0; i < 4; ++i) {
        const float x = 149 + 114 * float(i);
        createItem(bonusTable[i + 1], Vec2(x, 700), kTagDay1 + i);
        addSprite(this, datePicture(i + 1), Vec2(x, 767), 5);
    }
    // Days 5-7 are centred on w / 2; j = 2 is day 7, with tag 51 + 4 + 2 = 57.
    for (int j = 0; j < 3; ++j) {
        const float x = w / 2 - 114 + 114 * float(j);
        createItem(bonusTable[j + 5], Vec2(x, 520), kTagDay1 + 4 + j);
        addSprite(this, datePicture(j + 5), Vec2(x, 590), 5);
    }
    return true;
}

std::string LoginBonusLayer::getItemFileFromBonus(int kind) {
    switch (kind) {
        case kBonusGold:
            return "coinMoney.png";
        case kBonusCube:
            return "crystalCube.png";
        case kBonusGemEach:
            return "gem_all.png";
        case kBonusMagicSand:
            return "magicSand.png";
        default:
            return "";
    }
}

eng::Sprite* LoginBonusLayer::createItem(const Bonus& b, const Vec2& pos, int tag) {
    eng::Sprite* frame = eng::Sprite::create("cmSFrame.png");
    frame->setPosition(pos);
    addChild(frame, 5, tag);
    const eng::Size fs = frame->getContentSize();
    const std::string file = getItemFileFromBonus(b.kind);
    // A kind without a picture still gets its frame and its amount.
    if (!file.empty()) {
        eng::Sprite* pic = eng::Sprite::create(file);
        pic->setPosition(fs.width / 2, fs.height / 2);
        // Small enough to stay clear of the amount below it.
        pic->setScale(0.7f);
        frame->addChild(pic, 1);
    }
    // The label is anchored at its right edge, so the text ends at x 65 and longer amounts grow to
    // the left.
    eng::Label* amount =
        popup::makeLabel("x " + std::to_string(b.amount), 18, eng::Color3B::WHITE, Vec2(1, 0.5f));
    amount->setPosition(65, 15);
    // Large amounts shrink to stay inside the frame.
    const float room = 65 - 5;
    const float width = amount->getContentSize().width;
    // A label 80 wide is scaled by 60 / 80 = 0.75 and then spans x 5 to 65; one that already fits
    // keeps its size.
    if (width > room) amount->setScale(room / width);
    frame->addChild(amount, 2);
    return frame;
}

void LoginBonusLayer::createTargetDataBonus(int day) {
    if (day < 1 || day > 7) {
        eng::log("LoginBonusLayer: no login-bonus day %d", day);
        return;
    }
    const float w = visibleSize.width;
    addSprite(this, datePicture(day), Vec2(w / 2, 380), 5);
    eng::Sprite* today = createItem(bonusTable[day], Vec2(w / 2, 300), kTagToday);
    // Scaling the frame scales its children too, so the picture ends up at 0.7 * 1.5 = 1.05 of its
    // own size.
    today->setScale(1.5f);
    // Day 3 stamps the frames tagged 51 and 52, and day 1 stamps none. Today's own frame in the
    // rows stays unstamped.
    for (int k = 1; k < day; ++k) {
        eng::Node* frame = getChildByTag(kTagDay1 + k - 1);
        if (!frame) continue;
        eng::Sprite* stamp = eng::Sprite::create("sumi_stamp.png");
        stamp->setPosition(0.2f * frame->getContentSize().width, 0.8f * frame->getContentSize().height);
        stamp->setScale(0.4f);
        frame->addChild(stamp, 10, 1);
    }
    popup::addStarParticle(this, Vec2(w / 2, 300), 4);
}

void LoginBonusLayer::pushBtn(eng::Ref* sender) {
    popup::playPressSound();
    if (popup::senderTag(sender) == kTagOk) pushCloseBtn();
}

void LoginBonusLayer::pushCloseBtn() {
    removeFromParent();
}
