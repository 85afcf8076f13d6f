// The expedition screen driven headless on the engine clock: from the hub, starting runs by hand and
// automatically, the time left and the bars, shortening, collecting through the result popup, the
// save file and its restore, a kill with the result open, the clock check, and screenshots.
#include <random>
#include <set>

#include "HomeFixture.h"
#include "core/CommonUtils.h"
#include "core/SaveFiles.h"
#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"
#include "core/ui/AlertLayer.h"
#include "home/EnseiResultLayer.h"
#include "home/EnseiScene.h"
#include "home/EnseiStartLayer.h"
#include "party/FormationScene.h"
#include "support/FreshServices.h"
#include "support/KillMidway.h"

using namespace home_test;
using eng::Vec2;

namespace {

// Drives the real screen through its buttons and compares three places that have to agree: the
// nodes on screen, the key-value store with members and currencies, and enseiData.plist with the
// runs. Tests prepare the store and the file first, then open the screen, since the runs are
// restored on opening.
class EnseiTest : public HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        // Tutorial progress of 99 keeps the tutorial pages from covering the screen; the
        // first-visit test sets entry 4 back to 0 to get them.
        gm()->tutorialNo[0] = 99;
        gm()->tutorialNo[4] = 99;
        store()->setInt("key_tutorial_1_no", 99);
        store()->setInt("key_rein_cnt", 1);
        store()->setBool("key_ad_disp_movie", false);  // movies grant at once
        store()->flush();
    }

    // A free character with its level and class level.
    void freeChara(int n, int lv, int classLv = 0) {
        // Membership 1 means free to be sent. Further on, 51 means away on an expedition and 11 is
        // the main member of the party.
        store()->setInt(StoreKeys::indexed(StoreKeys::kMemberStPre, n), 1);
        store()->setInt(StoreKeys::indexed(StoreKeys::kCharaLvPre, n), lv);
        store()->setInt(StoreKeys::indexed(StoreKeys::kCharaClassLvPre, n), classLv);
        store()->flush();
    }
    static int member(int n) { return store()->getInt(StoreKeys::indexed(StoreKeys::kMemberStPre, n), -1); }

    // The clock check has to be answered before the screen can be used. The result is null when
    // that answer sent the player back to the hub.
    EnseiScene* openEnsei() {
        runScene(EnseiScene::createScene());
        deliverClock();
        return running();
    }
    // The screen is a layer inside the scene, found by its tag. Any other running scene gives
    // null, which the clock test relies on.
    static EnseiScene* running() {
        eng::Scene* s = eng::Director::get()->getRunningScene();
        return s ? dynamic_cast<EnseiScene*>(s->getChildByTag(mainLayerTag)) : nullptr;
    }
    // Rows are numbered through both tabs, 0 to 5 on the low one and 6 to 10 on the high one, so
    // an index does not depend on the tab shown.
    static eng::MenuItem* rowButton(EnseiScene* e, int i) {
        return findButton(e->getChildByTag(EnseiScene::kTagScrollView), EnseiScene::kTagRow0 + i);
    }
    // The picture on the button tells the state of a row: enseiStartBtn for idle, enseiWhileBtn
    // for away, enseiResultBtn for ready to collect.
    static std::string rowPicture(EnseiScene* e, int i) {
        auto* b = dynamic_cast<eng::MenuItemSprite*>(rowButton(e, i));
        auto* sp = b ? dynamic_cast<eng::Sprite*>(b->getNormalImage()) : nullptr;
        return sp ? sp->getFileName() : "<none>";
    }
    // Null when the row is not drawn, as for a low row while the high tab is shown.
    static eng::Node* rowFrame(EnseiScene* e, int i) {
        auto* view = e->getChildByTag<eng::ScrollView>(EnseiScene::kTagScrollView);
        eng::Node* content = view ? view->getContainer()->getChildByTag(EnseiScene::kTagContent) : nullptr;
        return content ? content->getChildByTag(EnseiScene::kTagRow0 + i) : nullptr;
    }
    static std::string rowTime(EnseiScene* e, int i) {
        return labelText(rowFrame(e, i), EnseiScene::kTagTime);
    }
    static int rowBar(EnseiScene* e, int i) {
        eng::Node* f = rowFrame(e, i);
        auto* bar = f ? f->getChildByTag<eng::ProgressBar>(EnseiScene::kTagBar) : nullptr;
        // Rounded to the nearest whole number, so a float that lands slightly under its value
        // after the bar's move still compares equal. The game's own truncation has happened before
        // this. -1 stands for no bar.
        return bar ? int(bar->getPercentage() + 0.5f) : -1;
    }
    // Counts the member boxes holding an icon. The row has to be drawn on the current tab.
    static int icons(EnseiScene* e, int i) {
        int n = 0;
        for (int j = 0; j < 3; ++j) {
            eng::Node* box = rowFrame(e, i)->getChildByTag(EnseiScene::kTagMemberBox0 + j);
            if (box && box->getChildByTag(EnseiScene::kTagIcon)) ++n;
        }
        return n;
    }
    // Looks the popup up by tag and type, so null means that no popup of this type is open; the
    // tests use that to see a dialog close.
    template <class T>
    static T* popupOf(eng::Node* n) {
        return n ? n->getChildByTag<T>(popupTag) : nullptr;
    }
    // One refresh of the list (62 frames) and the bar's 0.1 s move.
    static void refresh() { step(62 + 8); }

    // Reads the file anew on each call, so a comparison sees what was saved and not what the scene
    // holds in memory.
    eng::ValueMap plist() const {
        return eng::Files::get()->readPlistMap(eng::Files::get()->getWritablePath() + "enseiData.plist");
    }
    static int entry(const eng::ValueMap& root, int row, const std::string& key) {
        const eng::ValueMap& list = *root.at("enseiListMap").mapValue();
        // The fallback of -999 matches no expected value, so an entry that is not a number fails
        // its comparison.
        return list.at(std::to_string(row)).mapValue()->at(key).asInt(-999);
    }
    // Replaces the whole file and raises the flag in the store that goes with it, as a start on
    // the screen does. It returns void because a fatal gtest assertion needs that.
    void writePlist(const eng::ValueMap& list) {
        eng::ValueMap root;
        root["enseiListMap"] = list;
        ASSERT_TRUE(
            eng::Files::get()->writePlist(root, eng::Files::get()->getWritablePath() + "enseiData.plist"));
        store()->setBool(StoreKeys::kEnseiDataExistFlg, true);
        store()->flush();
    }
    // The entry's "time" is the duration the run goes for, already shortened where it applies, not
    // the base time of the expedition. Three slots have to be given, with -1 for an empty one.
    static eng::ValueMap runEntry(int start, int needTime, int status, std::vector<int> slots,
                                  int sucPro = 100, int tanshuku = 0) {
        eng::ValueMap e;
        e["startTime"] = start;
        e["time"] = needTime;
        e["enseiStatus"] = status;
        e["tanshukuKbn"] = tanshuku;
        e["sucPro"] = sucPro;
        for (int s = 0; s < 3; ++s) e["startCharaNo" + std::to_string(s)] = slots[size_t(s)];
        return e;
    }
    // The money in the store, as one number.
    static int64_t money() {
        const MValue m = loadMValue(MValueKeys::money());
        // Money is kept as millions and a rest. Widening before the multiplication keeps large
        // sums from overflowing an int.
        return int64_t{m.mega} * 1000000 + m.value;
    }
};

