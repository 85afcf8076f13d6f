// AlertLayer driven headless: what each builder shows, what each button does, the tutorial page,
// the cost confirmations and the reward movie.
#include <functional>

#include "UiFixture.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/PopupParts.h"
#include "support/ScriptedHost.h"

using namespace ui_test;
using eng::Vec2;

namespace {

// Expected positions are worked out from this size in points. The horizontal centre is 640 / 2 =
// 320, and the small panel's centre is at height 1136 / 2 - 35 = 533.
constexpr float kW = 640, kH = 1136;

// One row of the builder table. Labels and buttons are compared in full, so an empty list there
// means the alert must have none. Pictures are looked up one by one, so an empty list there checks
// nothing.
struct BuilderCase {
    const char* name;
    // Called on a freshly created alert that has no parent yet.
    std::function<void(AlertLayer*)> build;
    // Compared as a sequence, so the order in which labelsOf finds the labels counts as well as
    // their text.
    std::vector<std::string> labels;
    // A multiset leaves the order of the buttons free but still counts duplicates: two buttons
    // with tag 30 would not equal {30, 31}.
    std::multiset<int> buttons;
    std::vector<std::string> pictures;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid for the caller's loop.
const std::vector<BuilderCase>& builderCases() {
    static const std::vector<BuilderCase> cases = {
        {"alertText",
         [](AlertLayer* a) { a->createAlertTx("通信エラーが発生しました。"); },
         {"通信エラーが発生しました。"},
         {2},
         {"cmConfirmBtn.png"}},
        {"okOnly", [](AlertLayer* a) { a->createOKBtn(); }, {}, {2}, {}},
        {"closeOnly", [](AlertLayer* a) { a->createCloseBtn(); }, {}, {30}, {"cmCloseBtn.png"}},
        {"confirmType1",
         [](AlertLayer* a) { a->createCommonConfirmBtn(); },
         {},
         {30, 31},
         {"cmYesBtn.png", "cmNoBtn.png"}},
        {"confirmType2", [](AlertLayer* a) { a->createCommonConfirmBtn(2); }, {}, {30, 33}, {}},
        {"confirmType3", [](AlertLayer* a) { a->createCommonConfirmBtn(3); }, {}, {30, 32}, {}},
        {"movie",
         [](AlertLayer* a) { a->createMoviePlayBtn(Vec2(320, 400)); },
         {},
         {51},
         {"movieWatchBtn.png"}},
        {"escape", [](AlertLayer* a) { a->createEscapeBtn(); }, {}, {21, 30}, {"escapeBtn_sq.png"}},
        {"rein", [](AlertLayer* a) { a->createReinBtn(); }, {}, {22, 30}, {"reinBtn.png"}},
        {"dailyRanking",
         [](AlertLayer* a) { a->createDRankingBtn(); },
         {"デイリーランキングに参加しますか？", "※デイリーランキングでは",
          "順位に応じた報酬が付与されます。"},
         {23, 30},
         {"cmJoinBtn.png"}},
        {"reinBonusTime",
         [](AlertLayer* a) { a->createReinBonusTime(); },
         {"転生後のボーナスタイム開始!!", "・取得経験値2倍(30分間)",
          "※残り時間はステータス画面に表示されます。"},
         {30},
         {}},
        {"stockAddRankUp",
         [](AlertLayer* a) { a->createOfficeStockAddAfter(true); },
         {"ランクアップしました。"},
         {7},
         {"officeRankUpTitle.png", "cmConfirmBtn.png"}},
        {"stockAdd",
         [](AlertLayer* a) { a->createOfficeStockAddAfter(false); },
         {"寄付が完了しました。"},
         {7},
         {}},
        {"crystal",
         [](AlertLayer* a) { a->confirmCrystal(100, "キューブを使いますか？"); },
         {"x 100", "キューブを使いますか？"},
         {30, 31},
         {"cmSFrame.png", "crystalCube.png", "cmReleaseBtn.png"}},
        {"sphere",
         [](AlertLayer* a) { a->confirmSoul(5000, "スフィアを使いますか？"); },
         {"x 5000", "スフィアを使いますか？"},
         {30, 31},
         {"crystalSphere.png"}},
        {"magicStone",
         [](AlertLayer* a) { a->confirmMagicStone(3, "魔法石を使いますか？"); },
         {"x 3", "魔法石を使いますか？"},
         {30, 41},
         {"magicStone.png"}},
        {"adOffer",
         [](AlertLayer* a) { a->confirmAd("表示されない"); },
         {"おすすめアプリ情報を見て", "ボーナスをゲット!!", "(広告が表示されます)"},
         {4, 30},
         {"adTitleLogo.png", "takarabako_2.png", "cmWatchBtn.png"}},
        {"adBonusCubes",
         [](AlertLayer* a) { a->createAdBonust(150, 3); },
         {"キューブを150個入手しました"},
         {2},
         {"bonusLogo.png", "ribon.png", "crystalCube.png", "cmSFrameW.png"}},
        {"adBonusGold",
         [](AlertLayer* a) { a->createAdBonust(3900, 0); },
         {"ゴールドを3900個入手しました"},
         {2},
         {"coinMoney.png"}},
        {"adBonusSpheres",
         [](AlertLayer* a) { a->createAdBonust(12, 4); },
         {"スフィアを12個入手しました"},
         {2},
         {"crystalSphere.png"}},
    };
    return cases;
}

// Adds nothing to the fixture; it gives these tests their own suite name and serves as the base of
// the movie tests further down.
class AlertTest : public UiTest {};

}  // namespace

// Runs the whole builder table against detached alerts. None of them is added to the running
// layer, so the test covers what a builder creates and not what a press does.
TEST_F(AlertTest, EachBuilderShowsItsTextsButtonsAndPictures) {
    runMain(RecLayer::create());
    for (const auto& c : builderCases()) {
        SCOPED_TRACE(c.name);
        AlertLayer* a = AlertLayer::create();
        // A fatal check, because the builder dereferences the pointer on the next step.
        ASSERT_NE(a, nullptr);
        c.build(a);
        EXPECT_EQ(labelsOf(a), c.labels);
        EXPECT_EQ(buttonTagsOf(a), c.buttons);
        // Further pictures on the alert do not fail the case; the file name is streamed so that a
        // miss can be told apart from the others.
        for (const auto& p : c.pictures) EXPECT_TRUE(hasSprite(a, p)) << p;
        // Every alert stands on the small panel over the dim layer.
        auto* frame = dynamic_cast<eng::Sprite*>(a->getChildByTag(AlertLayer::kFrameTag));
        // The cast gives null both when no child has the tag and when the child is not a sprite,
        // so one check covers both before the pointer is used.
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getFileName(), "cmModalLayer_s.png");
        EXPECT_EQ(frame->getPosition(), Vec2(kW / 2, kH / 2 - 35));
        // The alert has no parent to hold it. Draining the pool here keeps the alerts of earlier
        // rows from piling up, and the pointer must not be used afterwards.
        eng::drainReleasePool();
    }
}

