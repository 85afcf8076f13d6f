// The battle's rules on a battle built without a screen: gauges and the order of turns, stuns, the
// per-second tick, orders and the plain attack, taunts, counters, statuses, passives, party skills,
// brainwash, and the events a step records.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/BattleState.h"
#include "battle/CombatRules.h"
#include "battle_helpers.h"
#include "engine/Base.h"
#include "engine/Random.h"
#include "support/TempDir.h"

namespace {

using battle_helpers::holdEveryone;
using CombatRules::kPlanFallback;
using CombatRules::kPlanIdle;

// Three members against three ordinary enemies on floor 1, nobody holding a status, every gauge
// held; no passives until a test gives one.
class BattleModelTest : public testing::Test {
protected:
    void SetUp() override {
        b = std::make_unique<BattleState>();
        BattleState& s = *b;
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < kBattleSlots; ++i) {
                charaStatusInfo c;
                c.lv = 1;
                c.hp = 1000 + 10 * i;
                c.attack = side == 0 ? 150 + 7 * i : 90 + 5 * i;
                c.deffence = side == 0 ? 31 : 23 + i;
                c.attackSpeed = 2.5f;
                c.tyohatuTarget = c.tyohatuFrom = -1;
                s.baseInfo[side][i] = s.nowInfo[side][i] = c;
                s.charaNo[side][i] = i;
            }
        for (int j = 0; j < kBattleSlots; ++j) s.enemySlot[j].no = 3 + j;
        for (int& k : s.setSkill) k = -1;
        s.resetSides();
        s.restartCount = -1;
        s.floor.stageNo = 1;
        holdEveryone(b.get());
    }
    void TearDown() override { eng::setDebugLog(false); }

    static orderInfo order(int target, int cond, int detail, int action) {
        orderInfo o;
        o.target = target, o.condKbn = cond, o.condDetail = detail, o.action = action, o.enable = true;
        return o;
    }
    void setOrders(int slot, const orderInfo& o) {
        for (orderInfo& each : b->orders[0][slot]) each = o;
    }
    // The hit the party's plain attack deals (member slot on enemy j), with the side modifiers.
    int plainHit(int slot, int j) const {
        const int k = CombatRules::calcDamage(b->getAtkForChara({0, slot}), b->getDefForChara({1, j}));
        return CombatRules::applyHitModifiers(k, b->damageUp[0], b->guildDamageUp, b->damageCut[1]);
    }
    // The member in slot gets passive kind (value initper at class level 0).
    void givePassive(int slot, int kind, int initper, bool always) {
        BattleState::PassiveRow& row = b->passiveSkill[kind];
        row.no = kind;
        row.initper = initper;
        row.always = always ? 1 : 0;
        b->passiveOfChara[b->charaNo[0][slot]] = kind;
    }
    void step(int frames, int S) {
        for (int f = 0; f < frames; ++f) b->step(S);
    }

    std::unique_ptr<BattleState> b;
    test_support::LogCapture log;
};

TEST_F(BattleModelTest, AGaugeActsOnlyBelowZeroAndThePartyActsFirst) {
    BattleState& s = *b;
    s.gauge[0][0] = 10;  // 10 -> 6 -> 2 -> -2
    step(2, 4);
    EXPECT_EQ(s.actSeq[0][0], 0);
    EXPECT_EQ(s.gauge[0][0], 2);
    step(1, 4);
    EXPECT_GT(s.actSeq[0][0], 0);
    EXPECT_GT(s.gauge[0][0], 0) << "refilled from the wait";

    // Party slot 2 and enemy slot 0 run out in the same frame: the party first.
    holdEveryone(b.get());
    s.gauge[0][2] = 3;
    s.gauge[1][0] = 3;
    const int64_t before = s.actCounter;
    step(1, 4);
    ASSERT_GT(s.actSeq[0][2], before);
    ASSERT_GT(s.actSeq[1][0], before);
    EXPECT_LT(s.actSeq[0][2], s.actSeq[1][0]);
}

