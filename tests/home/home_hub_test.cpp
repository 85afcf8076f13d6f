// The home hub driven headless: what it shows, its buttons and their gates, the currencies, the
// save hook and the hub tutorials.
#include <set>
#include <tuple>

#include "HomeFixture.h"
#include "core/CommonUtils.h"
#include "core/SceneRegistry.h"
#include "core/ui/AlertLayer.h"
#include "home/SelectFloorLayer.h"
#include "home/ShopLayer.h"
#include "support/TutorialHand.h"

using namespace home_test;
using eng::Vec2;

namespace {

class HubTest : public HomeFixture {
protected:
    // The tutorial as finished, so the hub opens without tutorial pages.
    void finishTutorial() {
        // The tutorial number lives both in the game manager and in the store; both are set so
        // that the hub finds the tutorial finished whichever it reads.
        gm()->tutorialNo[0] = 99;
        store()->setInt("key_tutorial_1_no", 99);
        store()->flush();
    }
    eng::Node* popup(HomeScene* h) { return h->getChildByTag(popupTag); }
    // AlertLayers on the hub (any tag).
    static std::vector<AlertLayer*> alerts(HomeScene* h) {
        // Searches by type because the tutorial pages carry no tag and getChildByTag could not
        // find them. Only direct children of the hub are looked at.
        std::vector<AlertLayer*> out;
        for (eng::Node* c : h->getChildren())
            if (auto* a = dynamic_cast<AlertLayer*>(c)) out.push_back(a);
        return out;
    }
};

// Reads the hub as a new player gets it, apart from the finished tutorial. Positions, tags and
// draw orders are written out as numbers, so moving an element in the hub means changing the
// tables here too.
TEST_F(HubTest, BuildsTheVillageFromTheFirstRunStore) {
    finishTutorial();
    HomeScene* h = openHub();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->getLocalZOrder(), 1);
    EXPECT_EQ(h->getTag(), mainLayerTag);

    auto* village = h->getChildByTag<eng::Sprite>(HomeScene::kTagBackground);
    ASSERT_NE(village, nullptr);
    EXPECT_EQ(village->getFileName(), "home_bk.png");
    EXPECT_EQ(village->getPosition(), Vec2(320, 568));

    // Counters: all eight, right-anchored at their places.
    const std::vector<std::pair<int, Vec2>> counters = {
        {51, {166, 967}},  {61, {322, 967}},  {62, {469, 967}},  {63, {617, 967}},
        {52, {617, 1004}}, {53, {165, 1004}}, {54, {323, 1004}}, {55, {469, 1004}}};
    for (const auto& [tag, pos] : counters) {
        SCOPED_TRACE(tag);
        eng::Label* l = label(h, tag);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->getString(), "0");
        EXPECT_EQ(l->getPosition(), pos);
        // Anchored at the right edge, a counter grows to the left when its number gets longer and
        // keeps its last digit in place.
        EXPECT_EQ(l->getAnchorPoint(), Vec2(1, 0.5f));
        EXPECT_EQ(l->getLocalZOrder(), 3);
    }

    // The party of the first run (characters 0, 1, 2) on free tiles, first frame of their sheets.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(h->partyCharaNo[i], i);
        auto* chara = h->getChildByTag<eng::Sprite>(HomeScene::kTagParty0 + i);
        ASSERT_NE(chara, nullptr);
        EXPECT_EQ(chara->getFileName(), "chara_" + std::to_string(i) + ".png");
        EXPECT_EQ(chara->getTextureRect().size, eng::Size(50, 75));
        EXPECT_EQ(chara->getLocalZOrder(), 7);
        // The start tile may differ from run to run, so the sprite is compared with the tile the
        // hub says it chose. A position of (0, 0) marks a blocked tile.
        const Vec2 tile = h->charaPos[h->charaRow[i]][h->charaCol[i]];
        EXPECT_NE(tile, Vec2(0, 0));
        EXPECT_EQ(chara->getPosition(), tile);
        EXPECT_EQ(h->partyLv[i], 1);
        EXPECT_EQ(h->partyNeedExp[i], CommonUtils::getNeedExpForLv(1));
    }

    // Every button, on the bottom bar at y 55 with 120 points between places.
    const std::vector<std::pair<int, Vec2>> buttons = {
        {17, {80, 55}},   {18, {200, 55}},  {19, {320, 55}},  {11, {440, 55}}, {20, {560, 55}},
        {31, {310, 230}}, {36, {430, 230}}, {24, {550, 230}}, {10, {80, 230}}, {34, {80, 861}},
        {22, {310, 861}}, {33, {430, 861}}, {32, {550, 861}}};
    for (const auto& [tag, pos] : buttons) {
        SCOPED_TRACE(tag);
        eng::MenuItem* b = findButton(h, tag);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getPosition(), pos);
    }
    // The magic circles are not in use yet: their menu is empty.
    ASSERT_NE(h->getChildByTag(HomeScene::kTagMahojinMenu), nullptr);
    EXPECT_EQ(h->getChildByTag(HomeScene::kTagMahojinMenu)->getChildrenCount(), 0u);

    // The music starts after 0.2 s.
    bool music = false;
    // The recorded list can hold other sounds too, so it is searched for the looping play call
    // instead of checking one position.
    for (const auto& e : eng::Audio::recorded())
        if (e.op == "play" && e.file == "home.mp3" && e.loop) music = true;
    EXPECT_TRUE(music);
}

