// Screen base conventions, driven through the director: creation, callbacks that are ignored or
// forwarded, modal popups, the backend wait with its time-out, and the reward-movie flags.
#include "core/ExLayer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/PlayerRecords.h"
#include "engine/Engine.h"
#include "support/ScriptedHost.h"
#include "support/TempDir.h"

namespace {

// Gives each test its own temporary directory with a new store file in it, a reset director, a
// recording audio backend and an empty message box log. Screens under test therefore start without
// scenes, saved values or notices from an earlier test.
class ExLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        tmp_ = std::make_unique<test_support::TempDir>("tervolk-exlayer");
        // An empty path means that there is no directory to work in, so the set-up stops before
        // any file path is built from it.
        ASSERT_FALSE(tmp_->path.empty());
        dir_ = tmp_->dir();
        eng::Files::get()->setWritablePath(dir_ + "/");
        ASSERT_TRUE(eng::Store::get()->open(dir_ + "/store.db"));
        eng::Director::get()->reset();
        eng::Audio::setBackend(eng::Audio::Backend::Recording);
        // The log is shared by the whole process, and tests compare its exact size, so old entries
        // would break their counts.
        eng::MessageBox::clearRecorded();
    }
    void TearDown() override {
        // The director lets go of its scenes before the store closes, so anything their
        // destruction runs still finds the store open.
        eng::Director::get()->reset();
        eng::Store::get()->close();
        std::filesystem::remove_all(dir_);
    }
    // Runs the scene and steps one frame so that it is running.
    static void run(eng::Scene* scene) {
        // The director is asked which call fits: replaceScene when a scene is already running,
        // runWithScene for the first one. This lets a test call the helper again to change
        // screens.
        auto* d = eng::Director::get();
        if (d->getRunningScene())
            d->replaceScene(scene);
        else
            d->runWithScene(scene);
        d->stepFrame();
        // A fatal assertion leaves only this helper, not the test that called it. The failure is
        // recorded, but the caller carries on with its next line.
        ASSERT_EQ(d->getRunningScene(), scene);
    }
    std::unique_ptr<test_support::TempDir> tmp_;  // removed with everything in it
    std::string dir_;
};

// --- creation ---

// Fills its storage with garbage before construction: create() must still start it at zero.
struct Poisoned : ExLayer {
    // The class-specific operator new fills the block with 0xAB bytes, so a member that nothing
    // initialises shows up as a clearly wrong value instead of a zero that happened to be in fresh
    // memory.
    EX_CREATE_FUNC(Poisoned)
    static void* operator new(size_t n) {
        void* p = ::operator new(n);
        std::memset(p, 0xAB, n);
        return p;
    }
    static void operator delete(void* p) { ::operator delete(p); }

    // The plain members below have no initialiser on purpose: a creation that only
    // default-initialises the object would leave the 0xAB bytes in them.
    int count;
    float speed;
    ExLayer* partner;
    bool flag;
    int table[4];
    std::string text;
    // Covers the opposite case: a default written in the class must still win over the zeroing.
    int withDefault = 7;
};

TEST_F(ExLayerTest, CreateStartsEveryMemberAtZero) {
    Poisoned* p = Poisoned::create();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 0);
    EXPECT_EQ(p->speed, 0.0f);
    EXPECT_EQ(p->partner, nullptr);
    EXPECT_FALSE(p->flag);
    for (int v : p->table) EXPECT_EQ(v, 0);
    EXPECT_TRUE(p->text.empty());
    // Zeroing has to come before the member initialisers run. Clearing the memory after
    // construction would turn this 7 into 0 and also wreck the string above.
    EXPECT_EQ(p->withDefault, 7);
    // The engine's layer set-up ran too.
    EXPECT_EQ(p->getContentSize(), eng::Director::get()->getWinSize());
}

// Its init fails without doing anything, and the destructor counts, so a test can tell a deleted
// object from one that was merely dropped.
struct FailingSetUp : ExLayer {
    EX_CREATE_FUNC(FailingSetUp)
    EX_CREATE_SCENE_FUNC(FailingSetUp)
    static inline int destroyed = 0;
    ~FailingSetUp() override { ++destroyed; }
    bool init() override { return false; }
};

TEST_F(ExLayerTest, FailedSetUpGivesNullAndDestroysTheObject) {
    // The counter is static and outlives a single test, so it is reset before the exact count
    // below.
    FailingSetUp::destroyed = 0;
    EXPECT_EQ(FailingSetUp::create(), nullptr);
    EXPECT_EQ(FailingSetUp::destroyed, 1);
    // The failure must pass through the scene helper too, instead of producing a scene without a
    // main layer.
    EXPECT_EQ(FailingSetUp::createScene(), nullptr);
}

