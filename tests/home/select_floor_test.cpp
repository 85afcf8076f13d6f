// The floor picker on the hub: what it shows, the arrows and their hold-to-repeat, the automatic
// sortie switch, closing and the sortie.
#include <climits>

#include "HomeFixture.h"
#include "core/SceneRegistry.h"
#include "home/SelectFloorLayer.h"

using namespace home_test;
using eng::Vec2;

namespace {

// Tests that call openPicker enter through the hub's own sortie button, so they cover the way in
// as well. It also sets hub_, through which a test can look under popupTag again once the picker
// has closed or been reopened.
class PickerTest : public HomeFixture {
protected:
    // The arrows are touched by position, not through findButton. These points equal the sprite
    // positions expected in the first test, so a moved layout needs both changed.
    static constexpr Vec2 kUp{420, 533}, kDown{220, 533};

    // A hub after the tutorial with the picker open on it.
    SelectFloorLayer* openPicker(int crClear, int stored = INT_MIN, bool autoSortie = false) {
        // 99 stands for a finished tutorial, which keeps the pointing hand out of the picker.
        gm()->tutorialNo[0] = 99;
        store()->setInt("key_cr_clear_stage", crClear);
        // INT_MIN means that the key is not written, not that it is removed: a floor stored
        // earlier in the same test stays. That is why the case without a stored choice has to come
        // first in the table of floors below.
        if (stored != INT_MIN) store()->setInt("key_select_sortie_stage", stored);
        store()->setBool("key_auto_sortie_flg", autoSortie);
        store()->flush();
        hub_ = openHub();
        tap(findButton(hub_, HomeScene::kBtnSortie));
        step();
        // Gives null when nothing, or another kind of layer, sits under popupTag, so callers can
        // assert on the result.
        return dynamic_cast<SelectFloorLayer*>(hub_->getChildByTag(popupTag));
    }
    // Press and release are separate so that a test can let frames pass while the finger is down.
    static void press(Vec2 p) { eng::Director::get()->injectTouchBegan(p); }
    static void release(Vec2 p) { eng::Director::get()->injectTouchEnded(p); }
    // The switch has no label, so its state is read from the picture's file name. A missing or
    // different item gives an empty name, which fails the comparison instead of crashing.
    static std::string checkBoxPicture(SelectFloorLayer* p) {
        auto* item = dynamic_cast<eng::MenuItemSprite*>(findButton(p, SelectFloorLayer::kTagCheckBox));
        auto* sp = item ? dynamic_cast<eng::Sprite*>(item->getNormalImage()) : nullptr;
        return sp ? sp->getFileName() : std::string();
    }

