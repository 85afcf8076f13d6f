// GameScene: the characters' passive skills (charaSkillData.csv). An "always" row is a value read
// whenever it is asked for; any other row fires by chance (outside versus one draw of a fresh
// generator, in versus an accumulator). Enemies in normal mode have no passives.
#include <random>

#include "battle/CombatRules.h"
#include "battle/GameScene.h"
#include "battle/GameSceneParts.h"
#include "core/CommonUtils.h"

namespace {

constexpr int kFirstRankedBoss = 118;  // monsters numbered below are ordinary
// Brainwash goes by rank, while the instant kill goes by the monster's number. The two limits are
// independent.
constexpr int kOrdinaryMaxRank = 14;

using gamescene::spriteTag;
using gamescene::validSide;
using gamescene::validSlot;

}  // namespace

// Returns 0 whenever the passive doesn't apply: a bad index, an enemy outside versus, an empty
// place or a character whose passive is another kind. Callers can therefore probe for any kind
// without checking first. The value itself depends on the owner's rank.
int GameScene::getCharaSkillValue(int kind, Combatant who) {
    const int side = who.side, slot = who.slot;
    if (kind < 0 || kind >= kPassiveRows || !validSide(side) || !validSlot(slot)) return 0;
    if (side == 1 && !pvpFlg) return 0;
    if (baseInfo[side][slot].lv <= 0) return 0;
    const auto it = passiveOfChara.find(charaNo[side][slot]);
    if (it == passiveOfChara.end() || it->second != kind) return 0;
    const PassiveRow& row = passiveSkill[kind];
    return CombatRules::passiveValue(row.initper, row.addper, baseInfo[side][slot].rank);
}

// The result has two meanings: the value itself for an "always" row, but just 1 for a chance row
// that fired. Callers that need the percentage therefore ask getCharaSkillValue afterwards. Each
// call on a chance row is a new roll, so call it once per occasion.
int GameScene::checkCharaSkill(int kind, Combatant who) {
    const int side = who.side, slot = who.slot;
    const int v = getCharaSkillValue(kind, {side, slot});
    if (v == 0) return 0;
    if (passiveSkill[kind].always == 1) return v;
    if (!pvpFlg) {
        std::mt19937 gen(eng::Random::seed());
        return CombatRules::chanceFires(gen(), v) ? 1 : 0;
    }
    const int chara = charaNo[side][slot];
    if (chara < 0 || chara >= kCharaMstCount) return 0;
    // The accumulator is kept per character and side, not per kind. That is enough because a
    // character maps to a single passive.
    return CombatRules::accumulatorFires(pvpPassiveAcc[chara][side], v) ? 1 : 0;
}

// Turns the members' passives into values for the whole side. Percentages are stored as fractions,
// so 15 becomes 0.15, while kinds 25 and 26 stay whole turns. If two members own the same kind
// from the first list, the later slot overwrites the earlier one.
void GameScene::initSetupEternalEffect(int side) {
    if (!validSide(side)) return;
    static constexpr int kValueKinds[] = {0, 1, 2, 3, 24, 25, 26};
    for (int slot = 0; slot < kBattleSlots; ++slot) {
        bool applied = false;
        for (int kind : kValueKinds) {
            // coolCut is a single value without a side, so the rival's passive must not write to
            // it.
            if (kind == 24 && side != 0) continue;
            const int v = checkCharaSkill(kind, {side, slot});
            if (v <= 0) continue;
            const float f = static_cast<float>(v) / 100;
            switch (kind) {
                case 0:
                    damageUp[side] = f;
                    break;
                case 1:
                    damageCut[side] = f;
                    break;
                case 2:
                    slowPer[side] = f;
                    break;
                case 3:
                    firstStrike[side] = f;
                    break;
                case 24:
                    coolCut = f;
                    break;
                case 25:
                    buffTurnBonus[side] = v;
                    break;
                case 26:
                    debuffTurnBonus[side] = v;
                    break;
                default:
                    break;
            }
            applied = true;
            break;
        }
        // A member whose value was applied can't own one of the kinds below as well, so the second
        // search is skipped.
        if (applied) continue;
        for (int kind : {29, 30, 31}) {
            const int v = checkCharaSkill(kind, {side, slot});
            if (v > 0) {
                // Unlike the values above, this one adds up: two members with 5 each give 0.1. It
                // isn't cleared here, so a second call for the same side would count them again.
                instantKillPer[side] += static_cast<float>(v) / 100;
                break;
            }
        }
    }
}

