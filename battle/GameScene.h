// GameScene: the dungeon battle's screen. One full-screen layer built on the battle itself
// (BattleState, its base): each frame it runs the battle's step, draws and sounds what the step tells
// it, forwards taps and saves.
// Opened by the hub's sortie (through the floor picker), by LoadingScene when a wiped party restarts, and by
// the versus lobby (PvPScene).
//
// Index conventions used everywhere in the battle:
//   side 0 = the party, side 1 = the enemies (in versus: the rival's party);
//   slot 0..2 within a side; sprites carry tag 101 + slot (party) and 201 + slot (enemies).
// Arrays indexed [side][slot] hold the party in [0] and the enemies / rival in [1].
//
// The battle (BattleState.h, no screen) is defined in:
//   BattleState.cpp       the records' reset, gauges and the count of turns, treasures, the victory check
//   BattleStep.cpp        the step: turns, plans and orders, the per-second tick, cooldowns
//   BattleCombat.cpp      actions, hits, kills, stuns, HP changes; statuses (charge, cover, taunt,
//                         curse, poison, regeneration, defend, counter), turn start and end,
//                         retreat heals; passives
//   BattleSkill.cpp       party skills
//   BattleFloorEnd.cpp    the victory check, the floor's experience, growth and heal, the battle
//                         items' countdown, a dropped piece, the floor's end without a screen
// The screen is defined in:
//   GameScene.cpp         creation and set-up, equipment and treasures, clock check, background
//   GameSceneLoop.cpp     per-frame loop, what the battle's step shows, combat speed, taps
//   GameSceneFloor.cpp    the floor's enemies and bosses, enemy sprites
//   GameSceneSkill.cpp    the party skills' buttons
//   GameSceneVictory.cpp  victory, growth, rewards, stories, the next floor
//   GameSceneDrop.cpp     drops, gold and gems, the item box and its popups, treasure boxes, ads
//   GameSceneEnd.cpp      retreat, wipe, escape and save
//   GameSceneVersus.cpp   the versus clock and end, the back button
//   GameSceneDisplay.cpp  layout, bars, effects, panels, counters, tutorial hooks
// GameSceneParts.h holds the tags and small helpers these files share. Pure rules (no scene) live
// in BattleRules.h, CombatRules.h and VictoryRules.h; what a step did in BattleEvents.h, the versus
// clock and outcome in VersusState.h, the climb (floors, counters, drops, growth, the floor's end)
// in FloorState.h.
//
// Every member starts at zero: the scene is made with new GameScene() (value-initialisation; no
// user-provided constructor) and set-up assigns the rest.
#pragma once

#include <cstdint>
#include <string>

#include "battle/BattleState.h"
#include "battle/CombatRules.h"
#include "battle/ItemBoxAnswers.h"
#include "core/ExLayer.h"
#include "core/NtpChecker.h"
#include "core/OrderSet.h"
#include "core/PlayerRecords.h"
#include "core/Records.h"
#include "engine/Engine.h"

// Plan codes of a member's next action (besides an order index 0..13): the rules' own.
using CombatRules::kPlanFallback;
using CombatRules::kPlanIdle;
using CombatRules::kPlanRetreat;

// Table sizes of the battle.
constexpr int kEffectRows = 59;
constexpr int kWeaponActionRows = 208;
constexpr int kTreasureBoxSlots = 6;

// The battle screen: the battle (BattleState) is its base; what it draws, it reads there.
class GameScene : public ExLayer, protected BattleState {
public:
    struct EffectRow {
        int32_t width = 0;
        int32_t hight = 0;
        int32_t yokomas = 0;
        int32_t tatemas = 0;
        int32_t direction = 0;
    };
    struct WeaponAction {
        int32_t action = 0;
        int32_t effect = 0;
        int32_t rotaion = 0;
    };

    EX_CREATE_FUNC(GameScene)
    EX_CREATE_SCENE_FUNC(GameScene)

    // The battle itself: its records, rules and step (the screen draws it and forwards taps).
    BattleState& battle() { return *this; }
    const BattleState& battle() const { return *this; }

    bool init() override;

    // =====================================================================================
    // --- state and set-up (GameScene.cpp) ---
    // =====================================================================================
    void enterBackground() override;
    void enterForground() override;

private:
    void initSetup();
    void initCharaSkillInfo();  // charaSkillData.csv into passiveSkill / passiveOfChara
    void initSetupMyCharaOrder();
    void timeCheckResult(NtpResult r);
    // The set-up's steps (initSetup calls them in this order).
    void initSetupVersus();
    void initSetupReset();
    void initSetupTouch();
    void initSetupMaterials();
    void initSetupBattleItems();
    void initSetupTables();
    void initSetupGuild();
    void initSetupLoaders();
    void initSetupItemBox();
    void initSetupPvpClock();
    // Versus: the rival's orders and records into side 1 (after the party was built).
    void initSetupOnlineRivalInfo();
    void initSetupEventMilestones();
    void initSetupAllCharaEquip();
    void initSetupWeaponAction();
    void initSetupMychara();
    void initSetupTartgetChara(int slot, int lv);
    void initSetupMyCharaEquip(int slot);
    void initSetupEnemyInfo();
    void initSetupEffectInfo();
    void initSetupSkill();
    void initSetupStoryData();
    void initSetupSpBossDropPer();

