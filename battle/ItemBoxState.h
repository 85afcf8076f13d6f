// The battle's item box apart from its drawing: the dropped weapon and armour pieces (newest first,
// at most 60), the running id of the next piece, and the sell and sort settings, with the rules of
// a piece dropping for the party, its automatic sale, and selling and sorting by the settings. The
// gold of a sale goes into the purse handed in. The battle state holds one; the screen draws the
// list and writes the file; tests use one alone. Every field starts at 0 when value-initialised.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "battle/BattleRules.h"
#include "battle/Combatant.h"
#include "core/Purse.h"
#include "core/Records.h"

struct BattleState;

struct ItemBoxState {
    std::vector<GetItemInfo> itemBox;  // newest first, at most ItemBox::kMax
    int32_t nextItemNo = 0;            // last GetItemInfo::dropItemNo given
    int32_t soldSet = 0, autoSold = 0, sortSet = 0, autoSort = 0;

    // The rank the owner wears of a kind (0 weapon, 1 armour).
    using WornRank = std::function<int32_t(int32_t owner, int32_t kind)>;

    // The running id of the next piece.
    int32_t getNextDropItemNo();
    // Whether the sell rule marks the piece (against the rank its owner wears).
    bool checkSoldTargetItem(const GetItemInfo& item, const WornRank& worn) const;

    // A piece for a party member: draws the member (a place without a member gives it to the first
    // member) and the kind, then, for rank -1, the rank from rankDraw (two draws, the floor's
    // band). The piece's picture is the member's own weapon or armour. A party without members
    // gets none. Draws: two of draw; rankDraw only for rank -1.
    std::optional<GetItemInfo> makePiece(const BattleState& s, int32_t rank, int32_t floor,
                                         const BattleRules::Draw& draw, const BattleRules::Draw& rankDraw,
                                         int32_t date, int32_t time);
    // The piece into the box (the last piece leaves past 60; sorted after with automatic sort), or
    // sold at once when automatic sale is on and the rule marks it. True when it was kept.
    bool take(const GetItemInfo& piece, const WornRank& worn, Purse& purse);
    // Sells every piece the rule marks, in box order; returns how many left.
    int sellMarked(const WornRank& worn, Purse& purse);
    // A sell (kind 1) or sort (other kinds) setting chosen: rule and automatic flag kept; with
    // apply 1 the box is sold or sorted by it now. True when the box changed.
    bool applySetting(int apply, int kind, int rule, int autoFlg, const WornRank& worn, Purse& purse);
};
