// The combat in the running battle scene: orders and the plain attack, taunts, counters, passives
// read from the package, statuses, party skills with zero times, brainwash, and the first climb.
#include <gtest/gtest.h>

#include <string>

#include "battle/CombatRules.h"
#include "battle/GameScene.h"
#include "battle/GameSceneParts.h"
#include "battle_helpers.h"
#include "support/BattleFixture.h"

namespace {

using battle_test::BattleFixture;

using battle_helpers::holdEveryone;

// runningLoop(): a battle whose loop runs, on a floor of ordinary enemies (the tutorial finished).
class CombatSceneTest : public battle_helpers::LoopFixture {
protected:
    static void setOrders(GameScene* g, int slot, const orderInfo& o) {
        for (orderInfo& each : g->orders[0][slot]) each = o;
    }
    static orderInfo order(int target, int cond, int detail, int action) {
        orderInfo o;
        o.target = target, o.condKbn = cond, o.condDetail = detail, o.action = action, o.enable = true;
        return o;
    }
    // The hit the party's plain attack deals (member slot on enemy j), with the side modifiers.
    static int plainHit(GameScene* g, int slot, int j) {
        const int k = CombatRules::calcDamage(g->getAtkForChara({0, slot}), g->getDefForChara({1, j}));
        return CombatRules::applyHitModifiers(k, g->damageUp[0], g->guildDamageUp, g->damageCut[1]);
    }
    // A party character in slot 0 instead of character 0.
    void putInMainSlot(int chara) {
        store()->setInt("key_member_st_key_pre_0", 1);
        store()->setInt("key_member_st_key_pre_" + std::to_string(chara), 11);
    }
};

TEST_F(CombatSceneTest, InfeasibleOrdersFallBackToThePlainAttack) {
    GameScene* g = runningLoop();
    ASSERT_NE(g, nullptr);
    holdEveryone(g);
    // Heal an ally at 10 % or less: nobody is hurt, so no order can be carried out.
    setOrders(g, 0, order(1, 0, 10, orderActionKaihuku));
    g->planCharaAction({0, 0});
    EXPECT_EQ(g->planOrder[0][0], kPlanFallback);
    EXPECT_EQ(g->planTarget[0][0], 0);

    const int hp0 = g->nowInfo[1][0].hp, hp1 = g->nowInfo[1][1].hp;
    const int hit = plainHit(g, 0, 0);
    g->gauge[0][0] = 0;
    stepFrames(1);
    EXPECT_GT(g->actSeq[0][0], 0);
    EXPECT_EQ(g->nowInfo[1][0].hp, std::max(hp0 - hit, 0));
    EXPECT_EQ(g->nowInfo[1][1].hp, hp1);

    // A brainwashed first enemy is passed over.
    g->nowInfo[1][0].brainWashFlg = 1;
    g->planCharaAction({0, 0});
    EXPECT_EQ(g->planOrder[0][0], kPlanFallback);
    EXPECT_EQ(g->planTarget[0][0], 1);
}

// A frame's events: the plain attack's hit and the fall it caused, by whom; a heal; a status
// that starts and ends. The next frame starts them afresh.
TEST_F(CombatSceneTest, AFrameRecordsItsHitsFallsHealsAndStatuses) {
    GameScene* g = runningLoop();
    ASSERT_NE(g, nullptr);
    holdEveryone(g);
    setOrders(g, 0, order(1, 0, 10, orderActionKaihuku));  // nobody to heal: the plain attack
    g->nowInfo[1][0].hp = 1;
    const int hit = plainHit(g, 0, 0);
    g->gauge[0][0] = 0;
    stepFrames(1);
    using Kind = BattleEvents::HitKind;
    ASSERT_EQ(g->events.hits.size(), 1u);
    const BattleEvents::Hit& h = g->events.hits[0];
    EXPECT_EQ(h.from, (Combatant{0, 0}));
    EXPECT_EQ(h.to, (Combatant{1, 0}));
    EXPECT_EQ(h.damage, hit);
    EXPECT_EQ(h.kind, Kind::Attack);
    EXPECT_FALSE(h.nullified);
    ASSERT_EQ(g->events.kills.size(), 1u);
    EXPECT_EQ(g->events.kills[0].victim, (Combatant{1, 0}));
    EXPECT_EQ(g->events.kills[0].by, (Combatant{0, 0}));
    EXPECT_TRUE(g->events.heals.empty());

    stepFrames(1);
    EXPECT_TRUE(g->events.empty()) << "nobody acted";
    g->nowInfo[0][1].hp = 3;
    g->updateMyCharaHp(1, 7);
    ASSERT_EQ(g->events.heals.size(), 1u);
    EXPECT_EQ(g->events.heals[0].to, (Combatant{0, 1}));
    EXPECT_EQ(g->events.heals[0].amount, 7);
    g->actionDoku(0, {1, 2});
    g->actionDoku(1, {1, 2});
    ASSERT_EQ(g->events.statuses.size(), 2u);
    for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(g->events.statuses[n].who, (Combatant{1, 2}));
        EXPECT_EQ(g->events.statuses[n].status, BattleEvents::Status::Doku);
        EXPECT_EQ(g->events.statuses[n].applied, n == 0);
    }
    // Poison from itself, and a fall by nobody.
    g->nowInfo[1][2].hp = 1;
    g->actionDoku(0, {1, 2});
    g->turnEndProc({1, 2});
    ASSERT_FALSE(g->events.hits.empty());
    EXPECT_EQ(g->events.hits.back().kind, Kind::Poison);
    EXPECT_EQ(g->events.hits.back().from, (Combatant{1, 2}));
    ASSERT_EQ(g->events.kills.size(), 1u);
    EXPECT_EQ(g->events.kills[0].victim, (Combatant{1, 2}));
    EXPECT_EQ(g->events.kills[0].by, BattleEvents::kNobody);
}