TEST_F(BattleModelTest, AStunRunsOutEvenWhenTheSpeedOvershootsIt) {
    BattleState& s = *b;
    s.stunCnt[0][0] = 2;
    step(1, 4);
    EXPECT_EQ(s.stunCnt[0][0], 0);
    EXPECT_EQ(s.gauge[0][0], 1000000) << "a stunned member's gauge stands still";
    ASSERT_EQ(s.events.statuses.size(), 1u);
    EXPECT_EQ(s.events.statuses[0].status, BattleEvents::Status::Stun);
    EXPECT_FALSE(s.events.statuses[0].applied);
    step(1, 4);
    EXPECT_EQ(s.gauge[0][0], 1000000 - 4);
}

TEST_F(BattleModelTest, ThePerSecondTickFollowsTheSpeed) {
    for (int speed : {1, 2, 4}) {
        SCOPED_TRACE(speed);
        b->secAccum = 0;
        const int64_t ticks = b->secondCount;
        const int period = speed == 1 ? 62 : speed == 2 ? 32 : 17;
        step(period * 3 - 1, speed);
        EXPECT_EQ(b->secondCount - ticks, 2);
        step(1, speed);
        EXPECT_EQ(b->secondCount - ticks, 3);
        holdEveryone(b.get());
    }
}

TEST_F(BattleModelTest, InfeasibleOrdersFallBackToThePlainAttack) {
    BattleState& s = *b;
    // Heal an ally at 10 % or less: nobody is hurt, so no order can be carried out.
    setOrders(0, order(1, 0, 10, orderActionKaihuku));
    s.planCharaAction({0, 0});
    EXPECT_EQ(s.planOrder[0][0], kPlanFallback);
    EXPECT_EQ(s.planTarget[0][0], 0);

    const int hp0 = s.nowInfo[1][0].hp, hp1 = s.nowInfo[1][1].hp;
    const int hit = plainHit(0, 0);
    s.gauge[0][0] = 0;
    step(1, 1);
    EXPECT_GT(s.actSeq[0][0], 0);
    EXPECT_EQ(s.nowInfo[1][0].hp, std::max(hp0 - hit, 0));
    EXPECT_EQ(s.nowInfo[1][1].hp, hp1);

    // A brainwashed first enemy is passed over.
    s.nowInfo[1][0].brainWashFlg = 1;
    s.planCharaAction({0, 0});
    EXPECT_EQ(s.planOrder[0][0], kPlanFallback);
    EXPECT_EQ(s.planTarget[0][0], 1);
}

TEST_F(BattleModelTest, ATauntedMemberIgnoresItsOrders) {
    BattleState& s = *b;
    setOrders(1, order(2, 2, orderStatusSento, orderActionAttack));  // would hit enemy 0
    s.actionTyohatu(0, {0, 1}, 2);                                   // enemy 2 taunts member 1
    EXPECT_EQ(s.nowInfo[0][1].tyohatuFrom, 2);
    EXPECT_EQ(s.nowInfo[1][2].tyohatuTarget, 1);
    s.planCharaAction({0, 1});
    EXPECT_EQ(s.planOrder[0][1], kPlanFallback);
    EXPECT_EQ(s.planTarget[0][1], 2);

    const int hp0 = s.nowInfo[1][0].hp, hp2 = s.nowInfo[1][2].hp;
    s.gauge[0][1] = 0;
    step(1, 1);
    EXPECT_EQ(s.nowInfo[1][0].hp, hp0);
    EXPECT_LT(s.nowInfo[1][2].hp, hp2);

    // The taunt ends when the taunter falls.
    s.updateEnemyHp(2, -s.baseInfo[1][2].hp);
    EXPECT_EQ(s.nowInfo[0][1].tyohatuFrom, -1);
    s.planCharaAction({0, 1});
    EXPECT_EQ(s.planOrder[0][1], 0);
    EXPECT_EQ(s.planTarget[0][1], 0);
}

TEST_F(BattleModelTest, PlanningDrawsNothingAndChangesNothing) {
    BattleState& s = *b;
    s.pvpFlg = 1;  // passives would move their accumulators here
    givePassive(0, 16, 50, false);
    const auto acc = s.pvpPassiveAcc[0][0];
    eng::Random::script({111, 222});
    for (int n = 0; n < 50; ++n)
        for (int i = 0; i < kBattleSlots; ++i) s.planCharaAction({0, i});
    EXPECT_EQ(eng::Random::seed(), 111u) << "planning took a seed";
    EXPECT_EQ(eng::Random::seed(), 222u);
    EXPECT_EQ(s.pvpPassiveAcc[0][0], acc);
}