// The smallest working screen. It overrides none of the callbacks and has no forwarding table, and
// setUpRuns shows how often the set-up ran.
struct PlainScreen : ExLayer {
    EX_CREATE_FUNC(PlainScreen)
    EX_CREATE_SCENE_FUNC(PlainScreen)
    int setUpRuns = 0;
    bool init() override {
        // The base set-up comes first, and its failure is handed on as false, the result that
        // makes create() return null.
        if (!ExLayer::init()) return false;
        ++setUpRuns;
        return true;
    }
};

TEST_F(ExLayerTest, CreateSceneHoldsTheLayerAtZOneAsMainLayer) {
    eng::Scene* scene = PlainScreen::createScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    // The lookup by tag and the cast together check that the scene's only child is the screen
    // itself, not a wrapper around it.
    auto* layer = dynamic_cast<PlainScreen*>(scene->getChildByTag(mainLayerTag));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), 1);
    EXPECT_EQ(layer->setUpRuns, 1);
    // The main layer is looked up in the running scene, so the scene has to be running before
    // getMainLayer can find it.
    run(scene);
    EXPECT_EQ(ExLayer::getMainLayer(), layer);
}

TEST_F(ExLayerTest, FixedTags) {
    // The literal numbers are repeated here so that changing a constant fails a test even though
    // code using its name would still compile. Layers are found by these tags, so the values also
    // have to stay distinct among children of one parent.
    EXPECT_EQ(mainLayerTag, 1);
    EXPECT_EQ(popupTag, 10001);
    EXPECT_EQ(innerPopupTag, 100001);
    EXPECT_EQ(battleItemLayerTag, 10002);
    EXPECT_EQ(battleAlertTag, 10000);
    EXPECT_EQ(battleGetItemTag, 9501);
    EXPECT_EQ(koryujoLayerTag, 6001);
    EXPECT_EQ(tutorialHandTag, 20001);
}

// --- callbacks and forwarding ---

// Records the callbacks that reach it.
struct Recorder : ExLayer {
    EX_CREATE_FUNC(Recorder)
    std::vector<std::string> calls;
    // Keeps the address it was given, so a test can check that the caller's own array arrived and
    // not a copy of it.
    playerSt* rows = nullptr;
    void movieRewardGetReward() override { calls.push_back("movieRewardGetReward"); }
    void movieRewardCloseAd() override { calls.push_back("movieRewardCloseAd"); }
    // The argument becomes part of the recorded text, so one comparison of the list checks order,
    // names and values together.
    void setItemCntTimes(int n) override { calls.push_back("setItemCntTimes " + std::to_string(n)); }
    void dbError() override { calls.push_back("dbError"); }
    void afterConfirmYes() override { calls.push_back("afterConfirmYes"); }
    void getDataFromDB(playerSt* r) override {
        calls.push_back("getDataFromDB");
        rows = r;
    }
    void dbCheckSaveDataSuc(std::string fileName, int restoredFlag) override {
        calls.push_back("dbCheckSaveDataSuc " + fileName + " " + std::to_string(restoredFlag));
    }
};

// Calls the callbacks one after another with harmless arguments. The two arrays and the code
// record live on this function's stack, so the pointers passed on are valid only until it returns.
void callEveryCallback(ExLayer* l) {
    playerSt players[kDbListRecords];
    officeInfo offices[kDbListRecords];
    CodoInputResultInfo code;
    l->enterBackground();
    l->enterForground();
    l->afterTutorialOk();
    l->itemDetailBuy();
    l->setItemCntTimes(10);
    l->afterConfirmYes();
    l->afterEscapeConfirmYes();
    l->afterKakusei();
    l->shareEnd();
    l->afterAdConfirm();
    l->afterOptionItemSelectLayer(3);
    l->openShopLayer(4);
    l->openKakinLayer();
    l->movieRewardGetReward();
    l->movieRewardCloseAd();
    l->adMovieBonusFromAlertLayer();
    l->generalItemDetailBuy();
    l->getDataFromDB(players);
    l->dbError();
    l->dbUpdateComplete();
    l->dbDataCreateError();
    l->dbDataCreateComplete();
    l->dbDataCheckUserIdUniqueComplete("id");
    l->dbDataCheckBattleIdComplete();
    l->dbBattleIdUniqueError();
    l->dbBattleIdUpdateComplete();
    l->dbDataCreateBattleResultComplete();
    l->dbDataCheckVersionSuc();
    l->dbDataCheckVersionFail();
    l->dbDRankingDataCreateComplete("id");
    l->dbDRankingDataUpdateComplete();
    l->dbCreateOffceComplete();
    l->dbDataCheckOfficeUniqueComplete("id");
    l->dbAddOfficeComplete();
    l->dbGetOfficeComplete(offices);
    l->dbOfficeLogComplete();
    l->dbUpdateOfficeStockComplete();
    l->dbUpdateOfficeCommentComplete();
    l->dbOfficeExitComplete();
    l->dbOfficeCloseComplete();
    l->dbGetOfficeInfoComplete(offices);
    l->updateInvestError();
    l->updateInvestComplete();
    l->dbGetCodeComplete(&code);
    l->dbCodeError();
    l->dbCreateSaveDataSuc("id");
    l->dbSendFileSuc();
    l->dbSendFileSucDeleteErr();
    l->dbUpdateSaveDataSuc();
    l->dbCheckSaveDataSuc("file", 1);
    l->dbCheckSaveDataErr();
    l->dbGetFileSuc();
    l->dbUpdateRestoreFlgSuc();
}