TEST_F(HubTest, BlockedTilesComeFromThePackageAndAreNeverWalkedOn) {
    finishTutorial();
    HomeScene* h = openHub();
    std::set<int> blocked;
    // The "unable" column holds tile numbers counted row by row, 12 to a row: tile 29 is row 2,
    // column 5.
    for (const CsvRow& row : CommonUtils::getCsvData("characterTile.csv"))
        blocked.insert(CommonUtils::csvInt(row, "unable"));
    // With an empty table the walking check at the end would pass without checking anything.
    ASSERT_FALSE(blocked.empty());
    for (int r = 0; r < HomeScene::kTileRows; ++r)
        for (int c = 0; c < HomeScene::kTileCols; ++c) {
            const bool isBlocked = blocked.count(r * 12 + c) > 0;
            EXPECT_EQ(h->charaPos[r][c] == Vec2(0, 0), isBlocked) << r << "," << c;
            if (!isBlocked) {
                // Tile centres start at (26.65, 746.35), go right by 53.3 per column and down by
                // 53.3 per row: row 2, column 3 lies at (186.55, 639.75). No centre has x 0, so
                // (0, 0) is free to mean blocked.
                EXPECT_EQ(h->charaPos[r][c], Vec2(26.65f + 53.3f * c, 746.35f - 53.3f * r));
            }
        }
    // Many walks later nobody stands on a blocked tile.
    step(122 * 40);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(blocked.count(h->charaRow[i] * 12 + h->charaCol[i]), 0u);
}

TEST_F(HubTest, ButtonsOfScreensNotBuiltYetPlayTheirSoundAndOpenNothing) {
    finishTutorial();
    // Floor 20 and one reincarnation open the gates of the buttons below; otherwise an alert could
    // appear and hide what is being checked.
    store()->setInt("key_cr_clear_stage", 20);
    store()->setInt("key_rein_cnt", 1);
    store()->flush();
    HomeScene* h = openHub();
    // Every hub screen exists now: a screen missing from the registry stands for one not built.
    SceneRegistry::clear();
    for (int tag : {18, 17, 19, 11, 10}) {
        SCOPED_TRACE(tag);
        // Both records are emptied per button, so the single sound and the empty request list
        // belong to this tap alone.
        eng::Audio::clearRecorded();
        SceneRegistry::clearRequested();
        tap(findButton(h, tag));
        step(2);
        EXPECT_EQ(effectPlays("commonSe"), 1);
        EXPECT_EQ(popup(h), nullptr);
        EXPECT_EQ(runningHub(), h);
        EXPECT_TRUE(SceneRegistry::requested().empty());
    }
    EXPECT_EQ(gm()->koryujoOpenFlg, 0);
}

