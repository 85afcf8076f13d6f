// ItemDetailLayer: the modal popup that shows one thing in a frame (a shop row, a treasure, a skill,
// a dropped weapon or armour piece, a character, a gacha prize) with its title, texts and buttons.
// Openers create it, call the builders they need and add it (as a rule under popupTag; in battle
// under battleGetItemTag).
#pragma once

#include <functional>

#include "core/ExLayer.h"
#include "core/Records.h"
#include "core/ui/PopupParts.h"

class ItemDetailLayer : public ExLayer {
public:
    EX_CREATE_FUNC(ItemDetailLayer)

    // Button tags.
    enum BtnTag {
        kTagBuy = 2,
        kTagClose = 3,
        kTagNo = 4,
        kTagYes = 9,
        kTagTimes10 = 21,
        kTagTimes100 = 22,
        kTagTimes1000 = 23,
        kTagSold = 31,
        kTagGosei = 32,
        kTagEquip = 33,
        kTagKakusei = 41,
        kTagGatyaClose = 61,
    };
    // Child tags.
    enum ChildTag {
        kFrameTag = 1,  // the popup's panel; also the picture inside the item frame
        kTitleLogoTag = 5,
        kCostLabelTag = 6,
        kDescriptionTag = 7,
        kCostIconTag = 8,
        kItemFrameTag = 10,  // also the first star inside the item frame
        kMainMenuTag = 15,
        kKakuseiMenuTag = 41,
        kCostRowIconTag = 101,   // 101 to 104
        kCostRowLabelTag = 201,  // 201 to 204
    };

    bool init() override;

    // --- the item ---
    void createItemSp(const std::string& file, const eng::Vec2& pos, int particle, bool isChara,
                      bool percent);
    void createItemSp(const std::string& file, const eng::Vec2& pos, int particle);
    void createItemSp(const std::string& file, int particle);
    void createItemSp(const std::string& file);
    void createWeaponAndArmor(const GetItemInfo& item, const eng::Vec2& pos);
    void createWeaponAndArmor(const GetItemInfo& item);
    void createWeaponAndArmorGatya(const std::string& file, int rank, const eng::Vec2& pos, int particle);
    void addStarForChara(int classLv, int kakuLv);
    // 1 shop, 2 weapon, 3 armour, 4 awakening, 7 item get, 8 caravan; 0 removes the logo.
    void setTitleSp(int kind);

    // --- texts ---
    void createItemTitle(const std::string& text);
    void createItemDiscription(const std::string& text, const eng::Vec2& pos, float size,
                               const eng::Color3B& color, const eng::Vec2& anchor);
    void createItemDiscription(const std::string& text, const eng::Vec2& pos, float size,
                               const eng::Color3B& color);
    void createItemDiscription(const std::string& text, const eng::Vec2& pos, float size);
    void createItemDiscription(const std::string& text, const eng::Vec2& pos);
    void createItemDiscription(const std::string& text);
    // A label without wrapping or tag.
    void createItemDiscription(const std::string& text, const eng::Vec2& pos, const eng::Color3B& color,
                               const eng::Vec2& anchor, float size);
    void createText(const std::string& text, const eng::Vec2& pos, float size, const eng::Vec2& anchor);
    // currency 0 cubes, 1 red crystals.
    void createNeedCube(int amount, int currency);
    void dispNeedGemForHihouKakusei(int spheres, int gem1, int gem2, int gem3);
    void dispNeedMaterialForCharaKakusei(int spheres, int magicStones);
    void dispNeedMaterialForEquipKakusei(int gold, int magicStones);

    // --- state ---
    void setKakuseiInfo(int oldLimit, int newLimit, float oldBonus, float newBonus);
    void setDropItem(const GetItemInfo& item);
    const GetItemInfo& getDropItem() const { return dropItem_; }
    void changeBkSp(const std::string& file);
    void autoCloseSet(float seconds);

    // --- buttons ---
    // kind 0: buy and close; kind 1: close only; other kinds: none.
    void createBtn(int kind, float y = 270);
    void updateBuyBtn(bool enabled);
    // kind 0, 1, 2: the 10, 100, 1000 pieces button; -10 moves the cost and description down.
    void createTimesBtn(int kind);
    // kind 1 greys the merge button.
    void createDropItemBtn(int kind);
    // What the sell, merge and equip buttons (tags 31, 32, 33) open: handed over by the opener.
    using DropItemAction = std::function<void(ItemDetailLayer* detail, int tag)>;
    void setDropItemAction(DropItemAction action) { dropItemAction_ = std::move(action); }
    void createCommonConfirmBtn();
    void createKakuseiBtn(bool enabled);
    void createGatyaCloseBtn(float y);

    void pushBtn(eng::Ref* sender);

private:
    eng::MenuItemSprite* button(const std::string& file, int tag, const eng::Vec2& pos);
    eng::Label* addLabel(const std::string& text, const eng::Vec2& pos, float size, const eng::Color3B& color,
                         const eng::Vec2& anchor, int z);
    void addCostRows(const std::vector<std::pair<std::string, int>>& rows);
    eng::Sprite* makeItemPicture() const;
    void openDropItemScreen(int tag);
    void kakusei();
    void showKakuseiResult();

    eng::Size size_;
    std::string itemFile_;
    bool isChara_ = false;
    bool percent_ = false;
    GetItemInfo dropItem_;
    DropItemAction dropItemAction_;
    int oldLimit_ = 0;
    int newLimit_ = 0;
    float oldBonus_ = 0;
    float newBonus_ = 0;
    int kakuLv_ = 0;
    popup::PressHold hold_;
};
