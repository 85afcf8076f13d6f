// ExLayer: the base of every screen and popup. It adds to the engine's layer only the callbacks
// through which popups hand back results, the application reports background and foreground, and
// the native bridge delivers the answers of the Java side. Every callback does nothing by default
// (unless the screen declares it forwarded, see EX_FORWARD_TO).
//
// Also here, the small pieces every screen shares:
//  - EX_CREATE_FUNC / EX_CREATE_SCENE_FUNC: the standard create() and createScene();
//  - EX_FORWARD_TO: passing callbacks on to the open popup under a tag;
//  - ExLayer::makeModal: a popup that swallows every touch;
//  - BackendWait: waiting for a backend answer, with an optional time-out that calls dbError;
//  - RewardMovie: the reward-movie flags.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>

#include "core/Tags.h"
#include "engine/Engine.h"

struct playerSt;
struct officeInfo;
struct CodoInputResultInfo;
struct charaStatusInfo;

// The callbacks by number, in declaration order (used by forwarding tables).
enum class ExCb : int {
    enterBackground,
    enterForground,
    afterTutorialOk,
    itemDetailBuy,
    setItemCntTimes,
    afterConfirmYes,
    afterEscapeConfirmYes,
    afterKakusei,
    shareEnd,
    afterAdConfirm,
    afterOptionItemSelectLayer,
    openShopLayer,
    openKakinLayer,
    movieRewardGetReward,
    movieRewardCloseAd,
    adMovieBonusFromAlertLayer,
    generalItemDetailBuy,
    getDataFromDB,
    dbError,
    dbUpdateComplete,
    dbDataCreateError,
    dbDataCreateComplete,
    dbDataCheckUserIdUniqueComplete,
    dbDataCheckBattleIdComplete,
    dbBattleIdUniqueError,
    dbBattleIdUpdateComplete,
    dbDataCreateBattleResultComplete,
    dbDataCheckVersionSuc,
    dbDataCheckVersionFail,
    dbDRankingDataCreateComplete,
    dbDRankingDataUpdateComplete,
    dbCreateOffceComplete,
    dbDataCheckOfficeUniqueComplete,
    dbAddOfficeComplete,
    dbGetOfficeComplete,
    dbOfficeLogComplete,
    dbUpdateOfficeStockComplete,
    dbUpdateOfficeCommentComplete,
    dbOfficeExitComplete,
    dbOfficeCloseComplete,
    dbGetOfficeInfoComplete,
    updateInvestError,
    updateInvestComplete,
    dbGetCodeComplete,
    dbCodeError,
    dbCreateSaveDataSuc,
    dbSendFileSuc,
    dbSendFileSucDeleteErr,
    dbUpdateSaveDataSuc,
    dbCheckSaveDataSuc,
    dbCheckSaveDataErr,
    dbGetFileSuc,
    dbUpdateRestoreFlgSuc,
    Count
};
static_assert(static_cast<int>(ExCb::Count) == 53);

constexpr uint64_t exCallbackMask(std::initializer_list<ExCb> cbs) {
    uint64_t m = 0;
    for (ExCb c : cbs) m |= uint64_t{1} << static_cast<int>(c);
    return m;
}

// What a screen passes on to its open popup: the callbacks in the mask go to the child with the tag
// (when there is one; else they are ignored).
struct ExForwarding {
    int childTag = popupTag;
    uint64_t callbacks = 0;
    constexpr bool has(ExCb c) const { return (callbacks >> static_cast<int>(c)) & 1u; }
};

class ExLayer : public eng::Layer {
public:
    // Defaulted, not user-provided: a screen made with new T() starts with every member zeroed.
    ExLayer() = default;
    ~ExLayer() override = default;

