/*
 * Lays out a buying popup in two steps: addShopPanel builds the fixed surroundings with an empty
 * count label, and addShopList builds the scrolling rows. setShopCount fills that label, found by
 * its tag, and can be called again when the amount changes. Each offer is split in two, a frame
 * with picture and texts in the container and a buy button in the menu above it, lined up only by
 * the shared y.
 */
#include "core/ui/ShopList.h"

#include <algorithm>

#include "core/CommonUtils.h"
#include "core/ui/PopupParts.h"
#include "core/ui/ScrollMenuView.h"

namespace popup {

namespace {
// This has to equal the frame picture's height plus the gap of 20 used below, so it fits a picture
// 157 high; with another height the rows drift from the content height.
constexpr float kRowPitch = 177;
constexpr float kTitleWidth = 240;
}  // namespace

void addShopPanel(eng::Node* layer, const std::string& currencyIcon, int closeTag, int countTag,
                  const eng::MenuItem::Callback& onClose) {
    const float w = visibleSize().width;
    addDim(layer);
    addPanel(layer, "cmModalLayer.png", 1, eng::kNoTag);
    addMenu(layer, {makeButton("cmCloseBtn.png", closeTag, eng::Vec2(w / 2, 99), onClose)}, 2);
    eng::Sprite* bk = eng::Sprite::create("materialBk.png");
    bk->setPosition(497, 981);
    layer->addChild(bk, 4);
    eng::Sprite* icon = eng::Sprite::create(currencyIcon);
    icon->setPosition(437, 981);
    layer->addChild(icon, 5);
    eng::Label* count = makeLabel("", 20, eng::Color3B::WHITE, eng::Vec2(1, 0.5f));
    count->setPosition(547, 981);
    layer->addChild(count, 6, countTag);
}

void setShopCount(eng::Node* layer, int countTag, int count) {
    if (auto* l = layer->getChildByTag<eng::Label>(countTag)) {
        l->setString(CommonUtils::formatNumber(count));
        CommonUtils::ajastMaterialLabel(l);
    }
}

ScrollMenuView* addShopList(eng::Node* layer, const std::vector<ShopRow>& rows, const std::string& priceIcon,
                            int listTag, int z, const eng::MenuItem::Callback& onBuy) {
    // Dropping the old list first lets a caller rebuild it under the same tag; the new one starts
    // scrolled to the top.
    layer->removeChildByTag(listTag);
    const float contentH = kRowPitch * float(rows.size());
    // Rows are placed from the top down by their centres: three rows make 531, with centres at
    // 441, 264 and 87.
    float y = contentH - 90;
    std::vector<eng::MenuItem*> buttons;
    std::vector<eng::Node*> frames;
    for (const ShopRow& r : rows) {
        eng::Sprite* frame = eng::Sprite::create("cmFrame_thin.png");
        frame->setPosition(253.5f, y);
        frame->setTag(r.frameTag);
        const eng::Size fs = frame->getContentSize();
        eng::Sprite* box = eng::Sprite::create("cmSFrame.png");
        box->setPosition(70, fs.height / 2);
        frame->addChild(box, 1);
        eng::Sprite* pic = eng::Sprite::create(r.picture);
        pic->setPosition(box->getContentSize().width / 2, box->getContentSize().height / 2);
        box->addChild(pic, 1);
        eng::Label* title = makeLabel(r.title, 30, eng::Color3B::WHITE, eng::Vec2(0, 0.5f));
        title->setPosition(118, 113);
        frame->addChild(title, 2, 101);
        eng::Label* sub = makeLabel(r.subtitle, 30, eng::Color3B::WHITE, eng::Vec2(0, 0.5f));
        sub->setPosition(118, 50);
        frame->addChild(sub, 2, 102);
        eng::Sprite* coin = eng::Sprite::create(priceIcon);
        coin->setPosition(375, 100);
        frame->addChild(coin, 2);
        // The title ends before the price icon.
        const float titleWidth = std::min(kTitleWidth, 375 - coin->getContentSize().width / 2 - 8 - 118);
        // With an icon 40 wide the limit is 375 - 20 - 8 - 118 = 229, so a title of 458 is drawn
        // at half scale; one that fits keeps its size.
        if (title->getContentSize().width > titleWidth)
            title->setScale(titleWidth / title->getContentSize().width);
        eng::Label* price =
            makeLabel("x " + std::to_string(r.price), 30, eng::Color3B::WHITE, eng::Vec2(0, 0.5f));
        price->setPosition(398, 100);
        frame->addChild(price, 2);
        // The container exists only after the view is created, so the frames wait here.
        frames.push_back(frame);
        eng::MenuItemSprite* buy = CommonUtils::createPushBtn("cmBuyBtn.png", "cmBuyBtn.png", onBuy);
        buy->setTag(r.buttonTag);
        buy->setPosition(405, y - fs.height / 4);
        // The second line shares its height with the buy button: shrunk to end before it.
        const float subWidth = 405 - buy->getContentSize().width / 2 - 8 - 118;
        // A button 160 wide leaves 405 - 80 - 8 - 118 = 199. The 405 is a list position and 118 a
        // frame position, which agree when the frame is as wide as the list, 507.
        if (sub->getContentSize().width > subWidth) sub->setScale(subWidth / sub->getContentSize().width);
        buttons.push_back(buy);
        y -= fs.height + 20;
    }
    ScrollMenuView* view =
        ScrollMenuView::createList(ScrollMenu::createWithArray(buttons), eng::Size(507, contentH),
                                   eng::Size(507, 817), eng::Vec2(65, 141));
    // The frames lie under the menu so that the buy buttons show.
    for (eng::Node* f : frames) view->getContainer()->addChild(f, 0, f->getTag());
    layer->addChild(view, z, listTag);
    return view;
}

}  // namespace popup