TEST_F(BattleModelTest, PerHitLinesOnlyAtTheDebugLevel) {
    BattleState& s = *b;
    s.baseInfo[1][0].hp = s.nowInfo[1][0].hp = 1000000;
    s.updateEnemyHp(0, -7);
    s.updateMyCharaHp(0, -1);
    EXPECT_EQ(log.count("updateEnemyHp "), 0);
    EXPECT_EQ(log.count("updateMyCharaHp "), 0);
    eng::setDebugLog(true);
    s.updateEnemyHp(0, -7);
    s.updateMyCharaHp(0, -1);
    EXPECT_EQ(log.count("updateEnemyHp -7"), 1);
    EXPECT_EQ(log.count("updateMyCharaHp -1"), 1);
}

TEST_F(BattleModelTest, ACounterAnsweredByACounterEnds) {
    eng::setDebugLog(true);
    battle_helpers::expectCounterChainEnds(
        b.get(), [this](const std::string& part) { return log.count(part); }, [this] { log.lines.clear(); });
}

TEST_F(BattleModelTest, ACounterStrikesBackOnceAndHarder) {
    eng::setDebugLog(true);
    BattleState& s = *b;
    s.baseInfo[0][0].hp = s.nowInfo[0][0].hp = 100000;
    s.actionHangeki(0, {0, 0});
    s.actionTyohatu(0, {1, 1}, 0);  // member 0 taunts enemy 1, which then aims at member 0 alone
    const int hp = s.nowInfo[1][1].hp;
    const int k = CombatRules::applyHitModifiers(
        CombatRules::calcDamage(CombatRules::counterAtk(s.getAtkForChara({0, 0})), s.getDefForChara({1, 1})),
        s.damageUp[0], s.guildDamageUp, s.damageCut[1]);
    log.lines.clear();
    s.enemyAttackProc(1);
    EXPECT_EQ(log.count("updateMyCharaHp "), 1);
    EXPECT_EQ(log.count("updateEnemyHp "), 1) << "one counter strike";
    EXPECT_EQ(s.nowInfo[1][1].hp, std::max(hp - k, 0));
    // The stance ends at the member's own next turn.
    s.turnStartProc({0, 0});
    EXPECT_EQ(s.nowInfo[0][0].counterFlg, 0);
}

// Kind 22: attack and defence up at 30 % HP or less; kind 7: the same at full HP only.
TEST_F(BattleModelTest, LowHpPassiveWaitsForThirtyPercent) {
    BattleState& s = *b;
    givePassive(0, 22, 20, true);
    const int maxHp = s.baseInfo[0][0].hp;
    EXPECT_EQ(s.nowInfo[0][0].passiveAtk, 0);
    s.updateMyCharaHp(0, -1);  // the first point of damage
    EXPECT_EQ(s.nowInfo[0][0].passiveAtk, 0);
    EXPECT_EQ(s.nowInfo[0][0].passiveDef, 0);
    const int v = s.getCharaSkillValue(22, {0, 0});
    ASSERT_GT(v, 0);
    s.updateMyCharaHp(0, -(s.nowInfo[0][0].hp - maxHp * 3 / 10));
    EXPECT_EQ(s.nowInfo[0][0].passiveAtk, CombatRules::percentOf(s.baseInfo[0][0].attack, v));
    s.updateMyCharaHp(0, maxHp);  // healed to full: off again
    EXPECT_EQ(s.nowInfo[0][0].passiveAtk, 0);
}

TEST_F(BattleModelTest, FullHpPassiveHoldsOnlyAtFullHp) {
    BattleState& s = *b;
    givePassive(0, 7, 20, true);
    const int v = s.getCharaSkillValue(7, {0, 0});
    ASSERT_GT(v, 0);
    s.updateHpEffect({0, 0});  // as the set-up does
    EXPECT_EQ(s.nowInfo[0][0].passiveAtk, CombatRules::percentOf(s.baseInfo[0][0].attack, v));
    s.updateMyCharaHp(0, -1);
    EXPECT_EQ(s.nowInfo[0][0].passiveAtk, 0);
    s.updateMyCharaHp(0, 1);
    EXPECT_GT(s.nowInfo[0][0].passiveAtk, 0);
}

