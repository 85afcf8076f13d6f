// GameScene: creation and set-up of the battle state.
#include "battle/GameScene.h"

#include <algorithm>

#include "battle/BattleRules.h"
#include "battle/BattleStoryLayer.h"
#include "battle/GameSceneParts.h"
#include "battle/SoldSettingLayer.h"
#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "core/Versus.h"

namespace {

eng::Store* store() {
    return eng::Store::get();
}

using gamescene::key;

bool inRange(int v, int count) {
    return v >= 0 && v < count;
}

// The party states of the three slots.
constexpr int kPartyState[kBattleSlots] = {11, 12, 13};

}  // namespace

// initSetup() comes first because the later steps use what it loads: playBgmForStage(), for one,
// reads the floor number and the versus flag. A refused versus battle is built like any other and
// left at the end.
bool GameScene::init() {
    if (!ExLayer::init()) return false;
    initSetup();
    createBackGround();
    createMyChara();
    createEnemy();
    createCharaInfoDetail();
    playBgmForStage();
    execTutorial();
    initSetupMaterialMegaSup();

    GameManager* gm = GameManager::sharedGameManager();
    if (pvpRefusedFlg) {
        // Nothing is fought and nothing is settled: the lobby opens as it would from the hub.
        versus.ended = true;
        // Clearing the flag keeps the next GameScene from starting as a versus battle. The return
        // skips the time check, so timeCheckOk stays at the 0 given by initSetupReset().
        gm->pvpBattleFlg = 0;
        gm->pvpBattleResult = 0;
        leaveAfter(0, "PvPScene", "pvpRefused");
        return true;
    }
    // An automatic restart reuses the result that timeCheckResult() left in GameManager instead of
    // asking again. The flag is used up here, so the next creation runs a new check unless the
    // flag is set once more.
    if (gm->autoSortieRestartFlg == 1) {
        timeCheckOk = gm->lastTimeCheckResult;
        gm->autoSortieRestartFlg = 0;
    } else {
        Singleton<NtpChecker>::sharedInstance()->check(this, &GameScene::timeCheckResult);
    }
    return true;
}

// The order matters. initSetupVersus() sets the flag that later steps branch on, and
// initSetupReset() must precede the steps that load saved values, or it would wipe them.
// initSetupMaterials() and initSetupTables() supply the soul rank, the skills and the set skills
// that initSetupLoaders() works with.
void GameScene::initSetup() {
    visibleSize = eng::Director::get()->getVisibleSize();
    initSetupVersus();
    initSetupReset();
    initSetupTouch();
    initSetupMaterials();
    initSetupBattleItems();
    initSetupTables();
    initSetupGuild();
    initSetupLoaders();
    initSetupItemBox();
    initSetupPvpClock();
    lineUpParty();  // the party's first gauges
    initSetupEventMilestones();
}

// Versus: the rival is copied from GameManager and checked before it is fought.
void GameScene::initSetupVersus() {
    GameManager* gm = GameManager::sharedGameManager();
    pvpFlg = gm->pvpBattleFlg != 0 ? 1 : 0;
    pvpRefusedFlg = 0;
    if (!pvpFlg) return;
    rivalInfo = gm->rivalInfo;
    // Refusal is only recorded here. initSetup() runs to its end, and init() then acts on the
    // flag.
    if (!Versus::checkRival(rivalInfo)) pvpRefusedFlg = 1;
}

// Every per-battle field back to its start.
void GameScene::initSetupReset() {
    // A placeholder until initSetupTables() puts the checked floor number here.
    floor.stageNo = 0;
    detailChara = 0;
    bkMovingFlg = myCharaMovingFlg = enemyMovingFlg = 0;
    victoryFlg = 0;
    secAccum = 0;
    detailOpenFlg = 0;
    resetSides();
    itemListOpenFlg = frozenFlg = 0;
    storyLayerFlg = 0;
    timeCheckOk = 0;
    moviePausedFlg = 0;
    // Any negative count means that no restart is counting; enterBackground() saves the battle
    // only in that state.
    restartCount = -1;
    // initSetupBattleItems() writes only the items still running, so the others depend on this
    // zero.
    for (int& t : itemTurn) t = 0;
    for (int& t : treasureBoxTag) t = -1;
    nextTreasureBoxTag = 21;
}

