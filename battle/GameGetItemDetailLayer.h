// GameGetItemDetailLayer: the sell, merge and equip screens of a dropped piece, opened on its detail
// popup (ItemDetailLayer): create(), setAnswers(), setTargetItem(), then one of the three screen
// builders. Each action first asks the battle whether the piece is still in its box; a piece that
// left it (pushed out by a later drop, say) is not sold, merged or equipped.
#pragma once

#include <utility>

#include "battle/ItemBoxAnswers.h"
#include "core/ExLayer.h"
#include "core/Records.h"
#include "core/ui/ItemDetailLayer.h"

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
    // its drop item, answered by the battle's answers: the action a battle's detail popup is handed.
    static ItemDetailLayer::DropItemAction actionFor(ItemBoxAnswers answers);
    // The same with no battle behind it: every action is refused.
    static void openOnDetail(ItemDetailLayer* detail, int tag);

    bool init() override;
    void setAnswers(ItemBoxAnswers a) { answers = std::move(a); }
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
    // Builds the screen of the button's tag and adds it on the detail popup.
    void openOn(ItemDetailLayer* detail, int tag);
    // The battle still holds the target piece in its box (else logged).
    bool battleHoldsTarget(const char* action);
    void refuseAction();

    ItemBoxAnswers answers;
};