// Checks positions by tag, for dialogs whose layouts differ. The same tag can stand in different
// places, so a row is identified by its builder and tag together.
TEST_F(AlertTest, ButtonsStandWhereTheLayoutPutsThem) {
    runMain(RecLayer::create());
    struct Spot {
        std::function<void(AlertLayer*)> build;
        int tag;
        Vec2 pos;
    };
    // A pair of confirm buttons stands 120 points either side of the centre, at x 320 + 120 = 440
    // and 320 - 120 = 200, at height 360. Tag 30 alone on a dialog is centred at height 270
    // instead.
    const Spot spots[] = {
        {[](AlertLayer* a) { a->createOKBtn(); }, 2, Vec2(kW / 2, 270)},
        {[](AlertLayer* a) { a->createCloseBtn(); }, 30, Vec2(kW / 2, 270)},
        {[](AlertLayer* a) { a->createCommonConfirmBtn(1); }, 31, Vec2(kW / 2 + 120, 360)},
        {[](AlertLayer* a) { a->createCommonConfirmBtn(1); }, 30, Vec2(kW / 2 - 120, 360)},
        {[](AlertLayer* a) { a->createEscapeBtn(); }, 21, Vec2(kW / 2, 410)},
        {[](AlertLayer* a) { a->createDRankingBtn(); }, 23, Vec2(kW / 2, 410)},
        {[](AlertLayer* a) { a->confirmSoul(1, "m"); }, 31, Vec2(kW / 2, 360)},
        {[](AlertLayer* a) { a->confirmAd(""); }, 4, Vec2(kW / 2, 360)},
        {[](AlertLayer* a) { a->createOfficeStockAddAfter(false); }, 7, Vec2(kW / 2, 270)},
    };
    for (const auto& s : spots) {
        AlertLayer* a = AlertLayer::create();
        s.build(a);
        eng::MenuItem* b = findButton(a, s.tag);
        // The tag is streamed because this loop sets no trace, and it is what tells the rows apart
        // in a failure message.
        ASSERT_NE(b, nullptr) << s.tag;
        EXPECT_EQ(b->getPosition(), s.pos) << s.tag;
        // A button's position is relative to its menu. The menu has to sit at the origin for the
        // position checked above to be a position on the alert as well.
        EXPECT_EQ(b->getParent()->getPosition(), Vec2(0, 0)) << s.tag;
        eng::drainReleasePool();
    }
    // The cost label stands 50 points right of the frame's centre, anchored on its left.
    AlertLayer* a = AlertLayer::create();
    a->confirmCrystal(7, "m");
    eng::Label* cost = findLabel(a, "x 7");
    ASSERT_NE(cost, nullptr);
    // The frame's centre is taken as 320 - 45 = 275, which puts the label at x 275 + 50 = 325.
    EXPECT_EQ(cost->getPosition(), Vec2(kW / 2 - 45 + 50, 600));
    // With the anchor on the left edge at half height, a longer amount such as "x 5000" grows to
    // the right and does not run back over the picture.
    EXPECT_EQ(cost->getAnchorPoint(), Vec2(0, 0.5f));
}

