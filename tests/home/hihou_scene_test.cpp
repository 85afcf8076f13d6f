// The treasure screen opened from the hub: levels bought by one and by ten, the awakening, the
// refusals and their messages, story mode, and what it writes.
#include "HomeFixture.h"
#include "core/CommonUtils.h"
#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/ItemDetailLayer.h"
#include "home/HihouScene.h"

using namespace home_test;

namespace {

// Store key of the level of treasure n; in these tests a treasure without a stored level counts as
// not owned.
std::string hkey(int n) {
    return StoreKeys::indexed(StoreKeys::kHihouKeyPre, n);
}
// Store key of the awakening stage of treasure n, kept apart from its level.
std::string kkey(int n) {
    return StoreKeys::indexed(StoreKeys::kHihouKakuseiPre, n);
}

class HihouTest : public HomeFixture {
protected:
    // The hub after the tutorials, then the treasure button.
    HihouScene* open(int mode = 0) {
        // Finished tutorials keep their pages from covering the hub, where they would swallow the
        // tap on the treasure button.
        gm()->tutorialNo[0] = 99;
        gm()->tutorialNo[2] = 99;
        store()->flush();
        SceneRegistry::add("HihouScene", &HihouScene::createScene);
        SceneRegistry::add("HomeScene", &HomeScene::createScene);
        HomeScene* hub = openHub();
        tap(findButton(hub, HomeScene::kBtnHihou));
        step(2);
        if (mode != 0) {
            // The mode is set only now because the hub's button resets hihouDispKbn to 0 on the
            // way in. The scene is then built again to read the new value.
            gm()->hihouDispKbn = mode;
            eng::Director::get()->replaceScene(HihouScene::createScene());
            step(2);
        }
        // Gives null when the tap led to another scene, so callers can assert on the result before
        // using it.
        eng::Scene* s = eng::Director::get()->getRunningScene();
        return s ? dynamic_cast<HihouScene*>(s->getChildByTag(mainLayerTag)) : nullptr;
    }
    // Writes through the same MValue storage as the game, millions first, so setGem(0, 3, 450000)
    // means 3,450,000 gems of kind 0.
    static void setGem(int g, int mega, int value) { storeMValue(MValueKeys::gem(g), MValue{mega, value}); }
    static std::string rowLabel(HihouScene* s, int n, int tag) { return labelText(s->rowFrame(n), tag); }
    // A missing button and an invisible one both read as "hidden"; the enabled flag counts only
    // for a button the player can see.
    static std::string state(eng::MenuItem* b) {
        if (!b || !b->isVisible()) return "hidden";
        return b->isEnabled() ? "on" : "grey";
    }
    // The file name of the normal image tells the level-up button from the awakening one, since
    // both use the same row button.
    static std::string picture(eng::MenuItemSprite* b) {
        auto* sp = b ? dynamic_cast<eng::Sprite*>(b->getNormalImage()) : nullptr;
        return sp ? sp->getFileName() : "";
    }
};

}  // namespace

// Treasure 1 of the package: base effect 5, rank 0, paid in emeralds (gem 1).
TEST_F(HihouTest, LevelsUpByOneAndByTenAndWritesAtOnce) {
    store()->setInt(hkey(1), 195);
    setGem(1, 0, 5000);
    // A leftover mode from an earlier visit, which the hub's button must clear.
    gm()->hihouDispKbn = 999;
    HihouScene* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->dispKbn, 0);  // the hub opens the normal list
    EXPECT_EQ(s->dispCount, 80);
    EXPECT_EQ(rowLabel(s, 1, HihouScene::kTagLv), "Lv.195");
    EXPECT_EQ(rowLabel(s, 1, HihouScene::kTagEffect), "+14.75%");  // 5 x (1.95 + 1)
    EXPECT_EQ(rowLabel(s, 1, HihouScene::kTagCost), "x 392");
    EXPECT_EQ(state(s->rowButton(1)), "on");
    EXPECT_EQ(state(s->rowButton(0)), "hidden");  // not owned
    EXPECT_EQ(rowLabel(s, 0, HihouScene::kTagLv), "<none>");
    EXPECT_NE(std::find(labelsOf(s->rowFrame(0)).begin(), labelsOf(s->rowFrame(0)).end(), "???????"),
              labelsOf(s->rowFrame(0)).end());

    // One level from 195 costs 2 x 196 = 392. The store is read straight after the call, with no
    // step or flush between, so the level and the payment must be written inside pushRowBtn.
    s->pushRowBtn(1);
    EXPECT_EQ(store()->getInt(hkey(1), 0), 196);
    EXPECT_EQ(store()->getInt("key_st_gem_1", 0), 5000 - 392);
    EXPECT_EQ(rowLabel(s, 1, HihouScene::kTagLv), "Lv.196");
    EXPECT_EQ(labelText(s, HihouScene::kTagGem0 + 1), "4,608");

    tap(findButton(s, HihouScene::kBtnTimes));
    EXPECT_EQ(s->lvUpTimes, 10);
    EXPECT_EQ(rowLabel(s, 1, HihouScene::kTagCost), "x 1588");  // 2 x (197 + ... + 200), stops at the cap
    s->pushRowBtn(1);
    // Ten steps were asked for but only four are left below the cap, and only those four are paid:
    // 4608 - 1588 leaves 3020.
    EXPECT_EQ(store()->getInt(hkey(1), 0), 200);
    EXPECT_EQ(store()->getInt("key_st_gem_1", 0), 4608 - 1588);
    EXPECT_EQ(rowLabel(s, 1, HihouScene::kTagCost), "---");
    EXPECT_EQ(rowLabel(s, 1, HihouScene::kTagEffect), "+15.00%");
    // At the cap of stage 0 the same button changes its picture and stays enabled, although no
    // spheres were given: the awakening's cost does not grey it out.
    EXPECT_EQ(picture(s->rowButton(1)), "kakuseiBtn.png");
    EXPECT_EQ(state(s->rowButton(1)), "on");
}