TEST_F(BattleModelTest, ChargeCoversThreeFollowingActions) {
    BattleState& s = *b;
    s.actionTame(0, {0, 0});
    EXPECT_EQ(s.nowInfo[0][0].tameTurn, 4);
    const int bonus = s.nowInfo[0][0].tameAtk;
    EXPECT_EQ(bonus, CombatRules::tameAtk(s.baseInfo[0][0].attack, 0));
    s.turnEndProc({0, 0});  // the turn that charged
    for (int turn = 1; turn <= 3; ++turn) {
        EXPECT_EQ(s.nowInfo[0][0].tameAtk, bonus) << "following action " << turn;
        s.turnEndProc({0, 0});
    }
    EXPECT_EQ(s.nowInfo[0][0].tameAtk, 0);
    EXPECT_EQ(s.nowInfo[0][0].tameTurn, 0);
}

// Cover and curse count their turns down at each of the holder's turn ends and are gone after the
// last: three turns, plus the side's bonus turns.
TEST_F(BattleModelTest, CoverAndCurseEndAfterTheirTurns) {
    BattleState& s = *b;
    struct Case {
        const char* what;
        int side, slot, bonus;
        void (BattleState::*start)(int, Combatant);
        int32_t charaStatusInfo::*turns;
        int32_t charaStatusInfo::*value;
    };
    const Case cases[] = {
        {"cover", 0, 1, 0, &BattleState::actionEngo, &charaStatusInfo::hojoTurn, &charaStatusInfo::hojoAtk},
        {"cover with 2 bonus turns", 0, 2, 2, &BattleState::actionEngo, &charaStatusInfo::hojoTurn,
         &charaStatusInfo::hojoDef},
        {"curse", 1, 0, 0, &BattleState::actionNorou, &charaStatusInfo::norouTurn,
         &charaStatusInfo::norouAtk},
    };
    for (const Case& c : cases) {
        s.buffTurnBonus[c.side] = c.bonus;
        s.debuffTurnBonus[1 - c.side] = c.bonus;
        charaStatusInfo& now = s.nowInfo[c.side][c.slot];
        (s.*c.start)(0, {c.side, c.slot});
        const int turns = 3 + c.bonus;
        ASSERT_EQ(now.*c.turns, turns) << c.what;
        ASSERT_NE(now.*c.value, 0) << c.what;
        for (int t = 1; t < turns; ++t) {
            s.turnEndProc({c.side, c.slot});
            EXPECT_NE(now.*c.value, 0) << c.what << " after turn " << t;
        }
        s.turnEndProc({c.side, c.slot});
        EXPECT_EQ(now.*c.value, 0) << c.what << " after its last turn";
        EXPECT_EQ(now.*c.turns, 0) << c.what;
        s.turnEndProc({c.side, c.slot});
        EXPECT_EQ(now.*c.turns, 0) << c.what << " stays ended";
        s.buffTurnBonus[c.side] = 0;
        s.debuffTurnBonus[1 - c.side] = 0;
    }
}

TEST_F(BattleModelTest, PoisonRegenerationAndTheRetreat) {
    BattleState& s = *b;
    // Poison on a member with 5 HP takes 1; at 1 HP it downs the member, who retreats.
    s.nowInfo[0][2].hp = 5;
    s.actionDoku(0, {0, 2});
    EXPECT_EQ(s.nowInfo[0][2].dokuTurn, 3);
    s.turnEndProc({0, 2});
    EXPECT_EQ(s.nowInfo[0][2].hp, 4);
    s.nowInfo[0][2].hp = 1;
    s.turnEndProc({0, 2});
    EXPECT_EQ(s.nowInfo[0][2].hp, 0);
    EXPECT_EQ(s.nowInfo[0][2].battleSt, 1);
    EXPECT_EQ(s.nowInfo[0][2].dokuTurn, 1);

    // Slight regeneration heals a tenth of the maximum per turn for three turns.
    const int maxHp = s.baseInfo[0][0].hp;
    s.nowInfo[0][0].hp = 1;
    s.actionBikaihuku(0, {0, 0});
    for (int t = 0; t < 3; ++t) s.turnEndProc({0, 0});
    EXPECT_EQ(s.nowInfo[0][0].hp, 1 + 3 * CombatRules::regenAmount(maxHp, 0));
    EXPECT_EQ(s.nowInfo[0][0].regenTurn, 0);

    // The retreated member heals a tenth per turn and returns at full HP.
    charaStatusInfo& r = s.nowInfo[0][2];
    const int rMax = s.baseInfo[0][2].hp;
    r.dokuTurn = 0;
    int turns = 0;
    while (r.battleSt == 1 && turns < 100) {
        const int before = r.hp;
        s.taihiTurnHealProc({0, 2});
        EXPECT_EQ(r.hp, std::min(before + CombatRules::retreatHealAmount(rMax, 0), rMax));
        ++turns;
    }
    EXPECT_EQ(r.battleSt, 0);
    EXPECT_EQ(r.hp, rMax);
    EXPECT_LE(turns, 11);
}