namespace {

// Chooses the class of the running main layer, because some buttons depend on it: in the table
// below tags 22 and 23 reach the main layer when it is Home, and tag 7 when it is Office.
enum class MainKind { Plain, Home, Office };

// One press and its full effect. Both call lists are compared whole, so an empty list asserts that
// the layer in question was not called at all.
struct TagCase {
    const char* name;
    MainKind main;
    std::function<void(AlertLayer*)> build;
    int tag;
    // Calls expected in the log of the running main layer, in order.
    std::vector<std::string> mainCalls;
    // Calls expected in the log of the layer that directly holds the alert, which in this test is
    // not the main layer.
    std::vector<std::string> parentCalls;
    // Whether the alert must have left its parent by the time the tap returns.
    bool closes;
};

}  // namespace

// Each row gets a new scene of main layer, holder and alert, taps one button, and then compares
// both logs, the attachment and the sound count.
TEST_F(AlertTest, EachButtonTagDoesWhatItsDialogSays) {
    // Enough for the cost dialogs in the table: the cube row costs exactly 1000 and the magic
    // stone row 5. With too little in the store the release button would be disabled and the tap
    // would do nothing.
    eng::Store::get()->setInt("key_st_crystal", 1000);
    eng::Store::get()->setInt("key_st_magic_stone", 1000);
    // The three arguments of createTutorialText make up the file name, so the row that calls it
    // with 1, 1, 0 reads this file.
    writeFile(textDir + "tutorial_1_1_0.txt", "ようこそ");
    // The three "yes" tags differ in target and closing: 31 calls the main layer and closes, 32
    // calls the main layer and stays, 33 calls the parent and closes. The "Elsewhere" rows use a
    // main layer of the wrong kind: nothing is called, yet tags 22 and 7 still close the alert
    // while 23 leaves it open.
    const TagCase cases[] = {
        {"ok", MainKind::Plain, [](AlertLayer* a) { a->createAlertTx("m"); }, 2, {}, {}, true},
        {"close", MainKind::Plain, [](AlertLayer* a) { a->createCloseBtn(); }, 30, {}, {}, true},
        {"no", MainKind::Plain, [](AlertLayer* a) { a->createCommonConfirmBtn(1); }, 30, {}, {}, true},
        {"tutorialOk",
         MainKind::Plain,
         [](AlertLayer* a) { a->createTutorialText(1, 1, 0); },
         3,
         {"afterTutorialOk"},
         {},
         true},
        {"adConfirm",
         MainKind::Plain,
         [](AlertLayer* a) { a->confirmAd(""); },
         4,
         {"afterAdConfirm"},
         {},
         true},
        {"escape",
         MainKind::Plain,
         [](AlertLayer* a) { a->createEscapeBtn(); },
         21,
         {"afterEscapeConfirmYes"},
         {},
         true},
        {"yesMain",
         MainKind::Plain,
         [](AlertLayer* a) { a->createCommonConfirmBtn(1); },
         31,
         {"afterConfirmYes"},
         {},
         true},
        {"yesMainStays",
         MainKind::Plain,
         [](AlertLayer* a) { a->createCommonConfirmBtn(3); },
         32,
         {"afterConfirmYes"},
         {},
         false},
        {"yesParent",
         MainKind::Plain,
         [](AlertLayer* a) { a->createCommonConfirmBtn(2); },
         33,
         {},
         {"afterConfirmYes"},
         true},
        {"crystalRelease",
         MainKind::Plain,
         [](AlertLayer* a) { a->confirmCrystal(1000, "m"); },
         31,
         {"afterConfirmYes"},
         {},
         true},
        {"magicStoneRelease",
         MainKind::Plain,
         [](AlertLayer* a) { a->confirmMagicStone(5, "m"); },
         41,
         {},
         {"afterConfirmYes"},
         false},
        {"reinOnHome",
         MainKind::Home,
         [](AlertLayer* a) { a->createReinBtn(); },
         22,
         {"afterReinConfirm"},
         {},
         true},
        {"reinElsewhere", MainKind::Plain, [](AlertLayer* a) { a->createReinBtn(); }, 22, {}, {}, true},
        {"joinOnHome",
         MainKind::Home,
         [](AlertLayer* a) { a->createDRankingBtn(); },
         23,
         {"joinDRanking"},
         {},
         false},
        {"joinElsewhere", MainKind::Plain, [](AlertLayer* a) { a->createDRankingBtn(); }, 23, {}, {}, false},
        {"stockAddOnGuild",
         MainKind::Office,
         [](AlertLayer* a) { a->createOfficeStockAddAfter(false); },
         7,
         {"afterOfficeStockAddLayer"},
         {},
         true},
        {"stockAddElsewhere",
         MainKind::Home,
         [](AlertLayer* a) { a->createOfficeStockAddAfter(true); },
         7,
         {},
         {},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the scene of the previous row, so its layers cannot take part in this one.
        eng::Director::get()->reset();
        // The check below expects a count of exactly one, so plays from earlier rows have to be
        // forgotten first.
        eng::Audio::clearRecorded();
        // The log belongs to the concrete recording classes and cannot be reached through ExLayer.
        // Its address is therefore taken inside the switch, where the concrete type is known, and
        // it is valid as long as that layer lives.
        CallLog* mainLog = nullptr;
        ExLayer* main = nullptr;
        switch (c.main) {
            case MainKind::Plain: {
                auto* m = RecLayer::create();
                mainLog = &m->log;
                main = m;
                break;
            }
            case MainKind::Home: {
                auto* m = RecHome::create();
                mainLog = &m->log;
                main = m;
                break;
            }
            case MainKind::Office: {
                auto* m = RecOffice::create();
                mainLog = &m->log;
                main = m;
                break;
            }
        }
        runMain(main);
        // A separate layer between main and alert puts calls to the parent and calls to the main
        // layer in different logs. With the alert directly on the main layer the two could not be
        // told apart.
        RecLayer* holder = RecLayer::create();
        main->addChild(holder, 5);
        AlertLayer* a = AlertLayer::create();
        c.build(a);
        holder->addChild(a, 2, popupTag);
        // Closing takes the alert off its parent, which may be its last owner. This reference
        // keeps it alive so that attached() can still be asked about it.
        eng::RefPtr<AlertLayer> keep(a);
        step();
        tap(findButton(a, c.tag));
        // There is no step between the tap and these checks, so the calls, the closing and the
        // sound must all happen within the press itself.
        EXPECT_EQ(mainLog->calls, c.mainCalls);
        EXPECT_EQ(holder->log.calls, c.parentCalls);
        EXPECT_EQ(attached(a), !c.closes);
        EXPECT_EQ(effectPlays("commonSe"), 1);
        step();
    }
}

// Uses a tag that pushBtn has no action for, which separates the sound of a press from whatever
// the tag would do.
TEST_F(AlertTest, EveryPressPlaysTheSoundEvenWithoutAnAction) {
    runMain(RecLayer::create());
    AlertLayer* a = AlertLayer::create();
    // The button is built by hand and passes its presses to pushBtn, the handler under test, with
    // itself as the sender.
    eng::MenuItemSprite* odd =
        popup::makeButton("cmConfirmBtn.png", 99, Vec2(320, 600), [a](eng::Ref* s) { a->pushBtn(s); });
    popup::addMenu(a, {odd}, 2);
    eng::Director::get()->getRunningScene()->getChildByTag(mainLayerTag)->addChild(a, 2, popupTag);
    step();
    tap(odd);
    EXPECT_EQ(effectPlays("commonSe"), 1);
    // An unknown tag leaves the alert open.
    EXPECT_TRUE(attached(a));
    // With effects switched off the press is silent.
    GameManager::sharedGameManager()->seFlg = 0;
    tap(odd);
    EXPECT_EQ(effectPlays("commonSe"), 1);
}

// Tags 23 and 32 leave their alert open, so closing cannot protect them from a second tap. A hold
// after the first press has to do that, and it must run out again.
TEST_F(AlertTest, ButtonsThatStayCannotActTwiceFromOneDoubleTap) {
    // A Home layer is needed because tag 23 calls nothing on other main layers; tag 32 works on it
    // too.
    RecHome* home = runMain(RecHome::create());
    for (int tag : {23, 32}) {
        SCOPED_TRACE(tag);
        // The layer is shared by both rounds, so its log is emptied to let the counts start at
        // zero for each tag.
        home->log.calls.clear();
        AlertLayer* a = AlertLayer::create();
        if (tag == 23)
            a->createDRankingBtn();
        else
            a->createCommonConfirmBtn(3);
        home->addChild(a, 13, popupTag);
        step();
        eng::MenuItem* b = findButton(a, tag);
        tap(b);
        tap(b);  // same frame
        // A few frames are not enough to end the hold, so the third tap is ignored like the second
        // one and the count stays at 1.
        step(3);
        tap(b);  // a quick second tap
        EXPECT_EQ(home->log.calls.size(), 1u);
        // Lets the hold run out. The tap after it is a new press and brings the count from 1 to 2.
        settle();
        tap(b);  // a later, separate press acts again
        EXPECT_EQ(home->log.calls.size(), 2u);
        // The alert is still open after these presses, so it is taken off by hand before the next
        // round adds another one with the same tag.
        a->removeFromParent();
        step();
    }
}

// Unlike the staying buttons in the test above, this one is meant to work a single time: waiting
// does not bring it back, because the menus themselves are switched off.
TEST_F(AlertTest, MagicStoneReleaseActsOnceAndDisablesBothMenus) {
    // Ten stones against a cost of ten: an amount that is exactly enough leaves the button
    // enabled.
    eng::Store::get()->setInt("key_st_magic_stone", 10);
    RecLayer* main = runMain(RecLayer::create());
    AlertLayer* a = AlertLayer::create();
    a->confirmMagicStone(10, "魔法石を使いますか？");
    // The main layer is also the alert's parent here, so the parent call made by tag 41 is found
    // in the main layer's log.
    main->addChild(a, 3, popupTag);
    step();
    eng::MenuItem* release = findButton(a, 41);
    tap(release);
    // Waits until the press hold is over. If the next tap is still ignored, that is due to the
    // disabled menu and not to the hold.
    settle();
    tap(release);
    tap(findButton(a, 30));  // the close button is disabled as well
    EXPECT_EQ(main->log.count("afterConfirmYes"), 1);
    // The tap on the close button had no effect either, so the alert must still be there.
    EXPECT_TRUE(attached(a));
    // The two buttons live in separate menus with their own tags, so each menu has to be disabled
    // by itself.
    EXPECT_FALSE(dynamic_cast<eng::Menu*>(a->getChildByTag(AlertLayer::kReleaseMenuTag))->isEnabled());
    EXPECT_FALSE(dynamic_cast<eng::Menu*>(a->getChildByTag(AlertLayer::kCloseMenuTag))->isEnabled());
}

// Tests the affordability rule on both sides of its limit. A button that is short of funds must
// look grey, report itself disabled and also ignore a tap.
TEST_F(AlertTest, CostConfirmationGreysItsButtonWhenTheAmountIsShort) {
    struct Case {
        const char* name;
        int kind;
        // Spheres are stored in two parts, where one mega stands for 1,000,000: mega 3 and value 5
        // make 3,000,005, which covers 2,500,000. Cubes and magic stones use one plain number.
        int mega, value;  // value alone for the plain currencies
        int cost;
        bool enabled;
    };
    // Having exactly the cost is enough: 100 cubes pay for 100, 99 do not. The sphere rows cross
    // the limit at the carry, from 0 mega and 999,999 to 1 mega and 0.
    const Case cases[] = {
        {"spheres just short", AlertLayer::kSoul, 0, 999999, 1000000, false},
        {"spheres exactly", AlertLayer::kSoul, 1, 0, 1000000, true},
        {"spheres plenty", AlertLayer::kSoul, 3, 5, 2500000, true},
        {"cubes short", AlertLayer::kCrystal, 0, 99, 100, false},
        {"cubes exactly", AlertLayer::kCrystal, 0, 100, 100, true},
        {"magic stones short", AlertLayer::kMagicStone, 0, 4, 5, false},
        {"magic stones exactly", AlertLayer::kMagicStone, 0, 5, 5, true},
    };
    RecLayer* main = runMain(RecLayer::create());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Store* s = eng::Store::get();
        // All four amounts are written on each pass, with zero for the currencies not under test.
        // Nothing carries over from the previous row, and an alert that looked at the wrong
        // currency would find it empty.
        s->setInt("key_st_sphere_mega", c.kind == AlertLayer::kSoul ? c.mega : 0);
        s->setInt("key_st_sphere", c.kind == AlertLayer::kSoul ? c.value : 0);
        s->setInt("key_st_crystal", c.kind == AlertLayer::kCrystal ? c.value : 0);
        s->setInt("key_st_magic_stone", c.kind == AlertLayer::kMagicStone ? c.value : 0);
        main->log.calls.clear();
        AlertLayer* a = AlertLayer::create();
        a->materialConfirm(c.kind, c.cost, "m");
        main->addChild(a, 3, popupTag);
        eng::RefPtr<AlertLayer> keep(a);
        step();
        // The magic stone dialog has its own release tag, 41; the cube and sphere dialogs share
        // 31.
        eng::MenuItem* release = findButton(a, c.kind == AlertLayer::kMagicStone ? 41 : 31);
        ASSERT_NE(release, nullptr);
        EXPECT_EQ(release->isEnabled(), c.enabled);
        EXPECT_EQ(release->getColor(), c.enabled ? eng::Color3B::WHITE : popup::kDisabledTint);
        // The tap is made in the disabled rows too, to show that the grey button calls nothing.
        tap(release);
        EXPECT_EQ(main->log.count("afterConfirmYes"), c.enabled ? 1 : 0);
        // An enabled tag 31 has closed the alert by now, while a disabled button and tag 41 leave
        // it open, so it is removed here only when needed.
        if (attached(a)) a->removeFromParent();
        step();
    }
}