// Derives the bonuses from the present HP and the maximum, so it has to run again when either
// changes, as updateStBySec does after lowering the maximum.
void GameScene::updateHpEffect(Combatant who) {
    const int side = who.side, slot = who.slot;
    if (!validSide(side) || !validSlot(slot) || (side == 1 && !pvpFlg)) return;
    charaStatusInfo& now = nowInfo[side][slot];
    const charaStatusInfo& base = baseInfo[side][slot];
    // A combatant has one passive: the later kinds are looked up only when the earlier are not it.
    const int v7 = getCharaSkillValue(7, {side, slot});
    const int v22 = v7 > 0 ? 0 : getCharaSkillValue(22, {side, slot});
    const int v23 = v7 > 0 || v22 > 0 ? 0 : getCharaSkillValue(23, {side, slot});
    const CombatRules::HpEffect e =
        CombatRules::hpEffect(v7, v22, v23, now.hp, base.hp, base.attack, base.deffence);
    // Only the fields of the passive found are written. Kind 23 sets the speed bonus, kinds 7 and
    // 22 set attack and defence, and a combatant with none of them keeps its values.
    if (e.speedKind) {
        now.passiveSpeed = e.passiveSpeed;
    } else if (v7 > 0 || v22 > 0) {
        now.passiveAtk = e.passiveAtk;
        now.passiveDef = e.passiveDef;
    }
}

// Here side is the killer's. Kind 19 heals the killer by a share of its own maximum HP. Otherwise
// kind 20 hurts the victim's companions by a share of the victim's maximum: at 25 percent, a
// victim with 400 costs each of them 100.
void GameScene::checkCharaSkillWhenKill(int actor, int victim, int side) {
    if (!validSide(side) || !validSlot(actor) || !validSlot(victim)) return;
    if (checkCharaSkill(19, {side, actor}) > 0) {
        const int h =
            CombatRules::percentOfMax(baseInfo[side][actor].hp, getCharaSkillValue(19, {side, actor}));
        if (h > 0) updateCharaHp({side, actor}, h);
    } else if (checkCharaSkill(20, {side, actor}) > 0) {
        const int vs = 1 - side;
        const int damage =
            CombatRules::percentOfMax(baseInfo[vs][victim].hp, getCharaSkillValue(20, {side, actor}));
        if (damage <= 0) return;
        for (int k = 0; k < kBattleSlots; ++k) {
            if (k == victim || baseInfo[vs][k].lv <= 0 || nowInfo[vs][k].battleSt != 0) continue;
            // A brainwashed enemy is spared by the party's passive outside versus.
            if (vs == 1 && !pvpFlg && nowInfo[vs][k].brainWashFlg != 0) continue;
            effectForTarget(spriteTag(vs, k), 49, side);
            // The hit is recorded before the HP changes, so the event precedes whatever
            // updateCharaHp sets off.
            events.hits.push_back({.from = {side, actor},
                                   .to = {vs, k},
                                   .damage = damage,
                                   .kind = BattleEvents::HitKind::Passive});
            updateCharaHp({vs, k}, -damage);
        }
    }
}

// Gives the full amount to each companion who can take it; the amount isn't divided among them.
// The healer is left out.
void GameScene::otherHealProc(Combatant who, int amount) {
    const int side = who.side, slot = who.slot;
    if (!validSide(side) || amount <= 0) return;
    for (int k = 0; k < kBattleSlots; ++k) {
        if (k == slot || baseInfo[side][k].lv <= 0) continue;
        if (side == 1 && nowInfo[side][k].battleSt == 2) continue;
        if (nowInfo[side][k].hp >= baseInfo[side][k].hp) continue;  // already full
        updateCharaHp({side, k}, amount);
    }
}

void GameScene::skill27Proc(Combatant who, int amount) {
    const int side = who.side, slot = who.slot;
    if (amount <= 0 || checkCharaSkill(27, {side, slot}) <= 0) return;
    // With an amount of 200 and a value of 30 the companions get 60 each. The share goes straight
    // to otherHealProc, which doesn't call back here, so one heal can't start a chain.
    otherHealProc({side, slot}, CombatRules::percentOf(amount, getCharaSkillValue(27, {side, slot})));
}

