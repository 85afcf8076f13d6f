// The pieces the buying popups share: the panel with its close button and the count of what the
// player pays with, and the scrolling list of offers (picture, name, second line, price, buy button).
#pragma once

#include <string>
#include <vector>

#include "core/ExLayer.h"

class ScrollMenuView;

namespace popup {

// Dim, panel, close button at the bottom and the paying material's icon and count label (countTag).
void addShopPanel(eng::Node* layer, const std::string& currencyIcon, int closeTag, int countTag,
                  const eng::MenuItem::Callback& onClose);
// Writes the count into the label added by addShopPanel.
void setShopCount(eng::Node* layer, int countTag, int count);

struct ShopRow {
    std::string picture;
    std::string title;  // shrunk to fit 240 points
    std::string subtitle;
    int price = 0;
    int frameTag = 0;   // the row's frame in the list's container
    int buttonTag = 0;  // its buy button in the list's menu
};

// The offers as a scrolling list (rows 177 points apart), added to the layer at z with listTag.
ScrollMenuView* addShopList(eng::Node* layer, const std::vector<ShopRow>& rows, const std::string& priceIcon,
                            int listTag, int z, const eng::MenuItem::Callback& onBuy);

}  // namespace popup
