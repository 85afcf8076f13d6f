/*
 * Shows the dropped pieces handed over by the battle and routes taps to popups. createScrollMenu()
 * keeps its own list and tags a tile with the number of its piece; pushScrollItem() turns that tag
 * back into a piece through getItemInfoForManageNo(). The detail and settings popups share one
 * child tag, so just one of them is open at a time. The battle's answers are passed on to those
 * popups, so setAnswers() has to run before a tap opens one.
 */
#include "battle/GameGetItemListLayer.h"

#include <cstdio>

#include "battle/GameGetItemDetailLayer.h"
#include "battle/SoldSettingLayer.h"
#include "core/CommonUtils.h"
#include "core/ui/ItemDetailLayer.h"
#include "core/ui/PopupParts.h"
#include "core/ui/ScrollMenuView.h"

using eng::Vec2;

namespace {

// The content is 900 high in a window of 693, so 207 units scroll.
constexpr float kGridX = 65, kGridY = 265, kGridW = 507, kGridH = 693, kContentH = 900;

// The owner's name followed by "の" and "武器" or "防具".
std::string ownerTitle(const GetItemInfo& item) {
    // Only the name is read from this record, so the levels and bonuses are passed at their lowest
    // values.
    const charaStatusInfo owner = CommonUtils::getCharaInfo(item.targetCharaNo, 0, 1, 0, 0, 0, 0, 0, false);
    return owner.name + "の" + (item.itemKbn == 0 ? "武器" : "防具");
}

}  // namespace

bool GameGetItemListLayer::init() {
    if (!ExLayer::init()) return false;
    const eng::Size vs = popup::visibleSize();
    makeModal(this);
    popup::addPanel(this, "cmModalLayer_dropitem.png", 1, eng::kNoTag);
    auto cb = [this](eng::Ref* s) { pushBtn(s); };
    popup::addMenu(
        this,
        {popup::makeButton("cmCloseBtn.png", kCloseBtn, Vec2(vs.width / 2, 99), cb),
         popup::makeButton("soldSettingBtn.png", kSoldSettingBtn, Vec2(vs.width / 2 - 140, 210), cb),
         popup::makeButton("itemSortBtn.png", kSortSettingBtn, Vec2(vs.width / 2 + 140, 210), cb)},
        3);
    return true;
}

void GameGetItemListLayer::createScrollMenu(std::vector<GetItemInfo> box) {
    removeChildByTag(kGridTag);
    dropItemList = std::move(box);
    const eng::Size tile = eng::Sprite::create("cmSFrame.png")->getContentSize();
    std::vector<eng::MenuItem*> tiles;
    const int n = static_cast<int>(dropItemList.size());
    for (int i = 0; i < kTiles; ++i) {
        // Six tiles to a row: tile 7 is column 1, row 1, one step right of x 35 and one step below
        // y 840.
        const Vec2 pos(35 + static_cast<float>(i % 6) * (tile.width + 8),
                       840 - static_cast<float>(i / 6) * (tile.height + 10));
        eng::MenuItemSprite* item = nullptr;
        if (i < n) {
            const GetItemInfo& piece = dropItemList[static_cast<size_t>(i)];
            const std::string file = CommonUtils::getBuguName(piece.itemKbn, piece.itemNo);
            item = eng::MenuItemSprite::create(CommonUtils::getCmSFrameAddStar(file, piece.itemRank),
                                               CommonUtils::getCmSFrameAddStar(file, piece.itemRank),
                                               [this](eng::Ref* s) { pushScrollItem(s); });
            // The tag carries the piece's number, not its place in the grid: piece 5 gets 1006,
            // and pushScrollItem() subtracts 1001 again.
            item->setTag(kTileBase + piece.dropItemNo);
        } else {
            item = eng::MenuItemSprite::create(eng::Sprite::create("cmSFrame.png"), nullptr, nullptr);
            item->setEnabled(false);
        }
        item->setPosition(pos);
        tiles.push_back(item);
    }
    ScrollMenu* menu = ScrollMenu::createWithArray(tiles);
    ScrollMenuView* view = ScrollMenuView::createList(menu, eng::Size(kGridW, kContentH),
                                                      eng::Size(kGridW, kGridH), Vec2(kGridX, kGridY));
    addChild(view, 2, kGridTag);
}

// Clears the list along with the grid, so a number looked up before the next createScrollMenu() is
// not found.
void GameGetItemListLayer::deleteItemScrollMenu() {
    removeChildByTag(kGridTag);
    dropItemList.clear();
}

GetItemInfo GameGetItemListLayer::getItemInfoForManageNo(int no, bool* found) const {
    for (const GetItemInfo& item : dropItemList) {
        if (item.dropItemNo != no) continue;
        if (found) *found = true;
        return item;
    }
    if (found) *found = false;
    return GetItemInfo{};
}

void GameGetItemListLayer::pushScrollItem(eng::Ref* sender) {
    bool found = false;
    const GetItemInfo item = getItemInfoForManageNo(popup::senderTag(sender) - kTileBase, &found);
    // A tag without a piece, or a popup already open on the list, ends the tap before the press
    // sound.
    if (!found || getChildByTag(kPopupOnListTag)) return;
    popup::playPressSound();
    const eng::Size vs = popup::visibleSize();
    ItemDetailLayer* detail = ItemDetailLayer::create();
    if (!detail) return;
    detail->createBtn(1);
    detail->setTitleSp(0);
    detail->createItemDiscription(ownerTitle(item), Vec2(vs.width / 2, 755));
    detail->createWeaponAndArmor(item, Vec2(vs.width / 2, 640));
    char rank[32];
    std::snprintf(rank, sizeof rank, "ランク:%d", item.itemRank);
    detail->createText(rank, Vec2(vs.width / 2, 550), 30, Vec2(0.5f, 0.5f));
    detail->createDropItemBtn(0);
    detail->setDropItem(item);
    detail->setDropItemAction(GameGetItemDetailLayer::actionFor(answers));
    addChild(detail, 10001, kPopupOnListTag);
}

void GameGetItemListLayer::pushBtn(eng::Ref* sender) {
    popup::playPressSound();
    switch (popup::senderTag(sender)) {
        case kCloseBtn:
            closeLayer();
            break;
        case kSoldSettingBtn:
        case kSortSettingBtn: {
            if (getChildByTag(kPopupOnListTag)) break;
            SoldSettingLayer* setting = SoldSettingLayer::create();
            if (!setting) break;
            setting->setLayerKbn(popup::senderTag(sender) == kSoldSettingBtn ? 1 : 2);
            setting->setOnChosen(answers.settingChosen);
            addChild(setting, 10001, kPopupOnListTag);
            break;
        }
        default:
            break;
    }
}

void GameGetItemListLayer::closeLayer() {
    // The closed answer may remove this layer and drop the last reference to it. The extra
    // reference keeps the object alive until getParent() has been asked.
    eng::RefPtr<GameGetItemListLayer> keep(this);
    if (answers.closed) answers.closed();
    // Outside a battle (or when the battle left it in place) the list closes itself.
    if (getParent()) removeFromParent();
}
