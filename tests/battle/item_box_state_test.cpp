// The item box's model without a screen: a piece drawn for a member, kept newest first or sold at
// once, and a setting applied to the box.
#include <gtest/gtest.h>

#include <optional>

#include "battle/BattleState.h"
#include "battle/ItemBoxState.h"
#include "core/ItemBox.h"

namespace {

// A party of three (characters 4, 9, 12), each with its own weapon and armour pictures.
BattleState party(bool emptySlot1 = false) {
    BattleState s{};
    const int chara[3] = {4, 9, 12};
    for (int k = 0; k < 3; ++k) {
        s.charaNo[0][k] = chara[k];
        s.baseInfo[0][k].lv = 30;
        s.baseInfo[0][k].weaponNo = 100 + k;
        s.baseInfo[0][k].armorNo = 200 + k;
    }
    if (emptySlot1) {
        s.charaNo[0][1] = -1;
        s.baseInfo[0][1].lv = 0;
    }
    return s;
}

GetItemInfo boxPiece(int owner, int kind, int rank, int no) {
    GetItemInfo p;
    p.targetCharaNo = owner;
    p.itemKbn = kind;
    p.itemRank = rank;
    p.soldCoin = 25 * rank;
    p.dropItemNo = no;
    return p;
}

// The member and kind come from two draws (d % 3, d & 1), the rank from two more only when it is
// not given; an empty place hands the piece to the first member; the rank stays within 1..1000.
TEST(ItemBoxState, APieceIsDrawnForAMember) {
    struct Case {
        const char* name;
        bool emptySlot1;
        int32_t rank, floor;
        uint32_t d1, d2;  // member, kind
        uint32_t r1, r2;  // rank draws
        int32_t slot, kind, wantRank;
        int rankDraws;
    } const cases[] = {
        {"given rank", false, 57, 40, 4, 1, 0, 0, 1, 1, 57, 0},
        {"weapon of slot 2", false, 12, 40, 5, 2, 0, 0, 2, 0, 12, 0},
        // floor 340: 3 + 7 % 20 + 1, + 20 for r2 % 100 = 0.
        {"drawn rank", false, -1, 340, 0, 0, 7, 300, 0, 0, 3 + 7 + 1 + 20, 2},
        {"empty place", true, 40, 40, 1, 1, 0, 0, 0, 1, 40, 0},
        {"rank above the top", false, 5000, 40, 0, 0, 0, 0, 0, 0, 1000, 0},
        {"rank below 1", false, 0, 40, 0, 0, 0, 0, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BattleState s = party(c.emptySlot1);
        ItemBoxState box{};
        box.nextItemNo = 41;
        const uint32_t d[2] = {c.d1, c.d2}, r[2] = {c.r1, c.r2};
        int di = 0, ri = 0;
        const std::optional<GetItemInfo> p = box.makePiece(
            s, c.rank, c.floor, [&] { return d[di++]; }, [&] { return r[ri++]; }, 20240102, 93000);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(di, 2);
        EXPECT_EQ(ri, c.rankDraws);
        EXPECT_EQ(p->targetPartyNo, c.slot);
        EXPECT_EQ(p->targetCharaNo, s.charaNo[0][c.slot]);
        EXPECT_EQ(p->itemKbn, c.kind);
        EXPECT_EQ(p->itemNo, (c.kind == 1 ? 200 : 100) + c.slot);
        EXPECT_EQ(p->itemRank, c.wantRank);
        EXPECT_EQ(p->soldCoin, 25 * c.wantRank);
        EXPECT_EQ(p->dropItemNo, 42);
        EXPECT_EQ(box.nextItemNo, 42);
        EXPECT_EQ(p->itemGetDate, 20240102);
        EXPECT_EQ(p->itemGetTime, 93000);
    }
    // Nobody to own it: no piece.
    BattleState none{};
    for (int k = 0; k < 3; ++k) none.charaNo[0][k] = -1;
    ItemBoxState box{};
    EXPECT_FALSE(box.makePiece(
                        none, 10, 40, [] { return 0u; }, [] { return 0u; }, 0, 0)
                     .has_value());
}

// The box keeps the newest first and at most 60; automatic sort sorts each new piece in; with
// automatic sale a piece the rule marks is sold at once and the box does not grow.
TEST(ItemBoxState, APieceTakenIsKeptNewestFirstOrSoldAtOnce) {
    const ItemBoxState::WornRank worn = [](int32_t, int32_t) { return 100; };
    ItemBoxState box{};
    Purse purse;
    for (int i = 0; i < 61; ++i) EXPECT_TRUE(box.take(boxPiece(4, 0, 1 + i, i), worn, purse));
    ASSERT_EQ(box.itemBox.size(), 60u);
    EXPECT_EQ(box.itemBox.front().itemRank, 61);
    EXPECT_EQ(box.itemBox.back().itemRank, 2);
    EXPECT_EQ(purse.money.value, 0);

    ItemBoxState sorted{};
    sorted.autoSort = 1;
    sorted.sortSet = ItemBox::sortRank;
    for (int rank : {30, 90, 60}) sorted.take(boxPiece(4, 0, rank, rank), worn, purse);
    EXPECT_EQ(sorted.itemBox[0].itemRank, 90);
    EXPECT_EQ(sorted.itemBox[2].itemRank, 30);

    // Rule 0 sells everything; rule 2 only what the merge refuses (more than 30 below the worn 100).
    struct Case {
        int32_t rule, rank;
        bool kept;
    } const cases[] = {{0, 500, false}, {2, 69, false}, {2, 70, true}, {1, 100, false}, {1, 101, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule * 1000 + c.rank);
        ItemBoxState b{};
        b.autoSold = 1;
        b.soldSet = c.rule;
        Purse p;
        EXPECT_EQ(b.take(boxPiece(4, 1, c.rank, 1), worn, p), c.kept);
        EXPECT_EQ(b.itemBox.size(), c.kept ? 1u : 0u);
        EXPECT_EQ(p.money.value, c.kept ? 0 : 25 * c.rank);
    }
    // Without automatic sale nothing is sold.
    ItemBoxState off{};
    off.soldSet = 0;
    Purse p;
    EXPECT_TRUE(off.take(boxPiece(4, 1, 5, 1), worn, p));
    EXPECT_EQ(p.money.value, 0);
}

// A setting chosen keeps its rule and flag; applied, the box is sorted or sold by it now (the
// price into the purse), and a sale that finds nothing leaves the box unchanged.
TEST(ItemBoxState, ASettingAppliedSortsOrSellsTheBoxNow) {
    const ItemBoxState::WornRank worn = [](int32_t owner, int32_t kind) {
        return owner == 4 && kind == 0 ? 100 : 0;
    };
    ItemBoxState box{};
    Purse unused;
    for (int rank : {60, 69, 70, 100, 150}) box.take(boxPiece(4, 0, rank, rank), worn, unused);
    Purse purse;
    purse.money.value = 5;
    EXPECT_TRUE(box.applySetting(1, 2, ItemBox::sortRank, 0, worn, purse));
    EXPECT_EQ(box.sortSet, ItemBox::sortRank);
    EXPECT_EQ(box.autoSort, 0);
    ASSERT_EQ(box.itemBox.size(), 5u);
    EXPECT_EQ(box.itemBox[0].itemRank, 150);
    EXPECT_EQ(box.itemBox[4].itemRank, 60);

    EXPECT_TRUE(box.applySetting(1, 1, ItemBox::soldNoMerge, 1, worn, purse));
    EXPECT_EQ(box.soldSet, ItemBox::soldNoMerge);
    EXPECT_EQ(box.autoSold, 1);
    ASSERT_EQ(box.itemBox.size(), 3u);
    EXPECT_EQ(purse.money.value, 5 + 25 * (60 + 69));
    EXPECT_FALSE(box.applySetting(1, 1, ItemBox::soldNoMerge, 1, worn, purse));  // nothing more to sell
    EXPECT_EQ(box.itemBox.size(), 3u);

    // Not applied: only the setting changes.
    EXPECT_FALSE(box.applySetting(0, 1, ItemBox::soldAll, 0, worn, purse));
    EXPECT_EQ(box.soldSet, ItemBox::soldAll);
    EXPECT_EQ(box.autoSold, 0);
    EXPECT_EQ(box.itemBox.size(), 3u);
    EXPECT_EQ(purse.money.value, 5 + 25 * (60 + 69));
    // An owner outside the table is never marked.
    EXPECT_FALSE(box.checkSoldTargetItem(boxPiece(kCharaMstCount, 0, 1, 9), worn));
    EXPECT_TRUE(box.checkSoldTargetItem(boxPiece(4, 0, 1, 9), worn));
}

}  // namespace