// Taps.
void GameScene::initSetupTouch() {
    auto* listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* t) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](eng::Touch* t) { onTouchMoved(t); };
    listener->onTouchEnded = [this](eng::Touch* t) { onTouchEnded(t); };
    addTouchListener(listener);
}

// Currencies and settings.
void GameScene::initSetupMaterials() {
    eng::Store* st = store();
    purse = Purse::load();
    soul = st->getInt(StoreKeys::kStSoul, 0);
    soulMega = st->getInt(StoreKeys::kStSoulMega, 0);
    soulRank = st->getInt(StoreKeys::kSoulRank, 0);
    reinCnt = st->getInt(StoreKeys::kReinCnt, 0);
    floor.eventKillCnt = st->getInt(StoreKeys::kEventKillEnemyCnt, 0);
    combatSpeed = BattleRules::checkedCombatSpeed(st->getInt(StoreKeys::kConbatSpeed, 1));
    skillAuto = st->getInt(StoreKeys::kSkillAuto, 0);
    // Stored settings are read as the popup reads them: anything outside the choices is 0.
    box.soldSet = SoldSettingLayer::checkedRule(st->getInt(StoreKeys::kDropItemSoldSet, 0),
                                                StoreKeys::kDropItemSoldSet);
    // Only a stored 1 switches automatic selling on; a stored 2 or -1 counts as off. Automatic
    // sorting below follows the same rule.
    box.autoSold = st->getInt(StoreKeys::kDropItemAutoSold, 0) == 1 ? 1 : 0;
    box.sortSet = SoldSettingLayer::checkedRule(st->getInt(StoreKeys::kDropItemSortSet, 0),
                                                StoreKeys::kDropItemSortSet);
    box.autoSort = st->getInt(StoreKeys::kDropItemAutoSort, 0) == 1 ? 1 : 0;
    for (int& k : floor.floorKill) k = 0;
    moneyUpSkill = TimedSkill{};
    expUpSkill = TimedSkill{};
}

// Battle items still running.
void GameScene::initSetupBattleItems() {
    eng::Store* st = store();
    for (int n = 0; n < kBattleItemKinds; ++n) {
        const int turns = st->getInt(key(StoreKeys::kBattleItemHojoTurnPre, n), 0);
        if (turns > 0) {
            // The turns are restored in versus too, but the icon is created only in a normal
            // battle.
            itemTurn[n] = turns;
            if (!pvpFlg) createAndDeleteBattleItemIcon(n);
        }
    }
}

// Tables and counters.
void GameScene::initSetupTables() {
    eng::Store* st = store();
    for (auto& row : pvpPassiveAcc) row[0] = row[1] = 0;
    // Stored as whole percent and used as a factor: 250 becomes 2.5. The cast comes before the
    // division, so the fraction is not cut off.
    floor.sandBonus[0] = static_cast<float>(st->getInt(key(StoreKeys::kSandItemPre, 0), 0)) / 100;
    floor.sandBonus[1] = static_cast<float>(st->getInt(key(StoreKeys::kSandItemPre, 1), 0)) / 100;
    for (int slot = 0; slot < kBattleSlots; ++slot) {
        // -1 stands for no skill in the slot. A number outside the skill table is logged and
        // turned into -1, so it is not used as an index into skills.
        int no = st->getInt(key(StoreKeys::kSetSkillPre, slot), -1);
        if (no != -1 && !inRange(no, kSkillCount)) {
            eng::log("%s%d: skill %d out of range; none set", StoreKeys::kSetSkillPre, slot, no);
            no = -1;
        }
        setSkill[slot] = no;
        // -1 marks a slot without a cooldown; initSetupSkill() replaces it for slots that hold a
        // skill.
        cooldown[slot].full = cooldown[slot].remain = -1;
    }
    for (int n = 0; n < kSkillCount; ++n) {
        // The table record is assigned whole, so the saved ownership flag has to be set after it.
        // The two loops below add their saved levels in the same order, with -1 as the level when
        // none is stored.
        skills[n] = CommonUtils::getSkillData(n);
        skills[n].haveFlg = st->getInt(key(StoreKeys::kSkillKeyPre, n), 0);
    }
    for (int n = 0; n < kHihouCount; ++n) {
        hihou[n] = CommonUtils::getHihouData(n);
        hihou[n].lv = st->getInt(key(StoreKeys::kHihouKeyPre, n), -1);
        hihou[n].kakuseiLv = st->getInt(key(StoreKeys::kHihouKakuseiPre, n), 0);
    }
    for (int n = 0; n < kStoryHihouCount; ++n) {
        storyHihou[n] = CommonUtils::getStoryHihouData(n);
        storyHihou[n].lv = st->getInt(key(StoreKeys::kStoryHihouKeyPre, n), -1);
    }
    floorSkipPer1 = BattleRules::floorSkipChance(st->getInt(key(StoreKeys::kShopItemCntPre, 17), 0));
    floorSkipPer2 = BattleRules::floorSkipChance(st->getInt(key(StoreKeys::kShopItemCntPre, 19), 0));
    floor.killZako = st->getInt(StoreKeys::kKillZako, 0);
    floor.killBoss = st->getInt(StoreKeys::kKillBoss, 0);
    floor.lvUpCnt = st->getInt(StoreKeys::kLvupCnt, 0);
    floor.maxFloor = st->getInt(StoreKeys::kMaxFloor, 1);
    floor.dayKillZako = st->getInt(StoreKeys::kDayKillZako, 0);
    floor.dayKillBoss = st->getInt(StoreKeys::kDayKillBoss, 0);
    dayRein = st->getInt(StoreKeys::kDayRein, 0);
    floor.clearStage = st->getInt(StoreKeys::kCrClearStage, 1);
    // The selected floor is checked against clearStage, so clearStage must be read first.
    floor.stageNo = BattleRules::checkedFloor(st->getInt(StoreKeys::kSelectSortieStage, 1), floor.clearStage);
}