    virtual void enterBackground() { passOn(ExCb::enterBackground, &ExLayer::enterBackground); }
    virtual void enterForground() { passOn(ExCb::enterForground, &ExLayer::enterForground); }
    virtual void afterTutorialOk() { passOn(ExCb::afterTutorialOk, &ExLayer::afterTutorialOk); }
    virtual void itemDetailBuy() { passOn(ExCb::itemDetailBuy, &ExLayer::itemDetailBuy); }
    virtual void setItemCntTimes(int n) { passOn(ExCb::setItemCntTimes, &ExLayer::setItemCntTimes, n); }
    virtual void afterConfirmYes() { passOn(ExCb::afterConfirmYes, &ExLayer::afterConfirmYes); }
    virtual void afterEscapeConfirmYes() {
        passOn(ExCb::afterEscapeConfirmYes, &ExLayer::afterEscapeConfirmYes);
    }
    virtual void afterKakusei() { passOn(ExCb::afterKakusei, &ExLayer::afterKakusei); }
    virtual void shareEnd() { passOn(ExCb::shareEnd, &ExLayer::shareEnd); }
    virtual void afterAdConfirm() { passOn(ExCb::afterAdConfirm, &ExLayer::afterAdConfirm); }
    virtual void afterOptionItemSelectLayer(int item) {
        passOn(ExCb::afterOptionItemSelectLayer, &ExLayer::afterOptionItemSelectLayer, item);
    }
    virtual void openShopLayer(int row) { passOn(ExCb::openShopLayer, &ExLayer::openShopLayer, row); }
    virtual void openKakinLayer() { passOn(ExCb::openKakinLayer, &ExLayer::openKakinLayer); }
    virtual void movieRewardGetReward() {
        passOn(ExCb::movieRewardGetReward, &ExLayer::movieRewardGetReward);
    }
    virtual void movieRewardCloseAd() { passOn(ExCb::movieRewardCloseAd, &ExLayer::movieRewardCloseAd); }
    virtual void adMovieBonusFromAlertLayer() {
        passOn(ExCb::adMovieBonusFromAlertLayer, &ExLayer::adMovieBonusFromAlertLayer);
    }
    virtual void generalItemDetailBuy() {
        passOn(ExCb::generalItemDetailBuy, &ExLayer::generalItemDetailBuy);
    }
    // rows: the bridge's temporary records (70); copy what you keep before returning.
    virtual void getDataFromDB(playerSt* rows) { passOn(ExCb::getDataFromDB, &ExLayer::getDataFromDB, rows); }
    virtual void dbError() { passOn(ExCb::dbError, &ExLayer::dbError); }
    virtual void dbUpdateComplete() { passOn(ExCb::dbUpdateComplete, &ExLayer::dbUpdateComplete); }
    virtual void dbDataCreateError() { passOn(ExCb::dbDataCreateError, &ExLayer::dbDataCreateError); }
    virtual void dbDataCreateComplete() {
        passOn(ExCb::dbDataCreateComplete, &ExLayer::dbDataCreateComplete);
    }
    // The overrides take the text by value. NOLINTNEXTLINE(performance-unnecessary-value-param)
    virtual void dbDataCheckUserIdUniqueComplete(std::string objId) {
        passOn(ExCb::dbDataCheckUserIdUniqueComplete, &ExLayer::dbDataCheckUserIdUniqueComplete, objId);
    }
    virtual void dbDataCheckBattleIdComplete() {
        passOn(ExCb::dbDataCheckBattleIdComplete, &ExLayer::dbDataCheckBattleIdComplete);
    }
    virtual void dbBattleIdUniqueError() {
        passOn(ExCb::dbBattleIdUniqueError, &ExLayer::dbBattleIdUniqueError);
    }
    virtual void dbBattleIdUpdateComplete() {
        passOn(ExCb::dbBattleIdUpdateComplete, &ExLayer::dbBattleIdUpdateComplete);
    }
    virtual void dbDataCreateBattleResultComplete() {
        passOn(ExCb::dbDataCreateBattleResultComplete, &ExLayer::dbDataCreateBattleResultComplete);
    }
    virtual void dbDataCheckVersionSuc() {
        passOn(ExCb::dbDataCheckVersionSuc, &ExLayer::dbDataCheckVersionSuc);
    }
    virtual void dbDataCheckVersionFail() {
        passOn(ExCb::dbDataCheckVersionFail, &ExLayer::dbDataCheckVersionFail);
    }
    // The overrides take the text by value. NOLINTNEXTLINE(performance-unnecessary-value-param)
    virtual void dbDRankingDataCreateComplete(std::string objId) {
        passOn(ExCb::dbDRankingDataCreateComplete, &ExLayer::dbDRankingDataCreateComplete, objId);
    }
    virtual void dbDRankingDataUpdateComplete() {
        passOn(ExCb::dbDRankingDataUpdateComplete, &ExLayer::dbDRankingDataUpdateComplete);
    }
    virtual void dbCreateOffceComplete() {
        passOn(ExCb::dbCreateOffceComplete, &ExLayer::dbCreateOffceComplete);
    }
    // The overrides take the text by value. NOLINTNEXTLINE(performance-unnecessary-value-param)
    virtual void dbDataCheckOfficeUniqueComplete(std::string objId) {
        passOn(ExCb::dbDataCheckOfficeUniqueComplete, &ExLayer::dbDataCheckOfficeUniqueComplete, objId);
    }
    virtual void dbAddOfficeComplete() { passOn(ExCb::dbAddOfficeComplete, &ExLayer::dbAddOfficeComplete); }
    // rows: the bridge's temporary records (70); copy what you keep before returning.
    virtual void dbGetOfficeComplete(officeInfo* rows) {
        passOn(ExCb::dbGetOfficeComplete, &ExLayer::dbGetOfficeComplete, rows);
    }
    virtual void dbOfficeLogComplete() { passOn(ExCb::dbOfficeLogComplete, &ExLayer::dbOfficeLogComplete); }
    virtual void dbUpdateOfficeStockComplete() {
        passOn(ExCb::dbUpdateOfficeStockComplete, &ExLayer::dbUpdateOfficeStockComplete);
    }
    virtual void dbUpdateOfficeCommentComplete() {
        passOn(ExCb::dbUpdateOfficeCommentComplete, &ExLayer::dbUpdateOfficeCommentComplete);
    }
    virtual void dbOfficeExitComplete() {
        passOn(ExCb::dbOfficeExitComplete, &ExLayer::dbOfficeExitComplete);
    }
    virtual void dbOfficeCloseComplete() {
        passOn(ExCb::dbOfficeCloseComplete, &ExLayer::dbOfficeCloseComplete);
    }
    // office: the bridge's temporary record; copy it before returning.
    virtual void dbGetOfficeInfoComplete(officeInfo* office) {
        passOn(ExCb::dbGetOfficeInfoComplete, &ExLayer::dbGetOfficeInfoComplete, office);
    }
    virtual void updateInvestError() { passOn(ExCb::updateInvestError, &ExLayer::updateInvestError); }
    virtual void updateInvestComplete() {
        passOn(ExCb::updateInvestComplete, &ExLayer::updateInvestComplete);
    }
    virtual void dbGetCodeComplete(CodoInputResultInfo* result) {
        passOn(ExCb::dbGetCodeComplete, &ExLayer::dbGetCodeComplete, result);
    }
    virtual void dbCodeError() { passOn(ExCb::dbCodeError, &ExLayer::dbCodeError); }
    // The overrides take the text by value. NOLINTNEXTLINE(performance-unnecessary-value-param)
    virtual void dbCreateSaveDataSuc(std::string objId) {
        passOn(ExCb::dbCreateSaveDataSuc, &ExLayer::dbCreateSaveDataSuc, objId);
    }
    virtual void dbSendFileSuc() { passOn(ExCb::dbSendFileSuc, &ExLayer::dbSendFileSuc); }
    virtual void dbSendFileSucDeleteErr() {
        passOn(ExCb::dbSendFileSucDeleteErr, &ExLayer::dbSendFileSucDeleteErr);
    }
    virtual void dbUpdateSaveDataSuc() { passOn(ExCb::dbUpdateSaveDataSuc, &ExLayer::dbUpdateSaveDataSuc); }
    // The overrides take the text by value. NOLINTNEXTLINE(performance-unnecessary-value-param)
    virtual void dbCheckSaveDataSuc(std::string fileName, int restoredFlag) {
        passOn(ExCb::dbCheckSaveDataSuc, &ExLayer::dbCheckSaveDataSuc, fileName, restoredFlag);
    }
    virtual void dbCheckSaveDataErr() { passOn(ExCb::dbCheckSaveDataErr, &ExLayer::dbCheckSaveDataErr); }
    virtual void dbGetFileSuc() { passOn(ExCb::dbGetFileSuc, &ExLayer::dbGetFileSuc); }
    virtual void dbUpdateRestoreFlgSuc() {
        passOn(ExCb::dbUpdateRestoreFlgSuc, &ExLayer::dbUpdateRestoreFlgSuc);
    }

