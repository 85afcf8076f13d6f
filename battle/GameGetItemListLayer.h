// GameGetItemListLayer: the battle's item box as a grid of 60 tiles. A tile opens the piece's detail
// popup (sell, merge, equip); two buttons open the sell and sort settings. The battle opens it with
// setAnswers() and createScrollMenu(box) (z 18, popupTag) and refreshes it with
// deleteItemScrollMenu() and createScrollMenu() again.
#pragma once

#include <utility>
#include <vector>

#include "battle/ItemBoxAnswers.h"
#include "core/ExLayer.h"
#include "core/Records.h"

class GameGetItemListLayer : public ExLayer {
public:
    EX_CREATE_FUNC(GameGetItemListLayer)

    static constexpr int kCloseBtn = 2;
    static constexpr int kGridTag = 3;
    static constexpr int kPopupOnListTag = 4;  // the detail popup or the settings popup
    static constexpr int kSoldSettingBtn = 11;
    static constexpr int kSortSettingBtn = 12;
    static constexpr int kTileBase = 1001;  // + dropItemNo
    static constexpr int kTiles = 60;

    bool init() override;
    void setAnswers(ItemBoxAnswers a) { answers = std::move(a); }
    void createScrollMenu(std::vector<GetItemInfo> box);
    void deleteItemScrollMenu();
    // The piece with that dropItemNo; found false (and a zero piece) when the list holds none.
    GetItemInfo getItemInfoForManageNo(int no, bool* found = nullptr) const;
    void pushScrollItem(eng::Ref* sender);
    void pushBtn(eng::Ref* sender);
    void closeLayer();

    std::vector<GetItemInfo> dropItemList;

private:
    ItemBoxAnswers answers;
};