TEST_F(HihouTest, TooFewGemsAndTooFewSoulsAreRefusedWithTheirMessages) {
    store()->setInt(hkey(2), 10);   // sapphires, 22 gems for level 11
    store()->setInt(hkey(3), 200);  // at the cap
    setGem(2, 0, 21);
    // One soul below the 4114 that stand for soul rank 40, the gate of the first awakening.
    storeMValue(MValueKeys::soul(), MValue{0, 4113});
    HihouScene* s = open();
    EXPECT_EQ(state(s->rowButton(2)), "grey");
    // Called directly because a tap on a grey button would not reach the handler; the handler has
    // to refuse by itself and leave level and gems as they were.
    s->pushRowBtn(2);
    EXPECT_EQ(eng::MessageBox::recorded().back(), "宝石が足りません");
    EXPECT_EQ(store()->getInt(hkey(2), 0), 10);
    EXPECT_EQ(store()->getInt("key_st_gem_2", -1), 21);

    tap(s->rowButton(3));
    // The refusal uses the same inner popup tag as the awakening detail, so the cast to AlertLayer
    // also shows which of the two was opened.
    auto* alert = dynamic_cast<AlertLayer*>(s->getChildByTag(innerPopupTag));
    ASSERT_NE(alert, nullptr);
    const auto texts = labelsOf(alert);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "第1段階の秘宝の覚醒は"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "ソウルランク40以上で可能です。"), texts.end());
    // The default of -1 comes back only if the key was never written, so this also rules out a
    // stored 0.
    EXPECT_EQ(store()->getInt(kkey(3), -1), -1);
    // Outside the list: refused and logged.
    s->pushRowBtn(80);
    // The list holds indices 0 to 79, so 80 is the first one past its end and -1 the last one
    // before its start.
    s->pushRowBtn(-1);
    EXPECT_TRUE(logged("treasure 80 outside the list"));
}

TEST_F(HihouTest, AnAwakeningTakesSpheresAndGemsAndRaisesTheCap) {
    store()->setInt(hkey(3), 200);
    // Exactly the souls the gate asks for, with more spheres and gems than the cost, so the rest
    // after paying can be checked: 5000 spheres and 10000 of each gem.
    storeMValue(MValueKeys::soul(), MValue{0, 4114});
    storeMValue(MValueKeys::sphere(), MValue{0, 15000});
    for (int g = 0; g < 3; ++g) setGem(g, 0, 40000);
    HihouScene* s = open();
    tap(s->rowButton(3));
    auto* detail = dynamic_cast<ItemDetailLayer*>(s->getChildByTag(innerPopupTag));
    ASSERT_NE(detail, nullptr);
    const auto texts = labelsOf(detail);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "x 10,000"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "x 30,000"), texts.end());
    eng::MenuItem* awaken = findButton(detail, ItemDetailLayer::kTagKakusei);
    ASSERT_NE(awaken, nullptr);
    EXPECT_TRUE(awaken->isEnabled());
    // The payment and the new stage are checked without a step in between, so both must be stored
    // while the tap is handled.
    tap(awaken);
    EXPECT_EQ(store()->getInt(kkey(3), 0), 1);
    EXPECT_EQ(store()->getInt("key_st_sphere", 0), 5000);
    for (int g = 0; g < 3; ++g) EXPECT_EQ(store()->getInt("key_st_gem_" + std::to_string(g), 0), 10000) << g;
    EXPECT_EQ(labelText(s, HihouScene::kTagSphere), "5,000");
    // Half the base effect per stage: a base of 5 at stage 1 gives 2.5.
    EXPECT_EQ(rowLabel(s, 3, HihouScene::kTagBonus), "+2.50%");
    EXPECT_TRUE(s->rowFrame(3)->getChildByTag(HihouScene::kTagBonus)->isVisible());
    EXPECT_EQ(rowLabel(s, 3, HihouScene::kTagCost), "x 1300");  // level 201 of a rank-0 treasure
    EXPECT_EQ(picture(s->rowButton(3)), "lvUpBtn.png");
    EXPECT_EQ(state(s->rowButton(3)), "on");
    // A second call (a double tap) finds nothing to awaken.
    s->afterKakusei();
    EXPECT_EQ(store()->getInt(kkey(3), 0), 1);
    EXPECT_EQ(store()->getInt("key_st_sphere", 0), 5000);
}