TEST_F(HubTest, ScreenButtonsSaveAndLeaveOnceTheirScreenExists) {
    finishTutorial();
    // The expedition button refuses without a reincarnation, and its case would then end on an
    // alert instead of the scene.
    store()->setInt("key_rein_cnt", 1);
    store()->flush();
    struct Case {
        int tag;
        const char* scene;
    };
    for (const Case& c : {Case{17, "MemberScene"}, Case{18, "HihouScene"}, Case{19, "EnseiScene"},
                          Case{11, "AchievementScene"}, Case{10, "SettingScene"}}) {
        SCOPED_TRACE(c.scene);
        // An empty scene with a name stands in for the real screen; the name is copied into the
        // lambda and is later compared with the running scene.
        SceneRegistry::add(c.scene, [name = std::string(c.scene)] {
            eng::Scene* s = eng::Scene::create();
            s->setName(name);
            return s;
        });
        // All three are set to values the hub has to reset, each by its own button: 17 clears the
        // first, 18 the second, 11 the third.
        gm()->reOpenTacticsSelectFlg = 1;
        gm()->hihouDispKbn = 999;
        gm()->archiveKbn = 1;
        HomeScene* h = openHub();
        // Changed only in the hub's memory, so finding 7 in the store proves that leaving the hub
        // saved the party.
        h->partyNeedExp[1] = 7;
        // Moved on after the hub was opened, so a save time of kNow + 100 can only come from the
        // tap and not from the opening.
        eng::Clock::set(kNow + 100);
        tap(findButton(h, c.tag));
        step();
        EXPECT_EQ(runningSceneName(), c.scene);
        EXPECT_EQ(store()->getInt("key_save_time", 0), kNow + 100);
        EXPECT_EQ(store()->getInt("key_chara_need_exp_1", 0), 7);
        if (c.tag == 17) {
            EXPECT_EQ(gm()->reOpenTacticsSelectFlg, 0);
        }
        if (c.tag == 18) {
            EXPECT_EQ(gm()->hihouDispKbn, 0);
        }
        if (c.tag == 11) {
            EXPECT_EQ(gm()->archiveKbn, 0);
        }
        // Put back so that the next hub opens at kNow and its save can again be told apart.
        eng::Clock::set(kNow);
    }
}

TEST_F(HubTest, TheReincarnationButtonNeedsFloorTwenty) {
    finishTutorial();
    // Floor 19 is the last one refused and 20 the first one allowed.
    for (int stage : {19, 20}) {
        SCOPED_TRACE(stage);
        store()->setInt("key_cr_clear_stage", stage);
        store()->flush();
        HomeScene* h = openHub();
        tap(findButton(h, HomeScene::kBtnRein));
        step();
        auto* alert = dynamic_cast<AlertLayer*>(popup(h));
        if (stage == 19) {
            ASSERT_NE(alert, nullptr);
            EXPECT_EQ(alert->getLocalZOrder(), 13);
            const auto texts = labelsOf(alert);
            EXPECT_NE(std::find(texts.begin(), texts.end(), "転生をするには"), texts.end());
            EXPECT_NE(std::find(texts.begin(), texts.end(), "20階まで進む必要があります。"), texts.end());
        } else {
            EXPECT_EQ(alert, nullptr);  // the reincarnation dialog comes with its own screen
        }
    }
}

TEST_F(HubTest, TheExpeditionButtonNeedsAReincarnationAndAGoodClock) {
    finishTutorial();
    SceneRegistry::add("EnseiScene", [] {
        eng::Scene* s = eng::Scene::create();
        s->setName("EnseiScene");
        return s;
    });
    // No reincarnation: the alert, whatever the clock.
    answerClock(Clock::NG);
    HomeScene* h = openHub();
    tap(findButton(h, HomeScene::kBtnEnsei));
    step();
    auto* alert = dynamic_cast<AlertLayer*>(popup(h));
    ASSERT_NE(alert, nullptr);
    const auto texts = labelsOf(alert);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "遠征をするには"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "1度転生する必要があります。"), texts.end());

    // One reincarnation and a wrong clock: the message box, and the hub stays.
    store()->setInt("key_rein_cnt", 1);
    store()->flush();
    // The hub is opened anew after the store change, and with the clock still answering badly only
    // the second gate is left to stop the tap.
    h = openHub();
    tap(findButton(h, HomeScene::kBtnEnsei));
    step();
    EXPECT_EQ(eng::MessageBox::recorded().back(), "時間設定をご確認ください。");
    EXPECT_EQ(runningHub(), h);

    // Before the clock answers the button already works.
    answerClock(Clock::NG);
    // With false the hub is handed over before the clock has answered. Only a known bad answer
    // blocks the button, so the tap goes through even though the answer would be bad.
    h = openHub(false);
    tap(findButton(h, HomeScene::kBtnEnsei));
    step();
    EXPECT_EQ(runningSceneName(), "EnseiScene");
}