TEST_F(ExLayerTest, CallbacksAScreenDoesNotOverrideAreIgnored) {
    auto* scene = PlainScreen::createScene();
    auto* screen = scene->getChildByTag<PlainScreen>(mainLayerTag);
    auto* popup = Recorder::create();
    // The recorder sits under the very tag that forwarding screens use, so its empty list shows
    // that a popup being there does not by itself cause forwarding.
    screen->addChild(popup, 2, popupTag);
    run(scene);
    callEveryCallback(screen);
    // Nothing is passed on without a forwarding table, and the screen is unchanged.
    EXPECT_TRUE(popup->calls.empty());
    // The one child is the popup added above, so no callback added an overlay or removed the
    // popup.
    EXPECT_EQ(screen->getChildrenCount(), 1u);
    EXPECT_EQ(eng::Director::get()->getRunningScene(), scene);
}

// The table names the child's tag and the callbacks to hand on. No callback is overridden here, so
// the forwarding comes entirely from the base class.
struct ForwardingScreen : ExLayer {
    EX_CREATE_FUNC(ForwardingScreen)
    EX_CREATE_SCENE_FUNC(ForwardingScreen)
    EX_FORWARD_TO(popupTag, ExCb::movieRewardGetReward, ExCb::movieRewardCloseAd, ExCb::setItemCntTimes,
                  ExCb::getDataFromDB, ExCb::dbCheckSaveDataSuc)
};

TEST_F(ExLayerTest, ForwardingReachesTheChildWithItsArguments) {
    auto* scene = ForwardingScreen::createScene();
    auto* screen = scene->getChildByTag<ForwardingScreen>(mainLayerTag);
    auto* popup = Recorder::create();
    screen->addChild(popup, 2, popupTag);
    run(scene);

    playerSt rows[kDbListRecords];
    // As the bridge delivers: to the main layer of the running scene.
    ExLayer* main = ExLayer::getMainLayer();
    ASSERT_EQ(main, screen);
    main->movieRewardGetReward();
    main->setItemCntTimes(100);
    main->getDataFromDB(rows);
    main->dbCheckSaveDataSuc("save.dat", 1);
    main->movieRewardCloseAd();
    main->dbError();          // not in the table
    main->afterConfirmYes();  // not in the table
    // Five calls arrive in the order they were made, with their arguments. The two made last are
    // missing because the table does not list them.
    EXPECT_EQ(popup->calls,
              (std::vector<std::string>{"movieRewardGetReward", "setItemCntTimes 100", "getDataFromDB",
                                        "dbCheckSaveDataSuc save.dat 1", "movieRewardCloseAd"}));
    // Equal addresses mean that the rows are passed through by pointer, so they belong to the
    // caller throughout.
    EXPECT_EQ(popup->rows, rows);
}