TEST_F(CombatSceneTest, ATauntedMemberIgnoresItsOrders) {
    GameScene* g = runningLoop();
    ASSERT_NE(g, nullptr);
    holdEveryone(g);
    setOrders(g, 1, order(2, 2, orderStatusSento, orderActionAttack));  // would hit enemy 0
    g->actionTyohatu(0, 0, 1, 2);                                       // enemy 2 taunts member 1
    EXPECT_EQ(g->nowInfo[0][1].tyohatuFrom, 2);
    EXPECT_EQ(g->nowInfo[1][2].tyohatuTarget, 1);
    g->planCharaAction({0, 1});
    EXPECT_EQ(g->planOrder[0][1], kPlanFallback);
    EXPECT_EQ(g->planTarget[0][1], 2);

    const int hp0 = g->nowInfo[1][0].hp, hp2 = g->nowInfo[1][2].hp;
    g->gauge[0][1] = 0;
    stepFrames(1);
    EXPECT_EQ(g->nowInfo[1][0].hp, hp0);
    EXPECT_LT(g->nowInfo[1][2].hp, hp2);

    // The taunt ends when the taunter falls.
    g->updateEnemyHp(2, -g->baseInfo[1][2].hp);
    EXPECT_EQ(g->nowInfo[0][1].tyohatuFrom, -1);
    g->planCharaAction({0, 1});
    EXPECT_EQ(g->planOrder[0][1], 0);
    EXPECT_EQ(g->planTarget[0][1], 0);
}

TEST_F(CombatSceneTest, PlanningDrawsNothingAndChangesNothing) {
    GameScene* g = runningLoop();
    ASSERT_NE(g, nullptr);
    holdEveryone(g);
    g->pvpFlg = 1;  // passives would move their accumulators here
    const auto acc = g->pvpPassiveAcc[0][0];
    eng::Random::script({111, 222});
    for (int n = 0; n < 50; ++n)
        for (int i = 0; i < kBattleSlots; ++i) g->planCharaAction({0, i});
    EXPECT_EQ(eng::Random::seed(), 111u) << "planning took a seed";
    EXPECT_EQ(g->pvpPassiveAcc[0][0], acc);
    g->pvpFlg = 0;
}

// The per-hit lines are debug lines: these tests count them, so they turn the level on.
struct DebugLines {
    DebugLines() { eng::setDebugLog(true); }
    ~DebugLines() { eng::setDebugLog(false); }
};

