// Screenshots of the battle screen and its popups, drawn off-screen and kept under the build
// folder (screenshots/) for people to look at: a normal floor mid-fight, a boss floor, the item box
// list, the battle-item popup and the sell settings.
#include <cstdio>

#include "battle/BattleItemUseLayer.h"
#include "battle/GameGetItemListLayer.h"
#include "battle/SoldSettingLayer.h"
#include "screen_support.h"

namespace {

using screen_test::BattleScreenTest;

// Values stored in SetUp, and those a test adds, are written before battleOnFloor starts the
// battle. Nothing compares the pictures themselves: each test only asks for more than 20 colours,
// which a blank or single-coloured frame can't reach.
class BattleScreenshotTest : public BattleScreenTest {
protected:
    void SetUp() override {
        BattleScreenTest::SetUp();
        useOffscreenView();
        store()->setInt("key_st_money", 123456);
        store()->setInt("key_st_money_mega", 2);
        store()->setInt("key_st_crystal", 4500);
        for (int g = 0; g < 3; ++g) store()->setInt("key_st_gem_" + std::to_string(g), 1200 * (g + 1));
        store()->setInt("key_set_skill_0", 0);
        store()->setInt("key_set_skill_1", 1);
        store()->flush();
    }
};

TEST_F(BattleScreenshotTest, NormalFloorMidFight) {
    GameScene* g = battleOnFloor(35);
    ASSERT_NE(g, nullptr);
    // Until hits have landed and their numbers rise.
    auto rising = [g] {
        // Counts only labels that are direct children of the scene at z-order 12; other labels,
        // such as the floor label, must stay off that order or they would be counted as hits.
        int n = 0;
        for (eng::Node* c : g->getChildren())
            if (dynamic_cast<eng::Label*>(c) && c->getLocalZOrder() == 12) ++n;
        return n;
    };
    // Stops once four actions are done and two numbers are up. The 1200-frame limit keeps a fight
    // that never gets there from hanging the run; the check below then fails if numbers are short.
    for (int i = 0; i < 1200 && (g->battle().actCounter < 4 || rising() < 2); ++i) stepFrames(1);
    EXPECT_GE(rising(), 2);
    stepFrames(6);
    auto px = shoot("battle_normal_floor.png");
    EXPECT_GT(colours(px), 20u);
    EXPECT_EQ(g->getChildByTag<eng::Label>(5)->getString(), "35階");
}

TEST_F(BattleScreenshotTest, OrderList) {
    GameScene* g = battleOnFloor(35);
    ASSERT_NE(g, nullptr);
    // The panel's blocks lie 130 apart in y: 470 hits the first, 340 the second.
    tapAt(320, 470);
    ASSERT_TRUE(g->detailOpenFlg);
    stepFrames(20);
    auto px = shoot("battle_order_list.png");
    EXPECT_GT(colours(px), 20u);
}

TEST_F(BattleScreenshotTest, BossFloor) {
    GameScene* g = battleOnFloor(40);
    ASSERT_NE(g, nullptr);
    stepFrames(30);
    auto px = shoot("battle_boss_floor.png");
    EXPECT_GT(colours(px), 20u);
    // Side 1 is the enemy. This comes after the shot, so the picture is kept even when the rank is
    // too low.
    EXPECT_GE(g->battle().baseInfo[1][1].rank, 15);
}

TEST_F(BattleScreenshotTest, ItemBoxList) {
    GameScene* g = battleOnFloor(35);
    ASSERT_NE(g, nullptr);
    // Alternates weapons and armour, with ranks from 20 (k = 0) to 501 (k = 13). The box is filled
    // before the tap so that the list opens with the pieces in it.
    for (int k = 0; k < 14; ++k) g->battle().box.itemBox.push_back(piece(g, k % 3, k % 2, 20 + 37 * k));
    tapAt(553, 914);
    ASSERT_NE(dynamic_cast<GameGetItemListLayer*>(g->getChildByTag(popupTag)), nullptr);
    stepFrames(2);
    auto px = shoot("battle_item_box_list.png");
    EXPECT_GT(colours(px), 20u);
}

TEST_F(BattleScreenshotTest, MergeScreen) {
    store()->setString("key_chara_weapon_info_0", std::string(24, '0') + "0100");
    store()->flush();
    GameScene* g = battleOnFloor(35);
    ASSERT_NE(g, nullptr);
    const GetItemInfo item = piece(g, 0, 0, 90);
    g->battle().box.itemBox.push_back(item);
    // The comma operator finishes the tap before the lookup; the other way round, the list would
    // not be there to find.
    auto* list = dynamic_cast<GameGetItemListLayer*>((tapAt(553, 914), g->getChildByTag(popupTag)));
    ASSERT_NE(list, nullptr);
    tap(findItem(list, GameGetItemListLayer::kTileBase + item.dropItemNo));
    eng::Node* detail = list->getChildByTag(GameGetItemListLayer::kPopupOnListTag);
    ASSERT_NE(detail, nullptr);
    // 32 is the merge button. The popups nest: the list hangs on the scene, the detail on the list
    // and the merge screen on the detail, so the next lookup starts from the detail.
    tap(findItem(detail, 32));
    ASSERT_NE(detail->getChildByTag(popupTag), nullptr);
    stepFrames(2);
    auto px = shoot("battle_item_merge.png");
    EXPECT_GT(colours(px), 20u);
}

TEST_F(BattleScreenshotTest, BattleItemPopup) {
    store()->setInt("key_shop_item_cnt_15", 3);
    store()->setInt("key_shop_item_cnt_16", 1);
    // A use lasts ten floors won, so 6 shows item 16 with four floors already spent and one more
    // piece in stock.
    store()->setInt("key_battle_item_hojo_turn_16", 6);
    store()->flush();
    GameScene* g = battleOnFloor(35);
    ASSERT_NE(g, nullptr);
    g->timeCheckOk = 1;
    tapAt(450, 914);
    ASSERT_NE(dynamic_cast<BattleItemUseLayer*>(g->getChildByTag(battleItemLayerTag)), nullptr);
    stepFrames(2);
    auto px = shoot("battle_item_popup.png");
    EXPECT_GT(colours(px), 20u);
}

TEST_F(BattleScreenshotTest, SellSettings) {
    // With rule 1 and the auto flag stored, the popup opens with its second option and the auto
    // box ticked.
    store()->setInt("key_drop_item_sold_set", 1);
    store()->setInt("key_drop_item_auto_sold", 1);
    store()->flush();
    GameScene* g = battleOnFloor(35);
    ASSERT_NE(g, nullptr);
    tapAt(553, 914);
    auto* list = dynamic_cast<GameGetItemListLayer*>(g->getChildByTag(popupTag));
    ASSERT_NE(list, nullptr);
    tap(findItem(list, GameGetItemListLayer::kSoldSettingBtn));
    ASSERT_NE(dynamic_cast<SoldSettingLayer*>(list->getChildByTag(GameGetItemListLayer::kPopupOnListTag)),
              nullptr);
    stepFrames(2);
    auto px = shoot("battle_sell_settings.png");
    EXPECT_GT(colours(px), 20u);
}

}  // namespace