TEST_F(HihouTest, StageThreeAtFiveHundredIsGrey) {
    // Level 500 is the cap of the last stage, so neither a level nor an awakening is left to
    // offer.
    store()->setInt(hkey(4), 500);
    store()->setInt(kkey(4), 3);
    setGem(0, 999, 0);
    HihouScene* s = open();
    EXPECT_EQ(state(s->rowButton(4)), "grey");
    EXPECT_EQ(rowLabel(s, 4, HihouScene::kTagCost), "---");
}

TEST_F(HihouTest, StoryModeOnlyShows) {
    // Story treasures have their own key prefix, and a stored 1 marks number 1 as owned while
    // number 0 stays unknown.
    store()->setInt(StoreKeys::indexed(StoreKeys::kStoryHihouKeyPre, 1), 1);
    HihouScene* s = open(HihouScene::kStoryMode);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->dispCount, 4);
    for (int n = 0; n < 4; ++n) EXPECT_EQ(state(s->rowButton(n)), "hidden") << n;
    const auto owned = labelsOf(s->rowFrame(1));
    EXPECT_NE(std::find(owned.begin(), owned.end(), CommonUtils::getStoryHihouData(1).name), owned.end());
    const auto hidden = labelsOf(s->rowFrame(0));
    EXPECT_NE(std::find(hidden.begin(), hidden.end(), "???????"), hidden.end());
    // A story treasure not yet owned shows its hint text in place of the name.
    EXPECT_NE(std::find(hidden.begin(), hidden.end(), CommonUtils::getStoryHihouData(0).noGetDiscript),
              hidden.end());
    EXPECT_EQ(findButton(s, HihouScene::kBtnTimes), nullptr);
    // The handler is called although the button is hidden; in story mode it must leave the stored
    // value at 1 and not raise it like a level.
    s->pushRowBtn(1);
    EXPECT_EQ(store()->getInt(StoreKeys::indexed(StoreKeys::kStoryHihouKeyPre, 1), 0), 1);
    // The normal tab goes back to the treasures.
    tap(findButton(s, HihouScene::kBtnNormalTab));
    step(2);
    EXPECT_EQ(gm()->hihouDispKbn, 0);
    // The tab replaces the scene, so the old pointer must not be used from here on and the new
    // layer is fetched from the running scene.
    auto* again =
        dynamic_cast<HihouScene*>(eng::Director::get()->getRunningScene()->getChildByTag(mainLayerTag));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->dispCount, 80);
    tap(findButton(again, HihouScene::kBtnBack));
    step(2);
    EXPECT_NE(runningHub(), nullptr);
}

namespace {

// A fixture of its own gives the screenshot a separate suite name, so it can be selected or left
// out with a test filter.
class HihouScreenshot : public HihouTest {};

}  // namespace

TEST_F(HihouScreenshot, TheTreasureList) {
    useOffscreenView();
    for (int n = 0; n < 8; n += 2) store()->setInt(hkey(n), 20 + 60 * n);
    store()->setInt(kkey(6), 2);
    // Replaces the 380 written by the loop: level 400 is the cap of stage 2, so this row shows the
    // awakening button.
    store()->setInt(hkey(6), 400);
    for (int g = 0; g < 3; ++g) setGem(g, 3, 450000);
    open();
    step(2);
    const auto px = screenshot("hihou_scene.png");
    // More than eight different colours rule out a blank or nearly blank picture without tying the
    // check to exact pixels.
    EXPECT_GT(std::set<uint32_t>(px.begin(), px.end()).size(), 8u);
}