TEST_F(EnseiTest, FromTheHubStartWaitAndCollect) {
    freeChara(5, 50, 10);  // score int(50 + 12) = 62 against 60: rate 100 alone
    freeChara(6, 30);
    HomeScene* hub = openHub();
    tap(findButton(hub, HomeScene::kBtnEnsei));
    step();
    EnseiScene* e = running();
    ASSERT_NE(e, nullptr);
    deliverClock();
    ASSERT_EQ(e->enseiList.size(), 11u);
    EXPECT_EQ(e->lowLvCnt, 6);
    EXPECT_EQ(e->highLvCnt, 5);
    EXPECT_EQ(rowPicture(e, 0), "enseiStartBtn.png");
    EXPECT_EQ(rowTime(e, 0), "00:30:00");

    // The start dialog, staffed automatically.
    tap(rowButton(e, 0));
    step();
    auto* dialog = popupOf<EnseiStartLayer>(e);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLocalZOrder(), 4);
    EXPECT_FALSE(findButton(dialog, EnseiStartLayer::kBtnStart)->isEnabled());
    tap(findButton(dialog, EnseiStartLayer::kBtnOmakase));
    step();
    EXPECT_EQ(dialog->targetInfo.startCharaNo[0], 5);
    // Character 5 reaches 100 alone, so the automatic pick stops and 6 stays at home, which the
    // membership check after the start confirms.
    EXPECT_EQ(dialog->targetInfo.startCharaNo[1], -1);
    EXPECT_EQ(labelText(dialog, EnseiStartLayer::kRateLabel), "遠征成功率 : 100%");
    tap(findButton(dialog, EnseiStartLayer::kBtnStart));
    step();
    EXPECT_EQ(popupOf<EnseiStartLayer>(e), nullptr);

    // Away: marked, saved, walking; the time runs on the clock.
    EXPECT_EQ(member(5), 51);
    EXPECT_EQ(member(6), 1);
    EXPECT_EQ(entry(plist(), 0, "enseiStatus"), 1);
    EXPECT_EQ(entry(plist(), 0, "startTime"), kNow);
    EXPECT_EQ(entry(plist(), 0, "startCharaNo0"), 5);
    EXPECT_EQ(entry(plist(), 0, "startCharaNo1"), -1);
    EXPECT_EQ(entry(plist(), 0, "sucPro"), 100);
    EXPECT_EQ(entry(plist(), 0, "time"), 1800);
    // Idle rows are written to the file as well, with status 0.
    EXPECT_EQ(entry(plist(), 1, "enseiStatus"), 0);
    EXPECT_TRUE(store()->getBool(StoreKeys::kEnseiDataExistFlg, false));
    EXPECT_EQ(rowPicture(e, 0), "enseiWhileBtn.png");
    EXPECT_EQ(icons(e, 0), 1);
    // One second short of the end: 1799 x 100 / 1800 = 99.9 is cut to 99, and the button still
    // shows the run under way. The single second added next turns it into the result button.
    eng::Clock::advance(1799);
    refresh();
    EXPECT_EQ(rowTime(e, 0), "00:00:01");
    EXPECT_EQ(rowBar(e, 0), 99);
    EXPECT_EQ(rowPicture(e, 0), "enseiWhileBtn.png");
    eng::Clock::advance(1);
    refresh();
    EXPECT_EQ(rowTime(e, 0), "00:00:00");
    EXPECT_EQ(rowPicture(e, 0), "enseiResultBtn.png");

    // Collect: paid, levels written, members free, counted and saved, before the popup closes.
    const int needBefore = store()->getInt("key_chara_need_exp_5", -1);
    ASSERT_LT(needBefore, 0);  // never written yet: the curve's need of level 50 applies
    tap(rowButton(e, 0));
    step();
    auto* result = popupOf<EnseiResultLayer>(e);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->successFlg, 1);
    EXPECT_EQ(money(), 2000);
    EXPECT_EQ(loadMValue(MValueKeys::gem(0)).value, 20);
    EXPECT_EQ(member(5), 1);
    EXPECT_EQ(store()->getInt(StoreKeys::kEnseiCnt, 0), 1);
    EXPECT_EQ(entry(plist(), 0, "enseiStatus"), 0);
    EXPECT_EQ(entry(plist(), 0, "startCharaNo0"), -1);
    // The expected level is worked out with the game's own hand-out of this expedition's 3000
    // experience. It starts from the curve's full need for level 50, since the store holds no need
    // for this character yet. The two other slots stay empty.
    ensei::ExpMember want[3] = {{5, 50, -1, CommonUtils::getNeedExpForLv(50)}, {}, {}};
    ensei::expHandOut(3000, want, false);
    EXPECT_EQ(store()->getInt("key_chara_lv_pre_5", 0), want[0].lv);
    EXPECT_EQ(store()->getInt("key_chara_need_exp_5", 0), want[0].needExp);
    EXPECT_EQ(store()->getInt("key_chara_mslv_pre_5", 0), -1);
    EXPECT_EQ(rowPicture(e, 0), "enseiStartBtn.png");
    EXPECT_EQ(rowTime(e, 0), "00:30:00");
    EXPECT_EQ(icons(e, 0), 0);

    // Closing during the animation hands out the rest, closes, and pays nothing more.
    step(5);
    tap(findButton(result, EnseiResultLayer::kBtnClose));
    step(6);
    EXPECT_EQ(popupOf<EnseiResultLayer>(e), nullptr);
    EXPECT_EQ(money(), 2000);
    // The level was already stored when the popup opened, so handing out the rest of the animation
    // must not raise it a second time.
    EXPECT_EQ(store()->getInt("key_chara_lv_pre_5", 0), want[0].lv);

    // Back to the hub.
    tap(findButton(e, EnseiScene::kBtnBack));
    step(2);
    EXPECT_NE(runningHub(), nullptr);
}