TEST_F(AlertTest, TutorialPageRecordsAndFlushesItsStepBeforeItShows) {
    runMain(RecLayer::create());
    // An older step is stored and flushed first, so finding 97 later shows that the page replaced
    // a value and did not merely fill an empty one.
    eng::Store::get()->setInt("key_tutorial_2_no", 1);
    eng::Store::get()->flush();
    AlertLayer* a = AlertLayer::create();
    a->createTutorialText(2, 97, 0);  // no such text file: the step is still recorded
    // The array counts from zero and the keys from one: chapter 2 is entry 1 here and
    // "key_tutorial_2_no" in the store.
    EXPECT_EQ(GameManager::sharedGameManager()->tutorialNo[1], 97);
    EXPECT_EQ(eng::Store::get()->getInt("key_tutorial_2_no", 0), 97);
    // Another reader of the store file sees the step: it was flushed.
    eng::Store other;
    // A second store object on the same path gets its values from the file, so it cannot see what
    // the first one merely holds in memory.
    ASSERT_TRUE(other.open(eng::Store::get()->path()));
    EXPECT_EQ(other.getInt("key_tutorial_2_no", 0), 97);
    other.close();
    EXPECT_TRUE(labelsOf(a).empty());
    // Without a text the page is empty but still has its OK button, so it can be left.
    EXPECT_NE(findButton(a, 3), nullptr);
}