TEST_F(CombatSceneTest, PerHitLinesOnlyAtTheDebugLevel) {
    GameScene* g = runningLoop();
    ASSERT_NE(g, nullptr);
    holdEveryone(g);
    g->baseInfo[1][0].hp = g->nowInfo[1][0].hp = 1000000;
    clearLog();
    g->updateEnemyHp(0, -7);
    g->updateMyCharaHp(0, -1);
    EXPECT_EQ(loggedCount("updateEnemyHp "), 0);
    EXPECT_EQ(loggedCount("updateMyCharaHp "), 0);
    DebugLines on;
    g->updateEnemyHp(0, -7);
    g->updateMyCharaHp(0, -1);
    EXPECT_EQ(loggedCount("updateEnemyHp -7"), 1);
    EXPECT_EQ(loggedCount("updateMyCharaHp -1"), 1);
}

TEST_F(CombatSceneTest, ACounterAnsweredByACounterEnds) {
    DebugLines on;
    GameScene* g = runningLoop();
    ASSERT_NE(g, nullptr);
    battle_helpers::expectCounterChainEnds(
        g, [this](const std::string& part) { return loggedCount(part); }, [this] { clearLog(); });
}

TEST_F(CombatSceneTest, ACounterStrikesBackOnceAndHarder) {
    DebugLines on;
    GameScene* g = runningLoop();
    ASSERT_NE(g, nullptr);
    holdEveryone(g);
    g->baseInfo[0][0].hp = g->nowInfo[0][0].hp = 100000;
    g->actionHangeki(0, {0, 0});
    g->actionTyohatu(0, 1, 1, 0);  // member 0 taunts enemy 1, which then aims at member 0 alone
    const int hp = g->nowInfo[1][1].hp;
    const int k = CombatRules::applyHitModifiers(
        CombatRules::calcDamage(CombatRules::counterAtk(g->getAtkForChara({0, 0})),
                                g->getDefForChara({1, 1})),
        g->damageUp[0], g->guildDamageUp, g->damageCut[1]);
    clearLog();
    g->enemyAttackProc(1);
    EXPECT_EQ(loggedCount("updateMyCharaHp "), 1);
    EXPECT_EQ(loggedCount("updateEnemyHp "), 1) << "one counter strike";
    EXPECT_EQ(g->nowInfo[1][1].hp, std::max(hp - k, 0));
    // The stance ends at the member's own next turn.
    g->turnStartProc({0, 0});
    EXPECT_EQ(g->nowInfo[0][0].counterFlg, 0);
}

TEST_F(CombatSceneTest, LowHpPassiveWaitsForThirtyPercent) {
    putInMainSlot(22);  // kind 22: ATK and DEF up at 30 % HP or less
    GameScene* g = runningLoop();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->charaNo[0][0], 22);
    holdEveryone(g);
    const int maxHp = g->baseInfo[0][0].hp;
    EXPECT_EQ(g->nowInfo[0][0].passiveAtk, 0);
    g->updateMyCharaHp(0, -1);  // the first point of damage
    EXPECT_EQ(g->nowInfo[0][0].passiveAtk, 0);
    EXPECT_EQ(g->nowInfo[0][0].passiveDef, 0);
    const int v = g->getCharaSkillValue(22, {0, 0});
    ASSERT_GT(v, 0);
    g->updateMyCharaHp(0, -(g->nowInfo[0][0].hp - maxHp * 3 / 10));
    EXPECT_EQ(g->nowInfo[0][0].passiveAtk, CombatRules::percentOf(g->baseInfo[0][0].attack, v));
    g->updateMyCharaHp(0, maxHp);  // healed to full: off again
    EXPECT_EQ(g->nowInfo[0][0].passiveAtk, 0);
}

TEST_F(CombatSceneTest, FullHpPassiveHoldsOnlyAtFullHp) {
    putInMainSlot(7);
    GameScene* g = runningLoop();
    ASSERT_NE(g, nullptr);
    holdEveryone(g);
    const int v = g->getCharaSkillValue(7, {0, 0});
    ASSERT_GT(v, 0);
    EXPECT_EQ(g->nowInfo[0][0].passiveAtk, CombatRules::percentOf(g->baseInfo[0][0].attack, v));
    g->updateMyCharaHp(0, -1);
    EXPECT_EQ(g->nowInfo[0][0].passiveAtk, 0);
    g->updateMyCharaHp(0, 1);
    EXPECT_GT(g->nowInfo[0][0].passiveAtk, 0);
}