TEST_F(EnseiTest, PickingByHandWaitsForTheRosterAndTakesWhatItReturns) {
    freeChara(7, 20, 5);
    freeChara(8, 10);
    EnseiScene* e = openEnsei();
    tap(rowButton(e, 1));  // recommended level 120
    step();
    auto* dialog = popupOf<EnseiStartLayer>(e);
    ASSERT_NE(dialog, nullptr);
    // The game's roster opens on the slot in member-choice mode.
    tap(findButton(dialog, EnseiStartLayer::kBtnSlot0 + 1));
    step();
    EXPECT_EQ(dialog->selectSlot, 1);
    auto* roster = dynamic_cast<FormationScene*>(dialog->getChildByTag(popupTag));
    ASSERT_NE(roster, nullptr);
    EXPECT_EQ(roster->dispMode, 1);
    // Taken off by hand so that the next lookup under popupTag finds the scene registered below
    // and not this roster.
    roster->removeFromParent();

    // With one, the slot opens it in member-choice mode holding the chosen members.
    int mode = -1;
    // The mode is read inside the factory because it is set just for the opening: 1 while the
    // roster is created, back to 0 right after, so a later ordinary opening does not start in
    // member-choice mode.
    SceneRegistry::add("FormationScene", [&mode] {
        mode = gm()->formationDispMode;
        return test_support::namedScene("FormationScene");
    });
    tap(findButton(dialog, EnseiStartLayer::kBtnSlot0 + 1));
    step();
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(gm()->formationDispMode, 0);
    ASSERT_NE(dialog->getChildByTag(popupTag), nullptr);
    EXPECT_EQ(dialog->getChildByTag(popupTag)->getLocalZOrder(), 6);
    // The roster answers on the main layer.
    e->afterFormationLayer(7);
    dialog->getChildByTag(popupTag)->removeFromParent();
    EXPECT_EQ(dialog->targetInfo.startCharaNo[1], 7);
    EXPECT_EQ(dialog->sucPer, 21);  // int(20 + 6) = 26 over 120 = 0.2166..
    EXPECT_EQ(dialog->getChildByTag(EnseiStartLayer::kSlotMenu)
                  ->getChildByTag(EnseiStartLayer::kBtnSlot0 + 1)
                  ->getChildByTag(EnseiStartLayer::kSlotIcon)
                  ->getLocalZOrder(),
              1);
    tap(findButton(dialog, EnseiStartLayer::kBtnSlot0));
    step();
    // The members chosen so far are handed to the roster through gm(), slot by slot, so 7 is known
    // there while slot 0 is being filled.
    EXPECT_EQ(gm()->enseiSelectedMember[1], 7);
    e->afterFormationLayer(8);
    EXPECT_EQ(dialog->targetInfo.charaLvSum, 30);
    EXPECT_EQ(dialog->targetInfo.charaClassLvSum, 5);
    EXPECT_EQ(dialog->sucPer, 30);  // int(30 + 6) = 36 over 120
    e->afterFormationLayer(99);     // not a character: ignored
    EXPECT_EQ(dialog->targetInfo.startCharaNo[0], 8);
    EXPECT_TRUE(findButton(dialog, EnseiStartLayer::kBtnStart)->isEnabled());
}

TEST_F(EnseiTest, NoMemberNoStart) {
    EnseiScene* e = openEnsei();
    tap(rowButton(e, 0));
    step();
    auto* dialog = popupOf<EnseiStartLayer>(e);
    ASSERT_NE(dialog, nullptr);
    // Emptied first, since the next check compares the whole list of messages.
    eng::MessageBox::clearRecorded();
    tap(findButton(dialog, EnseiStartLayer::kBtnOmakase));  // the party only: nobody is free
    step();
    EXPECT_EQ(eng::MessageBox::recorded(), std::vector<std::string>{"遠征できるメンバーがいません。"});
    EXPECT_EQ(dialog->sucPer, 0);
    EXPECT_FALSE(findButton(dialog, EnseiStartLayer::kBtnStart)->isEnabled());
    // A disabled button takes no tap, so the handler is called directly: it has to refuse a start
    // without members by itself.
    dialog->pushBtn(findButton(dialog, EnseiStartLayer::kBtnStart));
    ASSERT_FALSE(eng::MessageBox::recorded().empty());
    EXPECT_EQ(eng::MessageBox::recorded().back(), "遠征できません。");
    EXPECT_EQ(e->enseiList[0].enseiStatus, ensei::kIdle);
    tap(findButton(dialog, EnseiStartLayer::kBtnClose));
    step();
    EXPECT_EQ(popupOf<EnseiStartLayer>(e), nullptr);
}