// With n lines the first stands at 618 + (n - 1) * 55 / 2 and each further one 55 lower. Three
// lines give 618 + 55 = 673, then 618 and 563.
TEST_F(AlertTest, TutorialLinesAreCentredOn618With55PointsBetweenThem) {
    runMain(RecLayer::create());
    struct Case {
        const char* text;
        std::vector<float> ys;
    };
    // The second row shows that carriage returns and a final line break add no line. The last row
    // has twelve lines but shows ten, centred as ten: 618 + 4.5 * 55 = 865.5 down to 370.5.
    const Case cases[] = {
        {"一行目\n二行目\n三行目", {673, 618, 563}},
        {"一行目\r\n二行目\r\n三行目\r\n", {673, 618, 563}},
        {"ひとつ", {618}},
        {"a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl",
         {865.5f, 810.5f, 755.5f, 700.5f, 645.5f, 590.5f, 535.5f, 480.5f, 425.5f, 370.5f}},
    };
    int page = 0;
    for (const auto& c : cases) {
        ++page;
        // Each row uses a page number of its own, so a text written for an earlier row is not read
        // again.
        std::string name = "tutorial_3_" + std::to_string(page) + "_1.txt";
        writeFile(textDir + name, c.text);
        AlertLayer* a = AlertLayer::create();
        a->createTutorialText(3, page, 1);
        std::vector<float> ys;
        std::vector<eng::Label*> labels;
        collect(a, [&](eng::Node* n) {
            if (auto* l = dynamic_cast<eng::Label*>(n)) labels.push_back(l);
        });
        for (auto* l : labels) {
            ys.push_back(l->getPositionY());
            EXPECT_EQ(l->getPositionX(), kW / 2);
            EXPECT_EQ(l->getFontSize(), 35);
        }
        // The vectors are compared whole, so a missing or extra line fails too. Exact comparison
        // works because halves have an exact float value.
        EXPECT_EQ(ys, c.ys) << c.text;
        eng::MenuItem* ok = findButton(a, 3);
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->getPosition(), Vec2(kW / 2, 400));
        EXPECT_NE(a->getChildByTag(AlertLayer::kTutorialMenuTag), nullptr);
        eng::drainReleasePool();
    }
    // Every page recorded its own step over the one before, so the store ends with the last page,
    // 4.
    EXPECT_EQ(eng::Store::get()->getInt("key_tutorial_3_no", 0), page);
}