TEST_F(HubTest, TheSortieOpensTheFloorPickerAndItsSortieStartsTheBattle) {
    finishTutorial();
    store()->setInt("key_cr_clear_stage", 12);
    store()->setInt("key_select_sortie_stage", 12);
    store()->flush();
    HomeScene* h = openHub();
    // Placed by hand since the tutorial is finished; opening the picker must remove a pointer that
    // would otherwise stay above the popup.
    h->createTutorialHand(Vec2(557, 160), false);
    tap(findButton(h, HomeScene::kBtnSortie));
    step();
    auto* picker = dynamic_cast<SelectFloorLayer*>(popup(h));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->getLocalZOrder(), 13);
    EXPECT_EQ(h->getChildByTag(tutorialHandTag), nullptr);

    // Left as if other kinds of battle came before; the sortie has to reset all three, or the new
    // battle would start with their settings.
    gm()->sortieKbn = 3;
    gm()->pvpBattleFlg = 1;
    gm()->autoSortieRestartFlg = 1;
    h->partyNeedExp[0] = 11;
    // Cleared before the arrow is tapped, so the zero count of commonSe below covers the arrow as
    // well as the sortie button.
    eng::Audio::clearRecorded();
    tapAt(220, 533);  // the down arrow (a sprite, not a button)
    step();
    EXPECT_EQ(picker->selectSortieStage, 11);
    tap(findButton(picker, SelectFloorLayer::kTagSortie));
    EXPECT_EQ(effectPlays("soritaireSe"), 1);
    EXPECT_EQ(effectPlays("commonSe"), 0);
    step();
    EXPECT_EQ(runningSceneName(), "GameScene");
    // The floor is written when the sortie starts. The arrow moved it from 12 to 11, and both the
    // selection and the last floor key take the new number.
    EXPECT_EQ(store()->getInt("key_select_sortie_stage", 0), 11);
    EXPECT_EQ(store()->getInt("key_last_chache_clear_floor", 0), 11);
    // The party's remaining experience is saved on the way into the battle, as it is when leaving
    // for another screen.
    EXPECT_EQ(store()->getInt("key_chara_need_exp_0", 0), 11);
    EXPECT_EQ(gm()->sortieKbn, 0);
    EXPECT_EQ(gm()->pvpBattleFlg, 0);
    EXPECT_EQ(gm()->autoSortieRestartFlg, 0);
    EXPECT_EQ(gm()->bgmId, -1);  // the music stopped
}

TEST_F(HubTest, CountersShowTheStoreAndCarryIntoTheMillions) {
    finishTutorial();
    struct Case {
        // The low part comes first here, while MValue takes the millions first.
        int low, mega;
        int wantLow, wantMega;
        const char* text;
    };
    // 2500000 carries into 2 million and 500000. 1500000 on top of 999999 million would pass the
    // limit, so both parts stop at 999999. Once there are millions the text shows only them, so 3
    // million and 12 reads "3M".
    for (const Case& c :
         {Case{1500000, 999999, 999999, 999999, "999,999M"}, Case{2500000, 0, 500000, 2, "2M"},
          Case{999999, 0, 999999, 0, "999,999"}, Case{12, 3, 12, 3, "3M"}}) {
        SCOPED_TRACE(c.text);
        store()->setInt("key_st_money", c.low);
        store()->setInt("key_st_money_mega", c.mega);
        store()->setInt("key_st_gem_1", c.low);
        store()->setInt("key_st_gem_mega_1", c.mega);
        store()->setInt("key_st_crystal", 1234567);
        store()->flush();
        HomeScene* h = openHub();
        EXPECT_EQ(labelText(h, HomeScene::kTagMoney), c.text);
        EXPECT_EQ(labelText(h, HomeScene::kTagGem0 + 1), c.text);
        EXPECT_EQ(labelText(h, HomeScene::kTagCube), "1,234,567");
        // The carried amount is written back, so the store no longer holds a low part above 999999
        // after the hub has opened.
        EXPECT_EQ(store()->getInt("key_st_money", 0), c.wantLow);
        EXPECT_EQ(store()->getInt("key_st_money_mega", 0), c.wantMega);
        EXPECT_EQ(h->money, (MValue{c.wantMega, c.wantLow}));
        // A long text is shrunk to 100 points.
        eng::Label* cube = label(h, HomeScene::kTagCube);
        // The scaled width is what the player sees; the half point leaves room for rounding.
        EXPECT_LE(cube->getContentSize().width * cube->getScale(), 100.5f);
    }
    // A writer stores first, then the hub re-reads.
    HomeScene* h = runningHub();
    store()->setInt("key_st_crystal", 5);
    store()->setInt("key_st_soul", 77);
    // Changing the store alone does not have to update the labels; this callback makes the hub
    // read it again.
    h->afterShopLayer();
    EXPECT_EQ(labelText(h, HomeScene::kTagCube), "5");
    EXPECT_EQ(labelText(h, HomeScene::kTagSoul), "77");
    EXPECT_EQ(h->getMoneyBase(), int(50 + 1 * 1.5));
    store()->setInt("key_cr_clear_stage", 333);
    // The base is 50 + 1.5 per floor with the fraction cut off: 333 gives 549.5 and so 549.
    EXPECT_EQ(h->getMoneyBase(), 549);
}

