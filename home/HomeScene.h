// HomeScene: the village hub. The party walks on a tile grid over the village picture; the currency
// counters sit at the top, eight feature buttons in two rows, five navigation buttons at the bottom
// and the six magic circles at the sides. Most progression popups are added to it (z 13, popupTag)
// and answer through its ExLayer callbacks or the named methods below.
// Opened by the launch, and by every screen's back button.
//
// The class is defined in six files:
//   HomeScene.cpp          state, creation, the picture, buttons and gates, currencies, save, tutorials
//   HomeSceneTimers.cpp    the per-frame counters, the party walk, the clock check, the day change
//                          with the daily resets and the login bonus, offline experience
//   HomeSceneDrill.cpp     the six magic circles and their fights
//   HomeSceneRein.cpp      reincarnation and the daily ranking it joins
//   HomeSceneShop.cpp      the shop, the gacha and the paid-item screens
//   HomeSceneVillager.cpp  the villager, its gift and the rising counters
//
// Every member starts at zero: the layer is made with new HomeScene() (value-initialisation; no
// user-provided constructor) and its set-up assigns the rest.
#pragma once

#include <cstdint>
#include <string>

#include "core/ExLayer.h"
#include "core/HubLink.h"
#include "core/MValue.h"
#include "core/NtpChecker.h"
#include "home/DrillRules.h"
#include "home/ReinLayer.h"
#include "home/ShopRules.h"

class HomeScene : public ExLayer, public HubLink {
public:
    // Tile grid of the walking party.
    static constexpr int kTileRows = 11;
    static constexpr int kTileCols = 12;
    // Frame counters: a counter that has passed its limit fires and starts again from 0, so the
    // walk fires every 122nd frame, the circles and running experience every 61st, the villager
    // check every 38th.
    static constexpr int kWalkLimit = 120;
    static constexpr int kMahojinLimit = 59;
    static constexpr int kVillagerLimit = 36;
    // Offline experience: a lagging member gains the top member's level need / this per second.
    static constexpr int kExpStepDivisor = 172800;
    // Node tags on the hub.
    enum ChildTag {
        kTagBackground = 1,
        kTagMahojinMenu = 15,
        kTagMoney = 51,
        kTagCube = 52,
        kTagSoul = 53,
        kTagSphere = 54,
        kTagMagicSand = 55,
        kTagGem0 = 61,     // 61-63: ruby, emerald, sapphire
        kTagParty0 = 101,  // 101-103: main, sub 1, sub 2
        kTagVillager = 401,
        kTagMahojinMonster0 = 251,  // 251-256: the monster on circle n
    };
    // Button tags (pushBtn).
    enum BtnTag {
        kBtnSetting = 10,
        kBtnArchive = 11,
        kBtnMember = 17,
        kBtnHihou = 18,
        kBtnEnsei = 19,
        kBtnSortie = 20,
        kBtnAnalyse = 22,
        kBtnKoryujo = 24,
        kBtnRein = 31,
        kBtnCCube = 32,
        kBtnShop = 33,
        kBtnGatya = 34,
        kBtnStatus = 36,
        kBtnMahojin0 = 201,  // 201-206: the circles
    };
    // z-orders of the hub's layers.
    enum Z {
        kZBackground = 0,
        kZMahojin = 1,
        kZCounter = 3,
        kZParty = 7,
        kZExpText = 8,
        kZFeatureMenu = 10,
        kZUnderMenu = 11,
        kZKoryujo = 12,
        kZPopup = 13,
        kZBonusNotice = 14,
        kZTutorialHand = 15,
        kZTutorialPage = 16,
    };
    // Kinds of the login-bonus days.
    enum loginBonusKbn { kBonusGold = 0, kBonusCube = 1, kBonusGemEach = 2, kBonusMagicSand = 3 };
    struct LoginBonus {
        int32_t kind = 0;
        int32_t amount = 0;
    };