    // Named refusals of the backend, for the screens that can mend them (the others see dbError):
    // the object id sent is no player this device holds (lostIdentity: the player is there, held
    // by another device key), or the guild sent is no longer there.
    virtual void dbUnknownPlayer(bool lostIdentity) {
        (void)lostIdentity;
        dbError();
    }
    virtual void dbUnknownOffice() { dbError(); }

    // Answers of the shared popups to the screen that opened them (no-ops unless that screen
    // overrides them).
    // The floor picker's sortie (on the main layer).
    virtual void afterSelectFloor() {}
    // The reincarnation confirmation's button (AlertLayer tag 22, on the main layer).
    virtual void afterReinConfirm() {}
    // The daily-ranking invitation's join button (AlertLayer tag 23, on the main layer).
    virtual void joinDRanking() {}
    // The donation result's confirm button (AlertLayer tag 7, on the main layer).
    virtual void afterOfficeStockAddLayer() {}
    // The gacha result list's close button (ItemDetailLayer tag 61, on the parent).
    virtual void afterDetailLayerClose() {}

    // Answers of the class-up and equipment popups to the member screen (not forwarded).
    virtual void afterClassUpLayer(int classLv, int kakuLv) { (void)classLv, (void)kakuLv; }
    virtual void setReOpenClassUpLayer(bool reopen) { (void)reopen; }
    virtual void afterEquipmentLayer(const charaStatusInfo& record) { (void)record; }

