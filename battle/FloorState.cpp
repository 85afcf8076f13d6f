/*
 * Applies kills, victories and wipes to the floor counters, the purse and the party's records, and
 * appends each outcome to the battle's event lists. A kill goes through enemyFell into enemyDown,
 * which counts it, pays gold and gems and reports the drop. After a victory, growParty needs
 * floorKill and bossReward needs the floor just won, so both belong before advance, which moves
 * stageNo and clears the kills. storyCheck also comes first, as its nextFloor can serve as the
 * storyFloor that advance takes.
 */
#include "battle/FloorState.h"

#include <algorithm>

#include "battle/BattleState.h"
#include "core/CommonFormula.h"
#include "core/StoreKeys.h"
#include "engine/Random.h"

namespace {

constexpr int32_t kBossRank = 15;
// Two fewer than the table's 16 rows: rows 14 and 15 are not looked at even when storyCount covers
// them.
constexpr int kStoryRowsChecked = 14;

void countUp(int32_t& counter) {
    // The sum is made in 64 bits, so adding 1 cannot overflow before the cap is applied.
    counter = StoreKeys::capped(int64_t{counter} + 1, StoreKeys::kCounterCap);
}

}  // namespace

// The return value is the amount after bonuses, which the drop report shows; a result of zero
// leaves the purse untouched.
int32_t FloorState::addGold(Purse& purse, int32_t amount, const Bonus& bonus) {
    const int32_t a = VictoryRules::moneyWithBonus(amount, bonus.treasure, bonus.moneyUpPer, bonus.sand);
    if (a != 0) Purse::add(purse.money, a);
    return a;
}

int32_t FloorState::addGems(Purse& purse, int gem, int32_t amount, const Bonus& bonus) {
    // The index selects one of three purse entries; anything else pays nothing and returns 0. Gems
    // get the sand bonus only, not the treasure or gold-up bonus.
    if (gem < 0 || gem > 2) return 0;
    const int32_t a = VictoryRules::gemWithBonus(amount, bonus.sand);
    Purse::add(purse.gem[gem], a);
    return a;
}

FloorState::Fall FloorState::enemyDown(Combatant who, const charaStatusInfo& enemy, int32_t gemBase,
                                       const Bonus& bonus, Purse& purse, const BattleRules::Draw& draw,
                                       BattleEvents& events) {
    Fall f;
    if (enemy.rank < kBossRank) {
        countUp(killZako);
        countUp(dayKillZako);
    } else {
        countUp(killBoss);
        countUp(dayKillBoss);
    }
    // killCount is taken before the reset below, so the kill that completes a step reports the
    // full count while eventKillCnt starts again from 0.
    f.killCount = ++eventKillCnt;
    if (eventKillCnt >= VictoryRules::kEventKillStep) {
        f.eventPoints = true;
        eventKillCnt = 0;
    }
    BattleEvents::Drop& d = f.drop;
    d.from = who;
    // The product is made in 64 bits and capped before the bonuses: exp 300,000,000 gives
    // 3,000,000,000, which is held to INT32_MAX instead of wrapping to a negative amount.
    d.gold = addGold(purse, StoreKeys::capped(int64_t{enemy.exp} * 10, INT32_MAX), bonus);
    const VictoryRules::EnemyDrop drop = VictoryRules::enemyDrop(stageNo, gemBase, draw);
    // A negative gem index means no gem fell, and the report then keeps its default gem fields.
    if (drop.gem >= 0) {
        d.gem = drop.gem;
        d.gemAmount = addGems(purse, drop.gem, drop.gemAmount, bonus);
    }
    d.piece = drop.equipment;
    events.drops.push_back(d);
    return f;
}

FloorState::Bonus FloorState::earnBonus(const BattleState& s) const {
    const float treasure = s.getHihouEffect(3);
    return {treasure, s.moneyUpSkill.per, sandBonus[0]};
}