// Goes through the first tutorial as a new player does, so finishTutorial is left out here. The
// order matters: each OK brings the next page, and only after the second does the pointer appear.
TEST_F(HubTest, TheFirstRunTutorialLeadsToTheSortieButton) {
    HomeScene* h = openHub();
    step(6);
    std::vector<AlertLayer*> pages = alerts(h);
    ASSERT_EQ(pages.size(), 1u);
    // Above the popups at 13 and the pointer at 15, so a page covers both.
    EXPECT_EQ(pages[0]->getLocalZOrder(), 16);
    EXPECT_EQ(pages[0]->getTag(), eng::kNoTag);
    EXPECT_EQ(gm()->tutorialNo[0], 1);
    // Stored as soon as the page is shown, not when it is confirmed.
    EXPECT_EQ(store()->getInt("key_tutorial_1_no", 0), 1);
    EXPECT_FALSE(labelsOf(pages[0]).empty());

    // The page swallows taps: the sortie button below does nothing.
    tap(findButton(h, HomeScene::kBtnSortie));
    step();
    EXPECT_EQ(popup(h), nullptr);

    tap(findButton(pages[0], AlertLayer::kTagTutorialOk));
    step(8);
    // The list is read again after each OK because the confirmed page has left the hub and its
    // pointer must not be used any more.
    pages = alerts(h);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(gm()->tutorialNo[0], 2);
    tap(findButton(pages[0], AlertLayer::kTagTutorialOk));
    step(8);
    EXPECT_TRUE(alerts(h).empty());
    auto* hand = h->getChildByTag<eng::Sprite>(tutorialHandTag);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getFileName(), "pointHand.png");
    EXPECT_EQ(hand->getLocalZOrder(), 15);
    // Turned by 180 degrees, unlike the picker's pointer, which is upright.
    EXPECT_FLOAT_EQ(hand->getRotation(), 180);
    EXPECT_NEAR(hand->getPositionX(), 557, 0.01);
    // Its fingertip is on the sortie button, and the hand covers no other button.
    const tutorial_hand::HandInk ink = tutorial_hand::restingHandInk(hand, Vec2(557, 160));
    EXPECT_TRUE(tutorial_hand::worldBox(findButton(h, HomeScene::kBtnSortie)).containsPoint(ink.tip))
        << ink.tip.x << ", " << ink.tip.y;
    for (int tag : {int(HomeScene::kBtnKoryujo), int(HomeScene::kBtnStatus), int(HomeScene::kBtnArchive)})
        EXPECT_FALSE(tutorial_hand::overlaps(ink.box, tutorial_hand::worldBox(findButton(h, tag)))) << tag;

    // The sortie takes the pointer away; the picker shows its own.
    tap(findButton(h, HomeScene::kBtnSortie));
    step();
    EXPECT_EQ(h->getChildByTag(tutorialHandTag), nullptr);
    auto* picker = dynamic_cast<SelectFloorLayer*>(popup(h));
    ASSERT_NE(picker, nullptr);
    auto* pickerHand = picker->getChildByTag<eng::Sprite>(tutorialHandTag);
    ASSERT_NE(pickerHand, nullptr);
    EXPECT_FLOAT_EQ(pickerHand->getRotation(), 0);
    EXPECT_NEAR(pickerHand->getPositionX(), 327, 0.01);
    const tutorial_hand::HandInk pickerInk = tutorial_hand::restingHandInk(pickerHand, Vec2(327, 320));
    // The same measurement for the picker's pointer, against the sortie button inside the picker
    // and not the one on the hub.
    EXPECT_TRUE(tutorial_hand::worldBox(findButton(picker, SelectFloorLayer::kTagSortie))
                    .containsPoint(pickerInk.tip))
        << pickerInk.tip.x << ", " << pickerInk.tip.y;
}

