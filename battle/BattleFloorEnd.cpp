// The battle's floor end: the victory check, the floor's experience and growth, the victory heal,
// the battle items' countdown, a piece for the party, the treasure boxes' chance and pay, the next floor's
// enemies, and the floor's end of a battle without a screen. The screen's victory sequence runs the same
// rules with its drawing between them.
#include <array>
#include <optional>

#include "battle/BattleState.h"
#include "battle/VictoryRules.h"
#include "core/CommonFormula.h"
#include "core/CommonUtils.h"
#include "engine/Random.h"

// The flag latches: once it is 1, checkVictory() isn't asked again until winFloor() sets it back
// to 0, so several enemies falling in one step still make a single victory.
void BattleState::noteVictory() {
    if (!victoryFlg && checkVictory()) victoryFlg = 1;
}

// Sums the enemy slots in use, leaving out an enemy that is brainwashed at the end. The sum is 64
// bits wide so that adding several large 32-bit values cannot overflow before the bonuses are
// applied.
int32_t BattleState::floorExp(bool reinBonus) const {
    int64_t E = 0;
    for (int j = 0; j < kBattleSlots; ++j)
        if (baseInfo[1][j].lv > 0 && nowInfo[1][j].brainWashFlg == 0) E += baseInfo[1][j].exp;
    VictoryRules::ExpBonus bonus;
    bonus.treasure = getHihouEffect(4);
    bonus.skillPer = expUpSkill.per;
    bonus.sand = floor.sandBonus[1];
    bonus.reinBonus = reinBonus;
    bonus.guild = guildExpBonus;
    bonus.doubled = itemTurn[kExpUpItem] > 0;
    return VictoryRules::floorExp(E, bonus);
}

bool BattleState::growParty(int32_t G) {
    return floor.growParty(
        *this, G, storyHihou[3].lv > 0, [](int32_t L) { return CommonUtils::getNeedExpForLv(L); },
        [](int32_t m) { return CommonUtils::getNeedExpForMsLv(m); }, events);
}

// Each member with the skill heals the whole party in a separate call, so two holders heal
// everyone twice.
void BattleState::victoryHeal() {
    for (int slot = 0; slot < kBattleSlots; ++slot) {
        if (baseInfo[0][slot].lv <= 0) continue;
        const int v = getCharaSkillValue(11, {0, slot});
        if (v <= 0) continue;
        for (int k = 0; k < kBattleSlots; ++k) {
            if (baseInfo[0][k].lv <= 0) continue;
            // A percentage of the base hp, cut to a whole number: hp 1250 with a value of 3 gives
            // 37.5, so 37. Hp 30 gives 0.9, so 0, and no heal is made.
            const int h = static_cast<int>(static_cast<float>(baseInfo[0][k].hp) * v / 100);
            if (h > 0) updateMyCharaHp(k, h);
        }
    }
}

// An item going from 1 to 0 is still reported, with 0 left, which marks its end. On later floors
// it is skipped, so the end is told once.
void BattleState::countDownItems() {
    for (int i = 0; i < kBattleItemKinds; ++i) {
        if (itemTurn[i] <= 0) continue;
        --itemTurn[i];
        events.itemTurns.push_back({i, itemTurn[i]});
    }
}

// The order matters. Experience and the boss reward read the beaten enemies, spBossFlg and the old
// floor number, which the later steps replace. The items count down after the experience is worked
// out, so an item with 1 floor left still counts for this victory.
void BattleState::winFloor() {
    const int32_t G = floorExp(false);
    growParty(G);
    victoryHeal();
    bossReward();
    victoryFlg = 0;
    // When the climb ends here, no new enemies are set up and the items are not counted down.
    if (floor.climbEnds(events)) return;
    const FloorState::StoryCheck story = floor.storyCheck(floor.stageNo, false);
    eng::LazyDraws gen;
    floor.advance(
        story.nextFloor, floorSkipPer1, floorSkipPer2, [&gen] { return gen(); }, events);
    chooseEnemies(false);
    lineUpParty();
    for (int j = 0; j < kBattleSlots; ++j) enterEnemy(j);
    countDownItems();
    floorStartPassiveProc();
    // The passives at the floor's start can fell enemies before anyone acts, so victory is checked
    // again.
    noteVictory();
}

void BattleState::chooseEnemies(bool tutorial) {
    std::array<int32_t, kMonsterMstCount> ranks{};
    for (int n = 0; n < kMonsterMstCount; ++n) {
        // A monster row the package lacks reads as a zero record.
        const bool present = !monsterMst[n].name.empty() || monsterMst[n].hp > 0;
        // The -1 keeps a missing row apart from a real monster of rank 0.
        ranks[n] = present ? monsterMst[n].rank : -1;
    }
    std::mt19937 gen = eng::Random::fresh();
    const BattleRules::EnemyChoice c = BattleRules::chooseEnemies(
        floor.stageNo, ranks, tutorial, [&gen] { return static_cast<uint32_t>(gen()); });
    spBossFlg = c.spBoss ? 1 : 0;
    // Only the choice is stored here; enterEnemy() turns it into a combatant.
    for (int j = 0; j < kBattleSlots; ++j) enemySlot[j] = {c.no[j], c.lv[j], c.plus[j]};
}