TEST_F(ExLayerTest, ForwardingWithoutTheChildIsIgnored) {
    auto* scene = ForwardingScreen::createScene();
    auto* screen = scene->getChildByTag<ForwardingScreen>(mainLayerTag);
    auto* elsewhere = Recorder::create();
    screen->addChild(elsewhere, 2, innerPopupTag);  // another tag
    run(scene);
    callEveryCallback(screen);
    EXPECT_TRUE(elsewhere->calls.empty());

    // A child under the tag that is no screen layer is not called either.
    screen->addChild(eng::Node::create(), 2, popupTag);
    // Finding something under the tag is not enough: the forwarder must also check that it is a
    // screen layer. Treating a plain node as one would call functions it does not have.
    callEveryCallback(screen);
    EXPECT_TRUE(elsewhere->calls.empty());

    // Once the popup is closed, later answers are ignored.
    screen->removeChildByTag(popupTag);
    // The tag is free again after the removal above, so the lookup now finds this recorder instead
    // of the plain node.
    auto* popup = Recorder::create();
    screen->addChild(popup, 2, popupTag);
    screen->movieRewardGetReward();
    screen->removeChildByTag(popupTag);
    screen->movieRewardCloseAd();
    // Only the call made while the popup was attached is recorded. The child is therefore looked
    // up at each call, not remembered from an earlier one.
    EXPECT_EQ(popup->calls, (std::vector<std::string>{"movieRewardGetReward"}));
}

// Passes dbError on to the inner popup, and handles it itself when there is none.
struct SelfHandlingScreen : ExLayer {
    EX_CREATE_FUNC(SelfHandlingScreen)
    EX_FORWARD_TO(innerPopupTag, ExCb::dbError, ExCb::afterConfirmYes)
    int ownErrors = 0;
    void dbError() override {
        // passOn returns true when the child under the table's tag took the call, and the function
        // then leaves without counting. The key selects the table entry, and the member pointer
        // says which function to call on the child.
        if (passOn(ExCb::dbError, &ExLayer::dbError)) return;
        ++ownErrors;
    }
};

TEST_F(ExLayerTest, ForwardingAndItselfHandlesTheCallbackWhenTheChildIsAbsent) {
    auto* screen = SelfHandlingScreen::create();
    screen->dbError();
    screen->afterConfirmYes();
    // Only dbError has handling of its own. afterConfirmYes is listed in the table but not
    // overridden, so without the child it has no effect.
    EXPECT_EQ(screen->ownErrors, 1);

    auto* popup = Recorder::create();
    screen->addChild(popup, 5, innerPopupTag);
    screen->dbError();
    screen->afterConfirmYes();
    // The count stays at 1 from before the popup existed, so an error goes either to the popup or
    // to the screen and not to both.
    EXPECT_EQ(screen->ownErrors, 1);
    EXPECT_EQ(popup->calls, (std::vector<std::string>{"dbError", "afterConfirmYes"}));
}

// Restarts its music before passing the close of a reward movie on.
struct MusicHub : ExLayer {
    EX_CREATE_FUNC(MusicHub)
    EX_FORWARD_TO(popupTag, ExCb::movieRewardCloseAd)
    void movieRewardCloseAd() override {
        CommonUtils::cmPlayBkMusic("home", true);
        // The explicit base call does the forwarding. An override that left it out would keep the
        // popup from ever hearing that the movie closed.
        ExLayer::movieRewardCloseAd();
    }
};

TEST_F(ExLayerTest, AScreenCanActBeforeForwarding) {
    auto* gm = GameManager::sharedGameManager();
    // Music is switched on and no track is marked as playing, so a changed bgmId below can only
    // come from the hub's own call.
    gm->bgmFlg = 1;
    gm->bgmId = -1;
    auto* hub = MusicHub::create();
    auto* popup = Recorder::create();
    hub->addChild(popup, 13, popupTag);
    hub->movieRewardCloseAd();
    EXPECT_EQ(popup->calls, (std::vector<std::string>{"movieRewardCloseAd"}));
    EXPECT_NE(gm->bgmId, -1);
    // Starting a track also saves its name in the store, which gives a second trace that the music
    // call was made.
    EXPECT_EQ(eng::Store::get()->getString("key_last_play_bgm", ""), "home");
}

struct ForwardingPopup : ExLayer {
    EX_CREATE_FUNC(ForwardingPopup)
    EX_FORWARD_TO(innerPopupTag, ExCb::dbError)
};
struct ForwardingMain : ExLayer {
    EX_CREATE_FUNC(ForwardingMain)
    EX_FORWARD_TO(innerPopupTag, ExCb::dbError)
};

TEST_F(ExLayerTest, ForwardingChainsThroughPopups) {
    // Guild screen -> assets popup -> donation popup.
    auto* screen = ForwardingMain::create();
    // Both levels use the same tag. This works because each lookup covers only the layer's own
    // children: the screen finds the assets popup, and that popup finds the donation popup.
    auto* assets = ForwardingPopup::create();
    auto* donation = Recorder::create();
    screen->addChild(assets, 5, innerPopupTag);
    assets->addChild(donation, 5, innerPopupTag);
    screen->dbError();
    EXPECT_EQ(donation->calls, (std::vector<std::string>{"dbError"}));
}