// Guild.
void GameScene::initSetupGuild() {
    eng::Store* st = store();
    // The default doubles as the marker for having no guild: a missing key and a stored marker
    // both lead to zero bonuses.
    if (st->getString(StoreKeys::kMyOfficeObjId, "no_office_objId") != "no_office_objId") {
        const int R = st->getInt(StoreKeys::kMyOfficeRank, -1);
        const int I = st->getInt(StoreKeys::kMyOfficeInvestmentRank, -1);
        guildDamageUp = guildDamageCut = BattleRules::guildDamageModifier(R, I);
        guildExpBonus =
            CommonUtils::getGuildBonusByAsset(st->getInt(StoreKeys::kMyOfficeStockMagicsand, 0), I) / 100;
    } else {
        guildDamageUp = guildDamageCut = guildExpBonus = 0;
    }
}

// Loaders.
void GameScene::initSetupLoaders() {
    // initSetupMychara() fills charaNo, the levels and the tactics numbers;
    // initSetupMyCharaOrder() reads the last two to place the orders. restoreOrderAble() must come
    // after that, because placing an order enables it.
    initCharaSkillInfo();
    initSetupAllCharaEquip();
    initSetupWeaponAction();
    initSetupMychara();
    initSetupEnemyInfo();
    initSetupMyCharaOrder();
    if (!pvpFlg) restoreOrderAble();  // in versus every order is enabled
    setEnemyInfo();
    initSetupEffectInfo();
    initSetupSkill();
    initSetupStoryData();
    initSetupSpBossDropPer();
}

// The item box.
void GameScene::initSetupItemBox() {
    eng::Store* st = store();
    const int boxCount = st->getInt(StoreKeys::kDropItemDataCnt, -1);
    // A count of 0 and a missing count (-1) both leave the box unrestored.
    if (boxCount > 0) restoreItemBox(boxCount);
}

// Versus clock, then the rival.
void GameScene::initSetupPvpClock() {
    versus.start();
    // Has to follow initSetupMychara(), which sets the pvpLv that the rival's fighters are built
    // with.
    if (pvpFlg) initSetupOnlineRivalInfo();
}

