/*
 * Lets the player pick one grade of a key. init loads the shop rows and draws the panel; the
 * opener must then call createItemList with the kind, which filters those rows and builds the
 * list. A row's tag, its place in listItem and its grade all follow from the same index, and
 * pushScrollItem relies on that to turn a tap into a grade. An owned grade ends the picker, while
 * one not owned opens a confirm dialog on top of it.
 */
#include "home/OptionItemSelectLayer.h"

#include <algorithm>

#include "core/CommonUtils.h"
#include "core/ui/PopupParts.h"
#include "core/ui/ScrollMenuView.h"
#include "core/ui/SmallConfirmLayer.h"

using eng::Color3B;
using eng::Vec2;

bool OptionItemSelectLayer::init() {
    if (!ExLayer::init()) return false;
    visibleSize = popup::visibleSize();
    makeModal(this);
    shopItem = rein::loadShopRows();
    popup::addPanel(this, "cmModalLayer_s.png", 1, eng::kNoTag);
    popup::addMenu(this,
                   {popup::makeButton("cmCloseBtn.png", kTagClose, Vec2(visibleSize.width / 2, 270),
                                      [this](eng::Ref* s) { pushBtn(s); })},
                   2, kTagMenu);
    return true;
}

void OptionItemSelectLayer::createItemList(int kind) {
    // Dropping the old list first lets the method be called again for another kind.
    removeChildByTag(kTagList);
    listKbn = kind;
    listItem = rein::keyRows(shopItem, rein::keyKindOfOption(kind));
    const int n = int(listItem.size());
    const float contentH = kRowHeight * float(n);
    auto cb = [this](eng::Ref* s) { pushScrollItem(s); };

    std::vector<eng::MenuItem*> rows;
    // The first row's centre is 90 below the top of the content. The content height counts 177 a
    // row, which agrees with the step at the end of the loop when the frame is 157 high.
    float y = contentH - 90;
    for (int i = 0; i < n; ++i) {
        const rein::ShopRow& item = listItem[size_t(i)];
        eng::MenuItemSprite* row =
            CommonUtils::createPushBtnChangeColor("cmFrame_thin.png", "cmFrame_thin.png", cb);
        row->setPosition(253.5f, y);
        row->setTag(kTagRow0 + i);
        const eng::Size bs = row->getContentSize();

        eng::Sprite* frame = eng::Sprite::create("cmSFrame.png");
        frame->setPosition(70, 10 + bs.height / 2);
        row->addChild(frame, 1);
        eng::Sprite* picture = eng::Sprite::create(item.file);
        picture->setPosition(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
        frame->addChild(picture, 1);

        eng::Label* name = popup::makeLabel(item.name, 25, Color3B::WHITE, Vec2(0, 0.5f));
        name->setPosition(118, 120);
        row->addChild(name, 2);
        eng::Label* text = popup::makeLabel(item.discript, 20, Color3B::WHITE, Vec2(0, 0.5f));
        // The wrap width is set only on text that is too long for one line.
        if (text->getContentSize().width > 380) text->setWidth(380);
        text->setPosition(118, 62);
        row->addChild(text, 2);
        eng::Label* count =
            popup::makeLabel("x " + std::to_string(item.haveCnt), 25, Color3B::WHITE, Vec2(0, 0.5f));
        count->setPosition(frame->getPosition() + Vec2(-15, -55));
        row->addChild(count, 2);

        rows.push_back(row);
        y -= bs.height + 20;
    }

    ScrollMenu* menu = ScrollMenu::createWithArray(rows);
    // A short list is as high as its rows and starts at the top of the window.
    const float viewH = std::min(contentH, kViewH);
    // Two rows give a height of 354 and a bottom edge of 314 + 478 - 354 = 438, so the top stays
    // at 792 as for a full window.
    ScrollMenuView* view = ScrollMenuView::createList(
        menu, eng::Size(kViewW, contentH), eng::Size(kViewW, viewH), Vec2(kViewX, kViewY + kViewH - viewH));
    addChild(view, 3, kTagList);
}

void OptionItemSelectLayer::pushScrollItem(eng::Ref* sender) {
    popup::playPressSound();
    const int i = popup::senderTag(sender) - kTagRow0;
    if (i < 0 || i >= int(listItem.size())) return;
    const rein::ShopRow& item = listItem[size_t(i)];
    if (item.haveCnt > 0) {
        // The callback and removeFromParent could each release the picker, so it is held for both.
        eng::RefPtr<OptionItemSelectLayer> keep(this);
        // Grades count from 1 in list order: tag 102 is index 1 and grade 2. The rows must
        // therefore stay sorted by grade.
        if (ExLayer* main = ExLayer::getMainLayer()) main->afterOptionItemSelectLayer(i + 1);
        removeFromParent();
        return;
    }
    SmallConfirmLayer* confirm = SmallConfirmLayer::create();
    if (!confirm) return;
    confirm->setShopItemCsvNo(item.no);
    confirm->createCommonConfirmBtn(0);
    confirm->createShopMoveConfirm();
    addChild(confirm, 4, popupTag);
}

void OptionItemSelectLayer::pushBtn(eng::Ref* sender) {
    popup::playPressSound();
    if (popup::senderTag(sender) == kTagClose) pushCloseBtn();
}

void OptionItemSelectLayer::pushCloseBtn() {
    removeFromParent();
}