// --- modal popups ---

struct TouchCounter : ExLayer {
    EX_CREATE_FUNC(TouchCounter)
    int began = 0;
    bool init() override {
        if (!ExLayer::init()) return false;
        auto* l = eng::TouchListener::create();
        l->onTouchBegan = [this](eng::Touch*) {
            ++began;
            // Returning true claims the touch, so a touch that gets this far is both counted and
            // taken.
            return true;
        };
        addTouchListener(l);
        return true;
    }
};

TEST_F(ExLayerTest, AModalPopupTakesEveryTouch) {
    auto* scene = PlainScreen::createScene();
    auto* screen = scene->getChildByTag<PlainScreen>(mainLayerTag);
    auto* below = TouchCounter::create();
    screen->addChild(below, 1);
    int belowButton = 0;
    auto* belowItem = eng::MenuItem::create([&](eng::Ref*) { ++belowButton; });
    // Centred on (320, 900), the button covers x 220 to 420 and y 800 to 1000. Taps and drags
    // below are placed by these limits.
    belowItem->setContentSize(eng::Size(200, 200));
    belowItem->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    belowItem->setPosition(320, 900);
    auto* belowMenu = eng::Menu::create(belowItem);
    // With the menu at the origin, the positions of its items are also positions on the screen,
    // which the injected touches rely on.
    belowMenu->setPosition(0, 0);
    screen->addChild(belowMenu, 1);

    auto* popup = PlainScreen::create();
    // The popup is made modal before it is added to the screen, so it already blocks touches when
    // the scene first runs.
    ExLayer::makeModal(popup);
    int closeButton = 0;
    auto* item = eng::MenuItem::create([&](eng::Ref*) { ++closeButton; });
    item->setContentSize(eng::Size(100, 60));
    item->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    item->setPosition(320, 99);
    auto* menu = eng::Menu::create(item);
    menu->setPosition(0, 0);
    popup->addChild(menu, 2);
    screen->addChild(popup, 2, popupTag);
    run(scene);

    auto* d = eng::Director::get();
    // The points cover two opposite corners, the middle and the centre of the lower button, so a
    // popup that blocked only part of the screen would be noticed.
    for (const eng::Vec2& p :
         {eng::Vec2(1, 1), eng::Vec2(320, 568), eng::Vec2(320, 900), eng::Vec2(639, 1135)}) {
        d->injectTap(p);
    }
    // The drag starts left of the lower button and is released on top of it, which checks that
    // moving and releasing do not slip past the popup either.
    d->injectTouchBegan(eng::Vec2(100, 100));
    d->injectTouchMoved(eng::Vec2(320, 900));
    d->injectTouchEnded(eng::Vec2(320, 900));
    d->stepFrame();
    EXPECT_EQ(below->began, 0);
    EXPECT_EQ(belowButton, 0);

    // The popup's own button still works.
    d->injectTap(eng::Vec2(320, 99));
    d->stepFrame();
    EXPECT_EQ(closeButton, 1);
    EXPECT_EQ(below->began, 0);

    // Closed, the screen below gets its touches again.
    screen->removeChildByTag(popupTag);
    // A frame passes after the removal so that touches are handed out without the popup before the
    // next tap.
    d->stepFrame();
    d->injectTap(eng::Vec2(320, 900));
    EXPECT_EQ(belowButton, 1);
    d->injectTap(eng::Vec2(10, 10));
    // Two taps were made since the popup closed but only one is counted here: the button took the
    // first, and the second at (10, 10) missed it and reached the listener.
    EXPECT_EQ(below->began, 1);
}

// --- waiting for the backend ---

struct WaitingScreen : ExLayer {
    EX_CREATE_FUNC(WaitingScreen)
    EX_CREATE_SCENE_FUNC(WaitingScreen)
    static constexpr int kOverlayTag = 1001;
    // Must not be 0, because update treats a 0 from take as nothing having arrived.
    static constexpr int kGotRows = 1;
    // The first value is the time-out in seconds, the second the tag of the action that counts it
    // down. Tests find or stop that action by the same tag.
    BackendWait wait{15.0f, 10};
    int errors = 0;
    int handled = 0;
    uint64_t errorFrame = 0;
    void request() { wait.begin(this, eng::Layer::create(), 5, kOverlayTag); }
    // Only leaves a note. The reaction happens in update, so an answer that arrives at an awkward
    // moment does not change the screen from inside the callback.
    void getDataFromDB(playerSt*) override { wait.post(kGotRows); }
    void dbError() override {
        ++errors;
        errorFrame = eng::Director::get()->getTotalFrames();
        // Ends the wait, which also takes the overlay away. Without it the screen would stay
        // covered after the error.
        wait.finish(this);
    }
    void update(float) override {
        // take hands over the posted value and ends the wait in the same step, so the overlay and
        // the pending time-out are gone once the answer is handled.
        if (int s = wait.take(this)) handled = s;
    }
};