// The rival on equal terms: level 1, no soul rank, master points, equipment or guild; ten times
// its maximum HP; its orders from the packed codes, every one enabled.
void GameScene::initSetupOnlineRivalInfo() {
    // Side 1 is the rival and side 0 the player's party, in orders, charaNo, baseInfo and nowInfo
    // alike. Orders are unpacked even for a place without a fighter; the level 0 and battleSt 2
    // set below are what mark such a place as empty.
    for (int slot = 0; slot < kBattleSlots; ++slot) {
        for (int k = 0; k < kOrderCount; ++k) {
            static_assert(kOrderCount == kDbPartyOrders, "the backend keeps a whole order list");
            orderInfo o = CommonUtils::getOrderInfoForDB(rivalInfo.partyOrder[slot][k]);
            o.enable = true;
            orders[1][slot][k] = o;
        }
        charaStatusInfo& base = baseInfo[1][slot];
        charaStatusInfo& now = nowInfo[1][slot];
        if (!Versus::slotHasFighter(rivalInfo, slot)) {
            charaNo[1][slot] = -1;
            base = now = charaStatusInfo{};
            now.battleSt = 2;  // an empty place is never in the line
            continue;
        }
        const int no = rivalInfo.partyCharaNo[slot];
        const int classLv = rivalInfo.partyClassLv[slot];
        charaNo[1][slot] = no;
        // Class level is the one piece of the rival's progress passed on; soul rank, kakuLv and
        // the three master point levels are 0. initSetupTartgetChara() zeroes weapon and armour
        // and multiplies HP by ten for the player's side too, so 120 HP becomes 1200 on both.
        base = CommonUtils::getCharaInfo(no, classLv, pvpLv, 0, 0, 0, 0, 0, false);
        base.weaponAtk = base.armorDef = 0;
        base.hp *= 10;
        // Copied after the changes to base, so the fighter enters with the raised HP and without
        // equipment values.
        now = base;
        eng::log("rivalCsLv %d", classLv);
        eng::log("charaHp %d %d", slot, base.hp);
        enemySlot[slot].no = no;
        enemySlot[slot].lv = pvpLv;
        enemySlot[slot].plus = 0;
        updateHpEffect({1, slot});
    }
    // Runs once after the loop, when the three places are filled or marked empty;
    // initSetupMychara() does the same for side 0.
    initSetupEternalEffect(1);
}

// Event milestones.
void GameScene::initSetupEventMilestones() {
    eng::Store* st = store();
    int32_t claimed[kEventMilestones];
    // -1 stands for a milestone with no stored value, which keeps it apart from a stored 0.
    for (int i = 0; i < kEventMilestones; ++i)
        claimed[i] = st->getInt(key(StoreKeys::kEventPtGetCheckPre, i), -1);
    floor.setMilestones(claimed);
}

// Fills passiveSkill by row number and passiveOfChara as the way back from a character to its row:
// row 4 with charano 7 gives passiveOfChara[7] = 4. When two rows name the same character, the one
// read later wins. A row whose owner is out of range stays in passiveSkill but cannot be reached
// through a character.
void GameScene::initCharaSkillInfo() {
    passiveOfChara.clear();
    static const CsvField<PassiveRow> kFields[] = {
        {"charano", &PassiveRow::charano},     {"initper", &PassiveRow::initper},
        {"addper", &PassiveRow::addper},       {"name", &PassiveRow::name},
        {"discript", &PassiveRow::discript},   {"discript2", &PassiveRow::discript2},
        {"discript3", &PassiveRow::discript3}, {"always", &PassiveRow::always},
    };
    for (const auto& [no, row] : CommonUtils::loadTable("charaSkillData.csv", kPassiveRows)) {
        PassiveRow& p = passiveSkill[no];
        p.no = no;
        CommonUtils::readFields(row, p, kFields);
        if (!inRange(p.charano, kCharaMstCount)) {
            eng::log("csv charaSkillData.csv line %d: charano %d outside 0-%d, no owner", row.line(),
                     p.charano, kCharaMstCount - 1);
            continue;
        }
        passiveOfChara[p.charano] = no;
    }
}

// Covers the whole character table, not just the party, since a dropped piece can belong to a
// character outside it. A missing record is parsed from kItemStDefault.
void GameScene::initSetupAllCharaEquip() {
    for (int no = 0; no < kCharaMstCount; ++no) {
        charaEquip[no].weapon = CommonUtils::getItemInfoForSt(
            store()->getString(key(StoreKeys::kCharaWeaponInfoPre, no), kItemStDefault));
        charaEquip[no].armor = CommonUtils::getItemInfoForSt(
            store()->getString(key(StoreKeys::kCharaArmorInfoPre, no), kItemStDefault));
    }
}