void BattleState::enterEnemy(int j) {
    const EnemySlot& e = enemySlot[j];
    baseInfo[1][j] = CommonFormula::getMonsterInfoForLv(e.no, e.lv, floor.stageNo, e.plus);
    // Copying the whole record also wipes what the slot's last enemy left in nowInfo, such as its
    // brainwash flag. The stun count is kept elsewhere and needs its own reset.
    nowInfo[1][j] = baseInfo[1][j];
    eng::debugLog("enemy %d no %d charaHp  %d", j, e.no, baseInfo[1][j].hp);
    gauge[1][j] = BattleRules::enemyGauge(baseInfo[1][j].attackSpeed, slowPer[0]);
    stunCnt[1][j] = 0;
}

void BattleState::lineUpParty() {
    for (int slot = 0; slot < kBattleSlots; ++slot)
        if (baseInfo[0][slot].lv > 0)
            gauge[0][slot] = BattleRules::firstGauge(getWaitTimeForChara({0, slot}), firstStrike[0]);
}

bool BattleState::bossReward() {
    const int row = VictoryRules::spBossDropRow(floor.stageNo);
    return floor.bossReward(*this, spBossFlg != 0, spBossDropPer[row], storyHihou[3].lv > 0, events);
}

void BattleState::enemyDeadProc(int slot, bool instantKill) {
    (void)instantKill;
    const FloorState::Fall fall = floor.enemyFell(*this, slot);
    if (fall.drop.piece) {
        const PieceDrop made = dropPiece(-1, 0, 0);
        // The kind and number are filled in afterwards because the piece is made here, so this
        // enemy's drop must still be the last in the list.
        events.drops.back().pieceKind = made.piece.itemKbn;
        events.drops.back().pieceNo = made.piece.itemNo;
    }
    noteVictory();
}

// The returned function reads the equipment when it is called and holds this object's pointer, so
// it must not outlive the battle state.
ItemBoxState::WornRank BattleState::wornRank() const {
    return [this](int32_t owner, int32_t kind) {
        const CharaEquip& e = charaEquip[owner];
        return kind == 0 ? e.weapon.itemRank : e.armor.itemRank;
    };
}

// If no piece could be made, the result comes back with made false and the box untouched. A made
// piece may still have kept false.
BattleState::PieceDrop BattleState::dropPiece(int32_t rank, int32_t date, int32_t time) {
    eng::FreshDraws gen = eng::Random::freshDraws();
    // The rank's generator is made only when the rank is drawn.
    eng::LazyDraws rankGen;
    const std::optional<GetItemInfo> made = box.makePiece(
        *this, rank, floor.stageNo, [&gen] { return static_cast<uint32_t>(gen()); },
        [&rankGen] { return rankGen(); }, date, time);
    PieceDrop d;
    if (!made) return d;
    d.piece = *made;
    d.made = true;
    d.kept = box.take(d.piece, wornRank(), purse);
    return d;
}

// Draws anew on every call, so ask once per victory and keep the answer.
bool BattleState::treasureBoxDue() const {
    eng::FreshDraws gen = eng::Random::freshDraws();
    const float u = BattleRules::drawFloat([&gen] { return static_cast<uint32_t>(gen()); });
    return VictoryRules::treasureBoxAppears(u, itemTurn[kTreasureBoxUpItem] > 0);
}

BattleState::TreasurePay BattleState::payTreasureBox() {
    eng::FreshDraws gen = eng::Random::freshDraws();
    const float u = BattleRules::drawFloat([&gen] { return static_cast<uint32_t>(gen()); });
    const FloorState::Bonus bonus = floor.earnBonus(*this);
    TreasurePay p;
    if (u < 0.5f) {
        p.gold = true;
        p.base = CommonFormula::getBaseSozaiForStage(floor.maxFloor, sozaiKbnGold) * 10;
        p.amount = FloorState::addGold(purse, p.base, bonus);
        return p;
    }
    // Multiplying before dividing loses less to rounding: a base of 7 gives 70 / 3 = 23.
    p.base = CommonFormula::getBaseSozaiForStage(floor.maxFloor, sozaiKbnGem) * 10 / 3;
    // All three gem kinds are paid the same base, and the amount returned is that of the last
    // kind, not the total.
    for (int g = 0; g < 3; ++g) p.amount = FloorState::addGems(purse, g, p.base, bonus);
    return p;
}
