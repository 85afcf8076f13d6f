// The battle apart from its drawing: the combatants' records, gauges, orders and plans ([side][slot],
// side 0 the party, 1 the enemies or the rival), stuns, statuses, passives, party skills, the side
// modifiers and the order of turns, with the per-frame step that runs them and records what happened
// (events). The battle screen is built on one (GameScene derives from it): it draws and sounds what
// the hooks below tell it and carries out the consequences it owns (a retreat, an enemy's death
// sequence); a battle without a screen (tests, the training fight) leaves the hooks doing nothing.
// Every field starts at 0 when the holder is value-initialised (no constructor of its own).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "battle/BattleEvents.h"
#include "battle/CombatRules.h"
#include "battle/Combatant.h"
#include "battle/FloorState.h"
#include "battle/ItemBoxState.h"
#include "battle/VersusState.h"
#include "core/OrderSet.h"
#include "core/Records.h"

constexpr int kPassiveRows = 35;
// Battle items: the rows of the item list; the two whose effect the battle reads.
constexpr int kBattleItemKinds = 20;
constexpr int kTreasureBoxUpItem = 15;
constexpr int kExpUpItem = 16;
// The special boss's drop table: a row per floor band, a column per hundred of rank.
constexpr int kSpBossDropRows = 10;
constexpr int kSpBossDropCols = 11;

struct BattleState {
    virtual ~BattleState() = default;

    struct EnemySlot {
        int32_t no = 0;  // monster number (versus: the rival's character number)
        int32_t lv = 0;
        int32_t plus = 0;  // the "+%d" strength above floor 100000
    };
    struct Cooldown {
        int32_t full = 0;    // speed-frames
        int32_t remain = 0;  // speed-frames left; -1 no skill
    };
    struct TimedSkill {
        int32_t per = 0;  // percent
        int32_t sec = 0;  // seconds left
    };
    struct PassiveRow {
        int32_t no = 0;
        int32_t charano = 0;
        int32_t initper = 0;
        int32_t addper = 0;
        std::string name;
        std::string discript;
        std::string discript2;
        std::string discript3;
        int32_t always = 0;
    };
    // Combatants: base = the record as built (base hp is the maximum); now = the record that
    // changes in battle (now hp is the hit points left).
    charaStatusInfo baseInfo[2][kBattleSlots];
    charaStatusInfo nowInfo[2][kBattleSlots];
    int32_t gauge[2][kBattleSlots];                  // speed-frames until the next action
    int32_t charaNo[2][kBattleSlots];                // [0] party character numbers, [1] the rival's (versus)
    orderInfo orders[2][kBattleSlots][kOrderCount];  // [0] the party's, [1] the rival's (versus)
    // The plan of each combatant for its next action: order 0..13, kPlanFallback, kPlanRetreat or
    // kPlanIdle, and the target slot (-1 none).
    int32_t planOrder[2][kBattleSlots];
    int32_t planTarget[2][kBattleSlots];
    int32_t stunCnt[2][kBattleSlots];  // speed-frames of stun left
    // Side modifiers ([side]), from the "always" passives.
    float damageUp[2];
    float damageCut[2];
    float slowPer[2];
    float firstStrike[2];
    float coolCut = 0;  // party only
    int32_t buffTurnBonus[2];
    int32_t debuffTurnBonus[2];
    float instantKillPer[2];
    float guildDamageUp = 0;  // the guild's bonus on the party's hits
    float guildDamageCut = 0;
    // Versus: the rival's characters live in side 1.
    uint8_t pvpFlg = 0;
    VersusState versus;  // the clock, the damage totals and the end

