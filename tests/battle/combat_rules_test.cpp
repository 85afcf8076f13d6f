// The combat's pure rules: damage and modifiers, amounts, passives, cooldowns, order evaluation.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "battle/CombatRules.h"
#include "core/CommonData.h"
#include "engine/Services.h"

namespace {

using namespace CombatRules;

TEST(CombatRulesDamage, CalcDamageTable) {
    struct Case {
        int atk, def, want;
    } cases[] = {
        {10, 100, 1},     // 5 - 25 + 0 is below 1
        {400, 100, 185},  // 200 - 25 + 10
        {41, 3, 21},      // 20 - 0 + 1: each part truncated
        {39, 7, 18},      // 19 - 1 + 0
        {79, 11, 38},     // 39 - 2 + 1
        {0, 0, 1},        // at least 1
        {-50, 0, 1},     {INT_MAX, 0, static_cast<int>(int64_t{INT_MAX} / 2 + INT_MAX / 40)},
    };
    for (const Case& c : cases) EXPECT_EQ(calcDamage(c.atk, c.def), c.want) << c.atk << " vs " << c.def;
}

TEST(CombatRulesDamage, SumsTakeEveryBonus) {
    charaStatusInfo c;
    c.attack = 100, c.weaponAtk = 10, c.tameAtk = 50, c.hojoAtk = 30, c.tyohatuAtk = 5, c.norouAtk = -20;
    c.skillAtk = 15, c.passiveAtk = 7;
    c.deffence = 40, c.armorDef = 4, c.hojoDef = 12, c.tyohatuDef = -20, c.norouDef = -8, c.skillDef = 6;
    c.passiveDef = 3, c.defendDef = 40;
    EXPECT_EQ(atkSum(c), 197);
    EXPECT_EQ(defSum(c), 77);
    c.attack = INT_MAX;
    EXPECT_EQ(atkSum(c), INT_MAX);  // kept in range
}

TEST(CombatRulesDamage, ModifierOrder) {
    // Damage up, then the guild's damage up, then the other side's cut; each truncated in turn.
    struct Case {
        int k;
        float up, guildUp, cut;
        int want;
    } cases[] = {
        {100, 0, 0, 0, 100},       {100, 0.1f, 0, 0, 110},
        {100, 0.1f, 0.1f, 0, 121}, {100, 0.1f, 0.1f, 0.1f, 108},  // 121 x 0.9 = 108.9
        {3, 0.5f, 0, 0.5f, 2},                          // 4.5 -> 4, then 2 (the cut first would give 1)
        {3, 0.5f, 0.5f, 0.5f, 3},                       // 4 -> 6 -> 3
        {100, 0, 0, 0.1f, 90},     {1, 0, 0, 0.5f, 0},  // a cut may bring a hit to 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(applyHitModifiers(c.k, c.up, c.guildUp, c.cut), c.want)
            << c.k << " " << c.up << " " << c.cut;
    // The enemy's hit on the party: the party's cut, then the guild's cut.
    EXPECT_EQ(applyEnemyHitModifiers(10, 0.1f, 0.5f), 4);  // 9, then 4.5
    EXPECT_EQ(applyEnemyHitModifiers(10, 0, 0), 10);
}

TEST(CombatRulesDamage, SpecialStrikeAndItsCost) {
    struct Case {
        int maxHp, cost;
    } costs[] = {{100, 20}, {54, 10}, {4, 0}, {5, 1}, {1000000, 200000}};
    for (const Case& c : costs) EXPECT_EQ(hissatuCost(c.maxHp), c.cost) << c.maxHp;
    EXPECT_EQ(hissatuDamage(100, 40), 68);  // 150 / 2 - 10 + 3
    EXPECT_EQ(hissatuDamage(11, 0), 8);     // int(16.5) = 16: 8 + 0
    EXPECT_EQ(counterAtk(100), 120);
    EXPECT_EQ(atkAgainstAiling(100, 20), 120);
}

TEST(CombatRulesAmounts, PoisonRegenerationRetreat) {
    EXPECT_EQ(poisonDamage(5, false, 0), 1);  // int(0.5) = 0, at least 1
    EXPECT_EQ(poisonDamage(1, false, 0), 1);
    EXPECT_EQ(poisonDamage(100, false, 0.5f), 10);  // the party's poison ignores the treasure
    EXPECT_EQ(poisonDamage(100, true, 0), 10);
    EXPECT_EQ(poisonDamage(100, true, 0.5f), 15);
    EXPECT_EQ(poisonDamage(99, true, 0), 9);

    EXPECT_EQ(regenAmount(50, 0), 5);
    EXPECT_EQ(regenAmount(5, 0), 1);
    EXPECT_EQ(regenAmount(50, 1.0f), 10);
    EXPECT_EQ(regenAmount(123, 0), 12);

    EXPECT_EQ(retreatHealAmount(50, 0), 5);  // returns after 10 turns from 0 at exactly 50
    EXPECT_EQ(retreatHealAmount(5, 0), 10);  // int(0.5) = 0 becomes 10
    EXPECT_EQ(retreatHealAmount(50, 1.0f), 10);
    EXPECT_EQ(retreatHealAmount(1234, 0.25f), 154);

    EXPECT_EQ(healAmount(100, 0), 30);
    EXPECT_EQ(healAmount(100, 1.0f), 60);
    EXPECT_EQ(healAmount(7, 0), 2);

    EXPECT_EQ(tameAtk(100, 0), 50);
    EXPECT_EQ(tameAtk(100, 1.0f), 100);
    EXPECT_EQ(hojoValue(30, 0), 9);
    EXPECT_EQ(norouValue(50, 0), 10);
    EXPECT_EQ(tyohatuAtk(31), 15);
    EXPECT_EQ(tyohatuDef(31), -15);
    EXPECT_EQ(reflectAmount(0, 10), 1);
    EXPECT_EQ(reflectAmount(95, 10), 9);
    EXPECT_EQ(percentOf(95, 10), 9);
    EXPECT_EQ(percentOfMax(333, 10), 33);
}

TEST(CombatRulesPassive, ValueAtClassLevels) {
    struct Case {
        int classLv, want;
    } cases[] = {{0, 5}, {19, 5}, {20, 7}, {39, 7}, {40, 9}, {99, 13}, {100, 15}, {200, 15}, {-5, 5}};
    for (const Case& c : cases) EXPECT_EQ(passiveValue(5, 2, c.classLv), c.want) << c.classLv;
}

TEST(CombatRulesPassive, ChanceTest) {
    EXPECT_TRUE(chanceFires(29, 30));
    EXPECT_FALSE(chanceFires(30, 30));
    EXPECT_TRUE(chanceFires(129, 30));  // the draw modulo 100
    EXPECT_FALSE(chanceFires(0, 0));
    EXPECT_TRUE(chanceFires(0xFFFFFFFFu, 96));  // 4294967295 % 100 = 95
}

TEST(CombatRulesPassive, VersusAccumulatorFor30) {
    int32_t acc = 0;
    std::vector<int> fired;
    for (int n = 1; n <= 20; ++n)
        if (accumulatorFires(acc, 30)) fired.push_back(n);
    EXPECT_EQ(fired, (std::vector<int>{4, 7, 10, 14, 17, 20}));
    EXPECT_EQ(acc, 0);
    int32_t none = 0;
    EXPECT_FALSE(accumulatorFires(none, 0));
    EXPECT_EQ(none, 0);
}

TEST(CombatRulesPassive, HpRatioIsReal) {
    EXPECT_FLOAT_EQ(hpRatio(99, 100), 0.99f);  // an integer division would read 0
    EXPECT_FLOAT_EQ(hpRatio(100, 100), 1.0f);
    EXPECT_FLOAT_EQ(hpRatio(5, 0), 0.0f);
    // Kind 22 (value 20) at 30 % and below; not after the first point of damage.
    EXPECT_EQ(hpEffect(0, 20, 0, 99, 100, 50, 30).passiveAtk, 0);
    EXPECT_EQ(hpEffect(0, 20, 0, 31, 100, 50, 30).passiveAtk, 0);
    HpEffect low = hpEffect(0, 20, 0, 30, 100, 50, 30);
    EXPECT_EQ(low.passiveAtk, 10);
    EXPECT_EQ(low.passiveDef, 6);
    // Kind 7 only at full HP.
    EXPECT_EQ(hpEffect(10, 0, 0, 100, 100, 50, 30).passiveAtk, 5);
    EXPECT_EQ(hpEffect(10, 0, 0, 99, 100, 50, 30).passiveAtk, 0);
    // Kind 23: the wait cut.
    EXPECT_TRUE(hpEffect(0, 0, 25, 10, 100, 50, 30).speedKind);
    EXPECT_EQ(hpEffect(0, 0, 25, 10, 100, 50, 30).passiveSpeed, 25);
    EXPECT_EQ(hpEffect(0, 0, 25, 90, 100, 50, 30).passiveSpeed, 0);
}

TEST(CombatRulesPassive, BrainwashWalk) {
    const bool all[3] = {true, true, true};
    const bool only0[3] = {true, false, false};
    const bool only2[3] = {false, false, true};
    const bool none[3] = {false, false, false};
    EXPECT_EQ(brainwashSlot(0, all), 0);
    EXPECT_EQ(brainwashSlot(4, all), 1);   // k = 4 is slot 1
    EXPECT_EQ(brainwashSlot(19, all), 0);  // 19 % 10 = 9: k = 9 is slot 0
    EXPECT_EQ(brainwashSlot(9, only0), 0);
    EXPECT_EQ(brainwashSlot(5, only2), 2);
    EXPECT_EQ(brainwashSlot(7, only2), 2);  // k = 8
    EXPECT_EQ(brainwashSlot(3, none), -1);
}

TEST(CombatRulesSkill, CooldownsInSpeedFrames) {
    struct Case {
        int time;
        float cut;
        int want;
    } cases[] = {{60, 0.2f, 2880}, {60, 0, 3600}, {45, 0.1f, 2430}, {0, 0, 0}, {45, 1.0f, 0}, {45, 1.5f, 0}};
    for (const Case& c : cases) EXPECT_EQ(cooldownFrames(c.time, c.cut), c.want) << c.time << " " << c.cut;
    EXPECT_EQ(cooldownFrames(60, 0.2f) / 4, 720);  // frames at speed 4
    // The dial never divides by zero: a cooldown of 0 frames is ready.
    EXPECT_EQ(cooldownPercent(0, 0), 100);
    EXPECT_EQ(cooldownPercent(0, -1), 100);
    EXPECT_EQ(cooldownPercent(2880, 2880), 0);
    EXPECT_EQ(cooldownPercent(2880, 1440), 50);
    EXPECT_EQ(cooldownPercent(2880, -4), 100);
    // The turn bar with a wait cut to nothing (a speed bonus of 100 %).
    EXPECT_EQ(turnBarPercent(0, 0), 100);
    EXPECT_EQ(turnBarPercent(-12, 3), 100);
    EXPECT_EQ(turnBarPercent(180, 90), 50);
    EXPECT_EQ(turnBarPercent(180, -2), 100);
    EXPECT_FLOAT_EQ(hpBarPercent(5, 0), 0);
    EXPECT_FLOAT_EQ(hpBarPercent(50, 200), 25);
    EXPECT_EQ(skillPercent(55, 15), 8);  // real division (p / 100 in integers would give 0)
}

// --- order evaluation ---

struct Battle {
    charaStatusInfo base[2][3];
    charaStatusInfo now[2][3];
    bool versus = false;

    Battle() {
        for (int s = 0; s < 2; ++s)
            for (int k = 0; k < 3; ++k) {
                charaStatusInfo& b = base[s][k];
                b.lv = 10;
                b.hp = 100;
                b.attack = 50;
                b.deffence = 20;
                b.rank = s == 1 ? 3 : 0;
                b.tyohatuFrom = b.tyohatuTarget = -1;
                now[s][k] = b;
            }
    }
    BattleView view() const {
        BattleView v;
        v.base[0] = base[0], v.base[1] = base[1];
        v.now[0] = now[0], v.now[1] = now[1];
        v.versus = versus;
        return v;
    }
    void setHp(int s, int k, int hp, int maxHp) {
        base[s][k].hp = maxHp;
        now[s][k].hp = hp;
    }
};

orderInfo order(int target, int cond, int detail, int action) {
    orderInfo o;
    o.target = target, o.condKbn = cond, o.condDetail = detail, o.action = action, o.enable = true;
    return o;
}

TEST(CombatRulesOrders, HpAtOrBelow) {
    Battle b;
    b.setHp(0, 0, 100, 100);
    b.setHp(0, 1, 40, 100);
    b.setHp(0, 2, 50, 100);
    const BattleView v = b.view();
    EXPECT_EQ(targetForCond(v, order(1, 0, 50, orderActionKaihuku), 0, 0), 1);  // first match in slot order
    EXPECT_EQ(targetForCond(v, order(1, 0, 30, orderActionKaihuku), 0, 0), -1);
    // 100 means full HP only: a heal there is infeasible, cover is not.
    EXPECT_EQ(targetForCond(v, order(1, 0, 100, orderActionKaihuku), 0, 2), -1);
    EXPECT_EQ(targetForCond(v, order(1, 0, 100, orderActionEngo), 0, 2), 0);
    // A retreated ally is not a candidate.
    b.now[0][1].battleSt = 1;
    EXPECT_EQ(targetForCond(b.view(), order(1, 0, 50, orderActionKaihuku), 0, 0), 2);
}

TEST(CombatRulesOrders, MaxHpMostAndLeastWithTies) {
    Battle b;
    b.base[1][0].hp = 200, b.base[1][1].hp = 300, b.base[1][2].hp = 300;
    EXPECT_EQ(targetForCond(b.view(), order(2, 1, 0, orderActionAttack), 0, 0), 1);  // tie: the lower slot
    b.base[1][0].hp = 200, b.base[1][1].hp = 100, b.base[1][2].hp = 100;
    EXPECT_EQ(targetForCond(b.view(), order(2, 1, 1, orderActionAttack), 0, 0), 1);
    EXPECT_EQ(targetForCond(b.view(), order(2, 1, 2, orderActionAttack), 0, 0), -1);  // no such detail

    // The boss code looks at all three enemies and fails unless the pick is the boss.
    Battle boss;
    boss.base[1][0].hp = 100, boss.base[1][1].hp = 500, boss.base[1][2].hp = 200;
    boss.base[1][1].rank = 15;
    EXPECT_EQ(targetForCond(boss.view(), order(6, 1, 1, orderActionAttack), 0, 0), -1);
    EXPECT_EQ(targetForCond(boss.view(), order(6, 1, 0, orderActionAttack), 0, 0), 1);
    // Not-boss keeps its filtered list.
    EXPECT_EQ(targetForCond(boss.view(), order(7, 1, 0, orderActionAttack), 0, 0), 2);

    // A single own-side code: the pick over the whole side must be that member.
    Battle own;
    own.base[0][0].hp = 100, own.base[0][1].hp = 300, own.base[0][2].hp = 200;
    EXPECT_EQ(targetForCond(own.view(), order(3, 1, 0, orderActionEngo), 0, 0), -1);
    EXPECT_EQ(targetForCond(own.view(), order(4, 1, 0, orderActionEngo), 0, 0), 1);
    EXPECT_EQ(targetForCond(own.view(), order(0, 1, 1, orderActionTame), 0, 0), 0);   // self is the least
    EXPECT_EQ(targetForCond(own.view(), order(0, 1, 1, orderActionTame), 0, 2), -1);  // self is not
    // The pick that is not feasible gives no second choice.
    own.now[0][1].hojoTurn = 2;
    EXPECT_EQ(targetForCond(own.view(), order(1, 1, 0, orderActionEngo), 0, 0), -1);
}

TEST(CombatRulesOrders, Status) {
    Battle b;
    b.now[1][2].tameTurn = 3;
    EXPECT_EQ(targetForCond(b.view(), order(2, 2, orderStatusTame, orderActionAttack), 0, 0), 2);
    b.now[1][0].dokuTurn = 1;
    EXPECT_EQ(targetForCond(b.view(), order(2, 2, orderStatusDoku, orderActionAttack), 0, 0), 0);
    EXPECT_EQ(targetForCond(b.view(), order(2, 2, orderStatusDoku, orderActionDoku), 0, 0),
              -1);  // infeasible
    b.now[1][0].battleSt = 2;
    EXPECT_EQ(targetForCond(b.view(), order(2, 2, orderStatusSento, orderActionAttack), 0, 0), 1);
    EXPECT_EQ(targetForCond(b.view(), order(2, 2, orderStatusDoku, orderActionAttack), 0, 0), -1);
    // Retreated: only with an own-side code.
    b.now[0][1].battleSt = 1;
    b.now[0][1].hp = 10;
    EXPECT_EQ(targetForCond(b.view(), order(1, 2, orderStatusTaihi, orderActionKaihuku), 0, 0), 1);
    EXPECT_EQ(targetForCond(b.view(), order(4, 2, orderStatusTaihi, orderActionKaihuku), 0, 0), 1);
    b.now[1][1].battleSt = 1;
    EXPECT_EQ(targetForCond(b.view(), order(2, 2, orderStatusTaihi, orderActionAttack), 0, 0), -1);
    // Taunting / taunted.
    Battle t;
    t.now[1][1].tyohatuFrom = 0;
    t.now[0][0].tyohatuTarget = 1;
    EXPECT_EQ(targetForCond(t.view(), order(2, 2, orderStatusTyohatuSare, orderActionAttack), 0, 2), 1);
    EXPECT_EQ(targetForCond(t.view(), order(1, 2, orderStatusTyohatu, orderActionEngo), 0, 2), 0);
    EXPECT_EQ(targetForCond(t.view(), order(2, 2, 9, orderActionAttack), 0, 2), -1);  // no such status
}

TEST(CombatRulesOrders, LevelAndHpAtOrAbove) {
    Battle b;
    b.base[0][0].lv = 10;
    b.base[1][0].lv = 5, b.base[1][1].lv = 10, b.base[1][2].lv = 20;
    EXPECT_EQ(targetForCond(b.view(), order(2, 3, 0, orderActionAttack), 0, 0), 1);
    EXPECT_EQ(targetForCond(b.view(), order(2, 3, 1, orderActionAttack), 0, 0), 0);
    b.setHp(1, 0, 40, 100);
    b.setHp(1, 1, 60, 100);
    EXPECT_EQ(targetForCond(b.view(), order(2, 4, 50, orderActionAttack), 0, 0), 1);
    EXPECT_EQ(targetForCond(b.view(), order(2, 4, 40, orderActionAttack), 0, 0), 0);  // 40 >= 40
    EXPECT_EQ(targetForCond(b.view(), order(2, 7, 0, orderActionAttack), 0, 0), -1);  // unknown kind
}

TEST(CombatRulesOrders, VersusBossCode) {
    Battle b;
    b.versus = true;
    b.base[1][2].rank = 20;  // a rival character of class level 20
    EXPECT_EQ(targetForCond(b.view(), order(6, 2, orderStatusSento, orderActionAttack), 0, 0), -1);
    EXPECT_EQ(targetForCond(b.view(), order(6, 1, 0, orderActionAttack), 0, 0), -1);  // hp ties: slot 0
    b.base[1][2].hp = 500;
    EXPECT_EQ(targetForCond(b.view(), order(6, 1, 0, orderActionAttack), 0, 0), 2);
    EXPECT_EQ(targetForCond(b.view(), order(7, 2, orderStatusSento, orderActionAttack), 0, 0), 0);
}

TEST(CombatRulesOrders, PlanWalksOrdersThenFallsBack) {
    Battle b;
    orderInfo orders[kOrderCount];
    for (orderInfo& o : orders) o = order(-1, -1, -1, -1);
    orders[0] = order(1, 0, 50, orderActionKaihuku);  // nobody hurt: infeasible
    orders[1] = order(2, 0, 100, orderActionDoku);    // full-HP enemy, poison
    orders[1].enable = false;
    orders[2] = order(2, 3, 0, orderActionHissatu);
    Plan p = planMember(b.view(), orders, 0, 0);
    EXPECT_EQ(p.order, 2);
    EXPECT_EQ(p.target, 0);

    // Every order infeasible or disabled: the plain attack on the first fighting, not brainwashed enemy.
    orders[2].enable = false;
    b.now[1][0].brainWashFlg = 1;
    p = planMember(b.view(), orders, 0, 0);
    EXPECT_EQ(p.order, kPlanFallback);
    EXPECT_EQ(p.target, 1);
    // All brainwashed or down: nothing to do.
    b.now[1][1].battleSt = 2;
    b.now[1][2].brainWashFlg = 1;
    p = planMember(b.view(), orders, 0, 0);
    EXPECT_EQ(p.order, kPlanIdle);
    EXPECT_EQ(p.target, -1);
}

TEST(CombatRulesOrders, PlanTauntedAndRetreated) {
    Battle b;
    orderInfo orders[kOrderCount];
    for (orderInfo& o : orders) o = order(2, 2, orderStatusSento, orderActionHissatu);
    b.now[0][1].tyohatuFrom = 2;
    Plan p = planMember(b.view(), orders, 0, 1);
    EXPECT_EQ(p.order, kPlanFallback);  // ignores its orders
    EXPECT_EQ(p.target, 2);
    b.now[0][1].battleSt = 1;
    EXPECT_EQ(planMember(b.view(), orders, 0, 1).order, kPlanRetreat);
    b.now[0][1].battleSt = 2;
    EXPECT_EQ(planMember(b.view(), orders, 0, 1).order, kPlanIdle);
    // Self-aimed orders aim at the actor.
    orders[0] = order(0, 0, 100, orderActionTame);
    p = planMember(b.view(), orders, 0, 0);
    EXPECT_EQ(p.order, 0);
    EXPECT_EQ(p.target, 0);
    b.now[0][0].tameTurn = 2;  // charging already: the next order
    EXPECT_EQ(planMember(b.view(), orders, 0, 0).order, 1);
}

TEST(CombatRulesOrders, Feasibility) {
    Battle b;
    const BattleView v = b.view();
    EXPECT_TRUE(actionFeasible(v, orderActionAttack, 0, 0, 2, 1));
    EXPECT_FALSE(actionFeasible(v, orderActionAttack, 0, 0, 1, 1));   // an attack on an ally: no order
    EXPECT_FALSE(actionFeasible(v, orderActionKaihuku, 0, 0, 1, 1));  // full HP
    EXPECT_TRUE(actionFeasible(v, orderActionTaihi, 0, 0, 0, 0));
    EXPECT_TRUE(actionFeasible(v, orderActionKotai, 0, 0, 4, 1));
    EXPECT_TRUE(actionFeasible(v, 20, 0, 0, 2, 1));   // unknown action: does nothing
    EXPECT_FALSE(actionFeasible(v, -1, 0, 0, 2, 1));  // unset action
    b.now[1][1].tyohatuFrom = 0;
    EXPECT_FALSE(actionFeasible(b.view(), orderActionTyohatu, 0, 0, 2, 1));
    EXPECT_TRUE(actionFeasible(b.view(), orderActionTyohatu, 0, 2, 2, 1));
    b.now[1][1].brainWashFlg = 1;
    EXPECT_FALSE(actionFeasible(b.view(), orderActionNorou, 0, 0, 2, 1));
    b.versus = true;  // no brainwash in versus
    EXPECT_TRUE(actionFeasible(b.view(), orderActionAttack, 0, 0, 2, 1));
}

TEST(CombatRulesOrders, EnemyTargets) {
    Battle b;
    int t[3] = {-1, -1, -1};
    int draws = 0;
    std::vector<uint32_t> seq = {3, 4, 2};  // slots 0, 1, 2
    Draw draw = [&] { return seq[draws++ % seq.size()]; };
    b.now[0][0].battleSt = 1;
    EXPECT_EQ(enemyTargets(b.view(), 0, false, draw, t), 1);
    EXPECT_EQ(t[0], 1);  // the draw of 3 (slot 0) found a retreated member; 4 gives slot 1
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(enemyTargets(b.view(), 1, true, draw, t), 2);  // the boss: every fighting member
    EXPECT_EQ(t[0], 1);
    EXPECT_EQ(t[1], 2);
    b.now[1][2].tyohatuFrom = 0;
    EXPECT_EQ(enemyTargets(b.view(), 2, true, draw, t), 1);  // the taunter alone
    EXPECT_EQ(t[0], 0);
    b.now[0][1].battleSt = b.now[0][2].battleSt = 1;
    draws = 0;
    EXPECT_EQ(enemyTargets(b.view(), 0, false, draw, t), 0);
    EXPECT_EQ(draws, 0);  // nobody fighting: no draw
    // A brainwashed enemy's victim.
    Battle w;
    w.now[1][0].brainWashFlg = 1;
    EXPECT_EQ(brainwashVictim(w.view(), 0), 1);
    w.now[1][1].brainWashFlg = 1;
    EXPECT_EQ(brainwashVictim(w.view(), 0), 2);
    w.now[1][2].battleSt = 2;
    EXPECT_EQ(brainwashVictim(w.view(), 0), -1);
    EXPECT_TRUE(enemyOutOfFight(w.base[1][0], w.now[1][0]));  // brainwashed counts as out
    EXPECT_FALSE(enemyOutOfFight(Battle().base[1][0], Battle().now[1][0]));
}

}  // namespace

namespace {

// The package's passive table: one row per character, the value kinds held as "always" rows.
TEST(CombatRulesPackage, CharaSkillDataHasOnePassivePerCharacter) {
    const std::string text =
        eng::Files::get()->getStringFromFile(std::string(TERVOLK_ASSETS_DIR) + "/data/charaSkillData.csv");
    ASSERT_FALSE(text.empty());
    const std::vector<CsvRow> rows = CommonData::parseCsvText(text, "charaSkillData.csv");
    ASSERT_EQ(rows.size(), 35u);
    ASSERT_EQ(rows[0].columns(), (std::vector<std::string>{"no", "charano", "name", "initper", "addper",
                                                           "discript", "discript2", "discript3", "always"}));
    std::set<int> kinds, owners;
    for (const CsvRow& r : rows) {
        ASSERT_EQ(r.size(), 9u) << "line " << r.line();
        const int no = CommonData::csvInt(r, "no"), owner = CommonData::csvInt(r, "charano");
        kinds.insert(no);
        owners.insert(owner);
        EXPECT_GT(CommonData::csvInt(r, "initper"), 0) << "kind " << no;
        EXPECT_FALSE(CommonData::csvText(r, "name").empty());
        const bool valueKind = no <= 3 || (no >= 24 && no <= 26) || no >= 29;
        if (valueKind) {
            EXPECT_EQ(CommonData::csvInt(r, "always"), 1) << "kind " << no << " is used as a value";
        }
    }
    EXPECT_EQ(kinds.size(), 35u);
    EXPECT_EQ(*kinds.begin(), 0);
    EXPECT_EQ(*kinds.rbegin(), 34);
    EXPECT_EQ(owners.size(), 35u);
    EXPECT_EQ(*owners.rbegin(), 34);
}

}  // namespace