TEST_F(CombatSceneTest, AlwaysPassivesOfTheFirstPartyFillTheSideModifiers) {
    GameScene* g = runningLoop();
    ASSERT_NE(g, nullptr);
    // Characters 0, 1, 2: damage up, damage cut, slow, each 5 % at class level 0.
    EXPECT_FLOAT_EQ(g->damageUp[0], 0.05f);
    EXPECT_FLOAT_EQ(g->damageCut[0], 0.05f);
    EXPECT_FLOAT_EQ(g->slowPer[0], 0.05f);
    EXPECT_FLOAT_EQ(g->damageUp[1], 0);
    EXPECT_EQ(g->checkCharaSkill(0, {0, 0}), 5);
    EXPECT_EQ(g->checkCharaSkill(0, {0, 1}), 0) << "not its owner";
    EXPECT_EQ(g->checkCharaSkill(1, {1, 0}), 0) << "enemies have no passives";
}

TEST_F(CombatSceneTest, ChargeCoversThreeFollowingActions) {
    GameScene* g = runningLoop();
    ASSERT_NE(g, nullptr);
    holdEveryone(g);
    g->actionTame(0, {0, 0});
    EXPECT_EQ(g->nowInfo[0][0].tameTurn, 4);
    const int bonus = g->nowInfo[0][0].tameAtk;
    EXPECT_EQ(bonus, CombatRules::tameAtk(g->baseInfo[0][0].attack, 0));
    g->turnEndProc({0, 0});  // the turn that charged
    for (int turn = 1; turn <= 3; ++turn) {
        EXPECT_EQ(g->nowInfo[0][0].tameAtk, bonus) << "following action " << turn;
        g->turnEndProc({0, 0});
    }
    EXPECT_EQ(g->nowInfo[0][0].tameAtk, 0);
    EXPECT_EQ(g->nowInfo[0][0].tameTurn, 0);
}

// Cover and curse count their turns down at each of the holder's turn ends and are gone after the
// last: three turns, plus the side's bonus turns.
TEST_F(CombatSceneTest, CoverAndCurseEndAfterTheirTurns) {
    GameScene* g = runningLoop();
    ASSERT_NE(g, nullptr);
    holdEveryone(g);
    struct Case {
        const char* what;
        int side, slot, bonus;
        void (GameScene::*start)(int, Combatant);
        int32_t charaStatusInfo::*turns;
        int32_t charaStatusInfo::*value;
    };
    const Case cases[] = {
        {"cover", 0, 1, 0, &GameScene::actionEngo, &charaStatusInfo::hojoTurn, &charaStatusInfo::hojoAtk},
        {"cover with 2 bonus turns", 0, 2, 2, &GameScene::actionEngo, &charaStatusInfo::hojoTurn,
         &charaStatusInfo::hojoDef},
        {"curse", 1, 0, 0, &GameScene::actionNorou, &charaStatusInfo::norouTurn, &charaStatusInfo::norouAtk},
    };
    for (const Case& c : cases) {
        g->buffTurnBonus[c.side] = c.bonus;
        g->debuffTurnBonus[1 - c.side] = c.bonus;
        charaStatusInfo& now = g->nowInfo[c.side][c.slot];
        (g->*c.start)(0, {c.side, c.slot});
        const int turns = 3 + c.bonus;
        ASSERT_EQ(now.*c.turns, turns) << c.what;
        ASSERT_NE(now.*c.value, 0) << c.what;
        for (int t = 1; t < turns; ++t) {
            g->turnEndProc({c.side, c.slot});
            EXPECT_NE(now.*c.value, 0) << c.what << " after turn " << t;
        }
        g->turnEndProc({c.side, c.slot});
        EXPECT_EQ(now.*c.value, 0) << c.what << " after its last turn";
        EXPECT_EQ(now.*c.turns, 0) << c.what;
        g->turnEndProc({c.side, c.slot});
        EXPECT_EQ(now.*c.turns, 0) << c.what << " stays ended";
        g->buffTurnBonus[c.side] = 0;
        g->debuffTurnBonus[1 - c.side] = 0;
    }
}

