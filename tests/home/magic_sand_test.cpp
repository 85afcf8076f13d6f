// The magic-sand study popup opened from the hub: a fresh save, studying, the level cap, the
// buttons that turn grey, what it writes, and the hub's counters after it closes.
#include "HomeFixture.h"
#include "core/StoreKeys.h"
#include "home/MagicSandUseLayer.h"

using namespace home_test;

namespace {

// The store key of study k's level; k is the same 0 to 5 index that rowFrame, studyButton and
// pushStudyBtn take.
std::string skey(int k) {
    return StoreKeys::indexed(StoreKeys::kSandItemPre, k);
}

// sandLv.csv of the package: level L costs 100 + 20 L.
int price(int lv) {
    // lv is the level being bought, not the one held: going from 0 to 1 costs 120, from 199 to 200
    // costs 4100.
    return 100 + 20 * lv;
}

class SandTest : public HomeFixture {
protected:
    // Sets the sand, then reaches the popup through the hub's own button. Study levels a test
    // needs must be in the store before this call, as the rows are read right after it. Gives
    // nullptr if no popup of this type is under popupTag.
    MagicSandUseLayer* open(int mega, int value) {
        gm()->tutorialNo[0] = 99;
        storeMValue(MValueKeys::magicSand(), MValue{mega, value});
        store()->flush();
        hub_ = openHub();
        tap(findButton(hub_, HomeScene::kBtnAnalyse));
        step();
        return dynamic_cast<MagicSandUseLayer*>(hub_->getChildByTag(popupTag));
    }
    static std::string state(eng::MenuItem* b) {
        // The null test comes first, so a missing button reads as "hidden" instead of being
        // dereferenced.
        if (!b || !b->isVisible()) return "hidden";
        return b->isEnabled() ? "on" : "grey";
    }
    static std::string row(MagicSandUseLayer* p, int k, int tag) { return labelText(p->rowFrame(k), tag); }
    HomeScene* hub_ = nullptr;
};

}  // namespace

TEST_F(SandTest, AFreshSaveShowsLevelZeroAndTheFirstPrice) {
    MagicSandUseLayer* p = open(0, 500);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getLocalZOrder(), 13);
    EXPECT_EQ(labelText(p, MagicSandUseLayer::kTagSand), "500");
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        // The percent sign here is the full-width character, while the label after a study to 200
        // has the ASCII one; the texts are compared exactly.
        EXPECT_EQ(row(p, k, MagicSandUseLayer::kTagLevel), "+0％");
        EXPECT_EQ(row(p, k, MagicSandUseLayer::kTagPrice), "x 120");
        EXPECT_EQ(state(p->studyButton(k)), "on");
    }
    const auto texts = labelsOf(p->rowFrame(5));
    EXPECT_NE(std::find(texts.begin(), texts.end(), "転生のスフィア"), texts.end());
}

TEST_F(SandTest, StudyingTakesThePriceAndTheLevelInOneFlush) {
    store()->setInt(skey(2), 199);
    store()->setInt(skey(4), 7);
    // 4100 + 200 = 4300 sand: study 2 takes 4100 for its last level, and the 200 left pays for a
    // level 1 (120) but not for study 4's level 8 (260).
    MagicSandUseLayer* p = open(0, price(200) + 200);
    EXPECT_EQ(row(p, 2, MagicSandUseLayer::kTagPrice), "x 4100");
    tap(p->studyButton(2));
    EXPECT_EQ(store()->getInt(skey(2), 0), 200);
    EXPECT_EQ(store()->getInt("key_st_magic_sand", 0), 200);
    EXPECT_EQ(row(p, 2, MagicSandUseLayer::kTagLevel), "+200%");
    EXPECT_EQ(row(p, 2, MagicSandUseLayer::kTagPrice), "---");
    EXPECT_EQ(state(p->studyButton(2)), "grey");
    // 200 left: study 4 (next 260) turns grey, the others (next 120) keep their state.
    for (int k : {0, 1, 3, 5}) EXPECT_EQ(state(p->studyButton(k)), "on") << k;
    EXPECT_EQ(state(p->studyButton(4)), "grey");
    tap(p->studyButton(0));
    EXPECT_EQ(store()->getInt(skey(0), 0), 1);
    EXPECT_EQ(store()->getInt("key_st_magic_sand", 0), 80);
    EXPECT_EQ(labelText(p, MagicSandUseLayer::kTagSand), "80");
    EXPECT_EQ(row(p, 0, MagicSandUseLayer::kTagPrice), "x 140");
    // With 80 left even the cheapest next level, 120, is out of reach; study 2 is grey because it
    // is at the cap.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(state(p->studyButton(k)), "grey") << k;
    // A tap that still arrives changes nothing and shows nothing.
    p->pushStudyBtn(1);
    // The default of -1 coming back shows that the refused study wrote no level at all, not even a
    // 0.
    EXPECT_EQ(store()->getInt(skey(1), -1), -1);
    EXPECT_TRUE(eng::MessageBox::recorded().empty());
    p->pushStudyBtn(6);
    EXPECT_TRUE(logged("study 6 outside 0-5"));

    tap(findButton(p, MagicSandUseLayer::kBtnClose));
    step();
    EXPECT_EQ(hub_->getChildByTag(popupTag), nullptr);
    EXPECT_EQ(labelText(hub_, HomeScene::kTagMagicSand), "80");
}

TEST_F(SandTest, TheStoreIsReadAgainBeforeEachStudy) {
    MagicSandUseLayer* p = open(0, 1000);
    storeMValue(MValueKeys::magicSand(), MValue{0, 100});  // spent elsewhere meanwhile
    store()->flush();
    // The popup opened with 1000, but the store now holds 100, less than the 120 needed, so
    // neither level nor sand may change.
    p->pushStudyBtn(1);
    EXPECT_EQ(store()->getInt(skey(1), 0), 0);
    EXPECT_EQ(store()->getInt("key_st_magic_sand", 0), 100);
}

TEST_F(SandTest, Screenshot) {
    useOffscreenView();
    store()->setInt(skey(0), 35);
    store()->setInt(skey(3), 200);
    MagicSandUseLayer* p = open(2, 345678);
    ASSERT_NE(p, nullptr);
    step(2);
    const auto px = screenshot("magic_sand_use_layer.png");
    // More than 8 distinct pixel values only rules out a blank or nearly blank picture; the layout
    // itself is not compared.
    EXPECT_GT(std::set<uint32_t>(px.begin(), px.end()).size(), 8u);
}
