// The floor's end on a battle built without a screen: the victory check, floor after floor to a
// Cleared end, the floor's experience, a dropped piece made and boxed by the model, the battle
// items' countdown, the treasure boxes' chance and pay, and the event milestones; the floor state's
// own rules: the victory's growth, the climb's end, the next floor, a boss's reward, the story
// due, a fallen enemy's counters and pay, and the wipe.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "battle/BattleRules.h"
#include "battle/BattleState.h"
#include "battle/FloorState.h"
#include "battle/VictoryRules.h"
#include "battle_helpers.h"
#include "core/CommonFormula.h"
#include "core/CommonUtils.h"
#include "core/StoreKeys.h"
#include "engine/Random.h"
#include "support/BattleFixture.h"

namespace {

using FloorEndKind = BattleEvents::FloorEndKind;

using battle_helpers::seedWhere;

// A first seed whose first draw drops no gem and whose second drops a piece (above floor 20).
uint32_t pieceSeed() {
    return seedWhere([](std::mt19937& g) {
        const uint32_t d1 = g(), d2 = g();
        return d1 % 101u >= 5 && d2 % 101u <= 9;
    });
}

// A first seed whose first draw, as a fraction, lies in [lo, hi).
uint32_t seedDrawing(float lo, float hi) {
    return seedWhere([lo, hi](std::mt19937& g) {
        const uint32_t d = g();
        const float u = BattleRules::drawFloat([d] { return d; });
        return u >= lo && u < hi;
    });
}

class FloorModelTest : public testing::Test {
protected:
    void SetUp() override {
        b = std::make_unique<BattleState>();
        BattleState& s = *b;
        for (int i = 0; i < kBattleSlots; ++i) {
            charaStatusInfo c;
            c.lv = 5;
            c.hp = 5000;
            c.attack = 900;
            c.deffence = 50;
            c.attackSpeed = 1.0f;
            c.weaponNo = 10 + i;
            c.armorNo = 20 + i;
            c.tyohatuTarget = c.tyohatuFrom = -1;
            s.baseInfo[0][i] = s.nowInfo[0][i] = c;
            s.charaNo[0][i] = i;
            s.charaNo[1][i] = -1;
        }
        for (int& k : s.setSkill) k = -1;
        s.resetSides();
        s.restartCount = -1;
        s.floor.stageNo = 1;
        s.floor.clearStage = s.floor.maxFloor = 1;
        for (int32_t& n : s.floor.needExp) n = 1000000;
    }
    // The floor's three enemies (what the screen's floor set-up gives the model), weak and slow.
    void enemies(int32_t exp) {
        for (int j = 0; j < kBattleSlots; ++j) {
            charaStatusInfo e;
            e.lv = 1;
            e.hp = 40 + 7 * j;
            e.attack = 1;
            e.deffence = 1;
            e.exp = exp + j;
            e.attackSpeed = 5.0f;
            e.tyohatuTarget = e.tyohatuFrom = -1;
            b->baseInfo[1][j] = b->nowInfo[1][j] = e;
            b->gauge[1][j] = 1000;
        }
    }
    void kill(int j) { b->updateEnemyHp(j, -(b->nowInfo[1][j].hp + 1)); }