TEST_F(EnseiTest, HalvingBeforeTheStartAndDuringTheRun) {
    freeChara(5, 200);
    EnseiScene* e = openEnsei();
    // Halved in the start dialog: the run goes for half the time and only cubes are left.
    tap(rowButton(e, 1));  // 3600 s
    step();
    auto* dialog = popupOf<EnseiStartLayer>(e);
    ASSERT_NE(dialog, nullptr);
    // The movie counts as watched at once, as set in SetUp, so the halving applies without a
    // callback.
    tap(findButton(dialog, EnseiStartLayer::kBtnMovie));
    step();
    EXPECT_EQ(labelText(dialog, EnseiStartLayer::kDurationLabel), "所要時間 : 00:30:00");
    EXPECT_FALSE(findButton(dialog, EnseiStartLayer::kBtnMovie)->isEnabled());
    EXPECT_EQ(store()->getInt(StoreKeys::kMovieAd, 0), 1);
    tap(findButton(dialog, EnseiStartLayer::kBtnOmakase));
    tap(findButton(dialog, EnseiStartLayer::kBtnStart));
    step();
    EXPECT_EQ(entry(plist(), 1, "time"), 1800);
    EXPECT_EQ(entry(plist(), 1, "tanshukuKbn"), 1);
    tap(rowButton(e, 1));
    step();
    dialog = popupOf<EnseiStartLayer>(e);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->dispMode, EnseiStartLayer::kWhileMode);
    // The mark saved with the run, tanshukuKbn 1, rules out a second halving even though the run
    // has only just begun.
    EXPECT_FALSE(findButton(dialog, EnseiStartLayer::kBtnMovie)->isEnabled());
    tap(findButton(dialog, EnseiStartLayer::kBtnClose));
    step();

    // Halving during the run measures from the base time.
    freeChara(6, 200);
    tap(rowButton(e, 2));  // 7200 s
    step();
    dialog = popupOf<EnseiStartLayer>(e);
    tap(findButton(dialog, EnseiStartLayer::kBtnOmakase));
    tap(findButton(dialog, EnseiStartLayer::kBtnStart));
    step();
    eng::Clock::advance(200);
    tap(rowButton(e, 2));
    step();
    dialog = popupOf<EnseiStartLayer>(e);
    ASSERT_NE(dialog, nullptr);
    // 7200 - 200 = 7000 seconds left, which is 01:56:40.
    EXPECT_EQ(labelText(dialog, EnseiStartLayer::kRemainLabel), "残り時間 : 01:56:40");
    tap(findButton(dialog, EnseiStartLayer::kBtnMovie));
    step();
    EXPECT_EQ(popupOf<EnseiStartLayer>(e), nullptr);  // the in-progress dialog closes
    EXPECT_EQ(entry(plist(), 2, "time"), 3600);
    EXPECT_EQ(entry(plist(), 2, "tanshukuKbn"), 1);
    refresh();
    EXPECT_EQ(rowBar(e, 2), 52);  // int((7200 - 3600 + 200) x 100 / 7200)
    // Halving cuts the whole duration, not what is left of it: 3600 - 200 = 3400 seconds,
    // 00:56:40.
    EXPECT_EQ(rowTime(e, 2), "00:56:40");
    // Reopened, the list is drawn measuring from the halved time (the first refresh then moves it).
    eng::Scene* again = EnseiScene::createScene();
    e = dynamic_cast<EnseiScene*>(again->getChildByTag(mainLayerTag));
    EXPECT_EQ(rowBar(e, 2), 5);  // int(200 x 100 / 3600)
}

// Cube finishes killed at random moments: after the next start's recovery the run's file and the
// cubes agree, as after a whole number of finishes. Round n sends the run off at start n, then
// pays n's price as the dialog does (written, not flushed) and finishes it.
TEST_F(EnseiTest, ACubeFinishKilledMidwayLeavesTheOldOrTheNewState) {
    constexpr int kCubes = 100000, kPrice = 7;
    freeChara(5, 200);
    store()->setInt(StoreKeys::kStCrystal, kCubes);
    store()->flush();
    EnseiScene* e = openEnsei();
    // Shortening acts on the selected row, normally set by the tap on it; the test calls the
    // procedure without a tap.
    e->selectNo = 2;
    // The start time carries the round number into the file, and the cubes are set to an absolute
    // amount. A round that was cut off can therefore be run again and write the same values.
    auto round = [e](int n) {
        enseiInfo& row = e->enseiList[2];
        row.enseiStatus = ensei::kAway;
        row.startCharaNo[0] = 5;
        row.startTime = n;
        row.needTime = 7200;
        row.tanshukuKbn = ensei::kNone;
        e->saveEnseiData();
        store()->setInt(StoreKeys::kStCrystal, kCubes - n * kPrice);
        e->enseiTimeShorteningProc(1);
    };
    // Round 0 runs to its end undisturbed and costs nothing, so the first kill already finds a
    // complete file and store.
    round(0);
    const std::string storePath = store()->path();
    // A fixed seed makes a failing series of kills repeatable on the same build.
    std::mt19937 rng(20261231);
    int last = 0, next = 1;  // a round left unfinished is run again
    for (int k = 0; k < 25; ++k) {
        ASSERT_TRUE(test_support::killMidway(storePath, next,
                                             std::uniform_int_distribution<int>(0, 150000)(rng), round));
        // The order of a real start: the store is read back from disk, then the recovery runs, and
        // only then are the file and the store compared.
        reopenStore();
        SaveFiles::recover();
        SCOPED_TRACE("kill " + std::to_string(k));
        EXPECT_TRUE(store()->getBool(StoreKeys::kEnseiDataExistFlg, false));
        EXPECT_EQ(member(5), 51);
        const eng::ValueMap file = plist();
        const int start = entry(file, 2, "startTime");
        // The start time tells which round reached the disk, and it must not fall behind what an
        // earlier pass has seen.
        ASSERT_GE(start, last) << "an older run came back";
        const bool finished = entry(file, 2, "tanshukuKbn") == ensei::kCubeFinish;
        EXPECT_EQ(entry(file, 2, "time"), finished ? 0 : 7200);
        // A run and its price belong together. If round 3 is finished, 3 x 7 = 21 cubes are gone;
        // if it is still away, just the 14 of the rounds before it. Any other pairing means that
        // one half was saved without the other.
        EXPECT_EQ(store()->getInt(StoreKeys::kStCrystal, -1),
                  kCubes - (finished ? start : start - 1) * kPrice)
            << (finished ? "finished" : "away") << " from " << start;
        last = start;
        // Away from 3 means that round 3 is run again; finished from 3 moves on to round 4.
        next = finished ? start + 1 : start;
    }
    // Guards against an empty success: if no later round ever got to the disk, the checks above
    // would have compared round 0 each time.
    EXPECT_GT(last, 0);
}

