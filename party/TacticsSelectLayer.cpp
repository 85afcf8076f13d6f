/*
 * Builds a popup with one button per order set and passes the number of the pressed one to a
 * callback. init only measures the screen and makes the layer modal; the buttons come from
 * createBackground, which reads the kind, sets and members, so the opener has to call the setters
 * before it.
 */
#include "party/TacticsSelectLayer.h"

#include "core/CommonUtils.h"
#include "core/OrderSet.h"
#include "core/ui/PopupParts.h"
#include "party/MemberCard.h"

using eng::Vec2;

bool TacticsSelectLayer::init() {
    if (!ExLayer::init()) return false;
    initSetup();
    return true;
}

void TacticsSelectLayer::initSetup() {
    visibleSize = eng::Director::get()->getVisibleSize();
    makeModal(this);
}

void TacticsSelectLayer::createBackground() {
    const float w = visibleSize.width;
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer.png", 1, eng::kNoTag);
    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    std::vector<eng::MenuItem*> items{
        popup::makeButton("cmCloseBtn.png", kTagClose, Vec2(w / 2, 99), onPush)};
    float y = 870;
    for (int i = 0; i < kTacticsCount; ++i) {
        eng::MenuItemSprite* b =
            popup::makeButton("cmFrame_more_thin.png", kTagSet0 + i, Vec2(w / 2, y), onPush);
        const eng::Size bs = b->getContentSize();
        const std::string name = OrderSetStore::loadSetName(i);
        if (layerKbn == 0) {
            eng::Label* l = popup::makeLabel(name, 35);
            l->setPosition(bs.width / 2, bs.height / 2 - 7);
            b->addChild(l, 1, kTagSetName);
            if (i == crTactics) {
                eng::Label* mark = popup::makeLabel("選択中", 26, eng::Color3B::RED);
                mark->setPosition(bs.width / 2, bs.height - 25);
                b->addChild(mark, 1, kTagSelected);
            }
        } else {
            eng::Label* l = popup::makeLabel(name, 30, eng::Color3B::WHITE, Vec2(0, 0.5f));
            l->setPosition(15, bs.height / 2);
            b->addChild(l, 1, kTagSetName);
            for (int j = 0; j < 3; ++j) {
                // One set may serve several rows, each with its own column: with sets {2, 0, 2},
                // the button of set 2 shows rows 0 and 2 at x 292 and 450.
                if (crTacticsList[j] != i) continue;
                eng::Sprite* frame = MemberCard::charaFrame(crMemberList[j]);
                frame->setPosition(292 + 79.0f * j, bs.height / 2);
                b->addChild(frame, 1, kTagPicture0 + j);
            }
        }
        items.push_back(b);
        y -= bs.height + 20;
    }
    popup::addMenu(this, items, 2);
}

void TacticsSelectLayer::pushBtn(eng::Ref* sender) {
    popup::playPressSound();
    const int tag = popup::senderTag(sender);
    // Set buttons have tags from 101 on, so tag 106 gives set 5; the close button's tag lies
    // below.
    if (tag > 100) {
        pushElementsBtn(tag - kTagSet0);
    } else if (tag == kTagClose) {
        removeFromParent();
    }
}

void TacticsSelectLayer::pushElementsBtn(int setNo) {
    // Calling an empty std::function would throw, hence the test. The callback may remove this
    // popup, so nothing here touches the layer after it.
    if (onSelect_) onSelect_(setNo);
}