    // A new scene holding a new hub at z 1 with mainLayerTag; null when the hub's set-up fails.
    static eng::Scene* createScene();
    // A new hub, set up; null when its set-up fails.
    static HomeScene* create() { return createAs<HomeScene>(); }
    // The hub's creation for a class derived from it. The village is built here and not in init(),
    // so that a bare layer of this type (as the popups' tests use) stays an empty main layer.
    template <class T>
    static T* createAs() {
        T* o = new T();
        if (!o->init() || !o->initHome()) {
            delete o;
            return nullptr;
        }
        o->autorelease();
        return o;
    }
    // The hub's initialisation (after the layer's own init()); false when it fails.
    bool initHome();

    // --- set-up and picture ---
    void initSetup();
    void initSetupPartyCharaLvExp();
    void createCharaPosArray();
    void createBackGround();
    void createMahojinMenu();
    void checkVersionAndDispInfomation();

    // --- buttons ---
    void pushBtn(eng::Ref* sender);
    void pushMahojin(int n);

    // --- named methods other screens call on the hub ---
    // The floor picker's sortie: save, stop the music and replace the scene with the battle.
    void afterSelectFloor() override;
    // Writes the party's levels and remaining experience and the save time; flushes.
    void saveData() override;
    // The party's levels and needed experience into the store (no flush).
    void writePartyExp();
    // Re-reads and redraws every counter (the store is the truth).
    void updateDispMaterial();
    void updateCrystalCnt();
    void afterShopLayer() override;
    void updateKoryujoDisp();
    // Opens the exchange hub (and keeps it open across the online screens).
    void pushKoryujoBtn();
    int getMoneyBase();
    // Carries remainders above 999,999 into the millions and redraws the counters; writes the pairs
    // back without flushing.
    void initSetupMaterialMegaSup();
    // The reincarnation confirmation's button (AlertLayer tag 22): passed on to the open ReinLayer.
    void afterReinConfirm() override;
    // The daily-ranking invitation's join button (AlertLayer tag 23).
    void joinDRanking() override;
    // The tutorial chain of the reincarnation popup (called by it when it opens).
    void execTutorialForRein();

    // --- reincarnation and the daily ranking (HomeSceneRein.cpp) ---
    void openReinLayer();
    // After the reset (before its flush): the hub's copies, the result popup in 3 s, the day's
    // ranking totals.
    void afterRein(const ReinLayer::Result& r);
    // Files an entry of an earlier day as the last day.
    void checkDRanking();
    // Adds a reincarnation's souls to today's entry and sends the totals.
    void addReinSoulForDay(int soulMega, int soulLow, int floorBefore);
    void afterAfterReinLayer();
    void moveDailyRankingScene() override;

    // --- the shop, the gacha and the cube screen (HomeSceneShop.cpp) ---
    // Opens the shop (at GameManager::openShopItemNo when it is set).
    void openShop();
    void openGatya();
    // A pull's prizes: the price taken and the prizes paid in one flush, then the effect.
    void afterGatay(int count, const std::vector<gatyaItem>& prizes, int kind, int price,
                    const StoreMarks& marks);

    // --- tutorials ---
    void execTutorial();
    void execTutorialForDrill();
    void createTutorialLayer(int kind, int page, int value, float delay);
    void createTutorialHand(const eng::Vec2& position, bool flag);

    // --- timers, walk, clock, day change (HomeSceneTimers.cpp) ---
    void update(float dt) override;
    // The hooks the frame counters fire (virtual so that tests can count them).
    virtual void moveCharacter(int member);
    virtual void advanceMahojin();
    virtual void createVillager();
    void moveCharacterAnime(const eng::Vec2& target, int dir, int member);
    // A gain floating up from a currency counter.
    void createMaterialEffect(int counterTag, int amount);
    // The clock checker's answer.
    void timeCheckResult(NtpResult result);
    // True when the clock check has answered since the hub was built or came back to the
    // foreground, and the answer did not find the device clock wrong.
    bool getTimeCheckResult() const override;
    void checkPasstime();
    void getExpLowLvChara(int seconds);
    void procLoginBonus(int day);
    void setDailyArchieve();
    static int getDiffSec(int dateA, int dateB);
    // The login-bonus day that follows a last bonus on `last` with day count `cnt`, today `today`.
    static int getLoginBonusDay(int today, int last, int cnt);
    // A day-change bonus waits here while a popup is open; it is granted once the popup is gone.
    bool isLoginBonusPending() const { return loginBonusPending_; }