TEST_F(EnseiTest, FinishingForCubes) {
    freeChara(5, 200);
    store()->setInt(StoreKeys::kStCrystal, 40);
    store()->flush();
    EnseiScene* e = openEnsei();
    tap(rowButton(e, 2));  // 7200 s: 144 cubes
    step();
    auto* dialog = popupOf<EnseiStartLayer>(e);
    tap(findButton(dialog, EnseiStartLayer::kBtnOmakase));
    tap(findButton(dialog, EnseiStartLayer::kBtnStart));
    step();
    tap(rowButton(e, 2));
    step();
    dialog = popupOf<EnseiStartLayer>(e);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->needCube, 144);
    EXPECT_FALSE(findButton(dialog, EnseiStartLayer::kBtnCube)->isEnabled());
    // The handler checks the price itself, so calling it past the disabled button must leave the
    // 40 cubes alone.
    dialog->pushBtn(findButton(dialog, EnseiStartLayer::kBtnCube));  // too few: nothing
    EXPECT_EQ(store()->getInt(StoreKeys::kStCrystal, 0), 40);
    tap(findButton(dialog, EnseiStartLayer::kBtnClose));
    step();

    store()->setInt(StoreKeys::kStCrystal, 150);
    store()->flush();
    // The dialog is opened anew so that its button is judged against the 150 cubes now in the
    // store.
    tap(rowButton(e, 2));
    step();
    dialog = popupOf<EnseiStartLayer>(e);
    ASSERT_TRUE(findButton(dialog, EnseiStartLayer::kBtnCube)->isEnabled());
    tap(findButton(dialog, EnseiStartLayer::kBtnCube));
    step();
    EXPECT_EQ(popupOf<EnseiStartLayer>(e), nullptr);
    // The price and the finished run in one flush.
    reopenStore();
    EXPECT_EQ(store()->getInt(StoreKeys::kStCrystal, 0), 6);
    EXPECT_EQ(entry(plist(), 2, "time"), 0);
    EXPECT_EQ(entry(plist(), 2, "tanshukuKbn"), 2);
    refresh();
    EXPECT_EQ(rowPicture(e, 2), "enseiResultBtn.png");
    // The finished run has a duration of 0, and the bar has to be full without dividing by it.
    EXPECT_EQ(rowBar(e, 2), 100);
}

TEST_F(EnseiTest, RestoreDropsWhatLiesOutsideItsTablesAndFreesStrayMembers) {
    // Four characters marked away. After the restore just 21 may still be, since entry 0 is the
    // one run that survives.
    store()->setInt(StoreKeys::indexed(StoreKeys::kMemberStPre, 20), 51);  // no run holds it
    store()->setInt(StoreKeys::indexed(StoreKeys::kMemberStPre, 21), 51);
    store()->setInt(StoreKeys::indexed(StoreKeys::kMemberStPre, 22), 51);
    store()->setInt(StoreKeys::indexed(StoreKeys::kMemberStPre, 23), 51);
    eng::ValueMap list;
    list["0"] = runEntry(int(kNow) - 100, -50, 1, {21, -1, -1});  // ends before it starts
    list["1"] = runEntry(int(kNow), 3600, 7, {22, -1, -1});       // no such state
    list["2"] = runEntry(int(kNow), 3600, 1, {99, -1, -1});       // no such character
    list["3"] = runEntry(int(kNow), 3600, 1, {21, -1, -1});       // 21 is already away
    list["4"] = runEntry(int(kNow), 3600, 0, {22, -1, -1});       // idle holds nobody
    list["5"] = runEntry(int(kNow), 3600, 1, {-1, 23, 23});       // one character in two slots
    list["11"] = runEntry(int(kNow), 60, 1, {22, -1, -1});        // no such row
    list["x"] = runEntry(int(kNow), 60, 1, {22, -1, -1});
    writePlist(list);
    EnseiScene* e = openEnsei();
    EXPECT_EQ(e->enseiList[0].enseiStatus, ensei::kAway);
    // A negative duration is replaced by the expedition's own 1800 seconds and the start is kept:
    // 100 seconds have passed, so 1700 are left, 00:28:20.
    EXPECT_EQ(e->enseiList[0].needTime, 1800);  // runs for its whole time
    EXPECT_EQ(rowTime(e, 0), "00:28:20");
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(e->enseiList[size_t(i)].enseiStatus, ensei::kIdle) << i;
    EXPECT_TRUE(logged("entry \"11\" has no expedition row, dropped"));
    EXPECT_TRUE(logged("entry \"x\" has no expedition row, dropped"));
    EXPECT_TRUE(logged("entry 1 holds a state or character outside its table, dropped"));
    EXPECT_TRUE(logged("entry 2 holds a state or character outside its table, dropped"));
    EXPECT_TRUE(logged("entry 3 holds a state or character outside its table, dropped"));
    EXPECT_TRUE(logged("entry 5 holds a state or character outside its table, dropped"));
    EXPECT_TRUE(logged("entry 0 ends before it starts"));
    // Entry 0 keeps 21 although entry 3 names the same character. 22 and 23 appear only in entries
    // that were dropped or idle, so they are set free like 20.
    EXPECT_EQ(member(21), 51);
    EXPECT_EQ(member(20), 1);
    EXPECT_EQ(member(22), 1);
    EXPECT_EQ(member(23), 1);
    EXPECT_TRUE(logged("character 20 was marked away without an expedition"));
}