namespace {

// What a drawn run must share with a headless one.
std::string battleState(GameScene* g) {
    std::string s = "floor " + std::to_string(g->battle().floor.stageNo) + " acts " +
                    std::to_string(g->battle().actCounter) + " money " +
                    std::to_string(g->battle().purse.money.value) + " kills " +
                    std::to_string(g->battle().floor.killZako) + " box " +
                    std::to_string(g->battle().box.itemBox.size());
    // Every slot is written, even an empty one, so a slot keeps its place in the text and a
    // mismatch can be traced to it.
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < kBattleSlots; ++i)
            s += " | " + std::to_string(g->battle().nowInfo[side][i].hp) + "/" +
                 std::to_string(g->battle().baseInfo[side][i].hp) + " g" +
                 std::to_string(g->battle().gauge[side][i]) + " seq" +
                 std::to_string(g->battle().actSeq[side][i]);
    // Ranks follow box order, so the same pieces in another order also count as a difference.
    for (const GetItemInfo& i : g->battle().box.itemBox) s += " " + std::to_string(i.itemRank);
    return s;
}

class DrawnReplayTest : public screen_test::BattleScreenTest {
protected:
    // Returns the final state, or a short message if no battle started or it ended early. Both
    // runs must take the same steps apart from the view.
    std::string play(bool drawn) {
        if (drawn) useOffscreenView();
        store()->setInt("key_conbat_speed", 4);
        for (int no = 0; no < 3; ++no) store()->setInt("key_chara_lv_pre_" + std::to_string(no), 60);
        store()->flush();
        GameScene* g = battleOnFloor(35);
        if (!g) return "no battle";
        // Taps and rising numbers on the way: the accelerator draws nothing from the game's seeds.
        for (int f = 0; f < 1000; ++f) {
            // Taps on frames 0, 97 and so on up to 970, eleven in all, at the same frames in both
            // runs.
            if (f % 97 == 0) eng::Director::get()->injectTap(eng::Vec2(320, 700));
            stepFrames(1);
        }
        // Still the same battle (a wipe would have left it).
        if (runningBattle() != g) return "the battle ended";
        return battleState(g);
    }
};

TEST_F(DrawnReplayTest, TheSameSeedsPlayTheSameBattleHeadlessAndDrawn) {
    store()->setInt("key_story_hihou_key_1", 1);
    const std::string headless = play(false);
    // Ends the first run's fixture and builds a new one, so the drawn run doesn't carry on from
    // the headless battle. The key is then stored again to give both runs the same start.
    TearDown();
    SetUp();
    store()->setInt("key_story_hihou_key_1", 1);
    const std::string drawn = play(true);
    EXPECT_EQ(drawn, headless);
    // Two runs that failed alike would return equal messages and pass the comparison above. Only a
    // real state starts with "floor ", and rfind from position 0 matches nowhere but at the start.
    EXPECT_EQ(headless.rfind("floor ", 0), 0u) << headless;
    std::printf("%s\n", headless.c_str());
}

}  // namespace
