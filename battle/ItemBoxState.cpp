/*
 * Makes the equipment pieces a battle yields and runs the box that holds them, with its sell and
 * sort settings. makePiece builds and numbers a piece without storing it; take then sells it or
 * puts it in the box. sellMarked applies the same sell test to the whole box. The caller supplies
 * the worn ranks to compare with and the purse that receives the coins.
 */
#include "battle/ItemBoxState.h"

#include <algorithm>

#include "battle/BattleState.h"
#include "battle/VictoryRules.h"
#include "core/CommonFormula.h"
#include "core/ItemBox.h"
#include "engine/Base.h"

int32_t ItemBoxState::getNextDropItemNo() {
    nextItemNo = VictoryRules::nextDropItemNo(nextItemNo);
    return nextItemNo;
}

bool ItemBoxState::checkSoldTargetItem(const GetItemInfo& item, const WornRank& worn) const {
    const int owner = item.targetCharaNo;
    // A piece without a valid owner has no worn rank to compare with, so it is never sold by the
    // rule.
    if (owner < 0 || owner >= kCharaMstCount) return false;
    return ItemBox::isSoldTarget(item, worn(owner, item.itemKbn), soldSet);
}

std::optional<GetItemInfo> ItemBoxState::makePiece(const BattleState& s, int32_t rank, int32_t floor,
                                                   const BattleRules::Draw& draw,
                                                   const BattleRules::Draw& rankDraw, int32_t date,
                                                   int32_t time) {
    // One draw picks slot 0 to 2, the next one's low bit the kind: draws 7 and 4 give slot 1 and a
    // weapon.
    int slot = static_cast<int>(draw() % 3);
    const int kind = static_cast<int>(draw() & 1u);
    if (s.charaNo[0][slot] < 0 || s.baseInfo[0][slot].lv <= 0) {
        // An empty party place owns nothing: the piece goes to the first member.
        for (int k = 0; k < kBattleSlots; ++k)
            if (s.charaNo[0][k] >= 0 && s.baseInfo[0][k].lv > 0) {
                eng::log("dropItemProc: party slot %d is empty; the piece goes to slot %d", slot, k);
                slot = k;
                break;
            }
    }
    if (rank == -1) {
        // Drawn in separate statements because C++ does not fix the order in which arguments are
        // evaluated.
        const uint32_t d1 = rankDraw();
        const uint32_t d2 = rankDraw();
        rank = VictoryRules::buguRank(floor, d1, d2);
    }
    GetItemInfo item;
    const int owner = s.charaNo[0][slot];
    if (owner < 0) {
        eng::log("dropItemProc: no party member to own a piece");
        return std::nullopt;
    }
    item.itemKbn = kind;
    item.itemNo = kind == 1 ? s.baseInfo[0][slot].armorNo : s.baseInfo[0][slot].weaponNo;
    item.dropItemNo = getNextDropItemNo();
    item.itemRank = std::clamp(rank, 1, ItemBox::kMaxRank);
    item.targetCharaNo = owner;
    item.targetPartyNo = slot;
    // Needs the fields set above, since the price is worked out from the item itself.
    item.soldCoin = CommonFormula::getSoldMoneyForBugu(item);
    item.itemGetDate = date;
    item.itemGetTime = time;
    return item;
}

bool ItemBoxState::take(const GetItemInfo& piece, const WornRank& worn, Purse& purse) {
    // False means the piece became coins and never entered the box.
    if (autoSold == 1 && checkSoldTargetItem(piece, worn)) {
        Purse::add(purse.money, piece.soldCoin);
        return false;
    }
    if (ItemBox::pushFront(itemBox, piece)) eng::log("dropItemProc: the box is full; its last piece left");
    // Sorting follows the insert, so the new piece is placed too.
    if (autoSort == 1) ItemBox::sort(itemBox, sortSet);
    return true;
}

int ItemBoxState::sellMarked(const WornRank& worn, Purse& purse) {
    return ItemBox::removeIf(
        itemBox, [&](const GetItemInfo& i) { return checkSoldTargetItem(i, worn); },
        [&](const GetItemInfo& i) { Purse::add(purse.money, i.soldCoin); });
}

bool ItemBoxState::applySetting(int apply, int kind, int rule, int autoFlg, const WornRank& worn,
                                Purse& purse) {
    if (kind == 1) {
        soldSet = rule;
        autoSold = autoFlg;
    } else {
        sortSet = rule;
        autoSort = autoFlg;
    }
    // Unless apply is 1, the setting is only remembered and the box stays unchanged.
    if (apply != 1) return false;
    if (kind == 1) return sellMarked(worn, purse) > 0;
    ItemBox::sort(itemBox, sortSet);
    return true;
}
