/*
 * Builds the small node groups that several party screens draw alike, and keeps no state of its
 * own. charaFrame hands back a frame that has no parent yet, while the other helpers attach their
 * nodes to the one passed in. Stars are found again only by tag, so a caller has to remember how
 * many it added to remove them later.
 */
#include "party/MemberCard.h"

#include <string>

#include "core/ui/PopupParts.h"

namespace MemberCard {

eng::Sprite* charaFrame(int charaNo) {
    eng::Sprite* frame = eng::Sprite::create("cmSFrame.png");
    const eng::Size fs = frame->getContentSize();
    eng::Sprite* pic =
        eng::Sprite::create("chara_" + std::to_string(charaNo) + ".png", eng::Rect(50, 0, 50, 75));
    pic->setScale(0.8f);
    pic->setPosition(fs.width / 2, fs.height / 2);
    frame->addChild(pic, 1, kPictureTag);
    return frame;
}

// Earlier stars stay in place, so a redraw has to call removeStars with the old count first. In a
// frame 120 wide, three stars land at x 20, 40 and 60; an n of zero or less adds none.
void addStars(eng::Node* frame, int n, int kakuLv) {
    const float w = frame->getContentSize().width;
    for (int k = 1; k <= n; ++k) {
        eng::Sprite* star = eng::Sprite::create("starIcon_" + std::to_string(kakuLv) + ".png");
        star->setPosition(w / 6 * static_cast<float>(k), 5);
        frame->addChild(star, 2, kStarTag0 + k);
    }
}

void removeStars(eng::Node* frame, int n) {
    for (int k = 1; k <= n; ++k) frame->removeChildByTag(kStarTag0 + k);
}

eng::Label* addMaterialRow(eng::Node* parent, float y, const char* icon, int z, int tag) {
    eng::Sprite* bg = eng::Sprite::create("materialBk.png");
    bg->setPosition(538, y);
    parent->addChild(bg, z);
    eng::Sprite* pic = eng::Sprite::create(icon);
    pic->setPosition(478, y);
    parent->addChild(pic, z + 1);
    eng::Label* amount = popup::makeLabel("", 20, eng::Color3B::WHITE, eng::Vec2(1, 0.5f));
    amount->setPosition(588, y);
    parent->addChild(amount, z + 2, tag);
    return amount;
}

void addListPopupFrame(eng::Node* node, int closeTag, const std::function<void(eng::Ref*)>& onPush) {
    popup::addDim(node);
    popup::addPanel(node, "cmModalLayer.png", 1, eng::kNoTag);
    popup::addMenu(node,
                   {popup::makeButton("cmCloseBtn.png", closeTag,
                                      eng::Vec2(popup::visibleSize().width / 2, 99), onPush)},
                   2);
}

}  // namespace MemberCard