// A cooldown of no time, and waits cut to nothing by a 100 % speed boost: every member acts every
// frame, the automatic skill stays ready.
TEST_F(BattleModelTest, ZeroTimesNeverDivideByZero) {
    BattleState& s = *b;
    s.skills[0].type = 1;  // a heal
    s.setSkill[0] = 0;
    s.skillAuto = 1;
    s.cooldown[0].full = s.cooldown[0].remain = 0;
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < kBattleSlots; ++i) {
            s.baseInfo[side][i].hp = s.nowInfo[side][i].hp = 1000000000;  // nobody falls
            s.gauge[side][i] = side == 0 ? 0 : 1000000;
        }
    for (int i = 0; i < kBattleSlots; ++i) {
        s.nowInfo[0][i].skillSpeed = 100;
        s.nowInfo[0][i].skillSpeedSec = 1000;
    }
    EXPECT_FLOAT_EQ(s.getWaitTimeForChara({0, 0}), 0);
    const int64_t acts = s.actCounter;
    const int enemyHp = s.nowInfo[1][0].hp;
    step(30, 4);
    EXPECT_GE(s.actCounter, acts + 3 * 29) << "a wait of 0 acts every frame";
    EXPECT_LT(s.nowInfo[1][0].hp, enemyHp);
    EXPECT_EQ(s.cooldown[0].remain, 0);
    EXPECT_EQ(CombatRules::cooldownPercent(s.cooldown[0].full, s.cooldown[0].remain), 100);
    EXPECT_EQ(CombatRules::turnBarPercent(0, 0), 100);
}

// Types 6 and 7 start the money and the experience boost, each alone, for their seconds.
TEST_F(BattleModelTest, TheMoneyAndExperienceBoostsRunTheirSeconds) {
    for (const int type : {6, 7}) {
        SCOPED_TRACE(type);
        SetUp();
        BattleState& s = *b;
        s.skills[2].type = type;
        s.skills[2].effectPer = 25;
        s.skills[2].effectTime = 3;
        s.setSkill[0] = 2;
        s.fireSkill(0);
        const BattleState::TimedSkill& on = type == 6 ? s.moneyUpSkill : s.expUpSkill;
        const BattleState::TimedSkill& off = type == 6 ? s.expUpSkill : s.moneyUpSkill;
        EXPECT_EQ(on.per, 25);
        EXPECT_EQ(on.sec, 3);
        EXPECT_EQ(off.per, 0);
        EXPECT_EQ(off.sec, 0);
        for (int frame = 0; frame < 1000 && s.secondCount < 2; ++frame) s.step(4);
        EXPECT_EQ(on.per, 25) << "two seconds of three";
        for (int frame = 0; frame < 1000 && s.secondCount < 3; ++frame) s.step(4);
        EXPECT_EQ(on.per, 0);
        EXPECT_EQ(on.sec, 0);
    }
}

