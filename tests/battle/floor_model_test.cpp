// The floor's end on a battle built without a screen: the victory check, floor after floor to a
// Cleared end, the floor's experience, a dropped piece made and boxed by the model, the battle
// items' countdown, the treasure boxes' chance and pay, and the event milestones.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "battle/BattleRules.h"
#include "battle/BattleState.h"
#include "battle/VictoryRules.h"
#include "battle_helpers.h"
#include "core/CommonFormula.h"
#include "core/CommonUtils.h"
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

}  // namespace
