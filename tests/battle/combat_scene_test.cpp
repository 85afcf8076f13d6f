// The combat in the running battle scene: the passives read from the package, the skill dials and
// turn bars at zero times, the skill button, and the first climb. The rules themselves are tested on
// the battle alone (battle_model_test).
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
    // A party character in slot 0 instead of character 0.
    void putInMainSlot(int chara) {
        store()->setInt("key_member_st_key_pre_0", 1);
        store()->setInt("key_member_st_key_pre_" + std::to_string(chara), 11);
    }
};

// The package gives characters 22 and 7 their HP passives (the rules: the battle model's tests);
// the set-up applies the full-HP one at once.
TEST_F(CombatSceneTest, ThePackagesHpPassivesReachTheirCharacters) {
    putInMainSlot(22);
    GameScene* g = runningLoop();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->battle().charaNo[0][0], 22);
    EXPECT_GT(g->battle().getCharaSkillValue(22, {0, 0}), 0);
    EXPECT_EQ(g->battle().nowInfo[0][0].passiveAtk, 0) << "at full HP";

    putInMainSlot(7);
    g = runningLoop();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->battle().charaNo[0][0], 7);
    const int v = g->battle().getCharaSkillValue(7, {0, 0});
    ASSERT_GT(v, 0);
    EXPECT_EQ(g->battle().nowInfo[0][0].passiveAtk,
              CombatRules::percentOf(g->battle().baseInfo[0][0].attack, v));
}

TEST_F(CombatSceneTest, AlwaysPassivesOfTheFirstPartyFillTheSideModifiers) {
    GameScene* g = runningLoop();
    ASSERT_NE(g, nullptr);
    // Characters 0, 1, 2: damage up, damage cut, slow, each 5 % at class level 0.
    EXPECT_FLOAT_EQ(g->battle().damageUp[0], 0.05f);
    EXPECT_FLOAT_EQ(g->battle().damageCut[0], 0.05f);
    EXPECT_FLOAT_EQ(g->battle().slowPer[0], 0.05f);
    EXPECT_FLOAT_EQ(g->battle().damageUp[1], 0);
    EXPECT_EQ(g->battle().checkCharaSkill(0, {0, 0}), 5);
    EXPECT_EQ(g->battle().checkCharaSkill(0, {0, 1}), 0) << "not its owner";
    EXPECT_EQ(g->battle().checkCharaSkill(1, {1, 0}), 0) << "enemies have no passives";
}

TEST_F(CombatSceneTest, ZeroTimesNeverDivideByZero) {
    store()->setInt("key_skill_key_0", 1);
    store()->setInt("key_set_skill_0", 0);
    store()->setInt("key_skill_auto", 1);
    GameScene* g = runningLoop();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->battle().setSkill[0], 0);
    // A cooldown of no time, and waits cut to nothing by a 100 % speed boost.
    g->battle().cooldown[0].full = g->battle().cooldown[0].remain = 0;
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < kBattleSlots; ++i) {
            g->battle().baseInfo[s][i].hp = g->battle().nowInfo[s][i].hp = 1000000000;  // nobody falls
            g->battle().gauge[s][i] = s == 0 ? 0 : 1000000;
        }
    for (int i = 0; i < kBattleSlots; ++i) {
        g->battle().nowInfo[0][i].skillSpeed = 100;
        g->battle().nowInfo[0][i].skillSpeedSec = 1000;
    }
    stepFrames(30);
    EXPECT_EQ(g->battle().cooldown[0].remain, 0) << "fired at once, ready again at once";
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

// The skill button fires once the cooldown has run out and nothing moves (the boost itself: the
// battle model's tests).
TEST_F(CombatSceneTest, ASkillFiresFromItsButtonOnlyWhenReadyAndStill) {
    store()->setInt("key_skill_key_26", 1);
    GameScene* g = runningLoop();
    ASSERT_NE(g, nullptr);
    holdEveryone(g);
    int hpSkill = -1;
    for (int n = 0; n < kSkillCount; ++n)
        if (g->battle().skills[n].type == 4) {
            hpSkill = n;
            break;
        }
    ASSERT_GE(hpSkill, 0);
    g->battle().setSkill[1] = hpSkill;
    g->battle().cooldown[1].full = 100;
    g->battle().cooldown[1].remain = 5;
    const int maxHp = g->battle().baseInfo[0][0].hp;
    g->pushSkillBtn(1);
    EXPECT_EQ(g->battle().baseInfo[0][0].hp, maxHp) << "not ready yet";
    g->battle().cooldown[1].remain = 0;
    g->pushSkillBtn(1);
    const int boost = CombatRules::skillPercent(maxHp, g->battle().skills[hpSkill].effectPer);
    EXPECT_EQ(g->battle().baseInfo[0][0].hp, maxHp + boost);
    EXPECT_EQ(g->battle().nowInfo[0][0].hp, maxHp) << "the current HP is not raised";
    EXPECT_EQ(g->battle().cooldown[1].remain, 100);
    // During a walk-in nothing fires.
    g->enemyMovingFlg = 1;
    g->battle().cooldown[1].remain = 0;
    g->pushSkillBtn(1);
    EXPECT_EQ(g->battle().cooldown[1].remain, 0);
    g->enemyMovingFlg = 0;
}

TEST_F(CombatSceneTest, TheFirstPartyClimbsToTheFirstBoss) {
    store()->setInt("key_conbat_speed", 4);
    GameScene* g = runningLoop();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->battle().floor.stageNo, 1);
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
        lastFloor = now->battle().floor.stageNo;
        if (lastFloor > 20) {
            resolved = true;
            break;
        }
    }
    EXPECT_TRUE(resolved) << "stuck on floor " << lastFloor << " after " << frames << " frames";
    RecordProperty("frames", frames);
}

}  // namespace