TEST_F(BattleModelTest, TheHpBoostDoesNotStackAndRunsOut) {
    BattleState& s = *b;
    skillInfo& hp = s.skills[5];
    hp.type = 4;
    hp.effectPer = 30;
    hp.effectTime = 7;
    s.setSkill[1] = 5;
    s.cooldown[1].full = 100;
    const int maxHp = s.baseInfo[0][0].hp;
    s.fireSkill(1);
    const int boost = CombatRules::skillPercent(maxHp, hp.effectPer);
    ASSERT_GT(boost, 0);
    EXPECT_EQ(s.baseInfo[0][0].hp, maxHp + boost);
    EXPECT_EQ(s.nowInfo[0][0].hp, maxHp) << "the current HP is not raised";
    EXPECT_EQ(s.cooldown[1].remain, 100);
    s.fireSkill(1);
    EXPECT_EQ(s.baseInfo[0][0].hp, maxHp + boost) << "a second boost replaces the first";
    // The boost runs out with the per-second tick.
    for (int n = 0; n < hp.effectTime; ++n) s.updateStBySec({0, 0});
    EXPECT_EQ(s.baseInfo[0][0].hp, maxHp);
    EXPECT_EQ(s.nowInfo[0][0].skillHp, 0);
}

TEST_F(BattleModelTest, AFloorOfBrainwashedEnemiesIsBeaten) {
    BattleState& s = *b;
    s.brainWashProc(0);
    s.brainWashProc(2);
    EXPECT_FALSE(s.checkVictory());
    s.planCharaAction({0, 0});
    EXPECT_EQ(s.planTarget[0][0], 1) << "brainwashed enemies are not fought";
    s.brainWashProc(1);
    s.planCharaAction({0, 0});
    EXPECT_EQ(s.planOrder[0][0], kPlanIdle);
    EXPECT_TRUE(s.checkVictory()) << "nobody left to fight: the floor is won";
}

// A step's events: the plain attack's hit and the fall it caused, by whom; a heal; a status that
// starts and ends; poison from itself and a fall by nobody. The next step starts them afresh.
TEST_F(BattleModelTest, AStepRecordsItsHitsFallsHealsAndStatuses) {
    BattleState& s = *b;
    setOrders(0, order(1, 0, 10, orderActionKaihuku));  // nobody to heal: the plain attack
    s.nowInfo[1][0].hp = 1;
    const int hit = plainHit(0, 0);
    s.gauge[0][0] = 0;
    s.step(1);
    using Kind = BattleEvents::HitKind;
    ASSERT_EQ(s.events.hits.size(), 1u);
    const BattleEvents::Hit& h = s.events.hits[0];
    EXPECT_EQ(h.from, (Combatant{0, 0}));
    EXPECT_EQ(h.to, (Combatant{1, 0}));
    EXPECT_EQ(h.damage, hit);
    EXPECT_EQ(h.kind, Kind::Attack);
    EXPECT_FALSE(h.nullified);
    ASSERT_EQ(s.events.kills.size(), 1u);
    EXPECT_EQ(s.events.kills[0].victim, (Combatant{1, 0}));
    EXPECT_EQ(s.events.kills[0].by, (Combatant{0, 0}));
    EXPECT_TRUE(s.events.heals.empty());

    s.step(1);
    EXPECT_TRUE(s.events.empty()) << "nobody acted";
    s.nowInfo[0][1].hp = 3;
    s.updateMyCharaHp(1, 7);
    ASSERT_EQ(s.events.heals.size(), 1u);
    EXPECT_EQ(s.events.heals[0].to, (Combatant{0, 1}));
    EXPECT_EQ(s.events.heals[0].amount, 7);
    s.actionDoku(0, {1, 2});
    s.actionDoku(1, {1, 2});
    ASSERT_EQ(s.events.statuses.size(), 2u);
    for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(s.events.statuses[n].who, (Combatant{1, 2}));
        EXPECT_EQ(s.events.statuses[n].status, BattleEvents::Status::Doku);
        EXPECT_EQ(s.events.statuses[n].applied, n == 0);
    }
    s.nowInfo[1][2].hp = 1;
    s.actionDoku(0, {1, 2});
    s.turnEndProc({1, 2});
    ASSERT_FALSE(s.events.hits.empty());
    EXPECT_EQ(s.events.hits.back().kind, Kind::Poison);
    EXPECT_EQ(s.events.hits.back().from, (Combatant{1, 2}));
    ASSERT_EQ(s.events.kills.size(), 1u);
    EXPECT_EQ(s.events.kills[0].victim, (Combatant{1, 2}));
    EXPECT_EQ(s.events.kills[0].by, BattleEvents::kNobody);
}

}  // namespace