struct CloudSaveScreen : WaitingScreen {
    EX_CREATE_FUNC(CloudSaveScreen)
    EX_CREATE_SCENE_FUNC(CloudSaveScreen)
    bool init() override {
        if (!WaitingScreen::init()) return false;
        // Replaced during set-up, before request can run: the time-out and the tag are read when a
        // wait begins.
        wait = BackendWait{60.0f, 100};
        return true;
    }
};

struct NoTimeoutScreen : WaitingScreen {
    EX_CREATE_FUNC(NoTimeoutScreen)
    EX_CREATE_SCENE_FUNC(NoTimeoutScreen)
    bool init() override {
        if (!WaitingScreen::init()) return false;
        // A default-built wait has no time limit, so it lasts until an answer or an explicit
        // finish ends it.
        wait = BackendWait{};
        return true;
    }
};

// Starts the wait on the scene's main layer and returns it under its own type. The tests call it
// after run, so the countdown begins on a running screen and frame counts start from there.
template <class Screen>
Screen* startWaiting(eng::Scene* scene) {
    auto* screen = scene->getChildByTag<Screen>(mainLayerTag);
    screen->request();
    return screen;
}

TEST_F(ExLayerTest, ABackendThatNeverAnswersCallsDbErrorAfterFifteenSeconds) {
    auto* scene = WaitingScreen::createScene();
    run(scene);
    auto* screen = startWaiting<WaitingScreen>(scene);
    ASSERT_NE(screen->getChildByTag(WaitingScreen::kOverlayTag), nullptr);
    ASSERT_NE(screen->getActionByTag(10), nullptr);
    auto* d = eng::Director::get();
    const uint64_t start = d->getTotalFrames();
    // At 60 frames a second this is 894 frames. The next 12 make 906, so the limit at frame 900
    // lies between the two checks.
    d->stepFrames(15 * 60 - 6);  // 14.9 s
    EXPECT_EQ(screen->errors, 0);
    d->stepFrames(12);  // 15.1 s
    EXPECT_EQ(screen->errors, 1);
    // The error may land up to two frames from 900, which leaves room for how the action adds up
    // its frame times.
    EXPECT_NEAR(double(screen->errorFrame - start), 15 * 60, 2);
    EXPECT_EQ(screen->getChildByTag(WaitingScreen::kOverlayTag), nullptr);
    // Another minute passes to show that the time-out fires once and does not repeat.
    d->stepFrames(60 * 60);
    EXPECT_EQ(screen->errors, 1);
}

TEST_F(ExLayerTest, TheCloudSaveWaitsSixtySeconds) {
    auto* scene = CloudSaveScreen::createScene();
    run(scene);
    auto* screen = startWaiting<CloudSaveScreen>(scene);
    EXPECT_NE(screen->getActionByTag(100), nullptr);
    auto* d = eng::Director::get();
    // 3594 frames are 59.9 seconds, and the 12 that follow reach 60.1. A screen still using the
    // base class's 15 seconds would fail the first check.
    d->stepFrames(60 * 60 - 6);
    EXPECT_EQ(screen->errors, 0);
    d->stepFrames(12);
    EXPECT_EQ(screen->errors, 1);
}

TEST_F(ExLayerTest, AnAnswerStopsTheTimeOutByItsTag) {
    auto* scene = WaitingScreen::createScene();
    run(scene);
    auto* screen = startWaiting<WaitingScreen>(scene);
    auto* d = eng::Director::get();
    // Ten seconds, so the answer arrives with five seconds of the time-out left.
    d->stepFrames(600);
    playerSt rows[kDbListRecords];
    screen->getDataFromDB(rows);
    // The callback only posts; the next frame's update acts.
    EXPECT_NE(screen->getChildByTag(WaitingScreen::kOverlayTag), nullptr);
    EXPECT_EQ(screen->handled, 0);
    d->stepFrame();
    EXPECT_EQ(screen->handled, WaitingScreen::kGotRows);
    EXPECT_EQ(screen->getActionByTag(10), nullptr);
    EXPECT_EQ(screen->getChildByTag(WaitingScreen::kOverlayTag), nullptr);
    // Half a minute more, far past the original limit, shows that the time-out was really
    // cancelled and not just delayed.
    d->stepFrames(30 * 60);
    EXPECT_EQ(screen->errors, 0);
}