// --- reward movie ---

namespace {

// Holds an alert with the movie button and a scripted host that stands in for the platform side:
// tests choose what it answers to checkAdMovie and showAdMovie and count how often it was asked.
class MovieTest : public AlertTest {
protected:
    ScriptedHost host;
    RecLayer* main = nullptr;
    AlertLayer* alert = nullptr;
    // Keeps the alert alive for the whole test, so the raw pointer can be used even if the alert
    // were to leave its parent.
    eng::RefPtr<AlertLayer> keep;

    // Called by the tests themselves and not by a set-up step, which lets them set the store and
    // the first host answers before the alert is built.
    void open() {
        main = runMain(RecLayer::create());
        alert = AlertLayer::create();
        alert->createMoviePlayBtn(Vec2(kW / 2, 450));
        alert->createCloseBtn();
        main->addChild(alert, 13, popupTag);
        keep.reset(alert);
        step();
    }
    void pressMovie() { tap(findButton(alert, 51)); }
};

// Compared with the whole text of the message box, so any change of wording must be made here too.
const char* kNotReady = "動画を準備中です。しばらく経ってから再度お試しください。";

}  // namespace

// With movies off the bonus is granted within the press, and the host is not even asked whether a
// movie is ready.
TEST_F(MovieTest, MoviesSwitchedOffGrantAtOnceWithoutAMovie) {
    eng::Store::get()->setBool("key_ad_disp_movie", false);
    open();
    pressMovie();
    EXPECT_EQ(main->log.count("adMovieBonusFromAlertLayer"), 1);
    EXPECT_EQ(host.count("checkAdMovie"), 0);
    EXPECT_EQ(host.count("showAdMovie"), 0);
    // Further frames must not bring a second grant by way of the delayed path that a real movie
    // takes.
    step(10);
    EXPECT_EQ(main->log.count("adMovieBonusFromAlertLayer"), 1);
}

