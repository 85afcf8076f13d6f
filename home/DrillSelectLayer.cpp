/*
 * Offers the drawn monsters as a modal list and reports the one picked. Opening the layer sums the
 * party's class levels and attack, draws the candidates from these sums and then builds one button
 * per candidate. A button's tag carries the index into the candidate list, which is how a press
 * finds its monster. The first accepted press closes the layer, so the handler runs at most once.
 */
#include "home/DrillSelectLayer.h"

#include <algorithm>

#include "core/CommonUtils.h"
#include "core/StoreKeys.h"
#include "core/ui/PopupParts.h"
#include "home/DrillParty.h"
#include "home/EnseiRules.h"

using eng::Vec2;

bool DrillSelectLayer::init() {
    if (!ExLayer::init()) return false;
    makeModal(this);
    // The order matters: the draw needs both sums, and the picture is built from the finished
    // candidates.
    readParty();
    candidates =
        drill::drawCandidates(eng::Random::seed(), classSum, atkSum, kMonsterMstCount,
                              [](int no, int lv) { return CommonUtils::getMonsterInfoForLv(no, lv, 0, 0); });
    createPicture();
    return true;
}

void DrillSelectLayer::readParty() {
    const drill::Party party = drill::readParty();
    classSum = 0;
    atkSum = 0;
    for (int s = 0; s < 3; ++s) {
        // An empty row adds nothing, so a smaller party gets a lower rank band and weaker
        // monsters.
        if (party.charaNo[s] < 0) continue;
        classSum += party.member[s].rank;
        atkSum += party.member[s].attack;
    }
}

void DrillSelectLayer::createPicture() {
    const eng::Size vs = eng::Director::get()->getVisibleSize();
    const float w = vs.width, h = vs.height;
    eng::LayerColor* dim = eng::LayerColor::create(eng::Color4B(0, 0, 0, 50), w, h);
    addChild(dim, 0);
    eng::Sprite* panel = eng::Sprite::create("cmModalLayer.png");
    panel->setPosition(w / 2, h / 2 - popup::kPanelDrop);
    addChild(panel, 1);
    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    std::vector<eng::MenuItem*> items = {
        popup::makeButton("cmCloseBtn.png", kBtnClose, Vec2(w / 2, 99), onPush)};
    for (size_t i = 0; i < candidates.size(); ++i) {
        const drill::Candidate& c = candidates[i];
        eng::MenuItemSprite* b =
            CommonUtils::createPushBtnChangeColor("cmFrame_more_thin.png", "cmFrame_more_thin.png", onPush);
        b->setTag(kBtnCandidate0 + int(i));
        // Rows step down by 125, from 900 for the first to 275 for the sixth.
        b->setPosition(w / 2, 900 - 125 * float(i));
        const float bh = b->getContentSize().height;
        eng::Sprite* pic = eng::Sprite::create(CommonUtils::getMonsterInfo(c.no).file);
        const eng::Size ps = pic->getContentSize();
        const float side = std::max(ps.width, ps.height);
        // Fits the longer side to 85 and keeps the proportions; a picture without size is left
        // unscaled, which avoids dividing by zero.
        if (side > 0) pic->setScale(85 / side);
        pic->setPosition(60, bh / 2);
        b->addChild(pic, 1);
        // Positions are relative to the button, as the label becomes its child.
        auto text = [&](const std::string& s, float x, float y) {
            eng::Label* l = popup::makeLabel(s, 23, eng::Color3B::WHITE, Vec2(0, 0.5f));
            l->setPosition(x, y);
            b->addChild(l, 1);
            return l;
        };
        text(c.name + " Lv." + std::to_string(c.lv), 110, 84);
        text("生成時間 : " + ensei::timeText(c.makeTime), 110, 54);
        eng::Label* stars = text("難易度 : ", 110, 25);
        // The stars start behind the measured width of their caption, so a longer caption pushes
        // them right.
        const float x0 = 110 + stars->getContentSize().width + 5;
        for (int k = 0; k < c.difficulty; ++k) {
            eng::Sprite* star = eng::Sprite::create("starIcon_0.png");
            star->setPosition(x0 + 15 * float(k), 25);
            b->addChild(star, 1);
        }
        eng::Sprite* sand = eng::Sprite::create("magicSand.png");
        sand->setPosition(370, bh / 2);
        b->addChild(sand, 1);
        // Multiplied in 64 bits, since six times a large growth time could overflow; 1000 seconds
        // show 6000.
        text("x " + std::to_string(int64_t{6} * c.makeTime), 370 + sand->getContentSize().width / 2 + 20,
             bh / 2);
        items.push_back(b);
    }
    popup::addMenu(this, items, 2);
}

void DrillSelectLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    if (closed_) return;
    const int tag = popup::senderTag(sender);
    const int i = tag - kBtnCandidate0;
    // A foreign tag is refused before closed_ is set, so the layer stays usable.
    if (tag != kBtnClose && (i < 0 || i >= int(candidates.size()))) return;
    closed_ = true;
    // The close button leaves without calling the handler. Removal comes last, after the members
    // have been read.
    if (tag != kBtnClose && chosen_)
        chosen_(candidates[size_t(i)].no, candidates[size_t(i)].lv, candidates[size_t(i)].makeTime);
    removeFromParent();
}