FloorState::Fall FloorState::enemyFell(BattleState& s, int slot) {
    // The generator lives for this one call and the draw callback refers to it, so the callback
    // must not be kept afterwards.
    eng::FreshDraws gen = eng::Random::freshDraws();
    return enemyDown(
        {1, slot}, s.baseInfo[1][slot], CommonFormula::getBaseSozaiForStage(stageNo, sozaiKbnGem),
        earnBonus(s), s.purse, [&gen] { return static_cast<uint32_t>(gen()); }, s.events);
}

// A battleSt of 0 means still in the line, so a single such slot is enough to return false.
bool FloorState::sideOut(const charaStatusInfo now[kBattleSlots]) {
    for (int k = 0; k < kBattleSlots; ++k)
        if (now[k].battleSt == 0) return false;
    return true;
}

bool FloorState::growParty(BattleState& s, int32_t G, bool storyTreasure3,
                           const VictoryRules::NeedFn& needForLv, const VictoryRules::NeedFn& needForMsLv,
                           BattleEvents& events) {
    // Runs before the loop because each member's share is worked out from floorKill.
    VictoryRules::fillKills(floorKill);
    bool anyLevel = false;
    for (int slot = 0; slot < kBattleSlots; ++slot) {
        charaStatusInfo& base = s.baseInfo[0][slot];
        charaStatusInfo& now = s.nowInfo[0][slot];
        // Empty slots and members out of the line are passed over: they keep their needExp and get
        // no growth report.
        if (base.lv <= 0 || now.battleSt != 0) continue;
        if (!VictoryRules::canGrow(base.lv, base.msLv, storyTreasure3)) continue;
        const int32_t gain = VictoryRules::memberExp(G, floorKill[slot]);
        const VictoryRules::Growth g = VictoryRules::grow(base.lv, base.msLv, needExp[slot], gain,
                                                          storyTreasure3, needForLv, needForMsLv);
        // Stored even when no level was gained, so experience earned now still counts at the next
        // victory.
        needExp[slot] = g.need;
        if (g.levelled) {
            lvUpCnt = StoreKeys::capped(int64_t{lvUpCnt} + g.levels, StoreKeys::kCounterCap);
            // Level changes go to both the base and the current record, which would otherwise
            // disagree for the rest of the battle.
            base.lv = now.lv = g.lv;
        }
        if (g.msLevelled) base.msLv = now.msLv = g.msLv;
        anyLevel = anyLevel || g.levelled || g.msLevelled;
        events.growths.push_back({{0, slot}, base.lv, base.msLv, g.levelled, g.msLevelled});
    }
    return anyLevel;
}

// The cases are tried in order: special boss, story treasure 3, then the random choice. The first
// that applies decides the reward, so exactly one is reported.
bool FloorState::bossReward(const BattleState& s, bool spBoss, const float spBossRow[11], bool storyTreasure3,
                            BattleEvents& events) const {
    using Kind = BattleEvents::RewardKind;
    if (!BattleRules::isBossFloor(stageNo)) return false;
    BattleEvents::Reward r;
    if (spBoss) {
        std::mt19937 gen = eng::Random::fresh();
        r.kind = Kind::Piece;
        r.rank = VictoryRules::spBossRank(spBossRow, [&gen] { return static_cast<uint32_t>(gen()); });
    } else if (!storyTreasure3 && stageNo == 8000) {
        r.kind = Kind::StoryTreasure;
        r.n = 3;
    } else if (std::mt19937 gen = eng::Random::fresh(); static_cast<uint32_t>(gen()) % 3 != 0) {
        // Remainders 1 and 2 lead here and 0 leads to the skill. The rank is drawn from a second
        // generator, separate from the one that chose the branch.
        std::mt19937 rankGen = eng::Random::fresh();
        const float u = BattleRules::drawFloat([&rankGen] { return static_cast<uint32_t>(rankGen()); });
        r.kind = Kind::Treasure;
        r.rank = VictoryRules::hihouRankFromCrStage(stageNo, clearStage, u);
    } else {
        r.kind = Kind::Skill;
        r.n = VictoryRules::skillPick(s.skills, kSkillCount);
    }
    events.rewards.push_back(r);
    return true;
}