TEST_F(MovieTest, NoMovieLoadedShowsTheNoticeAndGrantsNothing) {
    host.setResult("checkAdMovie", eng::HostValue(0));
    open();
    pressMovie();
    step(5);
    // The size check is fatal because the next line reads the first entry.
    ASSERT_EQ(eng::MessageBox::recorded().size(), 1u);
    EXPECT_EQ(eng::MessageBox::recorded()[0], kNotReady);
    EXPECT_EQ(host.count("showAdMovie"), 0);
    EXPECT_EQ(main->log.count("adMovieBonusFromAlertLayer"), 0);
    // The alert stays open after the notice, so the button can be pressed again later.
    EXPECT_TRUE(attached(alert));
}

TEST_F(MovieTest, MovieWatchedToTheEndGrantsExactlyOnce) {
    GameManager::sharedGameManager()->bgmId = eng::Audio::play("home.mp3", true);
    // If no music were playing the id would already be -1, and the later check that the movie
    // stopped the music would prove nothing.
    ASSERT_NE(GameManager::sharedGameManager()->bgmId, -1);
    // Showing the movie is answered with the reward callback and then the close callback, the
    // order of a movie watched to its end.
    host.answer("showAdMovie",
                {ScriptedHost::none("rewardVideoCallBack"), ScriptedHost::none("rewardVideoCloseCallBack")});
    open();
    pressMovie();
    EXPECT_EQ(host.count("showAdMovie"), 1);
    EXPECT_EQ(GameManager::sharedGameManager()->bgmId, -1);       // the music was stopped
    EXPECT_EQ(main->log.count("adMovieBonusFromAlertLayer"), 0);  // never inside the call
    // The bonus is granted in a later frame, after both callbacks have come in.
    step(5);
    EXPECT_EQ(main->log.count("adMovieBonusFromAlertLayer"), 1);
    // A stray close callback later grants nothing more.
    host.send(ScriptedHost::none("rewardVideoCloseCallBack"));
    step(5);
    EXPECT_EQ(main->log.count("adMovieBonusFromAlertLayer"), 1);
    EXPECT_TRUE(attached(alert));
}