    // The climb: the floor, the reach, the counters and the members' experience, with the rules
    // of drops, growth and the floor's end.
    FloorState floor;
    ItemBoxState box;  // the dropped pieces and the sell and sort settings
    // The player's amounts during the battle: everything that pays or charges goes through it.
    Purse purse;
    EnemySlot enemySlot[kBattleSlots];
    hihouInfo hihou[kHihouCount];            // the treasures held
    hihouInfo storyHihou[kStoryHihouCount];  // the story treasures (lv above 0: owned)
    // The worn weapon and armour of each character: the sell rule and a piece's draw read them.
    struct CharaEquip {
        GetItemInfo weapon;
        GetItemInfo armor;
    };
    CharaEquip charaEquip[kCharaMstCount];
    // What set-up hands the floor's end: the guild's experience bonus, the two floor-skip chances.
    float guildExpBonus = 0;
    float floorSkipPer1 = 0;
    float floorSkipPer2 = 0;
    int32_t itemTurn[kBattleItemKinds];  // floors of effect left per battle item
    // The floor's enemies: the monster table (set-up), the special boss on this floor, its drops.
    charaStatusInfo monsterMst[kMonsterMstCount];
    uint8_t spBossFlg = 0;
    float spBossDropPer[kSpBossDropRows][kSpBossDropCols];
    // Passives: the rows of charaSkillData.csv, the passive of each character, and the versus
    // accumulators.
    PassiveRow passiveSkill[kPassiveRows];
    std::map<int32_t, int32_t> passiveOfChara;  // charano -> no
    int32_t pvpPassiveAcc[kCharaMstCount][2];
    // Party skills: the rows, the skill in each slot (-1 none), its cooldown, the automatic firing,
    // and the money and experience boosts running.
    skillInfo skills[kSkillCount];
    int32_t setSkill[kBattleSlots];
    Cooldown cooldown[kBattleSlots];
    int32_t skillAuto = 0;
    TimedSkill moneyUpSkill;
    TimedSkill expUpSkill;
    int32_t secAccum = 0;      // per-second accumulator (speed-frames)
    uint8_t victoryFlg = 0;    // the floor is won: the step stops after the turns and reports it
    int32_t restartCount = 0;  // -1 idle; plain frames to the restart screen (the enemies wait)
    // Counter strikes in a row (a counter answered by a counter); bounded by kMaxCounterChain.
    static constexpr int kMaxCounterChain = 4;
    int32_t counterChain = 0;

    // The order of actions: actSeq[side][slot] is the value of actCounter at that combatant's last
    // turn (tests and logs).
    int64_t actCounter = 0;
    int64_t actSeq[2][kBattleSlots];
    int64_t secondCount = 0;  // per-second ticks run

    // What the battle did since the step last cleared it (at the start of each frame).
    BattleEvents events;

    // What planning reads: both sides' records and the mode.
    CombatRules::BattleView view() const { return CombatRules::makeView(baseInfo, nowInfo, pvpFlg != 0); }
    // The side modifiers, plans (none, no target) and stuns back to their start.
    void resetSides();
    // The effect of the treasures held of a kind (none in versus).
    float getHihouEffect(int kind) const;
    // True when no enemy is left fighting (a brainwashed one does not count).
    bool checkVictory() const;

    // --- the step ---
    // One frame at speed S: the party's turns, then the rival's (versus) or the enemies'; unless
    // the floor is won or the versus battle ended, the per-second tick and (normal mode) the
    // party-skill cooldowns. Returns what happened.
    struct StepResult {
        bool acted = false;    // some combatant took a turn
        bool stopped = false;  // the versus battle ended during the step: nothing after it runs
        bool won = false;      // the floor is won: its end follows (floorWon)
    };
    StepResult step(int S);

    // --- the floor's end ---
    // The floor is won once nobody is left fighting; the step reports it after its turns.
    void noteVictory();
    // The floor's experience: the enemies' (a brainwashed one gives none) with the treasure, the
    // experience skill, the magic sand, the reincarnation bonus (reinBonus, clock-checked), the guild
    // and the experience item.
    int32_t floorExp(bool reinBonus) const;
    // The victory's growth of the party (FloorState::growParty with the level tables).
    bool growParty(int32_t G);
    // Passive 11 of each member heals the whole party at a victory.
    void victoryHeal();
    // The battle items count down a floor; each one running is reported with its floors left.
    void countDownItems();
    // The floor's end by the model alone (no screen): growth, the victory heal, the climb's end or
    // the next floor, the battle items' countdown; reported in events. No story page, boss reward,
    // clock bonus or event points: those need the screen or the clock.
    void winFloor();
    // The floor's three enemies (normal mode) chosen by their ranks in the monster table, and
    // whether the special boss is among them. Draws: one fresh generator.
    void chooseEnemies(bool tutorial);
    // Enemy j (normal mode) comes in: its record at the floor's level, its first gauge, no stun.
    void enterEnemy(int j);
    // The party lines up for the next floor: each member's first gauge.
    void lineUpParty();
    // The boss floor's reward chosen and reported (none on other floors): FloorState::bossReward
    // with the special boss's row of the drop table and story treasure 3.
    bool bossReward();