TEST_F(EnseiTest, AMissingOrNonIntegerSlotIsAnEmptySlotNeverTheMainMember) {
    // Character 0 is a real character, the main member. A missing slot read as 0 would send that
    // member away, so it has to read as -1.
    store()->setInt(StoreKeys::indexed(StoreKeys::kMemberStPre, 0), 11);
    for (int n : {5, 6, 7}) store()->setInt(StoreKeys::indexed(StoreKeys::kMemberStPre, n), 51);
    eng::ValueMap list;
    eng::ValueMap one = runEntry(int(kNow) - 100, 3600, 1, {5, -1, -1});
    one.erase("startCharaNo1");
    eng::ValueMap two = runEntry(int(kNow) - 100, 3600, 1, {-1, 6, -1});
    two.erase("startCharaNo0");
    // A text where a number belongs: it must not be turned into character 0 either.
    two["startCharaNo2"] = "0";
    eng::ValueMap none = runEntry(int(kNow) - 100, 3600, 1, {7, -1, -1});
    for (int s = 0; s < 3; ++s) none.erase("startCharaNo" + std::to_string(s));
    list["0"] = one;
    list["1"] = two;
    list["2"] = none;
    writePlist(list);
    EnseiScene* e = openEnsei();
    const std::vector<std::vector<int>> slots = {{5, -1, -1}, {-1, 6, -1}, {-1, -1, -1}};
    for (int i = 0; i < 3; ++i)
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(e->enseiList[size_t(i)].startCharaNo[s], slots[size_t(i)][size_t(s)]);
    // One valid member is enough to keep a run, whichever slot it stands in. With none left the
    // run is dropped and the character it once held, 7, becomes free.
    EXPECT_EQ(e->enseiList[0].enseiStatus, ensei::kAway);
    EXPECT_EQ(e->enseiList[1].enseiStatus, ensei::kAway);
    EXPECT_EQ(e->enseiList[2].enseiStatus, ensei::kIdle);
    EXPECT_TRUE(logged("the run of entry 2 has no member, dropped"));
    EXPECT_EQ(member(7), 1);

    // The next save marks only the members away; the main member keeps its place.
    e->saveEnseiData();
    store()->flush();
    EXPECT_EQ(member(0), 11);
    EXPECT_EQ(member(5), 51);
    EXPECT_EQ(member(6), 51);
    EXPECT_EQ(entry(plist(), 0, "startCharaNo1"), -1);
    EXPECT_EQ(entry(plist(), 1, "startCharaNo0"), -1);
    EXPECT_EQ(entry(plist(), 1, "startCharaNo2"), -1);
}

TEST_F(EnseiTest, AClockMovedBackDoesNotFinishARunEarly) {
    store()->setInt(StoreKeys::indexed(StoreKeys::kMemberStPre, 9), 51);
    eng::ValueMap list;
    // The run starts 5000 seconds in the future, as after the clock was set back. The time left
    // stays at the full 1800 and the bar at 0, and the run is neither finished nor dropped.
    list["0"] = runEntry(int(kNow) + 5000, 1800, 1, {9, -1, -1});
    writePlist(list);
    EnseiScene* e = openEnsei();
    refresh();
    EXPECT_EQ(e->enseiList[0].enseiStatus, ensei::kAway);
    EXPECT_EQ(rowTime(e, 0), "00:30:00");
    EXPECT_EQ(rowBar(e, 0), 0);
    EXPECT_TRUE(logged("the clock stands before the start of expedition 0"));
}