TEST_F(ExLayerTest, StoppingTheActionByItsTagCancelsTheTimeOut) {
    auto* scene = WaitingScreen::createScene();
    run(scene);
    auto* screen = startWaiting<WaitingScreen>(scene);
    auto* d = eng::Director::get();
    d->stepFrames(100);
    // The time-out is an ordinary action on the screen, so stopping it by tag is enough to cancel
    // it, even though no answer came.
    screen->stopActionByTag(10);
    d->stepFrames(30 * 60);
    EXPECT_EQ(screen->errors, 0);
}

TEST_F(ExLayerTest, AScreenWithoutTimeOutKeepsItsOverlay) {
    auto* scene = NoTimeoutScreen::createScene();
    run(scene);
    auto* screen = startWaiting<NoTimeoutScreen>(scene);
    // Two minutes of frames, twice the longest time-out used by the other screens here.
    eng::Director::get()->stepFrames(120 * 60);
    EXPECT_EQ(screen->errors, 0);
    EXPECT_NE(screen->getChildByTag(WaitingScreen::kOverlayTag), nullptr);
    EXPECT_TRUE(screen->wait.isWaiting());
}

TEST_F(ExLayerTest, TheTimeOutDiesWithTheScreen) {
    auto* scene = WaitingScreen::createScene();
    run(scene);
    auto* screen = startWaiting<WaitingScreen>(scene);
    // Held past its scene, so that what reaches it after the change can be counted.
    eng::RefPtr<WaitingScreen> held(screen);
    auto* d = eng::Director::get();
    d->stepFrames(60);
    ASSERT_NE(screen->getActionByTag(10), nullptr);
    // The helper also steps a frame, so the old screen has left the running scene by the time it
    // returns.
    run(PlainScreen::createScene());
    d->stepFrames(1);
    EXPECT_FALSE(screen->isRunning());
    EXPECT_EQ(screen->getActionByTag(10), nullptr) << "the time-out outlived its screen";
    d->stepFrames(20 * 60);  // well past the 15 s
    EXPECT_EQ(screen->errors, 0) << "dbError reached a screen that is gone";
    EXPECT_EQ(screen->handled, 0);
    // A late answer goes nowhere either.
    playerSt rows[kDbListRecords];
    screen->getDataFromDB(rows);
    // The late answer is still posted to the held screen, but its update no longer runs, so
    // nothing picks the value up.
    d->stepFrames(2);
    EXPECT_EQ(screen->handled, 0);
}

// --- reward movies ---

struct MoviePopup : ExLayer {
    EX_CREATE_FUNC(MoviePopup)
    RewardMovie movie;
    int granted = 0;
    bool init() override {
        if (!ExLayer::init()) return false;
        // The grant is collected in update, so without this call a watched movie would never pay
        // out.
        scheduleUpdate();
        return true;
    }
    void press() {
        // offer either allows the reward at once, which is counted here, or starts a movie. In the
        // second case the reward has to come later through the two callbacks and update.
        if (movie.offer() == RewardMovie::Offer::GrantNow) ++granted;
    }
    // Both callbacks only set flags in movie. The grant waits until update sees that the movie has
    // closed.
    void movieRewardGetReward() override { movie.onReward(); }
    void movieRewardCloseAd() override { movie.onClosed(); }
    void update(float) override {
        if (movie.takeGrant()) ++granted;
    }
};

// Stands in for the screen that receives the movie callbacks as main layer and hands them to the
// popup under popupTag.
struct MovieHub : ExLayer {
    EX_CREATE_FUNC(MovieHub)
    EX_CREATE_SCENE_FUNC(MovieHub)
    EX_FORWARD_TO(popupTag, ExCb::movieRewardGetReward, ExCb::movieRewardCloseAd)
};

