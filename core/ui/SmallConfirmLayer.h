// SmallConfirmLayer: the small modal popup that says an item is missing and offers to open the shop
// at the row that sells it, or only says that something is missing.
#pragma once

#include "core/ExLayer.h"
#include "core/ui/PopupParts.h"

class SmallConfirmLayer : public ExLayer {
public:
    EX_CREATE_FUNC(SmallConfirmLayer)

    enum BtnTag { kTagOpenShop = 11, kTagClose = 30 };

    bool init() override;

    // The shop row to open.
    void setShopItemCsvNo(int row) { shopItemCsvNo_ = row; }
    int getShopItemCsvNo() const { return shopItemCsvNo_; }
    void createShopMoveConfirm();
    // name + "がありません。"
    void createNotEnogh(const std::string& name);
    void createCommonConfirmBtn(int type);
    void createCloseBtn();
    void createAlertTx(const std::string& text, const eng::Vec2& pos, float size, const eng::Color3B& color);

    void pushBtn(eng::Ref* sender);

private:
    eng::MenuItemSprite* button(const std::string& file, int tag, const eng::Vec2& pos);

    eng::Size size_;
    int shopItemCsvNo_ = -1;
    popup::PressHold hold_;
};