TEST_F(EnseiTest, KilledWithTheResultOpenTheRewardIsPaidOnce) {
    store()->setInt(StoreKeys::indexed(StoreKeys::kMemberStPre, 9), 51);
    store()->setInt(StoreKeys::indexed(StoreKeys::kCharaLvPre, 9), 10);
    eng::ValueMap list;
    list["1"] = runEntry(int(kNow) - 4000, 3600, 1, {9, -1, -1});
    writePlist(list);
    // A copy of the file from before the collection, put back at the end to play a save that
    // missed it.
    const eng::ValueMap before = plist();
    EnseiScene* e = openEnsei();
    EXPECT_EQ(rowPicture(e, 1), "enseiResultBtn.png");
    tap(rowButton(e, 1));
    step(3);
    ASSERT_NE(popupOf<EnseiResultLayer>(e), nullptr);
    // The new level is in the store while the popup is still open, so a kill at this point loses
    // nothing.
    const int lv = store()->getInt("key_chara_lv_pre_9", 0);
    EXPECT_GT(lv, 10);

    // Killed: whatever was not flushed is gone.
    eng::Director::get()->reset();
    // Reads the store from disk again; what was just in memory does not count as paid.
    reopenStore();
    EXPECT_EQ(money(), 5000);
    EXPECT_EQ(loadMValue(MValueKeys::gem(1)).value, 40);
    EXPECT_EQ(store()->getInt("key_chara_lv_pre_9", 0), lv);
    EXPECT_EQ(member(9), 1);
    EXPECT_EQ(store()->getInt(StoreKeys::kEnseiCnt, 0), 1);
    e = openEnsei();
    EXPECT_EQ(rowPicture(e, 1), "enseiStartBtn.png");

    // Even a save file that missed the collection does not pay again.
    eng::Director::get()->reset();
    // The file now says that 9 is away while the store has 9 free and the reward paid. The run has
    // to be dropped, or the 5000 would be paid again.
    writePlist(*before.at("enseiListMap").mapValue());
    e = openEnsei();
    EXPECT_EQ(e->enseiList[1].enseiStatus, ensei::kIdle);
    EXPECT_TRUE(logged("the run of entry 1 was already collected, dropped"));
    EXPECT_EQ(member(9), 1);
    EXPECT_EQ(money(), 5000);
}

TEST_F(EnseiTest, AFailedRunPaysNothingAndTheDoublingPaysOnceMore) {
    // A rate of 1 fails unless the first output is a multiple of 100: find seeds for both.
    uint32_t fail = 1, win = 1;
    while (std::mt19937(fail)() % 100u == 0) ++fail;
    while (std::mt19937(win)() % 100u != 0) ++win;
    store()->setInt(StoreKeys::indexed(StoreKeys::kMemberStPre, 9), 51);
    store()->setInt(StoreKeys::indexed(StoreKeys::kMemberStPre, 10), 51);
    // This sand study at 10 adds ten percent to money and gems: 5000 becomes 5500 and 40 becomes
    // 44 below.
    store()->setInt(StoreKeys::indexed(StoreKeys::kSandItemPre, 2), 10);
    eng::ValueMap list;
    list["0"] = runEntry(int(kNow) - 4000, 1800, 1, {9, -1, -1}, 1);
    list["1"] = runEntry(int(kNow) - 4000, 3600, 1, {10, -1, -1}, 1);
    writePlist(list);
    EnseiScene* e = openEnsei();

    // Scripts the seed the collection will draw, so the outcome is decided before the tap.
    eng::Random::script({fail});
    tap(rowButton(e, 0));
    step();
    auto* r = popupOf<EnseiResultLayer>(e);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->successFlg, 0);
    // A failed run offers no doubling and shows no reward lines, as there is nothing to double.
    EXPECT_EQ(r->getChildByTag(EnseiResultLayer::kMovieMenu), nullptr);
    for (int k = 0; k < EnseiResultLayer::kKinds; ++k)
        EXPECT_EQ(r->getChildByTag(EnseiResultLayer::kTagReward0 + k), nullptr);
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(store()->getInt("key_chara_lv_pre_9", 0), 1);  // unchanged, written
    EXPECT_EQ(effectPlays("drillfail"), 1);
    step(8);
    tap(findButton(r, EnseiResultLayer::kBtnClose));
    step();
    EXPECT_EQ(popupOf<EnseiResultLayer>(e), nullptr);

    eng::Random::script({win});
    tap(rowButton(e, 1));
    step();
    r = popupOf<EnseiResultLayer>(e);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->successFlg, 1);
    EXPECT_EQ(money(), 5500);  // int(5000 x 1.1f)
    EXPECT_EQ(loadMValue(MValueKeys::gem(1)).value, 44);
    EXPECT_EQ(labelText(r, EnseiResultLayer::kTagReward0 + int(EnseiResultLayer::kGold)), "x 5,500");
    // The doubling pays the same amounts once more, study bonus included, and the labels show the
    // total. The offer is then removed, so it cannot be taken twice.
    tap(findButton(r, EnseiResultLayer::kBtnDouble));
    step();
    EXPECT_EQ(money(), 11000);
    EXPECT_EQ(loadMValue(MValueKeys::gem(1)).value, 88);
    EXPECT_EQ(labelText(r, EnseiResultLayer::kTagReward0 + int(EnseiResultLayer::kGold)), "x 11,000");
    EXPECT_EQ(labelText(r, EnseiResultLayer::kTagReward0 + int(EnseiResultLayer::kEmerald)), "x 88");
    EXPECT_EQ(r->getChildByTag(EnseiResultLayer::kMovieMenu), nullptr);
    EXPECT_EQ(store()->getInt(StoreKeys::kMovieAd, 0), 1);
    reopenStore();  // it was flushed
    EXPECT_EQ(money(), 11000);
}

TEST_F(EnseiTest, TheDoublingMovieGrantsOnlyWhenWatchedToTheEnd) {
    // Turns the movies back on, so the reward now depends on what the callbacks report.
    store()->setBool("key_ad_disp_movie", true);
    store()->setInt(StoreKeys::indexed(StoreKeys::kMemberStPre, 9), 51);
    eng::ValueMap list;
    list["0"] = runEntry(int(kNow) - 4000, 1800, 1, {9, -1, -1}, 100);
    writePlist(list);
    EnseiScene* e = openEnsei();
    tap(rowButton(e, 0));
    step();
    auto* r = popupOf<EnseiResultLayer>(e);
    ASSERT_NE(r, nullptr);
    tap(findButton(r, EnseiResultLayer::kBtnDouble));
    step();
    EXPECT_EQ(host_->count("showAdMovie"), 1);
    // Closing without the reward callback pays nothing and leaves the offer in place, so the
    // player can try again.
    e->movieRewardCloseAd();  // closed early
    step();
    EXPECT_EQ(money(), 2000);
    ASSERT_NE(r->getChildByTag(EnseiResultLayer::kMovieMenu), nullptr);
    tap(findButton(r, EnseiResultLayer::kBtnDouble));
    step();
    // The reward is reported before the close. After both, the 2000 have been paid exactly once
    // more.
    e->movieRewardGetReward();
    e->movieRewardCloseAd();
    step();
    EXPECT_EQ(money(), 4000);
    EXPECT_TRUE(logged("movieRewardCloseAd"));
}