class RewardMovieTest : public ExLayerTest {
protected:
    void SetUp() override {
        // The base set-up must run first: it opens the store, and starting the music below saves
        // the track name there.
        ExLayerTest::SetUp();
        auto* gm = GameManager::sharedGameManager();
        gm->bgmFlg = 1;
        gm->bgmId = -1;
        CommonUtils::cmPlayBkMusic("home", true);
        // The music has to be playing beforehand, otherwise a later bgmId of -1 would not prove
        // that the movie stopped it.
        ASSERT_NE(gm->bgmId, -1);
        scene_ = MovieHub::createScene();
        hub_ = scene_->getChildByTag<MovieHub>(mainLayerTag);
        popup_ = MoviePopup::create();
        hub_->addChild(popup_, 13, popupTag);
        run(scene_);
    }
    // The bridge's answers, on later frames.
    void watched(bool toTheEnd) {
        // Plays out one movie: the reward only if it was watched to the end, then the close on a
        // later frame, then three frames in which update can collect the grant.
        auto* d = eng::Director::get();
        d->stepFrame();
        if (toTheEnd) ExLayer::getMainLayer()->movieRewardGetReward();
        d->stepFrame();
        ExLayer::getMainLayer()->movieRewardCloseAd();
        d->stepFrames(3);
    }
    ScriptedHost host_;
    eng::Scene* scene_ = nullptr;
    MovieHub* hub_ = nullptr;
    MoviePopup* popup_ = nullptr;
};

TEST_F(RewardMovieTest, AWatchedMovieGrantsExactlyOnce) {
    popup_->press();
    EXPECT_EQ(host_.count("showAdMovie"), 1);
    EXPECT_EQ(GameManager::sharedGameManager()->bgmId, -1);  // the music stops for the movie
    // Pressing the button alone grants nothing while a movie is showing.
    EXPECT_EQ(popup_->granted, 0);
    watched(true);
    EXPECT_EQ(popup_->granted, 1);
    // A stray second close grants nothing more.
    ExLayer::getMainLayer()->movieRewardCloseAd();
    // The frames give update the chance to grant again. Without them the check below would pass
    // without testing anything.
    eng::Director::get()->stepFrames(3);
    EXPECT_EQ(popup_->granted, 1);
}

TEST_F(RewardMovieTest, AMovieClosedEarlyGrantsNothingAndTheNextAttemptStartsClean) {
    popup_->press();
    watched(false);
    EXPECT_EQ(popup_->granted, 0);
    // update consumes the closed flag even when no reward came, so it cannot combine with the
    // reward of the next movie.
    EXPECT_FALSE(popup_->movie.closedFlag());

    // A reward flag left from before is cleared by the next offer.
    popup_->movieRewardGetReward();
    popup_->press();
    EXPECT_FALSE(popup_->movie.rewardFlag());
    watched(false);
    // Had the stale reward flag survived the press, this early close would have completed the pair
    // and counted as a full watch.
    EXPECT_EQ(popup_->granted, 0);

    popup_->press();
    watched(true);
    EXPECT_EQ(popup_->granted, 1);
    // One movie for each of the three presses, so an early close does not block the next attempt.
    EXPECT_EQ(host_.count("showAdMovie"), 3);
}

TEST_F(RewardMovieTest, MoviesSwitchedOffGrantAtOnce) {
    eng::Store::get()->setBool("key_ad_disp_movie", false);
    popup_->press();
    // Granted inside press itself, with no frame stepped and no callback needed.
    EXPECT_EQ(popup_->granted, 1);
    EXPECT_EQ(host_.count("checkAdMovie"), 0);
    EXPECT_EQ(host_.count("showAdMovie"), 0);
    EXPECT_NE(GameManager::sharedGameManager()->bgmId, -1);  // the music goes on
}

TEST_F(RewardMovieTest, NoMovieLoadedShowsTheNotice) {
    // An answer of 0 from the host means that no movie is ready to show.
    host_.setResult("checkAdMovie", eng::HostValue(0));
    popup_->press();
    EXPECT_EQ(host_.count("showAdMovie"), 0);
    ASSERT_EQ(eng::MessageBox::recorded().size(), 1u);
    EXPECT_EQ(eng::MessageBox::recorded()[0], "動画を準備中です。しばらく経ってから再度お試しください。");
    EXPECT_NE(GameManager::sharedGameManager()->bgmId, -1);
    // A few frames pass to make sure that the refused offer left nothing behind for update to
    // grant.
    eng::Director::get()->stepFrames(3);
    EXPECT_EQ(popup_->granted, 0);
}

TEST_F(RewardMovieTest, BeforeShowRunsBeforeTheMovie) {
    int paused = 0;
    EXPECT_EQ(popup_->movie.offer([&] {
        ++paused;
        // Checked inside the callback, because only there can the order be seen: the show request
        // must not have reached the host yet.
        EXPECT_EQ(host_.count("showAdMovie"), 0);
    }),
              RewardMovie::Offer::Showing);
    // Proves that the callback ran, and ran once. If it were skipped, the check inside it would
    // never be made and the test would say nothing about the order.
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(host_.count("showAdMovie"), 1);
}

}  // namespace