    // The hub redraws its counters after a popup that changed them (shop, magic sand).
    virtual void afterShopLayer() {}

    // The screen's forwarding table (none by default). Declare one with EX_FORWARD_TO.
    virtual const ExForwarding* exForwarding() const { return nullptr; }

    // Calls the callback m on the ExLayer child with the tag; false when there is no such child.
    template <class... P, class... A>
    bool callOnChild(int childTag, void (ExLayer::*m)(P...), A&&... args) {
        auto* child = dynamic_cast<ExLayer*>(getChildByTag(childTag));
        if (!child) return false;
        (child->*m)(std::forward<A>(args)...);
        return true;
    }

    // Passes the callback on when the forwarding table lists it and the child is there; false
    // otherwise. A screen that also handles a callback itself overrides it as
    //   void dbError() override { if (passOn(ExCb::dbError, &ExLayer::dbError)) return; ... }
    template <class... P, class... A>
    bool passOn(ExCb cb, void (ExLayer::*m)(P...), A&&... args) {
        const ExForwarding* f = exForwarding();
        if (!f || !f->has(cb)) return false;
        return callOnChild(f->childTag, m, std::forward<A>(args)...);
    }

    // The main layer of the running scene (its child with mainLayerTag), or null.
    static ExLayer* getMainLayer();

    // Makes a popup modal: a one-by-one listener on it claims and swallows every touch that begins
    // while it is shown, so nothing below receives touches (its own buttons, drawn above it, still
    // work). Returns the listener.
    static eng::TouchListener* makeModal(eng::Node* popup);

    // The roster's expedition choice (FormationScene in member-choice mode): the character tapped,
    // on the running scene's main layer (the expedition screen).
    virtual void afterFormationLayer(int charaNo) { (void)charaNo; }
};

// The standard creation of a screen or popup: new T() (value-initialisation: every member without
// an initialiser of its own starts at zero, as long as T declares no constructor of its own), then
// its set-up init(); null when the set-up fails, else handed to the release pool.
template <class T>
T* exCreate() {
    static_assert(std::is_base_of_v<ExLayer, T>, "screens derive from ExLayer");
    T* o = new T();
    if (!o->init()) {
        delete o;
        return nullptr;
    }
    o->autorelease();
    return o;
}

// A new scene holding T::create() at z 1 with mainLayerTag; null when the layer's set-up fails.
template <class T>
eng::Scene* exCreateScene() {
    T* layer = T::create();
    if (!layer) {
        eng::log("createScene: the screen's set-up failed");
        return nullptr;
    }
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer, 1, mainLayerTag);
    return scene;
}