void GameScene::initSetupWeaponAction() {
    for (const auto& [no, row] : CommonUtils::loadTable("weaponData.csv", kWeaponActionRows)) {
        weaponAction[no].action = CommonUtils::csvInt(row, "action");
        weaponAction[no].effect = CommonUtils::csvInt(row, "effect");
        // The quoted names are the keys looked up in the table, so their spelling must match its
        // header. The same goes for "hight" in initSetupEffectInfo().
        weaponAction[no].rotaion = CommonUtils::csvInt(row, "rotaion");
    }
}

// Works in two passes: the first finds the character of each slot, the second builds the fighters.
// A character in state 12 goes to slot 1. When two characters claim one slot, the lower number
// keeps it, because numbers are tried in rising order.
void GameScene::initSetupMychara() {
    eng::Store* st = store();
    // Slot k holds the character whose state is 11 + k.
    for (int slot = 0; slot < kBattleSlots; ++slot) charaNo[0][slot] = -1;
    for (int no = 0; no < kCharaMstCount; ++no) {
        const int state = st->getInt(key(StoreKeys::kMemberStPre, no), -1);
        for (int slot = 0; slot < kBattleSlots; ++slot) {
            if (state != kPartyState[slot]) continue;
            if (charaNo[0][slot] >= 0) {
                eng::log("initSetupMychara: characters %d and %d both hold party slot %d; keeping %d",
                         charaNo[0][slot], no, slot, charaNo[0][slot]);
            } else {
                charaNo[0][slot] = no;
            }
        }
    }
    // Used for both sides in versus; initSetupOnlineRivalInfo() reads it later.
    pvpLv = 1;
    for (int slot = 0; slot < kBattleSlots; ++slot) {
        const int no = charaNo[0][slot];
        floor.floorKill[slot] = 0;
        if (no < 0) {
            // An empty place: level 0 keeps it out of every turn; it is never a target.
            eng::log("initSetupMychara: no character holds party slot %d; the slot stays empty", slot);
            baseInfo[0][slot] = charaStatusInfo{};
            nowInfo[0][slot] = charaStatusInfo{};
            nowInfo[0][slot].battleSt = 2;
            floor.needExp[slot] = 0;
            continue;
        }
        const int lv = pvpFlg ? pvpLv : st->getInt(key(StoreKeys::kCharaLvPre, no), 1);
        initSetupTartgetChara(slot, lv);
        floor.needExp[slot] =
            st->getInt(key(StoreKeys::kCharaNeedExpPre, no), CommonUtils::getNeedExpForLv(lv));
        updateHpEffect({0, slot});
    }
    initSetupEternalEffect(0);
}

// Builds the fighter in baseInfo and copies it to nowInfo as the last step, so anything that
// should count at the start of the battle must be applied before that copy. charaNo must already
// hold a valid character for the slot.
void GameScene::initSetupTartgetChara(int slot, int lv) {
    eng::Store* st = store();
    const int no = charaNo[0][slot];
    const int classLv = st->getInt(key(StoreKeys::kCharaClassLvPre, no), 0);
    const int kakuLv = st->getInt(key(StoreKeys::kCharaKakuLvPre, no), 0);
    int rank = 0, ms[3] = {0, 0, 0};
    // In versus the soul rank and master points stay 0, while class level and kakuLv still count.
    if (!pvpFlg) {
        rank = soulRank;
        for (int i = 0; i < 3; ++i)
            ms[i] = st->getInt(StoreKeys::indexed2(StoreKeys::kCharaMsLvDivPre, no, i), 0);
    }
    charaStatusInfo& base = baseInfo[0][slot];
    base = CommonUtils::getCharaInfo(no, classLv, lv, rank, kakuLv, ms[0], ms[1], ms[2], true);
    if (pvpFlg) {
        base.weaponAtk = base.armorDef = 0;
        base.hp *= 10;
    } else {
        initSetupMyCharaEquip(slot);
        // The bonus is cut to a whole number before it is added: 1001 HP with an effect of 0.25
        // gains 250 and becomes 1251.
        base.hp += static_cast<int32_t>(base.hp * getHihouEffect(0));
    }
    int tactics = st->getInt(key(StoreKeys::kPartyMemberTacticsPre, slot), 0);
    // An invalid set number is logged but kept. initSetupMyCharaOrder() tests it again and leaves
    // the slot's orders disabled.
    if (!inRange(tactics, kTacticsCount))
        eng::log("%s%d: set %d outside 0-5; no orders", StoreKeys::kPartyMemberTacticsPre, slot, tactics);
    base.tacticsNo = tactics;
    nowInfo[0][slot] = base;
}