void GameScene::regenSkillProc(Combatant who) {
    const int side = who.side, slot = who.slot;
    if (!validSide(side) || !validSlot(slot) || nowInfo[side][slot].battleSt != 0) return;
    if (checkCharaSkill(9, {side, slot}) > 0) {
        const int h = CombatRules::percentOfMax(baseInfo[side][slot].hp, getCharaSkillValue(9, {side, slot}));
        // The roll has already been made at this point, so a chance row uses it up even when the
        // owner is at full HP.
        if (h > 0 && nowInfo[side][slot].hp < baseInfo[side][slot].hp) updateCharaHp({side, slot}, h);
    } else if (checkCharaSkill(10, {side, slot}) > 0) {
        const int v = getCharaSkillValue(10, {side, slot});
        // The owner isn't skipped here: kind 10 heals the whole side, each by a share of their own
        // maximum.
        for (int k = 0; k < kBattleSlots; ++k) {
            if (baseInfo[side][k].lv <= 0 || nowInfo[side][k].hp >= baseInfo[side][k].hp) continue;
            if (side == 1 && nowInfo[side][k].battleSt == 2) continue;
            const int h = CombatRules::percentOfMax(baseInfo[side][k].hp, v);
            if (h > 0) updateCharaHp({side, k}, h);
        }
    }
}

void GameScene::blackAttackProc(int side) {
    (void)side;  // the party's roll: the enemies are hit
    for (int j = 0; j < kBattleSlots; ++j) {
        if (baseInfo[1][j].lv <= 0 || nowInfo[1][j].battleSt != 0) continue;
        // Monster 117 is still struck, 118 is spared.
        if (enemySlot[j].no >= kFirstRankedBoss) continue;
        effectForTarget(spriteTag(1, j), 57, 0);
        events.hits.push_back({.from = BattleEvents::kNobody,
                               .to = {1, j},
                               .damage = baseInfo[1][j].hp,
                               .kind = BattleEvents::HitKind::Passive});
        // The loss equals the maximum HP, so it covers whatever HP the monster has left. The hit
        // is credited to nobody rather than to a party member.
        updateEnemyHp(j, -baseInfo[1][j].hp);
    }
    CommonUtils::cmPlayEffect("blackAttackSe");
}

void GameScene::brainWashProc(int slot) {
    if (!validSlot(slot)) return;
    // Sets the flag that keeps this enemy out of later brainwash rolls and out of the kind 20
    // damage. Whether the enemy may be chosen at all is decided by the caller; just the slot is
    // checked here.
    nowInfo[1][slot].brainWashFlg = 1;
    events.statuses.push_back({{1, slot}, BattleEvents::Status::BrainWash, true});
    effectForTarget(spriteTag(1, slot), 58, 0);
    if (auto* sp = getChildByTag<eng::Sprite>(spriteTag(1, slot))) {
        sp->setFlippedX(!sp->isFlippedX());
        const float s = static_cast<float>(combatSpeed > 0 ? combatSpeed : 1);
        sp->runAction(
            eng::MoveTo::create(0.3f / s, eng::Vec2(50 + visibleSize.width / 2, sp->getPosition().y)));
    }
}

// Called by checkUpdate when the battle comes to rest. The instant kill goes first, so monsters it
// has struck down can drop out of the brainwash rolls.
void GameScene::floorStartPassiveProc() {
    if (pvpFlg) return;
    // 1. The instant kill of every ordinary monster.
    if (instantKillPer[0] > 0 && CommonUtils::getRandomDecimal() < instantKillPer[0]) blackAttackProc(0);
    // 2. Brainwash, one roll per member.
    for (int slot = 0; slot < kBattleSlots; ++slot) {
        // A member has one passive, so at most one of the three terms isn't 0 and the sum is
        // simply its value. 25 gives a chance of 0.25.
        const float e =
            static_cast<float>(getCharaSkillValue(32, {0, slot}) + getCharaSkillValue(33, {0, slot}) +
                               getCharaSkillValue(34, {0, slot})) /
            100;
        if (e <= 0 || !(e > CommonUtils::getRandomDecimal())) continue;
        bool eligible[kBattleSlots];
        bool any = false;
        for (int j = 0; j < kBattleSlots; ++j) {
            // Worked out afresh for each member, because an enemy brainwashed by an earlier member
            // is no longer a candidate.
            eligible[j] = baseInfo[1][j].lv > 0 && baseInfo[1][j].rank <= kOrdinaryMaxRank &&
                          nowInfo[1][j].battleSt == 0 && nowInfo[1][j].brainWashFlg == 0;
            any = any || eligible[j];
        }
        // This member's success is lost when no candidate remains, but later members still roll.
        if (!any) continue;
        std::mt19937 gen(eng::Random::seed());
        const int j = CombatRules::brainwashSlot(gen(), eligible);
        if (j >= 0) brainWashProc(j);
    }
}
