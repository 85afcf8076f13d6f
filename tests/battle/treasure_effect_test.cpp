// A treasure levelled on the treasure screen raises what the next battle applies.
#include <gtest/gtest.h>

#include "battle/GameScene.h"
#include "core/CommonUtils.h"
#include "core/StoreKeys.h"
#include "home/HihouScene.h"
#include "support/BattleFixture.h"

namespace {

// Raises a treasure's level through the real treasure screen and compares a battle built before
// the change with one built after it. The store links the two scenes: the level is written there
// by the row button, and the second battle must pick it up when it is built.
class TreasureEffectTest : public battle_test::BattleFixture {};

}  // namespace

// Treasure 0 of the package raises the party's HP (kind 0), base effect 5, paid in rubies.
TEST_F(TreasureEffectTest, TheBattleBuiltAfterALevelUpAppliesTheNewEffect) {
    finishTutorial();
    store()->setInt(StoreKeys::indexed(StoreKeys::kHihouKeyPre, 0), 1);
    storeMValue(MValueKeys::gem(0), MValue{0, 20000});
    store()->flush();
    GameScene* before = startBattle();
    ASSERT_NE(before, nullptr);
    const float effect1 = before->battle().getHihouEffect(0);
    EXPECT_FLOAT_EQ(effect1, CommonUtils::getHihouEffectValue(5, 1) / 100);
    // Effect and HP are copied into locals because the scene change below may release this battle.
    const int hp1 = before->battle().baseInfo[0][0].hp;

    gm()->hihouDispKbn = 0;
    eng::Director::get()->replaceScene(HihouScene::createScene());
    stepFrames(2);
    auto* screen =
        dynamic_cast<HihouScene*>(eng::Director::get()->getRunningScene()->getChildByTag(mainLayerTag));
    ASSERT_NE(screen, nullptr);
    screen->pushTimesBtn();
    // After pushTimesBtn each press adds ten levels, so ten presses add 100: 1 + 10 * 10 = 101.
    for (int i = 0; i < 10; ++i) screen->pushRowBtn(0);  // 1 -> 101
    ASSERT_EQ(store()->getInt(StoreKeys::indexed(StoreKeys::kHihouKeyPre, 0), 0), 101);

    GameScene* after = startBattle();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->battle().hihou[0].lv, 101);
    EXPECT_FLOAT_EQ(after->battle().getHihouEffect(0), CommonUtils::getHihouEffectValue(5, 101) / 100);
    EXPECT_GT(after->battle().getHihouEffect(0), effect1);
    EXPECT_GT(after->battle().baseInfo[0][0].hp, hp1);
}
