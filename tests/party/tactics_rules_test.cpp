// The editing rules of the tactics editor and the order editor.
#include <gtest/gtest.h>

#include "party/TacticsRules.h"

namespace {

using namespace TacticsRules;

// Takes the parts in the order target, condition kind, condition detail, action. A part given as
// -1 is unset, while 0 is a real choice. The enable flag keeps its default.
orderInfo make(int t, int c, int d, int a) {
    orderInfo o;
    o.target = t;
    o.condKbn = c;
    o.condDetail = d;
    o.action = a;
    return o;
}

// The sides of the package's actions: 0 attack 2, 1 hissatu 2, 2 tame 0, 3 engo 1, 4 kaihuku 1, ...
const ActionSides kSides = {2, 2, 0, 1, 1, 2, 0, 2, 2, 1, 2, 1, 0, 0};

// Holds the whole order after the pick, so a case also catches a change to a part that the picked
// row should leave alone.
struct PickCase {
    const char* what;
    orderInfo before;
    int row;
    int code;
    orderInfo after;
};

// A picked action is looked up in kSides and compared with the side of the current target. A
// target that fits stays. One that doesn't is replaced by the target whose number equals the side:
// action 12 has side 0 and gives target 0, action 11 has side 1 and gives target 1, action 8 has
// side 2 and gives target 2. An unset target is filled the same way.
TEST(TacticsRulesTest, PicksChangeTheOrderByTheSideRules) {
    const PickCase cases[] = {
        {"first target", make(-1, -1, -1, -1), kRowTarget, 2, make(2, -1, -1, -1)},
        {"target changed clears the action", make(2, 0, 50, 0), kRowTarget, 1, make(1, 0, 50, -1)},
        {"same target keeps the action", make(2, 0, 50, 0), kRowTarget, 2, make(2, 0, 50, 0)},
        {"target chosen after an action keeps nothing to clear", make(-1, -1, -1, 4), kRowTarget, 3,
         make(3, -1, -1, 4)},
        {"condition code splits", make(2, -1, -1, 0), kRowCondition, 400050, make(2, 4, 50, 0)},
        {"condition with detail 0", make(2, -1, -1, 0), kRowCondition, 100000, make(2, 1, 0, 0)},
        {"self action with no target", make(-1, -1, -1, -1), kRowAction, 2, make(0, -1, -1, 2)},
        {"self action moves an enemy target to self", make(6, 0, 30, 0), kRowAction, 12, make(0, 0, 30, 12)},
        {"own-side action keeps sub 2", make(5, 0, 30, -1), kRowAction, 4, make(5, 0, 30, 4)},
        {"own-side action keeps main", make(3, 0, 30, -1), kRowAction, 9, make(3, 0, 30, 9)},
        {"own-side action moves self to own side", make(0, 0, 30, -1), kRowAction, 3, make(1, 0, 30, 3)},
        {"own-side action moves boss to own side", make(6, 0, 30, -1), kRowAction, 11, make(1, 0, 30, 11)},
        {"other-side action keeps boss", make(6, 0, 30, -1), kRowAction, 7, make(6, 0, 30, 7)},
        {"other-side action keeps non-boss", make(7, 0, 30, -1), kRowAction, 0, make(7, 0, 30, 0)},
        {"other-side action moves sub 1 to the enemy", make(4, 0, 30, -1), kRowAction, 8, make(2, 0, 30, 8)},
        {"other-side action with no target", make(-1, -1, -1, -1), kRowAction, 10, make(2, -1, -1, 10)},
    };
    for (const PickCase& c : cases) {
        const orderInfo got = applyPick(c.before, c.row, c.code, kSides);
        EXPECT_EQ(got.target, c.after.target) << c.what;
        EXPECT_EQ(got.condKbn, c.after.condKbn) << c.what;
        EXPECT_EQ(got.condDetail, c.after.condDetail) << c.what;
        EXPECT_EQ(got.action, c.after.action) << c.what;
    }
}

TEST(TacticsRulesTest, RegisterChecksNameTheFirstMissingPart) {
    EXPECT_EQ(registerCheck(make(-1, -1, -1, -1)), "ターゲットを入力してください。");
    // The target is asked for first, even when the other parts are set.
    EXPECT_EQ(registerCheck(make(-1, 0, 50, 0)), "ターゲットを入力してください。");
    EXPECT_EQ(registerCheck(make(2, -1, -1, -1)), "条件を入力してください。");
    // A condition needs both its kind and its detail; kind 0 without a detail still counts as
    // missing.
    EXPECT_EQ(registerCheck(make(2, 0, -1, 0)), "条件を入力してください。");
    EXPECT_EQ(registerCheck(make(2, 0, 50, -1)), "アクションを入力してください。");
    // Zero is a valid value for the target and for the detail, so the check must test for -1 and
    // not for zero.
    EXPECT_EQ(registerCheck(make(0, 2, 0, 0)), "");
}

TEST(TacticsRulesTest, ListsOfferTheRowsOfTheTargetsSide) {
    EXPECT_EQ(listRows(kListTargets, -1, kSides), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(listRows(kListConditions, -1, kSides).size(), 22u);
    EXPECT_EQ(listRows(kListActions, -1, kSides).size(), 14u);
    // The filter returns the original row numbers, not positions in the shortened list, because a
    // picked row number serves as the action code.
    EXPECT_EQ(listRows(kListActions, 0, kSides), (std::vector<int>{2, 6, 12, 13}));
    EXPECT_EQ(listRows(kListActions, 1, kSides), (std::vector<int>{3, 4, 9, 11}));
    EXPECT_EQ(listRows(kListActions, 2, kSides), (std::vector<int>{0, 1, 5, 7, 8, 10}));
    EXPECT_TRUE(listRows(3, -1, kSides).empty());
    // The side of the action list comes from the target; other rows show everything.
    EXPECT_EQ(listSide(kRowAction, make(6, -1, -1, -1)), 2);
    EXPECT_EQ(listSide(kRowAction, make(4, -1, -1, -1)), 1);
    EXPECT_EQ(listSide(kRowAction, make(-1, -1, -1, -1)), -1);
    EXPECT_EQ(listSide(kRowTarget, make(6, -1, -1, -1)), -1);
}

TEST(TacticsRulesTest, DeleteShiftsUpAndRegisterFillsTheFirstGap) {
    OrderSet set = OrderSetStore::makeUnsetSets()[0];
    // The detail 10 + i marks each order with its starting place, so the later checks can tell
    // where it went.
    for (int i = 0; i < kOrderCount; ++i) set[i] = make(2, 0, 10 + i, i % 14);
    set[13].enable = true;
    deleteOrder(set, 3);
    EXPECT_EQ(set[2].condDetail, 12);
    // Place i now holds what stood at i + 1: place 3 has detail 14, and place 12 has detail 23.
    for (int i = 3; i < 13; ++i) EXPECT_EQ(set[i].condDetail, 11 + i) << i;
    EXPECT_FALSE(isFilled(set[13]));
    EXPECT_TRUE(set[13].enable) << "enable flags stay in place";
    EXPECT_EQ(filledCount(set), 13);
    EXPECT_EQ(firstEmptyPlace(set), 13);

    // An unset target is enough to make a place count as empty. Places 5 and 13 are now both free,
    // and passing -1 below must choose 5.
    set[5].target = -1;
    ASSERT_TRUE(registerOrder(set, make(1, 0, 50, 4), -1));
    EXPECT_EQ(set[5].action, 4) << "the first empty place, not the last";
    ASSERT_TRUE(registerOrder(set, make(1, 0, 60, 4), 13));
    EXPECT_EQ(firstEmptyPlace(set), -1);
    // A full set takes nothing and keeps every order.
    const OrderSet full = set;
    EXPECT_FALSE(registerOrder(set, make(0, 2, 0, 2), -1));
    // The places run from 0 to 13, so 14 is the first number outside the set.
    EXPECT_FALSE(registerOrder(set, make(0, 2, 0, 2), 14));
    for (int i = 0; i < kOrderCount; ++i) EXPECT_EQ(set[i].condDetail, full[i].condDetail);
    deleteOrder(set, 14);  // outside the set: nothing
    EXPECT_EQ(filledCount(set), 14);
}

TEST(TacticsRulesTest, ConditionFileRowsAreCheckedAndCounted) {
    // The heading line isn't counted as a row, and places the file doesn't reach read as (0, 0).
    const CondList short_ = parseCondList("kbn,detail\n4,50\n2,8\n", "c.csv");
    EXPECT_EQ(short_[0], std::make_pair(4, 50));
    EXPECT_EQ(short_[1], std::make_pair(2, 8));
    EXPECT_EQ(short_[21], std::make_pair(0, 0));
    // A condition is packed into one number, kind * 100000 + detail, so (4, 50) becomes 400050;
    // applyPick splits it again. The other two lists use the row number itself.
    EXPECT_EQ(pickCode(kListConditions, 0, short_), 400050);
    EXPECT_EQ(pickCode(kListTargets, 6, short_), 6);
    EXPECT_EQ(pickCode(kListActions, 13, short_), 13);

    // Out-of-range rows keep their place as (0, 0); rows past the 22nd are left out.
    std::string text = "kbn,detail\n2,9\n1,2\n7,0\n3,1\n";
    // With the four rows above this makes 24. Places 4 to 21 take 18 of these, and the last two
    // are dropped.
    for (int i = 0; i < 20; ++i) text += "0,30\n";
    const CondList c = parseCondList(text, "c.csv");
    EXPECT_EQ(c[0], std::make_pair(0, 0));
    EXPECT_EQ(c[1], std::make_pair(0, 0));
    EXPECT_EQ(c[2], std::make_pair(0, 0));
    EXPECT_EQ(c[3], std::make_pair(3, 1));
    EXPECT_EQ(c[21], std::make_pair(0, 30));
}

TEST(TacticsRulesTest, NamesAreCutAtCodePoints) {
    EXPECT_EQ(cutToCodePoints("攻撃重視", 8), "攻撃重視");
    // The limit counts characters, not bytes: these take three bytes each in UTF-8, yet eight of
    // them fit.
    EXPECT_EQ(cutToCodePoints("とても長い作戦の名前です", 8), "とても長い作戦の");
    EXPECT_EQ(cutToCodePoints("ABCDEFGHIJ", 8), "ABCDEFGH");
    // The sword is followed by an invisible variation selector, which counts as a code point of
    // its own. A, sword, selector, B, face, C, D and E make eight.
    EXPECT_EQ(cutToCodePoints("A🗡️B😀CDEFG", 8), "A🗡️B😀CDE");
    EXPECT_EQ(cutToCodePoints("", 8), "");
}

// Heights grow upward, so the first frame has the larger limit, 900, and the lowest filled one the
// smaller, 672. Values between them pass through unrounded.
TEST(TacticsRulesTest, DragStaysBetweenTheFirstAndTheLowestFilledFrame) {
    EXPECT_EQ(clampDragY(950, 900, 672), 900);
    EXPECT_EQ(clampDragY(900, 900, 672), 900);
    EXPECT_EQ(clampDragY(800.5f, 900, 672), 800.5f);
    EXPECT_EQ(clampDragY(600, 900, 672), 672);
}

}  // namespace