// In a screen's class: static T* create().
#define EX_CREATE_FUNC(T)     \
    static T* create() {      \
        return exCreate<T>(); \
    }
// In a screen's class: static eng::Scene* createScene().
#define EX_CREATE_SCENE_FUNC(T)        \
    static eng::Scene* createScene() { \
        return exCreateScene<T>();     \
    }

// In a screen's class: the callbacks it passes on to its child with the tag, e.g.
//   EX_FORWARD_TO(popupTag, ExCb::movieRewardGetReward, ExCb::movieRewardCloseAd)
// A screen that does something first and then forwards calls the base:
//   void movieRewardCloseAd() override {
//       CommonUtils::cmPlayBkMusic("home", true);
//       ExLayer::movieRewardCloseAd();
//   }
#define EX_FORWARD_TO(tag, ...)                                                         \
    const ExForwarding* exForwarding() const override {                                 \
        static constexpr ExForwarding forwarding{(tag), exCallbackMask({__VA_ARGS__})}; \
        return &forwarding;                                                             \
    }

// Waiting for a backend answer. A screen keeps one as a member, declaring its time-out and the
// tag of the delayed action:
//   BackendWait wait_{15.0f, 10};        // 15 s, action tag 10; BackendWait{} for no time-out
// and uses it as
//   wait_.begin(this, overlay, 5, 1001);  // before the request: overlay, per-frame update, time-out
//   wait_.post(kGotRows);                 // in the callback: keep the data, post a state code
//   if (int s = wait_.take(this)) ...     // in update(): timer stopped, overlay removed, act on s
// When the time-out passes first, the layer's own dbError() is called.
class BackendWait {
public:
    constexpr BackendWait() = default;
    constexpr BackendWait(float timeoutSeconds, int actionTag)
        : timeout_(timeoutSeconds), actionTag_(actionTag) {}

    // Adds the overlay (when not null) to the layer at z with the tag, starts the layer's
    // per-frame update and, with a time-out, the delayed dbError. Clears the posted state.
    void begin(ExLayer* layer, eng::Node* overlay, int overlayZ, int overlayTag);
    // Records the answer's state code (not 0). Does nothing else.
    void post(int state) { state_ = state; }
    // 0 while nothing was posted; else stops the delayed dbError, removes the overlay, clears and
    // returns the state code.
    int take(ExLayer* layer);
    // Stops the delayed dbError and removes the overlay (an error path).
    void finish(ExLayer* layer);
    int peek() const { return state_; }
    bool isWaiting() const { return waiting_; }
    float timeout() const { return timeout_; }
    int actionTag() const { return actionTag_; }

private:
    float timeout_ = 0;  // seconds; 0 = none
    int actionTag_ = eng::kNoTag;
    int overlayTag_ = eng::kNoTag;
    int state_ = 0;
    bool waiting_ = false;
};

// The reward-movie flags of a popup that offers a reward movie:
//   switch (movie_.offer()) { case RewardMovie::Offer::GrantNow: grant(); break; ... }
//   void movieRewardGetReward() override { movie_.onReward(); }
//   void movieRewardCloseAd() override { movie_.onClosed(); }
//   void update(float) override { if (movie_.takeGrant()) grant(); }
class RewardMovie {
public:
    enum class Offer {
        GrantNow,  // reward movies are switched off ("key_ad_disp_movie" false): grant at once
        Showing,   // the movie is shown; the grant comes through takeGrant()
        NotReady,  // no movie loaded; the "not ready" message box was shown
    };
    // Clears the reward flag and, when a movie is loaded, stops the music, runs beforeShow (when
    // given), clears the closed flag and shows the movie.
    Offer offer(const std::function<void()>& beforeShow = {});
    void onReward() { reward_ = true; }
    void onClosed() { closed_ = true; }
    // Per frame: once the closed flag is set, clears it; true when the movie was also watched to
    // the end (the reward flag is then cleared, so one movie grants once).
    bool takeGrant();
    bool rewardFlag() const { return reward_; }
    bool closedFlag() const { return closed_; }

private:
    bool reward_ = false;
    bool closed_ = false;
};