// Changes only baseInfo, so the caller carries the result to nowInfo: initSetupTartgetChara()
// copies the whole record, updateCharaEquip() just attack and defence. loadEquipment() must run
// first, as both formulas use the levels and ranks it puts in the record.
void GameScene::initSetupMyCharaEquip(int slot) {
    const int no = charaNo[0][slot];
    if (!inRange(no, kCharaMstCount)) return;
    charaStatusInfo& c = baseInfo[0][slot];
    CommonUtils::loadEquipment(c, no);
    const int V = CommonUtils::getWeaponCorrectValue(c.weaponLv, c.weaponInfo.itemRank, c.weaponKakuLv);
    const int kind = BattleRules::weaponTypeHihouKind(c.weaponType);
    // A negative kind means that the weapon type has no bonus of its own, so 0 is passed instead
    // of asking for an effect with a negative index.
    c.weaponAtk = BattleRules::weaponAttack(V, getHihouEffect(1), kind >= 0 ? getHihouEffect(kind) : 0);
    const int A = CommonUtils::getArmorCorrectValue(c.armorLv, c.armorInfo.itemRank, c.armorKakuLv);
    // Armour of 200 with an effect of 0.25 gives 200 + 50 = 250; a fraction of the bonus is
    // dropped.
    c.armorDef = A + static_cast<int32_t>(A * getHihouEffect(2));
}

void GameScene::initSetupEnemyInfo() {
    for (int n = 0; n < kMonsterMstCount; ++n) monsterMst[n] = CommonUtils::getMonsterInfo(n);
}

void GameScene::initSetupMyCharaOrder() {
    // Every order starts zero-filled and disabled.
    for (auto& member : orders[0])
        for (orderInfo& o : member) o = orderInfo{};

    OrderSets sets{};
    // Records which orders were really read. Saved sets may lack some, while the default sets
    // count as complete.
    std::array<std::array<bool, kOrderCount>, kTacticsCount> found{};
    if (store()->getBool(StoreKeys::kExistTactics, false)) {
        sets = OrderSetStore::makeUnsetSets();
        OrderSetStore::readPlist(OrderSetStore::plistPath(), sets, &found);
    } else {
        sets = OrderSetStore::loadDefaultSets();
        for (auto& f : found) f.fill(true);
    }
    for (int slot = 0; slot < kBattleSlots; ++slot) {
        if (baseInfo[0][slot].lv <= 0) continue;
        const int set = baseInfo[0][slot].tacticsNo;
        if (!inRange(set, kTacticsCount)) continue;
        for (int k = 0; k < kOrderCount; ++k) {
            // A missing order leaves a gap and does not shift the others: if order 3 is absent,
            // place 3 stays zero and disabled, and order 4 is still at place 4.
            if (!found[set][k]) continue;
            orders[0][slot][k] = sets[set][k];
            orders[0][slot][k].enable = true;
        }
    }
}

void GameScene::initSetupEffectInfo() {
    static const CsvField<EffectRow> kFields[] = {
        {"width", &EffectRow::width},         {"hight", &EffectRow::hight},
        {"yokomas", &EffectRow::yokomas},     {"tatemas", &EffectRow::tatemas},
        {"direction", &EffectRow::direction},
    };
    for (const auto& [no, row] : CommonUtils::loadTable("effectData.csv", kEffectRows))
        CommonUtils::readFields(row, effectInfo[no], kFields);
}

void GameScene::initSetupSkill() {
    for (int slot = 0; slot < kBattleSlots; ++slot) {
        const int no = setSkill[slot];
        if (!inRange(no, kSkillCount)) continue;
        // A time of 10 with coolCut 0.25 gives 10 * 0.75 * 60 = 450 frames. full and remain start
        // equal, so the battle opens with the whole cooldown ahead.
        const int frames = static_cast<int>(static_cast<float>(skills[no].time) * (1 - coolCut) * 60);
        cooldown[slot].full = cooldown[slot].remain = frames;
    }
}