// Each row sets one tutorial to a step and presses OK. The result is the next page, a pointer or
// nothing at all, and the checks make sure that the other outcomes stay away.
TEST_F(HubTest, TutorialStepsOnTheHub) {
    struct Case {
        int kind, step;              // tutorial k at step s when the OK is pressed
        int wantPageKind, wantPage;  // 0: none
        // An empty initialiser gives (0, 0), which is why rows without a pointer can write {}.
        Vec2 hand;                   // (0, 0): none
        bool handFlag;
    };
    const std::vector<Case> cases = {
        {1, 1, 1, 2, {}, false},        {1, 2, 0, 0, {557, 160}, false}, {1, 5, 0, 0, {68, 160}, false},
        {2, 1, 2, 2, {}, false},        {2, 2, 0, 0, {110, 580}, true},  {2, 4, 2, 5, {}, false},
        {2, 5, 0, 0, {100, 580}, true}, {2, 8, 2, 9, {}, false},         {6, 3, 6, 4, {}, false},
        {6, 5, 0, 0, {}, false},        {3, 1, 0, 0, {}, false},
    };
    finishTutorial();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.step));
        HomeScene* h = openHub();
        // Set after the hub has opened, so only afterTutorialOk reacts to the step. The other
        // tutorials stay at 99, otherwise one of them could answer in place of the one under test.
        for (auto& t : gm()->tutorialNo) t = 99;
        // Tutorials are numbered from 1, the array from 0.
        gm()->tutorialNo[c.kind - 1] = c.step;
        h->afterTutorialOk();
        step(8);
        std::vector<AlertLayer*> pages = alerts(h);
        if (c.wantPageKind) {
            ASSERT_EQ(pages.size(), 1u);
            EXPECT_EQ(gm()->tutorialNo[c.wantPageKind - 1], c.wantPage);
        } else {
            EXPECT_TRUE(pages.empty());
        }
        auto* hand = h->getChildByTag<eng::Sprite>(tutorialHandTag);
        if (c.hand != Vec2(0, 0)) {
            ASSERT_NE(hand, nullptr);
            EXPECT_NEAR(hand->getPositionX(), c.hand.x, 0.01);
            // The flag stands for the upright pointer, false for the one turned round, as in
            // createTutorialHand.
            EXPECT_FLOAT_EQ(hand->getRotation(), c.handFlag ? 0 : 180);
        } else {
            EXPECT_EQ(hand, nullptr);
        }
    }
    // Page (2, 7) waits a whole second.
    HomeScene* h = openHub();
    gm()->tutorialNo[1] = 6;
    h->afterTutorialOk();
    // At 30 frames the page must still be missing and by 65 it must be there, which frames the
    // one-second wait. The eight frames used in the table would be too few for this step.
    step(30);
    EXPECT_TRUE(alerts(h).empty());
    step(35);
    EXPECT_EQ(alerts(h).size(), 1u);
    EXPECT_EQ(gm()->tutorialNo[1], 7);
}

TEST_F(HubTest, CallbacksOfTheHub) {
    finishTutorial();
    HomeScene* h = openHub();
    // A failed request is only reported; the hub stays open and usable.
    h->dbError();
    EXPECT_EQ(eng::MessageBox::recorded().back(), "データ通信中にエラーが発生しました。");
    EXPECT_EQ(runningHub(), h);

    // The reward-movie answers go to the open popup.
    AlertLayer* a = AlertLayer::create();
    // The hub looks for the open popup by this tag, so the alert must carry it to receive the
    // answers.
    h->addChild(a, 13, popupTag);
    // The reward and the closing of the movie arrive as two separate calls, and each sets its own
    // flag.
    h->movieRewardGetReward();
    EXPECT_TRUE(a->rewardMovie().rewardFlag());
    h->movieRewardCloseAd();
    EXPECT_TRUE(a->rewardMovie().closedFlag());
    EXPECT_TRUE(logged("movieRewardCloseAd"));

    // A jump to the shop takes the popup down and opens the shop at that row.
    h->openShopLayer(4);
    step();
    // The alert and the shop share the popup tag. The cast succeeds only if the tag now leads to
    // the shop, so the alert must have made room for it.
    auto* shop = dynamic_cast<ShopLayer*>(popup(h));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->selectNo, 4);

    h->enterBackground();
    EXPECT_TRUE(logged("enterBackground"));
}