    // --- magic circles and the training (HomeSceneDrill.cpp) ---
    // The release of the next circle (the cube confirmation's yes).
    void releaseMahojinProc();
    void afterDrillSelectLayer(int enemyNo, int lv, int makeTime);
    int getDrillMonsterZanTime();
    void drillMonstarHalf();
    void drillMonsterSokuji();
    void afterDrilLayer(int failFlg, int exp);
    void afterDrillResultFinish();
    void afterDrillResultRestart();
    // Writes the circle file and its guard and flushes.
    void saveMahojinInfo();
    void restoreMahojinInfo();
    void resetMahojinInfo(int n);
    void dispMonsterOnMahojin(int n);
    void mahojinRotation(int n, int stop);

    // --- ExLayer callbacks ---
    EX_FORWARD_TO(popupTag, ExCb::itemDetailBuy, ExCb::shareEnd, ExCb::afterOptionItemSelectLayer,
                  ExCb::movieRewardGetReward, ExCb::movieRewardCloseAd)
    void enterBackground() override;
    void enterForground() override;
    void afterTutorialOk() override;
    void movieRewardCloseAd() override;
    void afterConfirmYes() override;
    void afterAdConfirm() override;
    void openShopLayer(int row) override;
    void openKakinLayer() override;
    void dbError() override;
    void dbDRankingDataUpdateComplete() override {}

    // --- state (read by tests and by the popups of the hub) ---
    eng::Size visibleSize;
    MValue money;
    MValue gem[3];
    int32_t cubeCnt = 0;
    MValue soul;
    MValue sphere;
    MValue magicSand;
    int32_t reinCnt = 0;
    eng::Vec2 charaPos[kTileRows][kTileCols];
    int32_t charaCol[3] = {};
    int32_t charaRow[3] = {};
    int32_t partyCharaNo[3] = {};
    int32_t walkFrameCnt = 0;
    int32_t mahojinFrameCnt = 0;
    int32_t selectMahojinNo = 0;
    int32_t crClearStage = 0;
    int32_t maxFloor = 0;
    LoginBonus loginBonusTable[8];  // indexed by day 1..7
    int32_t villagerKbn = 0;
    int32_t villagerFrameCnt = 0;
    uint8_t villagerTouchFlg = 0;
    int32_t partyNeedExp[3] = {};
    int32_t partyLv[3] = {};
    int32_t releaseMahojinCnt = 0;
    int32_t mahojinPrice[6] = {};
    uint8_t mahojinAbleFlg = 0;
    uint8_t timeCheckDoneFlg = 0;
    uint8_t timeOkFlg = 0;
    mahojinRecord mahojinInfo[drill::kCircles];
    int32_t reinGetSoulMega = 0;
    int32_t reinGetSoul = 0;

private:
    // Adds a popup at z 13 with popupTag.
    void openPopup(eng::Node* popup, int z = kZPopup);
    // Leaves the hub for a full screen, when that screen is built; false when it is not.
    bool changeScene(const std::string& name);
    void showAlert2(const std::string& line1, const std::string& line2);
    void updateCounter(int tag, const std::string& text);
    bool onTouchBegan(eng::Touch* touch);
    // The day-change part of the login bonus: the day, its board, the grant and the stored dates.
    void grantDayLoginBonus();
    void showLoginBonusBoard(int day);
    void floatExpText(int member, const std::string& text);
    // Villagers (HomeSceneVillager.cpp).
    void tapVillager();
    void grantVillagerGift();
    bool adBonusPending_ = false;

    void openDrillFight(int n);
    eng::Node* mahojinPicture(int n) const;

    bool loginBonusPending_ = false;
    int releaseAskNo_ = -1;  // the circle whose release is being confirmed
    bool leaving_ = false;   // a scene change has been asked for
};