    HomeScene* hub_ = nullptr;
};

TEST_F(PickerTest, ShowsTheStoredChoiceAndTheHighestFloor) {
    // The highest floor (37) and the stored one (35) differ, so a label showing the wrong one of
    // the two is noticed.
    SelectFloorLayer* p = openPicker(37, 35, true);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getLocalZOrder(), 13);
    EXPECT_EQ(labelText(p, SelectFloorLayer::kTagFloorLabel), "35");
    EXPECT_EQ(label(p, SelectFloorLayer::kTagFloorLabel)->getPosition(), Vec2(320, 645));
    const auto texts = labelsOf(p);
    for (const char* t : {"最大:37階", "敗北時前の階から再出撃する", "階"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    EXPECT_EQ(findButton(p, SelectFloorLayer::kTagClose)->getPosition(), Vec2(320, 270));
    EXPECT_EQ(findButton(p, SelectFloorLayer::kTagSortie)->getPosition(), Vec2(320, 380));
    EXPECT_EQ(p->getChildByTag(SelectFloorLayer::kTagUp)->getPosition(), Vec2(420, 533));
    EXPECT_EQ(p->getChildByTag(SelectFloorLayer::kTagDown)->getPosition(), Vec2(220, 533));
    EXPECT_EQ(checkBoxPicture(p), "checkBoxOn.png");
    EXPECT_EQ(p->getChildByTag(tutorialHandTag), nullptr);  // the tutorial is over
}

TEST_F(PickerTest, TheFloorStaysWithinOneAndTheHighestFloor) {
    struct Case {
        const char* name;
        int crClear, stored;
        std::vector<Vec2> taps;
        // shown is the floor before the taps, want the floor after them and also the one that the
        // sortie must store. "Down and up" runs 5, 4, 3, 4.
        int shown, want;
    };
    const std::vector<Case> cases = {
        {"no choice stored opens on the highest floor", 12, INT_MIN, {}, 12, 12},
        {"up at the highest floor", 12, 12, {kUp, kUp}, 12, 12},
        {"down at floor 1", 12, 1, {kDown}, 1, 1},
        {"down and up", 12, 5, {kDown, kDown, kUp}, 5, 4},
        {"a stored floor above the highest is brought into range", 20, 35, {}, 20, 20},
        {"a stored floor below 1 is brought into range", 20, -4, {}, 1, 1},
        {"a highest floor below 1 counts as 1", -3, 7, {kUp}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectFloorLayer* p = openPicker(c.crClear, c.stored);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(labelText(p, SelectFloorLayer::kTagFloorLabel), std::to_string(c.shown));
        // A tap lifts the finger before the hold delay has passed, so each one moves the floor by
        // a single step at most.
        for (Vec2 t : c.taps) {
            tapAt(t.x, t.y);
            step();
        }
        EXPECT_EQ(p->selectSortieStage, c.want);
        EXPECT_EQ(labelText(p, SelectFloorLayer::kTagFloorLabel), std::to_string(c.want));
        tap(findButton(p, SelectFloorLayer::kTagSortie));
        step();
        // The corrected floor is what gets saved: a stored 35 with a highest floor of 20 is
        // written back as 20.
        EXPECT_EQ(store()->getInt("key_select_sortie_stage", 0), c.want);
        EXPECT_EQ(runningSceneName(), "GameScene");
    }
}

TEST_F(PickerTest, HoldingAnArrowRepeatsAfterAPauseAndDoublesItsStep) {
    // The bound of 1000 is far away: the press and 33 repeats add 1 + 11 + 22 + 44 and end at 79,
    // so no step is cut short.
    SelectFloorLayer* p = openPicker(1000, 1);
    press(kUp);
    EXPECT_EQ(p->selectSortieStage, 2);  // at once
    auto* up = p->getChildByTag<eng::Sprite>(SelectFloorLayer::kTagUp);
    EXPECT_FLOAT_EQ(up->getScale(), 0.95f);
    EXPECT_EQ(up->getColor(), eng::Color3B(180, 180, 180));
    // The steps seen frame by frame while the finger stays down.
    std::vector<int> steps;
    int firstRepeatFrame = -1;
    int last = p->selectSortieStage;
    // At 60 frames a second the 0.7 s pause takes 42 frames and each repeat 2 more. 33 repeats
    // therefore need 42 + 66 frames, and one is added for rounding.
    for (int f = 1; f <= 42 + 2 * 33 + 1; ++f) {
        step();
        if (p->selectSortieStage != last) {
            if (firstRepeatFrame < 0) firstRepeatFrame = f;
            steps.push_back(p->selectSortieStage - last);
            last = p->selectSortieStage;
        }
    }
    // The first repeat 0.7 s after the press, then every 1/30 s: 11 of 1, 11 of 2, 11 of 4.
    EXPECT_GE(firstRepeatFrame, 41);
    EXPECT_LE(firstRepeatFrame, 43);
    ASSERT_GE(steps.size(), 33u);
    // Counts the repeats only; the step made by the press itself was taken before the loop.
    for (size_t k = 0; k < 33; ++k) EXPECT_EQ(steps[k], k < 11 ? 1 : k < 22 ? 2 : 4) << k;
    release(kUp);
    EXPECT_FLOAT_EQ(up->getScale(), 1.0f);
    EXPECT_EQ(up->getColor(), eng::Color3B::WHITE);
    const int held = p->selectSortieStage;
    // A full second is longer than the first pause, so a repeat still scheduled after the release
    // would show here.
    step(60);
    EXPECT_EQ(p->selectSortieStage, held);
}

TEST_F(PickerTest, ALongHoldStopsAtTheBoundsWithoutOverflow) {
    // Two billion lies close to the 32-bit limit of 2,147,483,647, so both the doubled step and
    // its sum with the floor would overflow if they were not bounded first.
    SelectFloorLayer* p = openPicker(2000000000, 1);
    press(kUp);
    // The step doubles every 22 frames or so, which brings the floor to the top after roughly 660
    // of these 3,600 frames; the rest hold it at the bound. Checking every frame catches a wrap
    // that a right final value would hide.
    for (int f = 0; f < 60 * 60; ++f) {
        step();
        ASSERT_GE(p->selectSortieStage, 1);
        ASSERT_LE(p->selectSortieStage, 2000000000);
        ASSERT_GE(p->addFloor, 1);
        ASSERT_LE(p->addFloor, 2000000000);
    }
    EXPECT_EQ(p->selectSortieStage, 2000000000);
    release(kUp);
    press(kDown);
    step(60 * 60);
    EXPECT_EQ(p->selectSortieStage, 1);
    release(kDown);
    EXPECT_EQ(labelText(p, SelectFloorLayer::kTagFloorLabel), "1");
}

TEST_F(PickerTest, SlidingOffTheArrowKeepsRepeatingUntilTheFingerLifts) {
    SelectFloorLayer* p = openPicker(500, 100);
    press(kDown);
    eng::Director::get()->injectTouchMoved(Vec2(320, 900));
    step(60);
    // The press alone gives 99, so a lower floor proves that repeats went on after the finger had
    // left the arrow.
    EXPECT_LT(p->selectSortieStage, 99);
    // The finger lifts away from the arrow, and that must end the hold too.
    release(Vec2(320, 900));
    const int held = p->selectSortieStage;
    step(30);
    EXPECT_EQ(p->selectSortieStage, held);
    EXPECT_EQ(p->pushKbn, 0);
}

TEST_F(PickerTest, ClosingKeepsTheChoiceForNextTime) {
    SelectFloorLayer* p = openPicker(30, 30);
    tapAt(kDown.x, kDown.y);
    tap(findButton(p, SelectFloorLayer::kTagCheckBox));
    EXPECT_EQ(checkBoxPicture(p), "checkBoxOn.png");
    EXPECT_TRUE(p->autoSortieFlg);
    // Drops the sounds of the arrow and the switch, so that only the close button's is counted.
    eng::Audio::clearRecorded();
    tap(findButton(p, SelectFloorLayer::kTagClose));
    step();
    EXPECT_EQ(effectPlays("commonSe"), 1);
    EXPECT_EQ(hub_->getChildByTag(popupTag), nullptr);
    EXPECT_EQ(store()->getInt("key_select_sortie_stage", 0), 29);
    EXPECT_TRUE(store()->getBool("key_auto_sortie_flg", false));
    // Closing saves the floor and the switch but not this key, which is written by the sortie, as
    // the end of this test shows.
    EXPECT_FALSE(store()->has("key_last_chache_clear_floor"));
    EXPECT_EQ(runningHub(), hub_);

    // Opened again: the same floor and switch.
    tap(findButton(hub_, HomeScene::kBtnSortie));
    step();
    // The earlier pointer belongs to the layer that was closed, so the new one has to be looked
    // up.
    p = dynamic_cast<SelectFloorLayer*>(hub_->getChildByTag(popupTag));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(labelText(p, SelectFloorLayer::kTagFloorLabel), "29");
    EXPECT_EQ(checkBoxPicture(p), "checkBoxOn.png");
    tap(findButton(p, SelectFloorLayer::kTagCheckBox));
    EXPECT_EQ(checkBoxPicture(p), "checkBoxOff.png");
    tap(findButton(p, SelectFloorLayer::kTagSortie));
    step();
    // The default is the opposite of the expected value, so a key that was never written fails
    // too.
    EXPECT_FALSE(store()->getBool("key_auto_sortie_flg", true));
    EXPECT_EQ(store()->getInt("key_last_chache_clear_floor", 0), 29);
}

TEST_F(PickerTest, TapsBesideTheArrowsAreSwallowedAndCloseNothing) {
    SelectFloorLayer* p = openPicker(30, 10);
    eng::Audio::clearRecorded();
    tapAt(320, 1050);  // the dim area over the counters
    tapAt(560, 861);   // over the hub's shop button
    tapAt(320, 533);   // between the arrows
    step();
    // Compared with p itself: the same picker must still be there, not one that closed and opened
    // again.
    EXPECT_EQ(hub_->getChildByTag(popupTag), p);
    EXPECT_EQ(p->selectSortieStage, 10);
    EXPECT_EQ(effectPlays("commonSe"), 0);
}

TEST_F(PickerTest, ASortieGoesOnceHoweverFastTheTaps) {
    SelectFloorLayer* p = openPicker(30, 10);
    // Forgets the scenes requested so far, the hub among them, so that the list below holds this
    // test's requests alone.
    SceneRegistry::clearRequested();
    eng::MenuItem* sortie = findButton(p, SelectFloorLayer::kTagSortie);
    // No frame runs between the three taps, so they reach the picker before the scene can change.
    // The first must block the second sortie as well as the close.
    tap(sortie);
    tap(sortie);
    tap(findButton(p, SelectFloorLayer::kTagClose));
    step();
    EXPECT_EQ(SceneRegistry::requested(), (std::vector<std::string>{"GameScene"}));
    EXPECT_EQ(runningSceneName(), "GameScene");
}

TEST_F(PickerTest, WithoutTheBattleTheSortieStaysOnTheHub) {
    SceneRegistry::clear();  // no "GameScene"
    SelectFloorLayer* p = openPicker(30, 10);
    ASSERT_NE(p, nullptr);
    tap(findButton(p, SelectFloorLayer::kTagSortie));
    step();
    EXPECT_EQ(runningHub(), hub_);
    // The picker closes even though no battle can start, so the player is not left behind a dead
    // popup.
    EXPECT_EQ(hub_->getChildByTag(popupTag), nullptr);
    EXPECT_TRUE(logged("the battle is not available yet"));
}

TEST_F(PickerTest, TheTutorialPointsAtTheSortieButton) {
    // openPicker would mark the tutorial as over, so this test builds the hub and the picker by
    // hand, with the same z-order and tag.
    gm()->tutorialNo[0] = 2;
    store()->setInt("key_tutorial_1_no", 2);
    store()->flush();
    hub_ = openHub();
    auto* picker = SelectFloorLayer::create();
    hub_->addChild(picker, 13, popupTag);
    auto* hand = picker->getChildByTag<eng::Sprite>(tutorialHandTag);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getLocalZOrder(), 5);
    EXPECT_EQ(hand->getPosition(), Vec2(327, 320));
    step(33);  // half a hop: the pointer dips below its place
    EXPECT_LT(hand->getPositionY(), 320);
    gm()->tutorialNo[0] = 12;
    // The hand is decided while the layer is created, from the number in memory: the store still
    // holds 2 here.
    EXPECT_EQ(SelectFloorLayer::create()->getChildByTag(tutorialHandTag), nullptr);
}

}  // namespace