void GameScene::initSetupStoryData() {
    const int latest = store()->getInt(StoreKeys::kLatestStoryFloor, 0);
    floor.storyCount = 0;
    for (const BattleStoryLayer::StoryEntry& e : BattleStoryLayer::readStoryTable(kStoryRows)) {
        // storyData has room for kStoryRows entries; further ones are left out.
        if (floor.storyCount >= kStoryRows) break;
        FloorState::StoryRow& s = floor.storyData[floor.storyCount++];
        s.floor = e.floor;
        s.storyNo = e.storyNo;
        s.storyHihou = e.storyHihou;
        // The floor reached last counts as seen: with latest at 50, the story of floor 50 is
        // marked 1 and that of floor 51 is marked 0.
        s.seen = latest >= s.floor ? 1 : 0;
    }
}

void GameScene::initSetupSpBossDropPer() {
    // Column headers are multiples of 100, so column 3 is read from "300".
    for (const auto& [r, row] : CommonUtils::loadTable("spBossDropPer.csv", kSpBossDropRows, nullptr)) {
        for (int c = 0; c < kSpBossDropCols; ++c)
            spBossDropPer[r][c] = CommonUtils::csvFloat(row, std::to_string(c * 100));
    }
}

// Takes over a newly equipped piece during the battle. The recalculation is handed only the slot
// and loads equipment by character number, so the piece must already be stored where
// loadEquipment() finds it.
void GameScene::updateCharaEquip(GetItemInfo item) {
    const int no = item.targetCharaNo;
    if (!inRange(no, kCharaMstCount)) {
        eng::log("updateCharaEquip: character %d out of range; ignored", no);
        return;
    }
    for (int slot = 0; slot < kBattleSlots; ++slot) {
        if (charaNo[0][slot] != no || baseInfo[0][slot].lv <= 0) continue;
        initSetupMyCharaEquip(slot);
        // Only these two values are copied; copying the whole base record would reset the
        // fighter's current HP and state.
        nowInfo[0][slot].weaponAtk = baseInfo[0][slot].weaponAtk;
        nowInfo[0][slot].armorDef = baseInfo[0][slot].armorDef;
        updateCharaInfoDetail(slot);
        // A character has a single party state and so fills one slot at most.
        break;
    }
    // Done for characters outside the party as well. Kind 0 is a weapon; any other value is stored
    // as armour.
    if (item.itemKbn == 0)
        charaEquip[no].weapon = item;
    else
        charaEquip[no].armor = item;
}

// Any result except NG passes, and timeCheckAllOkFlg turns even NG into a pass. The outcome is
// also kept in GameManager for an automatic restart. The event check needs a passed time check and
// is skipped in versus.
void GameScene::timeCheckResult(NtpResult r) {
    GameManager* gm = GameManager::sharedGameManager();
    timeCheckOk = r != NtpResult::NG ? 1 : 0;
    if (gm->timeCheckAllOkFlg) {
        timeCheckOk = 1;
        eng::log("timecheckresult allOk");
    }
    gm->lastTimeCheckResult = timeCheckOk;
    if (timeCheckOk && !pvpFlg && CommonUtils::isEventPeriod()) eventFloorCheck();
}

// The system may end the app at any moment once it is in the background (and the desktop runner
// comes here when the window closes or a stop signal arrives): everything the battle holds is
// written now.
void GameScene::enterBackground() {
    eng::log("enterBackground");
    // A versus battle, one already being left and one with a restart counting are not saved.
    if (!pvpFlg && !leavingFlg && restartCount < 0) {
        saveBattle();
    }
    ExLayer::enterBackground();
}

void GameScene::enterForground() {
    eng::log("enterForground");
    // The earlier result no longer counts after a pause; timeCheckOk stays 0 until
    // timeCheckResult() gets a new answer.
    timeCheckOk = 0;
    Singleton<NtpChecker>::sharedInstance()->check(this, &GameScene::timeCheckResult);
}

void GameScene::playBgmForStage() {
    CommonUtils::cmStomBkMusic();
    // Only the versus music is drawn: a normal floor takes no seed from the random source.
    std::string name;
    if (pvpFlg) {
        std::mt19937 gen = eng::Random::fresh();
        name = BattleRules::bgmForStage(floor.stageNo, true, [&gen] { return gen(); });
    } else {
        // The third argument must be a number source, so a constant 0 stands in for the random
        // one.
        name = BattleRules::bgmForStage(floor.stageNo, false, [] { return 0u; });
    }
    CommonUtils::cmPlayBkMusic(name, true);
}