    // After the item screens stored a newly equipped item.
    void updateCharaEquip(GetItemInfo item);
    void playBgmForStage();

    // =====================================================================================
    // --- loop and timing (GameSceneLoop.cpp) ---
    // =====================================================================================
public:
    void update(float dt) override;
    bool getCheckMoving();
    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);
    void pushCombatSpeedChangeBtn();

private:
    // Versus: the 60-second clock; true when it ran out (the update has stopped).
    bool updateVersusClock(int S) override;
    void restartBattle();
    void checkUpdate();
    // End callbacks of the walk-ins and the floor scroll: clear the flag and call checkUpdate.
    void partyArrived();
    void enemyArrived();
    void backgroundScrolled();
    void createCombatSpeedChangeBtn();

    // What the battle's step shows and sounds, and the consequences the screen carries out.
    void showEffect(Combatant on, int effect, int side) override;
    void playSound(const std::string& name) override;
    void showStepForward(Combatant actor) override;
    void showWeaponHit(Combatant actor, Combatant target) override;
    void playWeaponSound(Combatant actor) override;
    void showHpBar(Combatant who, int maximum, int from, int to) override;
    void showHpNumber(Combatant who, int delta) override;
    void showPanel(int slot) override;
    void showGauge(Combatant who, int full, int from, int to) override;
    void showStun(Combatant who, bool on) override;
    void showPlan(int slot) override;
    void showOrderFired(int slot) override;
    void showPlanLabel(int slot) override;
    void showBrainwash(int slot) override;
    void showCooldown(int slot) override;
    void afterOrderHeal() override;
    void skillReady(int slot) override;
    // Passive 8's second action, after 0.25 / S seconds.
    void actAgainLater(Combatant who) override;

    // =====================================================================================
    // --- floors, enemies and bosses (GameSceneFloor.cpp) ---
    // =====================================================================================
    void setEnemyInfo();
    void createEnemy();

    // =====================================================================================
    // --- party skills' buttons (GameSceneSkill.cpp; the skills themselves are the battle's) ---
    // =====================================================================================
public:
    void pushSkillBtn(int slot);

private:
    void pushSkillAutoBtn();
    void pushOrderScrollItem(eng::Node* item);

    // =====================================================================================
    // --- victory, drops, wipe and save (GameSceneVictory/Drop/End/Versus.cpp) ---
    // =====================================================================================
public:
    // The model of this section: battle/FloorState.h (a fallen enemy's drop, growth, the next
    // floor, the climb's end, the wipe; each reported in events) and battle/VersusState.h; pure
    // rules: battle/VictoryRules.h (experience, levels, floor skips, drop chances and ranks, restart
    // floors) and core/ItemBox.h (the 60-piece box, its file, sell and sort rules).
    //
    // The story overlay: the overlay's code sets storyLayerMaker to a function that builds the
    // overlay for an episode (storyNo, storyHihou: -1 none) and returns it, not yet added. While
    // it is null no story page is ever due: the victory goes on as if the floor had no episode
    // (episodes stay unseen, and the floor skip still stops at the next unseen episode's floor).
    // The overlay's close calls afterBattleStoryLayer on the battle.
    using StoryLayerMaker = eng::Node* (*)(int storyNo, int storyHihou);
    static StoryLayerMaker storyLayerMaker;
    //
    // Other screens are reached by name through SceneRegistry: "HomeScene" (wipe, escape, the
    // floor cap), "LoadingScene" (restart after a wipe with automatic sortie) and "PrologueScene"
    // (the ending at the first clear of floor 10000, GameManager::prologueKbn = 1; while no
    // "PrologueScene" is registered the battle goes to the home hub instead).

    // Victory (GameSceneVictory.cpp).
    void victoryProc();
    void getHihou(int rank);
    void getSkill();
    void getStoryHihou(int n);
    void afterBattleStoryLayer();
    // The floor's story check: opens the episode due on floor f (when the overlay exists) and
    // returns the floor of the next unseen episode (-1 none).
    int storyCheckProc(int f);
    GetItemInfo dropItemProc(const eng::Vec2& position, int rank, bool show);
    GetItemInfo dropItemProc(const eng::Vec2& position);
    void callbackAddMoney(int amount, bool flag);
    void deleteDropItem(int dropItemNo);
    void afterDropItemSettingLayer(int apply, int kind, int rule, int autoFlg);
    void pushItemListBtn();
    void afterGameGetItemListLayer();
    // A new box for the floor just reached (chance drawn by the victory), and the move of the
    // kept boxes at a victory.
    void createTreasureBox();
    void moveTreasureBoxes();
    void openTreasureBox(const eng::Vec2& point);
    void afterAdConfirm() override;
    void movieRewardGetReward() override;
    void movieRewardCloseAd() override;
    void pushBackBtn();
    void afterConfirmYes() override;
    void openShopLayer(int row) override;
    void saveData();
    void afterEscapeConfirmYes() override;