TEST_F(CombatSceneTest, PoisonRegenerationAndTheRetreat) {
    GameScene* g = runningLoop();
    ASSERT_NE(g, nullptr);
    holdEveryone(g);
    // Poison on a member with 5 HP takes 1; at 1 HP it downs the member, who retreats.
    g->nowInfo[0][2].hp = 5;
    g->actionDoku(0, {0, 2});
    EXPECT_EQ(g->nowInfo[0][2].dokuTurn, 3);
    g->turnEndProc({0, 2});
    EXPECT_EQ(g->nowInfo[0][2].hp, 4);
    g->nowInfo[0][2].hp = 1;
    g->turnEndProc({0, 2});
    EXPECT_EQ(g->nowInfo[0][2].hp, 0);
    EXPECT_EQ(g->nowInfo[0][2].battleSt, 1);
    EXPECT_EQ(g->nowInfo[0][2].dokuTurn, 1);

    // Slight regeneration heals a tenth of the maximum per turn for three turns.
    const int maxHp = g->baseInfo[0][0].hp;
    g->nowInfo[0][0].hp = 1;
    g->actionBikaihuku(0, {0, 0});
    for (int t = 0; t < 3; ++t) g->turnEndProc({0, 0});
    EXPECT_EQ(g->nowInfo[0][0].hp, 1 + 3 * CombatRules::regenAmount(maxHp, 0));
    EXPECT_EQ(g->nowInfo[0][0].regenTurn, 0);

    // The retreated member heals a tenth per turn and returns at full HP.
    charaStatusInfo& r = g->nowInfo[0][2];
    const int rMax = g->baseInfo[0][2].hp;
    r.dokuTurn = 0;
    int turns = 0;
    while (r.battleSt == 1 && turns < 100) {
        const int before = r.hp;
        g->taihiTurnHealProc({0, 2});
        EXPECT_EQ(r.hp, std::min(before + CombatRules::retreatHealAmount(rMax, 0), rMax));
        ++turns;
    }
    EXPECT_EQ(r.battleSt, 0);
    EXPECT_EQ(r.hp, rMax);
    EXPECT_LE(turns, 11);
}

TEST_F(CombatSceneTest, ZeroTimesNeverDivideByZero) {
    store()->setInt("key_skill_key_0", 1);
    store()->setInt("key_set_skill_0", 0);
    store()->setInt("key_skill_auto", 1);
    GameScene* g = runningLoop();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->setSkill[0], 0);
    // A cooldown of no time, and waits cut to nothing by a 100 % speed boost.
    g->cooldown[0].full = g->cooldown[0].remain = 0;
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < kBattleSlots; ++i) {
            g->baseInfo[s][i].hp = g->nowInfo[s][i].hp = 1000000000;  // nobody falls
            g->gauge[s][i] = s == 0 ? 0 : 1000000;
        }
    for (int i = 0; i < kBattleSlots; ++i) {
        g->nowInfo[0][i].skillSpeed = 100;
        g->nowInfo[0][i].skillSpeedSec = 1000;
    }
    EXPECT_FLOAT_EQ(g->getWaitTimeForChara({0, 0}), 0);
    const int64_t acts = g->actCounter;
    const int enemyHp = g->nowInfo[1][0].hp;
    stepFrames(30);
    EXPECT_GE(g->actCounter, acts + 3 * 29) << "a wait of 0 acts every frame";
    EXPECT_LT(g->nowInfo[1][0].hp, enemyHp);
    EXPECT_EQ(g->cooldown[0].remain, 0);
    EXPECT_EQ(CombatRules::cooldownPercent(g->cooldown[0].full, g->cooldown[0].remain), 100);
    EXPECT_EQ(CombatRules::turnBarPercent(0, 0), 100);
    // The screen draws the rules' answers: a ready dial and a full turn bar.
    auto* dial = dynamic_cast<eng::ProgressBar*>(g->getChildByTag(gamescene::kCooldownDialTag));
    ASSERT_NE(dial, nullptr);
    EXPECT_FLOAT_EQ(dial->getPercentage(), 100);
    eng::Node* member = g->getChildByTag(gamescene::spriteTag(0, 0));
    auto* turnBar =
        member ? dynamic_cast<eng::ProgressBar*>(member->getChildByTag(gamescene::kTurnBar)) : nullptr;
    ASSERT_NE(turnBar, nullptr);
    EXPECT_FLOAT_EQ(turnBar->getPercentage(), 100);
}

