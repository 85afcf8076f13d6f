// GeneralItemDetailLayer: the modal popup of one event-shop item with its price in event points and
// a buy button.
#pragma once

#include "core/ExLayer.h"
#include "core/ui/PopupParts.h"

class GeneralItemDetailLayer : public ExLayer {
public:
    EX_CREATE_FUNC(GeneralItemDetailLayer)

    enum BtnTag { kTagBuy = 2, kTagClose = 3 };
    enum ChildTag { kPriceLabelTag = 10 };

    bool init() override;

    // The kind changes nothing.
    void createBackground(int kind, eng::Node* picture);
    void createBackground(int kind, const std::string& file);
    // kind 0 shows the event-point icon.
    void createNeedPt(int kind, int amount, float y);
    void createText(const std::string& text, const eng::Vec2& pos, float size, const eng::Color3B& color,
                    const eng::Vec2& anchor);
    void createItemDiscript(const std::string& text, const eng::Vec2& pos);
    // kind 0: a close button; kind 1: the buy button under the price (createNeedPt first) and close.
    void createBtn(int kind, bool enabled);

    void pushBtn(eng::Ref* sender);

private:
    eng::MenuItemSprite* button(const std::string& file, int tag, const eng::Vec2& pos);

    eng::Size size_;
};