    // --- pieces ---
    // The rank the owner wears of a kind (0 weapon, 1 armour).
    ItemBoxState::WornRank wornRank() const;
    // A piece for the party (rank -1: drawn from the floor's band) into the box, or sold at once by
    // the automatic sale. Draws: a fresh generator, and another for a drawn rank.
    struct PieceDrop {
        GetItemInfo piece;
        bool made = false;
        bool kept = false;  // in the box (else sold at once)
    };
    PieceDrop dropPiece(int32_t rank, int32_t date, int32_t time);

    // --- treasure boxes (their sprites and the ad are the screen's) ---
    // A box for the floor just reached: its chance, raised by the box item. Draws: one fresh.
    bool treasureBoxDue() const;
    // What an opened box pays into the purse: half the time ten times the gold of the reach's
    // floor, else a third of ten times its gems, of each kind; with their bonuses. Draws: one fresh.
    struct TreasurePay {
        bool gold = false;
        int32_t base = 0;    // before the bonuses
        int32_t amount = 0;  // added (each gem kind alike)
    };
    TreasurePay payTreasureBox();

    // --- gauges and turns ---
    // Seconds between two actions of a combatant: its speed and boosts, a retreat, and the other
    // side's slow.
    float getWaitTimeForChara(Combatant c) const;
    // What one frame at speed S did to a combatant's gauge; a stun that runs out is reported.
    struct GaugeStep {
        bool stunned = false;    // the frame went to the stun; the gauge stood still
        bool stunEnded = false;  // the stun ran out this frame
        bool turn = false;       // the gauge ran out: the combatant's turn
        int32_t before = 0;      // the gauge before and after the frame
        int32_t after = 0;
    };
    GaugeStep stepGauge(Combatant c, int32_t S);
    // The turn was taken: the gauge starts again from refill, and the turn is counted.
    void endTurn(Combatant c, int32_t refill);

    // --- orders and actions ---
    // planCharaAction fills planOrder / planTarget for the combatant (every frame; no draw, no
    // change to the battle); execCharaAction carries a fighting combatant's plan out, true when a
    // planned order (index 0..13) succeeded. charaAction with exec false only answers whether the
    // action is feasible.
    void planCharaAction(Combatant who);
    bool execCharaAction(Combatant who);
    bool charaAction(int action, Combatant actor, int targetKind, int target, bool exec);
    // A normal-mode enemy's targeting and attack.
    void enemyAttackProc(int slot);
    // Attack and defence sums of a combatant's current record.
    int getAtkForChara(Combatant who) const;
    int getDefForChara(Combatant who) const;
    // HP changes: the party's (side 0), the enemies' or the rival's (side 1); true when down.
    bool updateMyCharaHp(int slot, int delta);
    bool updateEnemyHp(int slot, int delta, bool instantKill = false);
    bool updateCharaHp(Combatant who, int delta);

    // --- statuses ---
    // mode 0 start, 1 end, on the combatant affected. Curse and poison take the debuff-turn bonus of
    // the other side (the caster's).
    void actionTame(int mode, Combatant who);
    void actionEngo(int mode, Combatant who);
    // The taunt on `who` by slot `taunter` of the other side.
    void actionTyohatu(int mode, Combatant who, int taunter);
    void actionNorou(int mode, Combatant who);
    void actionDoku(int mode, Combatant who);
    void actionBikaihuku(int mode, Combatant who);
    void actionBogyo(int mode, Combatant who);
    void actionHangeki(int mode, Combatant who);
    // Every taunt by or of this combatant ends.
    void releaseTyohatu(Combatant who);
    // Defend and counter stance end (before acting); the turn counters after it (charge, cover,
    // curse, poison, regeneration); the per-second tick of the skill boosts.
    void turnStartProc(Combatant who);
    void turnEndProc(Combatant who);
    void updateStBySec(Combatant who);
    // A retreated combatant's turn (the retreat heal, then the return at full HP); the passive-28
    // heal once a retreat has moved.
    void taihiTurnHealProc(Combatant who);
    void taihiHealProc(Combatant who);
    void stunProc(Combatant who);