TEST_F(EnseiTest, TheSoulRankCoversRowsAndTheTabsSwitch) {
    store()->setInt(StoreKeys::kSoulRank, 3);
    store()->flush();
    EnseiScene* e = openEnsei();
    EXPECT_FALSE(findButton(e, EnseiScene::kBtnLowTab)->isEnabled());
    EXPECT_EQ(findButton(e, EnseiScene::kBtnLowTab)->getColor(), eng::Color3B::YELLOW);
    tap(findButton(e, EnseiScene::kBtnHighTab));
    step();
    EXPECT_EQ(e->dispLvKbn, 2);
    EXPECT_TRUE(findButton(e, EnseiScene::kBtnLowTab)->isEnabled());
    // Switching tabs replaces the rows: row 0 is gone and the high tab begins with row 6.
    EXPECT_EQ(rowFrame(e, 0), nullptr);
    ASSERT_NE(rowFrame(e, 6), nullptr);
    EXPECT_TRUE(rowButton(e, 7)->isEnabled());
    // The row stays in the list with its button off and a label naming the rank it needs; at rank
    // 3, row 7 is open and row 9 is not.
    EXPECT_FALSE(rowButton(e, 9)->isEnabled());  // needs soul rank 4
    const auto texts = labelsOf(rowFrame(e, 9));
    EXPECT_NE(std::find(texts.begin(), texts.end(), "ソウルランク4から可能です"), texts.end());
    auto* view = e->getChildByTag<eng::ScrollView>(EnseiScene::kTagScrollView);
    // The content is sized for the five rows of this tab, 238 each and 130 on top.
    EXPECT_EQ(view->getContainer()->getContentSize().height, 238 * 5 + 130);
    EXPECT_EQ(view->getPosition().y, 154);
}

TEST_F(EnseiTest, AWrongClockSendsThePlayerHome) {
    // The answer has to be set before the screen opens, since openEnsei delivers it.
    answerClock(Clock::NG);
    EnseiScene* e = openEnsei();
    EXPECT_EQ(e, nullptr);
    ASSERT_FALSE(eng::MessageBox::recorded().empty());
    EXPECT_EQ(eng::MessageBox::recorded().back(), "時間設定をご確認ください。");
    EXPECT_NE(runningHub(), nullptr);

    // With this flag set, a clock check that would send the player home lets the screen open. It
    // is cleared at the end so that it does not carry over.
    gm()->timeCheckAllOkFlg = 1;
    e = openEnsei();
    EXPECT_NE(e, nullptr);
    EXPECT_TRUE(logged("timecheckresult allOk"));
    gm()->timeCheckAllOkFlg = 0;
}

TEST_F(EnseiTest, TheFirstVisitShowsTheExpeditionTutorial) {
    // Undoes the value from SetUp; 0 counts as not seen yet, and showing the page moves it to 1.
    gm()->tutorialNo[4] = 0;
    EnseiScene* e = openEnsei();
    step(10);
    bool page = false;
    // The page has no tag to look for, so it is recognised by its type and its place in the
    // drawing order.
    for (eng::Node* c : e->getChildren())
        if (dynamic_cast<AlertLayer*>(c) && c->getLocalZOrder() == 5) page = true;
    EXPECT_TRUE(page);
    EXPECT_EQ(gm()->tutorialNo[4], 1);
}

TEST_F(EnseiTest, Screenshots) {
    useOffscreenView();
    store()->setInt(StoreKeys::indexed(StoreKeys::kMemberStPre, 9), 51);
    store()->setInt(StoreKeys::indexed(StoreKeys::kMemberStPre, 10), 51);
    store()->setInt(StoreKeys::indexed(StoreKeys::kMemberStPre, 11), 51);
    freeChara(5, 80, 10);
    freeChara(6, 60, 5);
    eng::ValueMap list;
    // Row 0 is half way through its 1800 seconds, row 1 is over and row 2 is idle, so one list
    // shows the three states and leads to the three dialogs below.
    list["0"] = runEntry(int(kNow) - 900, 1800, 1, {9, 10, -1});
    list["1"] = runEntry(int(kNow) - 4000, 3600, 1, {11, -1, -1});
    writePlist(list);
    EnseiScene* e = openEnsei();
    step(20);
    auto px = screenshot("ensei_list.png");
    // More than 8 different pixel values shows that something was drawn and not a blank picture;
    // the look itself is left to whoever opens the file.
    EXPECT_GT(std::set<uint32_t>(px.begin(), px.end()).size(), 8u);

    tap(rowButton(e, 2));
    step();
    tap(findButton(popupOf<EnseiStartLayer>(e), EnseiStartLayer::kBtnOmakase));
    step(5);
    px = screenshot("ensei_start.png");
    EXPECT_GT(std::set<uint32_t>(px.begin(), px.end()).size(), 8u);
    tap(findButton(popupOf<EnseiStartLayer>(e), EnseiStartLayer::kBtnClose));
    step();

    tap(rowButton(e, 0));
    step(5);
    px = screenshot("ensei_while.png");
    tap(findButton(popupOf<EnseiStartLayer>(e), EnseiStartLayer::kBtnClose));
    step();

    tap(rowButton(e, 1));
    step(40);
    px = screenshot("ensei_result.png");
    EXPECT_GT(std::set<uint32_t>(px.begin(), px.end()).size(), 8u);
}

}  // namespace