TEST_F(HubTest, TheFirstHubAfterTheTutorialGrantsDayOneOnce) {
    finishTutorial();
    gm()->firstLoginBonusFlg = 1;
    store()->setInt("key_login_bonus_date_cnt", 0);
    // With the last date equal to today the ordinary daily bonus has no reason to pay, so the 30
    // crystals can only come from the first-login flag.
    store()->setInt("key_last_login_bonus_date", kToday);  // no day change
    store()->flush();
    HomeScene* h = openHub();
    EXPECT_EQ(gm()->firstLoginBonusFlg, 0);
    EXPECT_EQ(store()->getInt("key_login_bonus_date_cnt", 0), 1);
    EXPECT_EQ(store()->getInt("key_st_crystal", 0), 30);
    EXPECT_EQ(labelText(h, HomeScene::kTagCube), "30");
    // The next hub gives nothing more.
    gm()->firstLoginBonusFlg = 1;
    openHub();
    EXPECT_EQ(store()->getInt("key_st_crystal", 0), 30);
}

TEST_F(HubTest, OnlyTheFirstHubAfterLaunchAsksForTheBannerAndTheVersion) {
    finishTutorial();
    host_->setResult("getVersionNo", eng::HostValue(std::string("1.2.0")));
    // The flag must still be up, or the first hub below would skip its launch work and the counts
    // would mean nothing.
    ASSERT_EQ(gm()->firstHomeFlg, 1);
    openHub();
    EXPECT_EQ(host_->count("createBanner"), 1);
    EXPECT_EQ(store()->getString("key_local_version", ""), "1.2.0");
    EXPECT_EQ(gm()->firstHomeFlg, 0);
    // Emptied so that the zero counts speak of the second hub only.
    host_->clearCalls();
    openHub();
    EXPECT_EQ(host_->count("createBanner"), 0);
    EXPECT_EQ(host_->count("getVersionNo"), 0);
}

// The pixels of the node's box on screen that change when the node is hidden: none when it is
// not drawn, covered by something else, or off the screen.
int drawnPixels(eng::Node* n) {
    eng::Director* d = eng::Director::get();
    eng::View* v = d->getView();
    auto grab = [&] {
        d->drawScene();
        int w = 0, h = 0;
        std::vector<uint32_t> px;
        v->renderer()->readPixels(w, h, px);
        return std::make_tuple(w, h, px);
    };
    const auto [w, h, shown] = grab();
    n->setVisible(false);
    const auto hidden = std::get<2>(grab());
    n->setVisible(true);
    const eng::Rect local = n->getBoundingBox();
    // The bounding box is in the parent's space, so its origin is moved to world space. The size
    // is taken as it is, which fits parents that are not scaled.
    const eng::Vec2 at = n->getParent() ? n->getParent()->convertToWorldSpace(local.origin) : local.origin;
    const eng::Rect box(at.x, at.y, local.size.width, local.size.height);
    int changed = 0;
    // The box is cut to the picture, so a node partly off the screen counts only what can be seen
    // and no index leaves the buffer.
    for (int y = std::max(0, int(box.getMinY())); y < std::min(h, int(box.getMaxY())); ++y)
        for (int x = std::max(0, int(box.getMinX())); x < std::min(w, int(box.getMaxX())); ++x) {
            // World y grows upwards while the rows are read from the top, hence the flip: y 0 is
            // the last row, h - 1. One point is taken as one pixel.
            const size_t i = size_t(h - 1 - y) * size_t(w) + size_t(x);
            changed += shown[i] != hidden[i];
        }
    return changed;
}