TEST_F(CombatSceneTest, PartySkillsFireAndTheHpBoostDoesNotStack) {
    store()->setInt("key_skill_key_26", 1);
    GameScene* g = runningLoop();
    ASSERT_NE(g, nullptr);
    holdEveryone(g);
    int hpSkill = -1;
    for (int n = 0; n < kSkillCount; ++n)
        if (g->skills[n].type == 4) {
            hpSkill = n;
            break;
        }
    ASSERT_GE(hpSkill, 0);
    g->setSkill[1] = hpSkill;
    g->cooldown[1].full = 100;
    g->cooldown[1].remain = 5;
    const int maxHp = g->baseInfo[0][0].hp;
    g->pushSkillBtn(1);
    EXPECT_EQ(g->baseInfo[0][0].hp, maxHp) << "not ready yet";
    g->cooldown[1].remain = 0;
    g->pushSkillBtn(1);
    const int boost = CombatRules::skillPercent(maxHp, g->skills[hpSkill].effectPer);
    EXPECT_EQ(g->baseInfo[0][0].hp, maxHp + boost);
    EXPECT_EQ(g->nowInfo[0][0].hp, maxHp) << "the current HP is not raised";
    EXPECT_EQ(g->cooldown[1].remain, 100);
    g->cooldown[1].remain = 0;
    g->pushSkillBtn(1);
    EXPECT_EQ(g->baseInfo[0][0].hp, maxHp + boost) << "a second boost replaces the first";
    // The boost runs out with the per-second tick.
    for (int s = 0; s < g->skills[hpSkill].effectTime; ++s) g->updateStBySec({0, 0});
    EXPECT_EQ(g->baseInfo[0][0].hp, maxHp);
    EXPECT_EQ(g->nowInfo[0][0].skillHp, 0);
    // During a walk-in nothing fires.
    g->enemyMovingFlg = 1;
    g->cooldown[1].remain = 0;
    g->pushSkillBtn(1);
    EXPECT_EQ(g->cooldown[1].remain, 0);
    g->enemyMovingFlg = 0;
}

TEST_F(CombatSceneTest, AFloorOfBrainwashedEnemiesIsBeaten) {
    GameScene* g = runningLoop();
    ASSERT_NE(g, nullptr);
    holdEveryone(g);
    g->brainWashProc(0);
    g->brainWashProc(2);
    EXPECT_FALSE(g->checkVictory());
    g->planCharaAction({0, 0});
    EXPECT_EQ(g->planTarget[0][0], 1) << "brainwashed enemies are not fought";
    g->brainWashProc(1);
    g->planCharaAction({0, 0});
    EXPECT_EQ(g->planOrder[0][0], kPlanIdle);
    EXPECT_TRUE(g->checkVictory()) << "nobody left to fight: the floor is won";
}

TEST_F(CombatSceneTest, TheFirstPartyClimbsToTheFirstBoss) {
    store()->setInt("key_conbat_speed", 4);
    GameScene* g = runningLoop();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->floor.stageNo, 1);
    int lastFloor = 1;
    int frames = 0;
    constexpr int kLimit = 60 * 60 * 20;  // twenty minutes of frames, far more than the climb needs
    bool resolved = false;
    for (; frames < kLimit; ++frames) {
        stepFrames(1);
        GameScene* now = runningBattle();
        if (now == nullptr) {
            // A wipe returns to the hub: allowed on the boss floor only.
            ASSERT_EQ(lastFloor, 20) << "wiped on floor " << lastFloor;
            resolved = true;
            break;
        }
        lastFloor = now->floor.stageNo;
        if (lastFloor > 20) {
            resolved = true;
            break;
        }
    }
    EXPECT_TRUE(resolved) << "stuck on floor " << lastFloor << " after " << frames << " frames";
    RecordProperty("frames", frames);
}

}  // namespace