private:
    // The victory's steps (victoryProc calls them in this order).
    // The step reported the floor won: the update runs the victory sequence after its panels.
    void floorWon() override {}
    void victoryEnemiesLeave();
    bool victoryGrowParty(int32_t G);
    void drawGrowth(const BattleEvents::Growth& g);
    void victoryBossRewards();
    bool victoryEndOfClimb();
    void victoryNextFloor(int storyFloor);
    void victoryNextEnemies();
    void victoryPartyRuns();
    void victoryEnemiesWalkIn();
    void victoryItemsCountDown();
    // Party skill n won (none for -1): stored, owned, shown.
    void showSkill(int n);
    void charaLvUpProc(int slot, int lv);
    void createStoryLayer(int storyNo, int storyHihou);
    void eventFloorCheck();
    // The two backgrounds scroll one picture to the left (ends in backgroundScrolled); after a
    // boss floor the dark band (tag 7) fades in and the next dungeon picture is loaded.
    void scrollBackground(bool afterBoss);

    // Drops, item box and treasure boxes (GameSceneDrop.cpp).
    // The death sequence of an enemy in normal mode (called by updateEnemyHp when it goes down):
    // counters, gold, gems and the equipment drop are counted at once; the sprite then shows the
    // drops, fades, runs the victory check and is removed.
    void enemyDeadProc(int slot, bool instantKill) override;
    // The answers the item box's popups are handed.
    ItemBoxAnswers itemBoxAnswers();
    // The flying gold, gems and piece of a fallen enemy's drop.
    void drawDrop(const eng::Vec2& position, const BattleEvents::Drop& drop);
    // The flying coins, gems or cubes of a drop (kind 0 gold, 1-3 gems, 4 cubes). Display only:
    // the amount was counted when it dropped; the rising number shows when the last one lands.
    void effectDropItem(const eng::Vec2& position, int kind, int sprites, int amount);
    void saveItemBox(eng::Store::Sync sync = eng::Store::Sync::Now);
    void restoreItemBox(int count);
    void pushTreasureBox(eng::Ref* sender);
    void openTreasureBoxNode(eng::Node* box);
    void startMovieAd();

    // Wipe, retreat, escape and save (GameSceneEnd.cpp; the versus end and the back button in
    // GameSceneVersus.cpp).
    // mode 0 retreat, 1 return, 2 revive in place.
    void backFromBattle(Combatant who, int mode) override;
    void zenmetuProc();
    void escapeProc();
    bool saveOrderAble();
    // The order file, the item box and the battle's keys, made durable by one synced commit.
    void saveBattle();
    void restoreOrderAble();
    void cacheClear();
    // Stops every running action of the battle screen (the wipe).
    void stopBattleActions();
    // Versus: a side with all three out loses by wipe (unless the battle already ended).
    void versusWipe(int side);
    // Versus end: the outcome goes to GameManager and the store now; after delay / S seconds the
    // lobby replaces the battle.
    void onlineBattleEndProc(float delay);
    // After seconds, once: the music stops and the named screen replaces the battle.
    void leaveAfter(float seconds, const char* scene, const std::string& key);
    // Set once the battle leaves for another screen (escape, wipe, floor cap, ending).
    uint8_t leavingFlg = 0;
    // --- end of victory, drops, wipe and save ---

    // =====================================================================================
    // --- display (GameSceneDisplay.cpp) ---
    // The loop and set-up call these:
    //   updateBarForTargetSp (sprite tag, maximum, from, to, bar tag 50 HP / 51 turn);
    //   updateNextActionLabel (slot, text): the party panel's next-action line (label 17);
    //   tapEffect (point): effect 53 at a tap; tapGaugeEffect (slot): effect 52 on the member.
    // =====================================================================================
public:
    // Buttons of the screen (menu tag 9) and the order list of one member.
    void pushBtn(eng::Ref* sender);
    void afterTutorialOk() override;