TEST_F(HubTest, ScreenshotsOfTheHubAndTheFloorPicker) {
    finishTutorial();
    store()->setInt("key_st_money", 10420);
    store()->flush();
    // Switched before the hub is opened, so that everything drawn below ends up in a view whose
    // pixels can be read.
    useOffscreenView();
    HomeScene* h = openHub();
    step(30);
    auto px = screenshot("home_first_run.png");
    EXPECT_GT(std::set<uint32_t>(px.begin(), px.end()).size(), 8u);
    // What the player must see: every button of the hub drawn on top, and the gold counter.
    int buttons = 0;
    collect(h, [&](eng::Node* n) {
        auto* b = dynamic_cast<eng::MenuItem*>(n);
        // Leaves out buttons that are not meant to be seen, also those hidden through their menu,
        // and the magic circles, whose tags start at kBtnMahojin0.
        if (!b || !b->isVisible() || !b->getParent()->isVisible() || b->getTag() >= HomeScene::kBtnMahojin0)
            return;
        ++buttons;
        const eng::Size sz = b->getContentSize();
        // A third of the box is enough, because button pictures may have transparent corners; a
        // covered or missing button falls below it.
        EXPECT_GT(drawnPixels(b), int(sz.width * sz.height / 3))
            << "button " << b->getTag() << " is not seen";
    });
    // Guards against a filter that skips too much: the bottom bar and the two upper rows have 13
    // buttons in all.
    EXPECT_GE(buttons, 13);
    EXPECT_EQ(labelText(h, HomeScene::kTagMoney), "10,420");
    // Text fills little of its box, so a small fixed count is used instead of a share of the area.
    EXPECT_GT(drawnPixels(label(h, HomeScene::kTagMoney)), 20);

    store()->setInt("key_cr_clear_stage", 37);
    // The chosen floor differs from the highest one, so the label and the maximum text cannot be
    // mixed up.
    store()->setInt("key_select_sortie_stage", 35);
    store()->flush();
    tap(findButton(h, HomeScene::kBtnSortie));
    step(10);
    px = screenshot("select_floor.png");
    EXPECT_GT(std::set<uint32_t>(px.begin(), px.end()).size(), 8u);
    auto* picker = dynamic_cast<SelectFloorLayer*>(h->getChildByTag(popupTag));
    ASSERT_NE(picker, nullptr);
    eng::Label* floor = label(picker, SelectFloorLayer::kTagFloorLabel);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->getString(), "35");
    EXPECT_GT(drawnPixels(floor), 30) << "the floor is not seen";
    const auto texts = labelsOf(picker);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "最大:37階"), texts.end());
    for (int tag :
         {SelectFloorLayer::kTagClose, SelectFloorLayer::kTagSortie, SelectFloorLayer::kTagCheckBox}) {
        eng::MenuItem* b = findButton(picker, tag);
        ASSERT_NE(b, nullptr) << tag;
        const eng::Size sz = b->getContentSize();
        EXPECT_GT(drawnPixels(b), int(sz.width * sz.height / 3)) << "picker button " << tag << " is not seen";
    }
    for (int tag : {SelectFloorLayer::kTagUp, SelectFloorLayer::kTagDown}) {  // plain sprites
        // The arrows are plain sprites, which findButton does not return, so they are fetched by
        // tag.
        eng::Node* arrow = picker->getChildByTag(tag);
        ASSERT_NE(arrow, nullptr) << tag;
        const eng::Size sz = arrow->getContentSize();
        EXPECT_GT(drawnPixels(arrow), int(sz.width * sz.height / 3)) << "arrow " << tag << " is not seen";
    }
}

}  // namespace

namespace {

// The party walks only where the village is drawn: a member on any free tile stands inside the
// village picture, clear of its painted frame (a 24th of its width).
TEST_F(HubTest, EveryFreeTileKeepsTheWalkerInsideTheVillage) {
    // The tutorial may stay open here, since only the tile table and the picture's box are read.
    HomeScene* h = openHub();
    eng::Node* village = h->getChildByTag(HomeScene::kTagBackground);
    ASSERT_NE(village, nullptr);
    const eng::Rect pic = village->getBoundingBox();
    const float frame = pic.size.width / 24;
    int free = 0;
    for (int r = 0; r < HomeScene::kTileRows; ++r)
        for (int c = 0; c < HomeScene::kTileCols; ++c) {
            const Vec2 p = h->charaPos[r][c];
            // Blocked tiles are stored as (0, 0) and nobody walks there, so they may lie outside
            // the picture.
            if (p == Vec2(0, 0)) continue;
            ++free;
            // The walker: 50 x 75, anchored at its bottom centre on the tile.
            EXPECT_GE(p.x - 25, pic.getMinX() + frame) << r << "," << c;
            EXPECT_LE(p.x + 25, pic.getMaxX() - frame) << r << "," << c;
            EXPECT_GE(p.y, pic.getMinY() + frame) << r << "," << c;
            EXPECT_LE(p.y + 75, pic.getMaxY() - frame) << r << "," << c;
        }
    // Without this a table with nearly all tiles blocked would pass the loop with hardly a tile
    // checked.
    EXPECT_GT(free, 40);
}

}  // namespace