// Three movies on one alert: closed early, closed early with an old reward still set, and watched
// to the end. Only the last one may grant.
TEST_F(MovieTest, MovieClosedEarlyGrantsNothingAndTheNextPressStartsAfresh) {
    host.answerOnce("showAdMovie", {ScriptedHost::none("rewardVideoCloseCallBack")});
    open();
    pressMovie();
    step(5);
    EXPECT_EQ(main->log.count("adMovieBonusFromAlertLayer"), 0);
    EXPECT_TRUE(attached(alert));
    EXPECT_FALSE(alert->rewardMovie().rewardFlag());

    // A reward left over from an earlier movie must not count for the next one.
    alert->movieRewardGetReward();
    host.answer("showAdMovie", {ScriptedHost::none("rewardVideoCloseCallBack")});
    // Ends the hold of the previous press; without this the next press would be ignored and no
    // second movie would start.
    settle();
    pressMovie();
    // Shows that a second movie really ran, so the missing grant below is not just an ignored
    // press.
    EXPECT_EQ(host.count("showAdMovie"), 2);
    step(5);
    EXPECT_EQ(main->log.count("adMovieBonusFromAlertLayer"), 0);

    host.answer("showAdMovie",
                {ScriptedHost::none("rewardVideoCallBack"), ScriptedHost::none("rewardVideoCloseCallBack")});
    settle();
    pressMovie();
    step(5);
    EXPECT_EQ(host.count("showAdMovie"), 3);
    // The count covers all three movies, so one grant in total means the first two gave nothing.
    EXPECT_EQ(main->log.count("adMovieBonusFromAlertLayer"), 1);
}

TEST_F(MovieTest, ADoubleTapStartsOneMovie) {
    // The extra argument holds the callbacks back, which leaves the movie under way while the next
    // presses are made.
    host.answer("showAdMovie",
                {ScriptedHost::none("rewardVideoCallBack"), ScriptedHost::none("rewardVideoCloseCallBack")},
                100);
    open();
    pressMovie();
    pressMovie();
    step(2);
    pressMovie();
    settle();  // the press hold is over, but the movie is still under way
    pressMovie();
    // Four presses, one movie: the early ones fall into the press hold and the last one is refused
    // because the movie is still running.
    EXPECT_EQ(host.count("showAdMovie"), 1);
    step(80);
    EXPECT_EQ(main->log.count("adMovieBonusFromAlertLayer"), 1);
    settle();
    pressMovie();  // once it is over, the button offers a new movie
    EXPECT_EQ(host.count("showAdMovie"), 2);
}
