// GameGetItemDetailLayer: the sell, merge and equip screens of a dropped piece, opened on its detail
// popup (ItemDetailLayer): create(), setTargetItem(), then one of the three screen builders.
// Each action first checks that the piece is still in the battle's box; a piece that left it (pushed
// out by a later drop, say) is not sold, merged or equipped.
#pragma once

#include "core/ExLayer.h"
#include "core/Records.h"

class GameScene;
class ItemDetailLayer;

class GameGetItemDetailLayer : public ExLayer {
public:
    EX_CREATE_FUNC(GameGetItemDetailLayer)

    static constexpr int kCloseBtn = 2;
    static constexpr int kSoldBtn = 11;
    static constexpr int kGoseiBtn = 12;
    static constexpr int kEquipBtn = 13;
    static constexpr int kActionMenuTag = 15;
    // The widest rank gap a merge accepts, and the highest rank.
    static constexpr int kGoseiMaxGap = 30;
    static constexpr int kMaxRank = 1000;

    // The rank a merge of a dropped piece of rank d into an equipped piece of rank e gives, or -1
    // when the ranks lie too far apart (e - d above 30).
    static int goseiRank(int equippedRank, int droppedRank);

    // Opens the screen of the detail popup's button (sell 31, merge 32, equip 33) on the popup, for
    // its drop item: the action a battle's detail popup is handed.
    static void openOnDetail(ItemDetailLayer* detail, int tag);

    bool init() override;
    virtual void setTargetItem(GetItemInfo item);
    virtual void soldScreenCreate();
    virtual void goseiScreenCreate();
    virtual void equipScreenCreate();
    void setCrItemInfo();
    void createItemInfo(const GetItemInfo& item, const eng::Vec2& pos, bool compare);
    void createOldItemAndNewItem();
    void createBtn(int tag, bool enabled);
    void pushBtn(eng::Ref* sender);
    void closeLayer();
    void pushSoldBtn();
    void pushGoseiBtn();
    void pushEquipBtn();
    void equipNewItem();

    GetItemInfo targetItem;
    GetItemInfo crItemInfo;
    GetItemInfo newItemInfo;
    int32_t buguLv = 0;
    int32_t buguKakuLv = 0;
    bool goseiAble = false;

private:
    // The running battle when the target piece is still in its box; else null (logged).
    GameScene* battleHoldingTarget(const char* action);
    void refuseAction();
};