private:
    void createBackGround();
    void initSetupMaterialMegaSup();
    void execTutorial();
    // Counters: the rising amount above counter `tag` (61 gold, 62 cubes, 63-65, 70-72 gems).
    void createMaterialEffect(int tag, int amount);
    // Tutorial pages (AlertLayer) after delay seconds (not divided by the combat speed).
    void createTutorialLayer(int type, int page, int sub, float delay);
    void createTutorialHand(const eng::Vec2& pos, bool mirrored);
    void createMyChara();
    void createCharaInfoDetail();
    void updateCharaInfoDetail(int slot);
    void updateNextActionMark(int order);
    void orderSelectAction(int order);
    void updateNextActionLabel(int slot, const std::string& text);
    void updateBarForTargetSp(int tag, int maximum, int from, int to, int bar);
    void createHPBar(eng::Sprite* sprite);
    void createTurnBar(eng::Sprite* sprite);
    void mycharaWaitMotion(int side);
    void tapEffect(const eng::Vec2& point);
    void tapGaugeEffect(int slot);
    void createAndDeleteBattleItemIcon(int item);
    void pushCharaStBtn(eng::Ref* sender);
    void createCharaOrder();
    void pushOrderBackBtn();
    void pushBattleItemListBtn();
    // The battle-item popup used item row `item`: ten floors of effect and its icon.
    void afterBattleItemUseLayer(int item);
    // Rewrites every counter label from the battle's amounts.
    void updateMaterialLabels();
    // Effect animations of effectData.csv. unscaled: not divided by the combat speed.
    eng::Sprite* getEffect(int n, int side, float rotation, float scale, const eng::Vec2& pos, bool unscaled);
    void addEffectAnime(eng::Sprite* effect, int n, bool unscaled);
    eng::Sprite* effectForPos(int n, int side, const eng::Vec2& pos, int z, bool unscaled = false);
    void effectForTarget(int tag, int n, int side);
    void effectForTarget(int tag, int n, int side, float rotation);
    void effectForTarget(int tag, int n, int side, float rotation, float scale, const eng::Vec2& offset);
    // The actor's weapon swing (weaponData.csv action) and, on the target, the weapon's effect.
    void weaponEffectForAttack(int side, int actor, int target);
    void addWeaponEffectAnime(eng::Sprite* sprite, int weaponNo, int action, int side);
    void addAttackEffectAnime(eng::Sprite* sprite, bool mirrored);
    void frontMoveTargetSp(eng::Sprite* sprite, int side);
    eng::Animate* getCharaRunAnime(int chara);
    // Rising numbers: font 0 damage, 1 heal, 2 "LevelUp".
    void dispJumpText(const std::string& text, const eng::Vec2& pos, int font);
    void dispJumpText(int value, const eng::Vec2& pos, bool heal);
    // "%d" of value 30 below the sprite with the tag (101-103 party, 201-203 enemies).
    void dispZogenNumber(int value, int tag, bool heal);
    // The dropped piece flying from the enemy to the item list button. kind 0 weapon, 1 armour.
    void effectDropWeaponAndArmor(const eng::Vec2& pos, int kind, int itemNo);
    // --- end of display ---

    // =====================================================================================
    // Battle state (every field starts at 0 unless set-up gives it a value)
    // =====================================================================================
public:
    uint8_t enemyMovingFlg = 0;
    uint8_t storyLayerFlg = 0;
    int32_t soul = 0, soulMega = 0, soulRank = 0;
    int32_t dayRein = 0, reinCnt = 0;
    uint8_t detailOpenFlg = 0;                  // the order list of one member is shown
    int32_t detailChara = 0;                    // the member shown
    int32_t combatSpeed = 0;                    // 1, 2 or 4
    uint8_t frozenFlg = 0;                      // a wipe waits for the item list to close; the loop is frozen
    int32_t treasureBoxTag[kTreasureBoxSlots];  // -1 none
    int32_t nextTreasureBoxTag = 0;             // 21..31
    uint8_t timeCheckOk = 0;
    uint8_t moviePausedFlg = 0;

    // The loop's schedule state (true while update() is scheduled).
    bool updateScheduled = false;
    // Frames the loop has run (the order of turns and the per-second ticks are the battle's).
    int64_t frameCount = 0;

private:
    // The random source is the engine's (eng::Random::seed() for every fresh mt19937).
    eng::Size visibleSize;
    // Versus: the rival as checked (its characters live in side 1 of the combatants' arrays; the
    // clock and the outcome in versus).
    playerSt rivalInfo;
    EffectRow effectInfo[kEffectRows];
    uint8_t bkMovingFlg = 0;
    uint8_t myCharaMovingFlg = 0;
    WeaponAction weaponAction[kWeaponActionRows];
    uint8_t itemListOpenFlg = 0;
    int32_t pvpLv = 0;
    uint8_t pvpRefusedFlg = 0;  // the rival's record holds no fighter: back to the lobby unfought
};