    std::unique_ptr<BattleState> b;
};

TEST_F(FloorModelTest, TheFloorIsWonWhenTheLastEnemyFallsAndTheStepEndsIt) {
    BattleState& s = *b;
    s.floor.stageNo = 7;
    enemies(30);
    for (int k = 0; k < 3; ++k) s.gauge[0][k] = 1000000;
    kill(0);
    kill(2);
    EXPECT_EQ(s.victoryFlg, 0) << "one enemy still fights";
    EXPECT_FALSE(s.step(1).won);
    EXPECT_TRUE(s.events.floorEnds.empty());
    kill(1);
    EXPECT_EQ(s.victoryFlg, 1);
    const BattleState::StepResult r = s.step(1);
    EXPECT_TRUE(r.won);
    ASSERT_EQ(s.events.floorEnds.size(), 1u);
    EXPECT_EQ(s.events.floorEnds[0].kind, FloorEndKind::Cleared);
    EXPECT_EQ(s.events.floorEnds[0].floor, 7);
    EXPECT_EQ(s.events.floorEnds[0].next, 8);
    EXPECT_EQ(s.floor.stageNo, 8);
    EXPECT_EQ(s.floor.clearStage, 8);
    EXPECT_EQ(s.victoryFlg, 0) << "the floor's end runs once";
    EXPECT_EQ(s.events.growths.size(), 3u);
    EXPECT_FALSE(s.step(1).won);
}

TEST_F(FloorModelTest, ABattleWithoutAScreenPlaysFloorAfterFloorToClearedEnds) {
    BattleState& s = *b;
    eng::Random::script({});
    int cleared = 0;
    int32_t expected = 1;
    int64_t gold = 0;
    for (int floor = 1; floor <= 5; ++floor) {
        enemies(100 * floor);
        const int32_t need = s.floor.needExp[0];
        bool ended = false;
        for (int frame = 0; frame < 5000 && !ended; ++frame) {
            s.step(2);
            for (const BattleEvents::Drop& d : s.events.drops) gold += d.gold;
            for (const BattleEvents::FloorEnd& e : s.events.floorEnds) {
                ASSERT_EQ(e.kind, FloorEndKind::Cleared);
                EXPECT_EQ(e.floor, expected);
                EXPECT_EQ(e.next, expected + 1);
                ended = true;
            }
        }
        ASSERT_TRUE(ended) << "floor " << floor << " never ended";
        ++cleared;
        ++expected;
        EXPECT_EQ(s.floor.stageNo, expected);
        EXPECT_LT(s.floor.needExp[0], need) << "the floor's experience was shared";
    }
    EXPECT_EQ(cleared, 5);
    EXPECT_EQ(s.floor.killZako, 15);
    EXPECT_EQ(s.purse.money.value, gold);
    EXPECT_GT(gold, 0);
}

// The real package's monsters: the model alone chooses and brings in each floor's enemies.
class FloorModelPackageTest : public battle_test::BattleFixture {};

TEST_F(FloorModelPackageTest, TheModelAloneBringsEachNextFloorsEnemies) {
    auto b = std::make_unique<BattleState>();
    BattleState& s = *b;
    for (int n = 0; n < kMonsterMstCount; ++n) s.monsterMst[n] = CommonUtils::getMonsterInfo(n);
    for (int i = 0; i < kBattleSlots; ++i) {
        charaStatusInfo c;
        c.lv = 50;
        c.hp = 100000;
        c.attack = 100000;
        c.deffence = 100000;
        c.attackSpeed = 1.0f;
        c.tyohatuTarget = c.tyohatuFrom = -1;
        s.baseInfo[0][i] = s.nowInfo[0][i] = c;
        s.charaNo[0][i] = i;
        s.floor.needExp[i] = 1000000000;
    }
    for (int& k : s.setSkill) k = -1;
    s.resetSides();
    s.restartCount = -1;
    s.floor.stageNo = s.floor.clearStage = s.floor.maxFloor = 1;
    s.chooseEnemies(false);
    for (int j = 0; j < kBattleSlots; ++j) s.enterEnemy(j);
    std::vector<int32_t> ended;
    size_t rewards = 0;
    for (int frame = 0; frame < 40000 && ended.size() < 21; ++frame) {
        s.step(4);
        rewards += s.events.rewards.size();
        for (const BattleEvents::FloorEnd& e : s.events.floorEnds) {
            ASSERT_EQ(e.kind, FloorEndKind::Cleared);
            ended.push_back(e.floor);
            for (int j = 0; j < kBattleSlots; ++j) {
                SCOPED_TRACE(j);
                EXPECT_GT(s.baseInfo[1][j].hp, 0) << "the next floor's enemy came in";
                EXPECT_EQ(s.nowInfo[1][j].battleSt, 0);
            }
        }
    }
    ASSERT_EQ(ended.size(), 21u);
    for (size_t k = 0; k < ended.size(); ++k) EXPECT_EQ(ended[k], static_cast<int32_t>(k) + 1);
    EXPECT_EQ(s.floor.stageNo, 22);
    EXPECT_EQ(s.floor.killBoss + s.floor.killZako, 63);
    EXPECT_EQ(rewards, 1u) << "the boss of floor 20 gives its reward";
}

TEST_F(FloorModelTest, TheLastFloorOfTheVersionStopsTheClimb) {
    BattleState& s = *b;
    s.floor.stageNo = s.floor.clearStage = s.floor.maxFloor = VictoryRules::kLastFloor;
    enemies(10);
    for (int j = 0; j < kBattleSlots; ++j) kill(j);
    s.step(1);
    ASSERT_EQ(s.events.floorEnds.size(), 1u);
    EXPECT_EQ(s.events.floorEnds[0].kind, FloorEndKind::LastFloor);
    EXPECT_EQ(s.floor.stageNo, VictoryRules::kLastFloor);
}

TEST_F(FloorModelTest, TheFloorsExperienceLeavesOutTheBrainwashedAndDoublesWithTheItem) {
    struct Case {
        const char* name;
        int brainwashed;  // -1 none
        int32_t expItem;
        int64_t E;
        bool doubled;
    };
    const Case cases[] = {
        {"all three", -1, 0, 101 + 102 + 103, false},
        {"slot 1 brainwashed", 1, 0, 101 + 103, false},
        {"with the experience item", -1, 3, 101 + 102 + 103, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        enemies(101);
        if (c.brainwashed >= 0) b->nowInfo[1][c.brainwashed].brainWashFlg = 1;
        b->itemTurn[kExpUpItem] = c.expItem;
        b->guildExpBonus = 0.25f;
        VictoryRules::ExpBonus bonus;
        bonus.guild = 0.25f;
        bonus.doubled = c.doubled;
        EXPECT_EQ(b->floorExp(false), VictoryRules::floorExp(c.E, bonus));
    }
}

TEST_F(FloorModelTest, AFallenEnemysPieceIsMadeForTheWearerAndBoxedOrSold) {
    struct Case {
        const char* name;
        int32_t autoSold;
        int32_t wornRank;
        bool kept;
    };
    const Case cases[] = {
        {"kept", 0, 500, true},
        {"sold at once: worn ranks above", 1, 500, false},
        {"kept: worn ranks below", 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        BattleState& s = *b;
        s.floor.stageNo = 30;
        s.box.autoSold = c.autoSold;
        s.box.soldSet = 1;
        for (BattleState::CharaEquip& e : s.charaEquip) e.weapon.itemRank = e.armor.itemRank = c.wornRank;
        enemies(10);
        const uint32_t seed = pieceSeed();
        eng::Random::script({seed, 77, 78});
        kill(0);
        ASSERT_EQ(s.events.drops.size(), 1u);
        const BattleEvents::Drop& d = s.events.drops[0];
        ASSERT_TRUE(d.piece);
        const int64_t goldOfKill = d.gold;
        if (c.kept) {
            ASSERT_EQ(s.box.itemBox.size(), 1u);
            const GetItemInfo& p = s.box.itemBox[0];
            EXPECT_EQ(p.itemKbn, d.pieceKind);
            EXPECT_EQ(p.itemNo, d.pieceNo);
            EXPECT_EQ(p.itemNo, p.itemKbn == 0 ? s.baseInfo[0][p.targetPartyNo].weaponNo
                                               : s.baseInfo[0][p.targetPartyNo].armorNo);
            EXPECT_EQ(p.targetCharaNo, s.charaNo[0][p.targetPartyNo]);
            EXPECT_EQ(p.dropItemNo, s.box.nextItemNo);
            EXPECT_EQ(s.purse.money.value, goldOfKill);
        } else {
            EXPECT_TRUE(s.box.itemBox.empty());
            EXPECT_GT(s.purse.money.value, goldOfKill) << "the sale's gold";
        }
    }
}

TEST_F(FloorModelTest, BattleItemsCountDownAFloorAndReportWhatIsLeft) {
    BattleState& s = *b;
    s.itemTurn[2] = 1;
    s.itemTurn[kExpUpItem] = 10;
    s.itemTurn[kTreasureBoxUpItem] = 0;
    s.countDownItems();
    ASSERT_EQ(s.events.itemTurns.size(), 2u);
    EXPECT_EQ(s.events.itemTurns[0].item, 2);
    EXPECT_EQ(s.events.itemTurns[0].left, 0);
    EXPECT_EQ(s.events.itemTurns[1].item, kExpUpItem);
    EXPECT_EQ(s.events.itemTurns[1].left, 9);
    EXPECT_EQ(s.itemTurn[2], 0);
    EXPECT_EQ(s.itemTurn[kExpUpItem], 9);
    EXPECT_EQ(s.itemTurn[kTreasureBoxUpItem], 0);
}

TEST_F(FloorModelTest, ATreasureBoxComesByItsChanceAndTheItemRaisesIt) {
    struct Case {
        const char* name;
        float lo, hi;
        int32_t item;
        bool due;
    };
    const Case cases[] = {
        {"a low draw", 0.0f, 0.09f, 0, true},
        {"a middle draw", 0.2f, 0.8f, 0, false},
        {"a middle draw with the box item", 0.2f, 0.8f, 4, true},
        {"a high draw with the box item", 0.95f, 1.0f, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        b->itemTurn[kTreasureBoxUpItem] = c.item;
        eng::Random::script({seedDrawing(c.lo, c.hi)});
        EXPECT_EQ(b->treasureBoxDue(), c.due);
    }
}

TEST_F(FloorModelTest, AnOpenedTreasureBoxPaysGoldOrEachGemOfTheReachsFloor) {
    struct Case {
        const char* name;
        float lo, hi;
        bool gold;
    };
    const Case cases[] = {{"gold below one half", 0.0f, 0.5f, true},
                          {"gems from one half", 0.5f, 1.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        BattleState& s = *b;
        s.floor.stageNo = 40;
        s.floor.maxFloor = 1234;
        s.floor.sandBonus[0] = 0.5f;
        eng::Random::script({seedDrawing(c.lo, c.hi)});
        const BattleState::TreasurePay pay = s.payTreasureBox();
        EXPECT_EQ(pay.gold, c.gold);
        const int32_t base = c.gold ? CommonFormula::getBaseSozaiForStage(1234, sozaiKbnGold) * 10
                                    : CommonFormula::getBaseSozaiForStage(1234, sozaiKbnGem) * 10 / 3;
        EXPECT_EQ(pay.base, base);
        EXPECT_GT(pay.amount, pay.base) << "the magic sand's bonus";
        EXPECT_EQ(s.purse.money.value, c.gold ? pay.amount : 0);
        for (int g = 0; g < 3; ++g) EXPECT_EQ(s.purse.gem[g].value, c.gold ? 0 : pay.amount);
    }
}

TEST(FloorMilestones, AMilestoneIsClaimedOnceOnTheFloorThatReachesIt) {
    struct Case {
        const char* name;
        int32_t floor;
        int32_t claimed0;
        std::vector<int32_t> rows;
        std::vector<int32_t> points;
    };
    const Case cases[] = {
        {"below the first", 99, -1, {}, {}},
        {"exactly the first", 100, -1, {0}, {10}},
        {"two at once", 1000, -1, {0, 1}, {10, 120}},
        {"the first claimed before", 1000, 1, {1}, {120}},
        {"all seven", 200000, -1, {0, 1, 2, 3, 4, 5, 6}, {10, 120, 650, 1300, 7000, 14000, 30000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloorState f{};
        int32_t claimed[kEventMilestones] = {c.claimed0, -1, -1, -1, -1, -1, -1};
        f.setMilestones(claimed);
        f.stageNo = c.floor;
        BattleEvents ev;
        EXPECT_EQ(f.claimMilestones(ev), !c.rows.empty());
        ASSERT_EQ(ev.milestones.size(), c.rows.size());
        for (size_t k = 0; k < c.rows.size(); ++k) {
            EXPECT_EQ(ev.milestones[k].row, c.rows[k]);
            EXPECT_EQ(ev.milestones[k].points, c.points[k]);
            EXPECT_EQ(f.eventMilestone[c.rows[k]].claimed, 1);
        }
        ev.clear();
        EXPECT_FALSE(f.claimMilestones(ev)) << "claimed once";
    }
}

int32_t needForLv(int32_t L) {
    return 100 * L;
}
int32_t needForMsLv(int32_t m) {
    return 1000 + m;
}

// The floor's experience shared by the kills (a floor of fewer than three kills gives member 0
// the rest), levels up to the cap, master levels at 9999 with story treasure 3; members out of
// the line or at their cap neither grow nor are reported.
TEST(FloorState, TheVictorysGrowthSharesTheFloorByKillsAndLevelsUp) {
    struct Member {
        int32_t lv, msLv, need, kills, battleSt;
    };
    struct Want {
        bool reported;
        int32_t lv, msLv, need;
        bool levelled, msLevelled;
    };
    struct Case {
        const char* name;
        int32_t G;
        bool story3;
        Member m[3];
        Want w[3];
        int32_t levels;  // the level-up counter's rise
    } const cases[] = {
        // G 100: shares 50 + 50 x kills; member 0 gets the floor's 3 kills (200).
        {"kills filled",
         100,
         false,
         {{5, 0, 150, 0, 0}, {5, 0, 60, 0, 0}, {5, 0, 51, 0, 0}},
         {{true, 6, 0, 550, true, false}, {true, 5, 0, 10, false, false}, {true, 5, 0, 1, false, false}},
         1},
        // Enough for two levels at once: 1 - 1100 + 600 (level 6) + 700 (level 7).
        {"two levels",
         1100,
         false,
         {{5, 0, 1, 1, 0}, {5, 0, 5000, 1, 0}, {5, 0, 5000, 1, 0}},
         {{true, 7, 0, 201, true, false}, {true, 5, 0, 3900, false, false}, {true, 5, 0, 3900, false, false}},
         2},
        // The last level to the cap leaves the rest of the share in the need.
        {"out of the line and at the cap",
         100,
         false,
         {{5, 0, 1, 3, 1}, {999, 0, 1, 0, 0}, {998, 0, 1, 0, 0}},
         {{false, 5, 0, 1, false, false}, {false, 999, 0, 1, false, false}, {true, 999, 0, -49, true, false}},
         1},
        // One master level a victory: 500 - 600 + 1006 for the next.
        {"master level at 9999",
         300,
         true,
         {{9999, 4, 500, 3, 0}, {9999, 999, 1, 0, 0}, {0, 0, 0, 0, 0}},
         {{true, 9999, 5, 906, false, true},
          {false, 9999, 999, 1, false, false},
          {false, 0, 0, 0, false, false}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleState s{};
        FloorState f{};
        f.lvUpCnt = 7;
        for (int k = 0; k < 3; ++k) {
            s.baseInfo[0][k].lv = s.nowInfo[0][k].lv = c.m[k].lv;
            s.baseInfo[0][k].msLv = s.nowInfo[0][k].msLv = c.m[k].msLv;
            s.nowInfo[0][k].battleSt = c.m[k].battleSt;
            f.needExp[k] = c.m[k].need;
            f.floorKill[k] = c.m[k].kills;
        }
        BattleEvents ev;
        const bool any = f.growParty(s, c.G, c.story3, needForLv, needForMsLv, ev);
        EXPECT_EQ(f.lvUpCnt, 7 + c.levels);
        bool anyWanted = false;
        size_t reported = 0;
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            const Want& w = c.w[k];
            EXPECT_EQ(s.baseInfo[0][k].lv, w.lv);
            EXPECT_EQ(s.nowInfo[0][k].lv, w.lv);
            EXPECT_EQ(s.baseInfo[0][k].msLv, w.msLv);
            EXPECT_EQ(s.nowInfo[0][k].msLv, w.msLv);
            EXPECT_EQ(f.needExp[k], w.need);
            anyWanted = anyWanted || w.levelled || w.msLevelled;
            if (!w.reported) continue;
            ASSERT_LT(reported, ev.growths.size());
            const BattleEvents::Growth& g = ev.growths[reported++];
            EXPECT_EQ(g.who, (Combatant{0, k}));
            EXPECT_EQ(g.lv, w.lv);
            EXPECT_EQ(g.msLv, w.msLv);
            EXPECT_EQ(g.levelled, w.levelled);
            EXPECT_EQ(g.msLevelled, w.msLevelled);
        }
        EXPECT_EQ(reported, ev.growths.size());
        EXPECT_EQ(any, anyWanted);
    }
}

// The first clear of floor 10000 reaches 10001 (the ending); after a reincarnation it is an
// ordinary floor. Floor 200000 is the last one: the climb stops there.
TEST(FloorState, TheClimbEndsAtTheEndingsFirstClearAndAtTheLastFloor) {
    struct Case {
        int32_t stage, maxFloor, clearStage;
        bool ends;
        FloorEndKind kind;
        int32_t stageAfter, maxAfter, clearAfter;
    } const cases[] = {
        {10000, 10000, 10000, true, FloorEndKind::Ending, 10001, 10001, 10001},
        {10000, 10000, 12000, true, FloorEndKind::Ending, 10001, 10001, 12000},
        {10000, 25000, 25000, false, FloorEndKind::Cleared, 10000, 25000, 25000},
        {9999, 9999, 9999, false, FloorEndKind::Cleared, 9999, 9999, 9999},
        {200000, 200000, 200000, true, FloorEndKind::LastFloor, 200000, 200000, 200000},
        {199999, 199999, 199999, false, FloorEndKind::Cleared, 199999, 199999, 199999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        FloorState f{};
        f.stageNo = c.stage;
        f.maxFloor = c.maxFloor;
        f.clearStage = c.clearStage;
        BattleEvents ev;
        EXPECT_EQ(f.climbEnds(ev), c.ends);
        EXPECT_EQ(f.stageNo, c.stageAfter);
        EXPECT_EQ(f.maxFloor, c.maxAfter);
        EXPECT_EQ(f.clearStage, c.clearAfter);
        ASSERT_EQ(ev.floorEnds.size(), c.ends ? 1u : 0u);
        if (!c.ends) continue;
        EXPECT_EQ(ev.floorEnds[0].kind, c.kind);
        EXPECT_EQ(ev.floorEnds[0].floor, c.stage);
        EXPECT_EQ(ev.floorEnds[0].next, c.stageAfter);
    }
}

// The next floor: one up, or a skip (never over a boss or the story floor); the reach follows it
// (never down), and the new floor starts with no kills.
TEST(FloorState, TheNextFloorRaisesTheReachAndStartsWithNoKills) {
    struct Case {
        int32_t stage, maxFloor, clearStage, storyFloor;
        float skip1, skip2;
        int32_t next, maxAfter, clearAfter;
    } const cases[] = {
        {5, 5, 5, -1, 0, 0, 6, 6, 6},       {5, 40, 30, -1, 0, 0, 6, 40, 30},
        {5, 5, 5, -1, 1, 0, 7, 7, 7},        // skip by 2
        {5, 5, 5, -1, 1, 1, 8, 8, 8},        // skip by 3
        {5, 5, 5, 7, 1, 1, 7, 7, 7},         // the story floor stops the skip
        {18, 18, 18, -1, 1, 1, 20, 20, 20},  // so does the boss
        {19, 19, 19, -1, 1, 1, 20, 20, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage * 100 + c.storyFloor);
        FloorState f{};
        f.stageNo = c.stage;
        f.maxFloor = c.maxFloor;
        f.clearStage = c.clearStage;
        f.floorKill[0] = 2;
        f.floorKill[2] = 1;
        BattleEvents ev;
        // The skip's draws: u near 1 misses any chance below 1, u = 0 takes any.
        const uint32_t d = c.skip1 < 1 ? 0xFFFFFFFFu : 0u;
        const BattleEvents::FloorEnd e = f.advance(
            c.storyFloor, c.skip1, c.skip2, [d] { return d; }, ev);
        EXPECT_EQ(f.stageNo, c.next);
        EXPECT_EQ(f.maxFloor, c.maxAfter);
        EXPECT_EQ(f.clearStage, c.clearAfter);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(f.floorKill[k], 0) << k;
        EXPECT_EQ(e.kind, FloorEndKind::Cleared);
        EXPECT_EQ(e.floor, c.stage);
        EXPECT_EQ(e.next, c.next);
        ASSERT_EQ(ev.floorEnds.size(), 1u);
        EXPECT_EQ(ev.floorEnds[0].next, c.next);
    }
}

// A boss floor's reward: the special boss's piece (its rank from its row: here always band 2),
// story treasure 3 on floor 8000 while not owned, else a treasure (two in three) of the floor's
// rank or the first skill not owned. Other floors give nothing and draw nothing.
TEST(FloorState, ABossFloorsRewardIsChosenByItsDraws) {
    using RK = BattleEvents::RewardKind;
    const uint32_t treasure = seedWhere([](std::mt19937& m) { return m() % 3 != 0; });
    const uint32_t skill = seedWhere([](std::mt19937& m) { return m() % 3 == 0; });
    const uint32_t uHigh = seedWhere([](std::mt19937& m) { return (m() >> 8) >= 0.8 * 16777216; });
    const uint32_t uLow = seedWhere([](std::mt19937& m) { return (m() >> 8) < 0.5 * 16777216; });
    const uint32_t piece = seedWhere([](std::mt19937& m) {
        m();
        return m() % 100 == 37;
    });
    float row[11] = {};
    row[2] = 100;
    struct Case {
        const char* name;
        int32_t floor, clearStage;
        bool spBoss, story3;
        std::vector<uint32_t> seeds;
        bool given;
        RK kind;
        int32_t rank, n;
    } const cases[] = {
        {"not a boss floor", 19, 19, true, false, {}, false, RK::Piece, 0, -1},
        {"special boss", 20, 20, true, false, {piece}, true, RK::Piece, 237, -1},
        {"story treasure", 8000, 8000, false, false, {}, true, RK::StoryTreasure, 0, 3},
        {"treasure, top of the band", 8000, 8000, false, true, {treasure, uHigh}, true, RK::Treasure, 4, -1},
        {"treasure below the clear stage",
         40,
         100,
         false,
         false,
         {treasure, uLow},
         true,
         RK::Treasure,
         0,
         -1},
        {"treasure above 1000", 1020, 1020, false, false, {treasure, uLow}, true, RK::Treasure, 1, -1},
        {"skill", 40, 40, false, false, {skill}, true, RK::Skill, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleState s{};
        // The first not owned by rank: skill 2 (rank 0) before skill 0 (rank 1).
        s.skills[0].rank = 1;
        s.skills[1].haveFlg = 1;
        s.skills[2].rank = 0;
        for (int n = 3; n < kSkillCount; ++n) s.skills[n].haveFlg = 1;
        FloorState f{};
        f.stageNo = c.floor;
        f.clearStage = c.clearStage;
        eng::Random::script(c.seeds);
        BattleEvents ev;
        EXPECT_EQ(f.bossReward(s, c.spBoss, row, c.story3, ev), c.given);
        ASSERT_EQ(ev.rewards.size(), c.given ? 1u : 0u);
        // Every scripted seed was taken and no other: the next one is the stream's.
        eng::Random::script({999});
        EXPECT_EQ(eng::Random::seed(), 999u);
        if (!c.given) continue;
        EXPECT_EQ(ev.rewards[0].kind, c.kind);
        if (c.kind == RK::Piece || c.kind == RK::Treasure) {
            EXPECT_EQ(ev.rewards[0].rank, c.rank);
        }
        EXPECT_EQ(ev.rewards[0].n, c.n);
    }
    // Every skill owned: none to give.
    BattleState owned{};
    for (skillInfo& k : owned.skills) k.haveFlg = 1;
    FloorState f{};
    f.stageNo = 40;
    eng::Random::script({skill});
    BattleEvents ev;
    ASSERT_TRUE(f.bossReward(owned, false, row, false, ev));
    EXPECT_EQ(ev.rewards[0].kind, RK::Skill);
    EXPECT_EQ(ev.rewards[0].n, -1);
}

// The story at a victory: the first unseen episode of the first 14 rows is due on its own floor
// when a page can be shown (and is then seen); otherwise its floor is the next one a skip stops at.
TEST(FloorState, TheFirstUnseenEpisodeIsDueOnItsFloor) {
    struct Case {
        const char* name;
        int32_t f;
        bool canShow;
        int32_t seen0;
        int due;
        int32_t nextFloor;
        int32_t seenAfter[3];
    } const cases[] = {
        {"due", 5, true, 0, 0, 8, {1, 0, 0}},
        {"not yet its floor", 4, true, 0, -1, 5, {0, 0, 0}},
        {"no overlay", 5, false, 0, -1, 5, {0, 0, 0}},
        {"the first seen: the second is next", 5, true, 1, -1, 8, {1, 0, 0}},
        {"the second due, the third has no page", 8, true, 1, 1, -1, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloorState f{};
        f.storyCount = 3;
        f.storyData[0] = {5, 1, c.seen0, -1};
        f.storyData[1] = {8, 2, 0, 2};
        f.storyData[2] = {12, -1, 0, -1};
        const FloorState::StoryCheck r = f.storyCheck(c.f, c.canShow);
        EXPECT_EQ(r.due, c.due);
        EXPECT_EQ(r.nextFloor, c.nextFloor);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(f.storyData[k].seen, c.seenAfter[k]) << k;
    }
    // Only the first 14 rows count; a table all seen has nothing due.
    FloorState f{};
    f.storyCount = 16;
    for (int k = 0; k < 16; ++k) f.storyData[k] = {k + 1, k, k < 14 ? 1 : 0, -1};
    EXPECT_EQ(f.storyCheck(15, true).due, -1);
    EXPECT_EQ(f.storyCheck(15, true).nextFloor, -1);
}

// The counter of a fallen enemy (a boss from rank 15), its gold (experience x 10 with the bonuses)
// and gem in the purse at once, the drop reported; every hundredth kill is due event points.
TEST(FloorState, AFallenEnemyCountsAndPaysAtOnce) {
    struct Case {
        const char* name;
        int32_t rank, exp, floor, killsBefore;
        uint32_t d1, d2;  // the drop draws
        int32_t gold, gem, gemAmount;
        bool piece, eventPoints;
        int32_t killsAfter;
    } const cases[] = {
        // Gold 37 x 10 = 370, + int(370 x 0.25) treasure, + int(370 x 10 / 100) skill, + int(370 x 0.5) sand.
        {"zako, no drop", 3, 37, 5, 0, 50, 0, 370 + 92 + 37 + 185, -1, 0, false, false, 1},
        // d1 % 101 = 4: gem 4 % 3 = 1 of 3000 / 150 + 1 = 21, + int(21 x 0.5).
        {"gem", 3, 37, 5, 41, 4, 0, 684, 1, 31, false, false, 42},
        // Above floor 20 a second draw % 101 <= 9 drops a piece.
        {"boss, piece", 15, 1, 40, 98, 100, 9, 10 + 2 + 1 + 5, -1, 0, true, false, 99},
        {"hundredth kill", 3, 1, 40, 99, 100, 10, 18, -1, 0, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloorState f{};
        f.stageNo = c.floor;
        f.killZako = 10;
        f.dayKillZako = 4;
        f.killBoss = 2;
        f.dayKillBoss = 1;
        f.eventKillCnt = c.killsBefore;
        charaStatusInfo enemy;
        enemy.rank = c.rank;
        enemy.exp = c.exp;
        Purse purse;
        purse.money.value = 1000;
        const uint32_t draws[2] = {c.d1, c.d2};
        int next = 0;
        BattleEvents ev;
        const FloorState::Fall fall = f.enemyDown(
            {1, 2}, enemy, 3000, {0.25f, 10, 0.5f}, purse, [&] { return draws[next++]; }, ev);
        const bool boss = c.rank >= 15;
        EXPECT_EQ(f.killZako, boss ? 10 : 11);
        EXPECT_EQ(f.dayKillZako, boss ? 4 : 5);
        EXPECT_EQ(f.killBoss, boss ? 3 : 2);
        EXPECT_EQ(f.dayKillBoss, boss ? 2 : 1);
        EXPECT_EQ(f.eventKillCnt, c.killsAfter);
        EXPECT_EQ(fall.eventPoints, c.eventPoints);
        EXPECT_EQ(fall.killCount, c.killsBefore + 1);
        EXPECT_EQ(purse.money.value, 1000 + c.gold);
        for (int g = 0; g < 3; ++g) EXPECT_EQ(purse.gem[g].value, g == c.gem ? c.gemAmount : 0) << g;
        ASSERT_EQ(ev.drops.size(), 1u);
        const BattleEvents::Drop& d = ev.drops[0];
        EXPECT_EQ(d.from, (Combatant{1, 2}));
        EXPECT_EQ(d.gold, c.gold);
        EXPECT_EQ(d.gem, c.gem);
        EXPECT_EQ(d.gemAmount, c.gemAmount);
        EXPECT_EQ(d.piece, c.piece);
        EXPECT_EQ(next, c.floor > 20 ? 2 : 1);
    }
}

// The counters stop at their cap.
TEST(FloorState, KillCountersStopAtTheirCap) {
    FloorState f{};
    f.killZako = f.dayKillZako = StoreKeys::kCounterCap;
    charaStatusInfo enemy;
    Purse purse;
    BattleEvents ev;
    f.enemyDown(
        {1, 0}, enemy, 0, {}, purse, [] { return 50u; }, ev);
    EXPECT_EQ(f.killZako, StoreKeys::kCounterCap);
    EXPECT_EQ(f.dayKillZako, StoreKeys::kCounterCap);
    EXPECT_EQ(purse.money.value, 0);  // no experience, no gold
    EXPECT_EQ(ev.drops[0].gold, 0);
}

// A wipe resumes on its own floor, or with the automatic sortie on the first floor of the band of
// 20 (one band lower from a band's first floor).
TEST(FloorState, AWipeResumesOnTheRestartFloor) {
    struct Case {
        int32_t floor;
        bool restart;
        int32_t next;
    } const cases[] = {{25, true, 21}, {21, true, 1}, {40, true, 21}, {1, true, 1}, {25, false, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.floor);
        FloorState f{};
        f.stageNo = c.floor;
        BattleEvents ev;
        const BattleEvents::FloorEnd e = f.wiped(c.restart, ev);
        EXPECT_EQ(e.kind, BattleEvents::FloorEndKind::Wiped);
        EXPECT_EQ(e.floor, c.floor);
        EXPECT_EQ(e.next, c.next);
        EXPECT_EQ(f.stageNo, c.floor);
        ASSERT_EQ(ev.floorEnds.size(), 1u);
        EXPECT_EQ(ev.floorEnds[0].next, c.next);
    }
}

// The state's own step fells the three enemies of a floor: each fall is counted, pays its gold into
// the battle's purse and reports its drop, in the order they fell.
TEST(FloorState, ABattleStateAloneCountsAndReportsTheDropsOfItsFloor) {
    eng::Random::setDeterministic(7);
    BattleState s{};
    s.resetSides();
    s.floor.stageNo = 5;
    for (int k = 0; k < kBattleSlots; ++k) {
        charaStatusInfo& m = s.baseInfo[0][k];
        m.lv = 50;
        m.hp = 100000;
        m.attack = 5000;
        m.attackSpeed = 1.0f;
        s.nowInfo[0][k] = m;
        s.charaNo[0][k] = k;
        charaStatusInfo& e = s.baseInfo[1][k];
        e.lv = 5;
        e.hp = 3000 + 1000 * k;
        e.attackSpeed = 2.0f;
        e.rank = 3;
        e.exp = 11 + k;
        s.nowInfo[1][k] = e;
        s.gauge[0][k] = BattleRules::firstGauge(s.getWaitTimeForChara({0, k}), 0);
        s.gauge[1][k] = BattleRules::enemyGauge(e.attackSpeed, 0);
    }
    std::vector<BattleEvents::Drop> drops;
    std::vector<BattleEvents::Kill> kills;
    std::vector<BattleEvents::FloorEnd> ends;
    for (int frame = 0; frame < 3000 && ends.empty(); ++frame) {
        s.step(1);
        drops.insert(drops.end(), s.events.drops.begin(), s.events.drops.end());
        kills.insert(kills.end(), s.events.kills.begin(), s.events.kills.end());
        ends.insert(ends.end(), s.events.floorEnds.begin(), s.events.floorEnds.end());
    }
    // The floor is won and ends in the same step (the next floor's enemies are in).
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].kind, BattleEvents::FloorEndKind::Cleared);
    EXPECT_EQ(ends[0].floor, 5);
    EXPECT_EQ(s.floor.killZako, 3);
    EXPECT_EQ(s.floor.dayKillZako, 3);
    EXPECT_EQ(s.floor.eventKillCnt, 3);
    ASSERT_EQ(drops.size(), 3u);
    ASSERT_EQ(kills.size(), 3u);
    int64_t gold = 0;
    for (size_t i = 0; i < drops.size(); ++i) {
        EXPECT_EQ(drops[i].from, kills[i].victim) << i;
        EXPECT_EQ(drops[i].gold, 10 * (11 + drops[i].from.slot)) << i;  // no bonus
        EXPECT_FALSE(drops[i].piece) << i;                              // floor 5
        gold += drops[i].gold;
    }
    EXPECT_EQ(s.purse.money.value, gold);
    EXPECT_EQ(gold, 10 * (11 + 12 + 13));
}

}  // namespace