FloorState::StoryCheck FloorState::storyCheck(int32_t f, bool canShow) {
    const int rows = std::min(storyCount, kStoryRowsChecked);
    // Finds the first unseen row from i on. If that row's storyNo is -1 the answer is -1, so such
    // a row ends the table early.
    auto firstUnseen = [&](int i) {
        while (i < rows && storyData[i].seen) ++i;
        return i < rows && storyData[i].storyNo != -1 ? i : -1;
    };
    StoryCheck c;
    const int i = firstUnseen(0);
    if (i < 0) return c;
    StoryRow& row = storyData[i];
    // With unseen rows on floors 30 and 50, f = 20 leaves both unseen and returns nextFloor 30; f
    // = 30 with canShow marks the first as seen and returns nextFloor 50.
    if (row.floor != f || !canShow) {
        c.nextFloor = row.floor;
        return c;
    }
    row.seen = 1;
    c.due = i;
    const int next = firstUnseen(i + 1);
    if (next >= 0) c.nextFloor = storyData[next].floor;
    return c;
}

void FloorState::setMilestones(const int32_t claimed[kEventMilestones]) {
    static constexpr int32_t kMilestones[kEventMilestones][2] = {
        {100, 10}, {1000, 120}, {5000, 650}, {10000, 1300}, {50000, 7000}, {100000, 14000}, {200000, 30000}};
    for (int i = 0; i < kEventMilestones; ++i)
        eventMilestone[i] = {kMilestones[i][0], kMilestones[i][1], claimed[i]};
}

bool FloorState::claimMilestones(BattleEvents& events) {
    bool any = false;
    for (int i = 0; i < kEventMilestones; ++i) {
        EventMilestone& m = eventMilestone[i];
        // Any value but -1 counts as settled. On floor 1200 with nothing claimed, the entries for
        // floors 100 and 1000 are claimed together, for 10 and 120 points.
        if (m.claimed != -1 || m.floor > stageNo) continue;
        m.claimed = 1;
        events.milestones.push_back({i, m.points});
        any = true;
    }
    return any;
}

bool FloorState::climbEnds(BattleEvents& events) {
    const int32_t won = stageNo;
    // Raising maxFloor past the ending floor makes this test fail on a later clear, so the ending
    // is reported once for a given maxFloor history.
    if (won == VictoryRules::kEndingFloor && won >= maxFloor) {
        stageNo = VictoryRules::kEndingFloor + 1;
        maxFloor = stageNo;
        clearStage = std::max(clearStage, stageNo);
        events.floorEnds.push_back({BattleEvents::FloorEndKind::Ending, won, stageNo});
        return true;
    }
    if (won > VictoryRules::kLastFloor - 1) {
        events.floorEnds.push_back({BattleEvents::FloorEndKind::LastFloor, won, won});
        return true;
    }
    return false;
}

BattleEvents::FloorEnd FloorState::advance(int32_t storyFloor, float skipChance, float skipChance2,
                                           const BattleRules::Draw& draw, BattleEvents& events) {
    // Kept because stageNo is overwritten next and the report needs both floors.
    const int32_t won = stageNo;
    stageNo = VictoryRules::nextFloor(won, storyFloor, skipChance, skipChance2, draw);
    // The two reach values only rise here; a next floor below them leaves them as they are.
    maxFloor = std::max(maxFloor, stageNo);
    clearStage = std::max(clearStage, stageNo);
    for (int32_t& k : floorKill) k = 0;
    const BattleEvents::FloorEnd e{BattleEvents::FloorEndKind::Cleared, won, stageNo};
    events.floorEnds.push_back(e);
    return e;
}

// Only reports the floor to resume on; stageNo stays unchanged, so the caller has to apply the
// result.
BattleEvents::FloorEnd FloorState::wiped(bool restart, BattleEvents& events) {
    const BattleEvents::FloorEnd e{BattleEvents::FloorEndKind::Wiped, stageNo,
                                   restart ? VictoryRules::restartFloor(stageNo) : stageNo};
    events.floorEnds.push_back(e);
    return e;
}