    // --- passives ---
    // The value of kind for the combatant (0 when not its own; no chance test); checkCharaSkill
    // adds the chance of the passives that are not "always".
    int getCharaSkillValue(int kind, Combatant who) const;
    int checkCharaSkill(int kind, Combatant who);
    // The "always" passives of a side into its modifiers.
    void initSetupEternalEffect(int side);
    void updateHpEffect(Combatant who);
    void regenSkillProc(Combatant who);
    // The instant-kill and brainwash rolls when a floor starts.
    void floorStartPassiveProc();
    void brainWashProc(int slot);

    // --- party skills ---
    // The skill in the slot fires (its checks are the caller's) and its cooldown starts again.
    void fireSkill(int slot);

protected:
    // --- what the screen draws, sounds and carries out (nothing without a screen) ---
    virtual void showEffect(Combatant on, int effect, int side) { (void)on, (void)effect, (void)side; }
    virtual void playSound(const std::string& name) { (void)name; }
    // The actor steps forward to act; its weapon's swing on a target; its weapon's sound.
    virtual void showStepForward(Combatant actor) { (void)actor; }
    virtual void showWeaponHit(Combatant actor, Combatant target) { (void)actor, (void)target; }
    virtual void playWeaponSound(Combatant actor) { (void)actor; }
    // HP bar (from, to of maximum), the rising number of a change, a party member's panel.
    virtual void showHpBar(Combatant who, int maximum, int from, int to) {
        (void)who, (void)maximum, (void)from, (void)to;
    }
    virtual void showHpNumber(Combatant who, int delta) { (void)who, (void)delta; }
    virtual void showPanel(int slot) { (void)slot; }
    // The turn bar; the grey of a stun (on) and its end.
    virtual void showGauge(Combatant who, int full, int from, int to) {
        (void)who, (void)full, (void)from, (void)to;
    }
    virtual void showStun(Combatant who, bool on) { (void)who, (void)on; }
    // A party member's plan was made, its order fired, its plan finished for the frame.
    virtual void showPlan(int slot) { (void)slot; }
    virtual void showOrderFired(int slot) { (void)slot; }
    virtual void showPlanLabel(int slot) { (void)slot; }
    virtual void showBrainwash(int slot) { (void)slot; }
    virtual void showCooldown(int slot) { (void)slot; }
    // An order's heal was given (the tutorial waits for one).
    virtual void afterOrderHeal() {}
    // Consequences the screen owns: a combatant leaves the line (mode 0 retreat, 1 return, 2 revive
    // in place); a normal-mode enemy's death sequence; passive 8's second action later; the versus
    // clock (true when it ran out); a ready skill with automatic firing.
    virtual void backFromBattle(Combatant who, int mode);
    // Without a screen the enemy's drop and piece are made at once, and the victory checked.
    virtual void enemyDeadProc(int slot, bool instantKill);
    // The step's end on a won floor: without a screen the floor ends at once (winFloor); the screen
    // runs its victory sequence instead.
    virtual void floorWon() { winFloor(); }
    virtual void actAgainLater(Combatant who) { (void)who; }
    virtual bool updateVersusClock(int S) { return versus.stepClock(S).out; }
    virtual void skillReady(int slot) { (void)slot; }

private:
    bool stepOrderTurns(int side, int S);
    bool stepEnemyTurns(int S);
    void stepSecond(int S);
    void stepCooldowns(int S);
    // The actions of `who` on slot `target` of the other side.
    void attackProc(Combatant who, int target);
    void hissatuProc(Combatant who, int target);
    void jibakuProc(Combatant who, int target);
    // The attack of `who` on a poisoned or cursed target with its passive 14 (from its sum), else
    // atk; versus: the target's passive 6 takes the whole hit (0), else the hit is capped.
    int ailingAtk(Combatant who, Combatant target, int sum, int atk);
    int versusGuard(Combatant target, int k, BattleEvents::Hit& h);
    // After a hit that downed the target: the actor's kill (party) and its kill passives.
    void killProc(Combatant who, int target);
    void checkCharaSkillWhenKill(Combatant who, int victim);
    void otherHealProc(Combatant who, int amount);
    void skill27Proc(Combatant who, int amount);
    void blackAttackProc();
    // Party skills by type (skill number).
    void execSkillType0(int no);
    void execSkillType1(int no);
    void execSkillType2(int no);
    void execSkillType3(int no);
    void execSkillType4(int no);
    void execSkillType5(int no);
    void startTimedSkill(TimedSkill& t, int no);
};
