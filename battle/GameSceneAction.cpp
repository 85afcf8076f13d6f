// GameScene: the 14 order actions, the damage of attacks, HP changes with their consequences, and
// the enemies' attack in normal mode. The numbers are CombatRules'; this file applies them to the
// battle and asks the display to show them.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>

#include "battle/BattleRules.h"
#include "battle/CombatRules.h"
#include "battle/GameScene.h"
#include "battle/GameSceneParts.h"
#include "core/CommonUtils.h"
#include "core/GameManager.h"

namespace {

using gamescene::kHpBar;
constexpr int kFirstRankedBoss = 118;  // monsters numbered below are ordinary (instant kill, black attack)

using gamescene::spriteTag;

const char* weaponSound(int action) {
    switch (action) {
        case 1:
            return "tue";
        case 2:
            return "yari";
        case 3:
            return "yumi";
        default:
            return "sword";
    }
}

// Brings a 64-bit result back into int32 range by pinning it at the limits. An attack of
// 1,500,000,000 doubled is 3,000,000,000, which would overflow an int; here it becomes
// 2,147,483,647. Callers must widen to int64_t before the arithmetic, not after it.
int32_t clampHp(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

// Sums from nowInfo, the current status, not from the baseInfo values that supply the maximum HP.
int GameScene::getAtkForChara(Combatant who) {
    const int side = who.side, slot = who.slot;
    return CombatRules::atkSum(nowInfo[side][slot]);
}

int GameScene::getDefForChara(Combatant who) {
    const int side = who.side, slot = who.slot;
    return CombatRules::defSum(nowInfo[side][slot]);
}

// A negative delta hurts and a positive one heals. True means the combatant is down after the
// change, which callers use to decide whether to run killProc. False also covers an empty slot and
// a fall undone by passive 21.
bool GameScene::updateCharaHp(Combatant who, int delta) {
    const int side = who.side, slot = who.slot;
    return side == 0 ? updateMyCharaHp(slot, delta) : updateEnemyHp(slot, delta);
}

// With exec false this just answers whether the action could be done and changes nothing. With
// exec true an infeasible action returns false before anything moves. The range check on side and
// actor comes first because both index the [side][slot] arrays.
bool GameScene::charaAction(int action, int side, int actor, int targetKind, int target, bool exec) {
    if (side < 0 || side > 1 || actor < 0 || actor >= kBattleSlots) return false;
    const bool feasible = CombatRules::actionFeasible(view(), action, side, actor, targetKind, target);
    if (!exec || !feasible) return feasible;

    const int ts = CombatRules::targetSide(side, targetKind);
    if (auto* sp = getChildByTag<eng::Sprite>(spriteTag(side, actor))) frontMoveTargetSp(sp, side);
    switch (action) {
        case orderActionAttack:
            attackProc(side, actor, target);
            break;
        case orderActionHissatu:
            hissatuProc(side, actor, target);
            break;
        case orderActionTame:
            actionTame(0, {side, actor});
            break;
        case orderActionEngo:
            actionEngo(0, {ts, target});
            break;
        case orderActionKaihuku: {
            // The heal is based on the target's maximum HP and is not cut to what is missing. At
            // 950 of 1000 HP, a heal of 200 leaves 1000 HP, while the heal event, the rising
            // number and skill27Proc all get 200.
            const int h = CombatRules::healAmount(baseInfo[ts][target].hp, getHihouEffect(12));
            updateCharaHp({ts, target}, h);
            skill27Proc({ts, target}, h);
            effectForTarget(spriteTag(ts, target), 13, ts);
            CommonUtils::cmPlayEffect("kaihuku");
            if (GameManager::sharedGameManager()->tutorialNo[0] == 12) createTutorialLayer(1, 13, 0, 0.5f);
            break;
        }
        case orderActionTyohatu:
            // A leading 0 applies the taunt; updateMyCharaHp passes 1 to release it. In both calls
            // the taunted combatant's slot comes before the taunter's.
            actionTyohatu(0, ts, target, actor);
            break;
        case orderActionTaihi:
            backFromBattle({side, actor}, 0);
            break;
        case orderActionNorou:
            actionNorou(0, {ts, target});
            break;
        case orderActionDoku:
            actionDoku(0, {ts, target});
            break;
        case orderActionBikaihuku:
            actionBikaihuku(0, {ts, target});
            break;
        case orderActionJibaku:
            jibakuProc(side, actor, target);
            break;
        case orderActionKotai:
            // Halves the target's progress towards its next turn and leaves its HP alone.
            gauge[ts][target] /= 2;
            effectForTarget(spriteTag(ts, target), 12, ts);
            CommonUtils::cmPlayEffect("kotai");
            break;
        case orderActionBogyo:
            // For a self order the actor's own slot is used and target is ignored. The counter
            // stance below follows the same rule.
            actionBogyo(0, {ts, targetKind == orderTargetSelf ? actor : target});
            break;
        case orderActionHangeki:
            actionHangeki(0, {ts, targetKind == orderTargetSelf ? actor : target});
            break;
        default:
            break;
    }
    return true;
}

// Resolves a normal attack from side 0 or side 1. Each hit goes into events.hits, the HP change
// runs through updateEnemyHp or updateMyCharaHp, and a fall is credited by killProc. Those calls
// can change who is still fighting, and charaAction can re-enter this method for a counter, so
// nothing about the line may be assumed to hold from one target to the next.
void GameScene::attackProc(int side, int actor, int target) {
    const int other = 1 - side;
    const CombatRules::BattleView view = BattleState::view();
    if (!CombatRules::isFighting(view, other, target)) return;

    // 1. The targets: the chosen one, and with passive 12 every other fighting enemy.
    bool hit[kBattleSlots] = {false, false, false};
    // The chosen target is marked without looking at brainWashFlg. In normal mode a brainwashed
    // enemy can thus be struck when picked directly, but the spread of passive 12 passes it by. In
    // versus the spread ignores the flag.
    hit[target] = true;
    if (checkCharaSkill(12, {side, actor}) > 0)
        for (int k = 0; k < kBattleSlots; ++k)
            if (CombatRules::isFighting(view, other, k) && (pvpFlg || nowInfo[other][k].brainWashFlg == 0))
                hit[k] = true;

    // 2. Each target in slot order.
    for (int t = 0; t < kBattleSlots; ++t) {
        if (!hit[t]) continue;
        // Checked again for each target, because a counter or a reflect during an earlier one may
        // have felled the attacker. If slot 0 fells it, slots 1 and 2 are not struck.
        if (!CombatRules::isFighting(view, side, actor)) break;  // the attacker has left the line
        if (!CombatRules::isFighting(view, other, t)) continue;

        BattleEvents::Hit h{.from = {side, actor}, .to = {other, t}, .kind = BattleEvents::HitKind::Attack};
        const int sum = getAtkForChara({side, actor});
        int atk = sum;
        if (checkCharaSkill(18, {side, actor}) > 0) {
            atk = clampHp(int64_t{sum} * 2);
            h.doubled = true;
            effectForTarget(spriteTag(other, t), 50, side);
        }
        const charaStatusInfo& victim = nowInfo[other][t];
        if ((victim.dokuTurn > 0 || victim.norouTurn > 0) && checkCharaSkill(14, {side, actor}) > 0)
            atk = CombatRules::atkAgainstAiling(sum, getCharaSkillValue(14, {side, actor}));
        // A combatant in counter stance strikes back harder.
        if (nowInfo[side][actor].counterFlg == 1) atk = CombatRules::counterAtk(atk);

        int k = CombatRules::calcDamage(atk, getDefForChara({other, t}));
        // The bonus comes from the attacker's side and the cut from the target's side, both after
        // defence has been taken into account.
        k = CombatRules::applyHitModifiers(k, damageUp[side], guildDamageUp, damageCut[other]);

        bool instantKill = false;
        bool actorDown = false;
        if (!pvpFlg) {
            // Monster 117 can be felled outright, 118 cannot. The computed k is still recorded and
            // shown as the damage, since updateEnemyHp takes the kill as a separate flag.
            if (side == 0 && checkCharaSkill(15, {side, actor}) > 0 && enemySlot[t].no < kFirstRankedBoss)
                instantKill = true;
        } else {
            // These defensive passives are handled here for versus. In normal mode enemyAttackProc
            // applies the party's passives 4, 5 and 6 itself.
            if (checkCharaSkill(6, {other, t}) > 0) {
                k = 0;
                h.nullified = true;
                effectForTarget(spriteTag(other, t), 45, side);
            } else {
                // The cap comes after all modifiers, so no bonus lifts a hit above it. The reflect
                // and the self-heal below work from the capped or nullified k.
                k = std::min(k, CombatRules::kVersusHitCap);
            }
            if (checkCharaSkill(4, {other, t}) > 0) {
                effectForTarget(spriteTag(side, actor), 47, other);
                const int back = CombatRules::reflectAmount(k, getCharaSkillValue(4, {other, t}));
                events.hits.push_back({.from = {other, t},
                                       .to = {side, actor},
                                       .damage = back,
                                       .kind = BattleEvents::HitKind::Reflect});
                // The reflect lands before the hit that caused it, so its record also comes first
                // in events.hits. The attacker may fall here and its blow still goes through;
                // actorDown then keeps the target from countering.
                actorDown = updateCharaHp({side, actor}, -back);
            } else if (checkCharaSkill(5, {other, t}) > 0) {
                // A target with both passives reflects and does not heal. The heal precedes the
                // hit and is capped at maximum HP: at 1000 of 1000, a heal of 100 adds nothing and
                // a hit of 400 then leaves 600.
                updateCharaHp({other, t}, CombatRules::reflectAmount(k, getCharaSkillValue(5, {other, t})));
            }
        }

        h.damage = k;
        h.instantKill = instantKill;
        events.hits.push_back(h);
        const bool down = other == 1 ? updateEnemyHp(t, -k, instantKill) : updateMyCharaHp(t, -k);
        // A target revived by passive 21 reports false, so it counts as a survivor: nobody is
        // credited, and it can be stunned or strike back.
        if (down) {
            killProc(side, actor, t);
        } else {
            if (checkCharaSkill(16, {side, actor}) > 0) stunProc({other, t});
            // A counter is a full attack through charaAction, which can itself be countered.
            // Without the limit, two combatants in counter stance could keep recursing until one
            // fell. The increment and decrement must stay paired around the call, as the depth is
            // shared with enemyAttackProc.
            if (!actorDown && nowInfo[other][t].counterFlg == 1 && counterChain < kMaxCounterChain) {
                ++counterChain;
                charaAction(orderActionAttack, other, t, orderTargetOtherSide, actor, true);
                --counterChain;
            }
        }
        if (checkCharaSkill(13, {side, actor}) > 0) {
            // The share is taken from the computed damage k, even when the target had fewer HP
            // left than that.
            const int heal = CombatRules::percentOf(k, getCharaSkillValue(13, {side, actor}));
            if (heal > 0) updateCharaHp({side, actor}, heal);
        }
        weaponEffectForAttack(side, actor, t);
    }

    // 3. The weapon's sound, once.
    const int weaponNo = baseInfo[side][actor].weaponNo;
    // A weapon number of -1, or 208 and above, has no row in the table. It falls back to action 0,
    // which plays the "sword" sound.
    const int action = weaponNo >= 0 && weaponNo < kWeaponActionRows ? weaponAction[weaponNo].action : 0;
    CommonUtils::cmPlayEffect(weaponSound(action));
}

// Strikes one target with its own damage formula. Of the attack passives just 14 is consulted, and
// of the defensive ones just 6, in versus; there is no spread, reflect, stun, drain or counter.
void GameScene::hissatuProc(int side, int actor, int target) {
    const int other = 1 - side;
    const CombatRules::BattleView view = BattleState::view();
    if (!CombatRules::isFighting(view, other, target)) return;
    const int sum = getAtkForChara({side, actor});
    int atk = sum;
    const charaStatusInfo& victim = nowInfo[other][target];
    if ((victim.dokuTurn > 0 || victim.norouTurn > 0) && checkCharaSkill(14, {side, actor}) > 0)
        atk = CombatRules::atkAgainstAiling(sum, getCharaSkillValue(14, {side, actor}));
    int k = CombatRules::hissatuDamage(atk, getDefForChara({other, target}));
    k = CombatRules::applyHitModifiers(k, damageUp[side], guildDamageUp, damageCut[other]);
    BattleEvents::Hit h{.from = {side, actor}, .to = {other, target}, .kind = BattleEvents::HitKind::Special};
    if (pvpFlg) {
        if (checkCharaSkill(6, {other, target}) > 0) {
            k = 0;
            h.nullified = true;
            effectForTarget(spriteTag(other, target), 45, side);
        } else {
            k = std::min(k, CombatRules::kVersusHitCap);
        }
    }
    // The cost depends on maximum HP, not on what is left. It is paid after the damage was worked
    // out, so an actor that falls from the cost still lands the blow. That fall is not passed to
    // killProc and gets no killer.
    const int cost = CombatRules::hissatuCost(baseInfo[side][actor].hp);
    if (cost > 0) {
        events.hits.push_back({.from = {side, actor},
                               .to = {side, actor},
                               .damage = cost,
                               .kind = BattleEvents::HitKind::Cost});
        updateCharaHp({side, actor}, -cost);
    }
    h.damage = k;
    events.hits.push_back(h);
    if (updateCharaHp({other, target}, -k)) killProc(side, actor, target);
    effectForTarget(spriteTag(other, target), 39, side);
    CommonUtils::cmPlayEffect("hissatu");
}

void GameScene::jibakuProc(int side, int actor, int target) {
    const int other = 1 - side;
    const CombatRules::BattleView view = BattleState::view();
    if (!CombatRules::isFighting(view, other, target)) return;
    // Read before the actor's HP is emptied, because this is the damage dealt. An actor with 300
    // of 1000 HP records 1000 against itself and deals 300. Defence, damage modifiers and the
    // versus cap do not apply.
    const int before = nowInfo[side][actor].hp;
    const Combatant self{side, actor}, victim{other, target};
    events.hits.push_back({.from = self,
                           .to = self,
                           .damage = baseInfo[side][actor].hp,
                           .kind = BattleEvents::HitKind::SelfDestruct});
    // Current HP does not exceed the maximum, so subtracting the maximum brings it to zero or
    // below whatever was left. Passive 21 can still revive the actor where the HP update checks
    // it.
    updateCharaHp(self, -baseInfo[side][actor].hp);
    events.hits.push_back(
        {.from = self, .to = victim, .damage = before, .kind = BattleEvents::HitKind::SelfDestruct});
    if (updateCharaHp(victim, -before)) killProc(side, actor, target);
    effectForTarget(spriteTag(other, target), 10, side);
    CommonUtils::cmPlayEffect("jibaku");
}

// Call this after an HP update has returned true, since that update pushes the kill record filled
// in here. The search runs from the newest record, so the latest fall of this victim gets the
// credit.
void GameScene::killProc(int side, int actor, int target) {
    // The fall was recorded by the hp change; it was this actor's.
    for (auto k = events.kills.rbegin(); k != events.kills.rend(); ++k)
        if (k->victim == Combatant{1 - side, target}) {
            k->by = {side, actor};
            break;
        }
    // Kills are counted per party slot; those made by side 1 are not counted here.
    if (side == 0 && actor >= 0 && actor < kBattleSlots) ++floor.floorKill[actor];
    checkCharaSkillWhenKill(actor, target, side);
}

void GameScene::stunProc(Combatant who) {
    const int side = who.side, slot = who.slot;
    // Assigned rather than added, so a second stun restarts the count instead of lengthening it.
    stunCnt[side][slot] = BattleRules::kStunFrames;
    events.statuses.push_back({who, BattleEvents::Status::Stun, true});
    if (eng::Node* sp = getChildByTag(spriteTag(side, slot))) sp->setColor(eng::Color3B::GRAY);
}

// Does nothing for an empty slot (lv 0) or an enemy out of the line. Unlike attackProc, the hit
// lands first and the member's reflect or self-heal follows.
void GameScene::enemyAttackProc(int s) {
    if (s < 0 || s >= kBattleSlots || baseInfo[1][s].lv <= 0 || nowInfo[1][s].battleSt != 0) return;
    const CombatRules::BattleView view = BattleState::view();

    // A brainwashed enemy strikes one of its own.
    if (nowInfo[1][s].brainWashFlg != 0) {
        const int victim = CombatRules::brainwashVictim(view, s);
        // With nobody to strike, the turn passes without movement or sound.
        if (victim < 0) return;
        if (auto* sp = getChildByTag<eng::Sprite>(spriteTag(1, s))) frontMoveTargetSp(sp, 1);
        const int k = CombatRules::calcDamage(getAtkForChara({1, s}), getDefForChara({1, victim}));
        effectForTarget(spriteTag(1, victim), 2, 0);
        events.hits.push_back(
            {.from = {1, s}, .to = {1, victim}, .damage = k, .kind = BattleEvents::HitKind::Enemy});
        // The result is ignored: an enemy felled by its brainwashed neighbour adds to no member's
        // floorKill and triggers no kill passive.
        updateEnemyHp(victim, -k);
        return;
    }

    const bool boss = BattleRules::isBossFloor(floor.stageNo) && s == 1;
    std::optional<eng::FreshDraws> gen;  // seeded at the first draw
    // The lambda holds gen by reference, so all draws of this attack come from one generator. An
    // attack that needs no random number takes no seed.
    const CombatRules::Draw draw = [&]() -> uint32_t {
        if (!gen) gen.emplace(eng::Random::seed());
        return static_cast<uint32_t>((*gen)());
    };
    int targets[kBattleSlots] = {-1, -1, -1};
    const int n = CombatRules::enemyTargets(view, s, boss, draw, targets);
    if (n <= 0) return;
    if (auto* sp = getChildByTag<eng::Sprite>(spriteTag(1, s))) frontMoveTargetSp(sp, 1);

    for (int i = 0; i < n; ++i) {
        const int m = targets[i];
        if (nowInfo[1][s].battleSt != 0) break;  // fallen to a reflect or a counter
        if (!CombatRules::isFighting(view, 0, m)) continue;
        int atk = getAtkForChara({1, s});
        // A boss that picks a single target strikes with triple attack, before defence. With
        // attack 400 it uses 1200 against one member, but 400 against each of three.
        if (boss && n == 1) atk = clampHp(int64_t{atk} * 3);
        int k = CombatRules::calcDamage(atk, getDefForChara({0, m}));
        k = CombatRules::applyEnemyHitModifiers(k, damageCut[0], guildDamageCut);
        BattleEvents::Hit h{.from = {1, s}, .to = {0, m}, .kind = BattleEvents::HitKind::Enemy};
        if (checkCharaSkill(6, {0, m}) > 0) {
            k = 0;
            h.nullified = true;
            effectForTarget(spriteTag(0, m), 45, 1);
        } else {
            effectForTarget(spriteTag(0, m), 2, 1);
        }
        h.damage = k;
        events.hits.push_back(h);
        const bool memberDown = updateMyCharaHp(m, -k);
        bool enemyDown = false;
        if (checkCharaSkill(4, {0, m}) > 0) {
            effectForTarget(spriteTag(1, s), 47, 0);
            const int back = CombatRules::reflectAmount(k, getCharaSkillValue(4, {0, m}));
            events.hits.push_back(
                {.from = {0, m}, .to = {1, s}, .damage = back, .kind = BattleEvents::HitKind::Reflect});
            // If the reflect fells the enemy, the battleSt check at the top of the loop spares the
            // remaining targets. The fall does not go through killProc.
            enemyDown = updateEnemyHp(s, -back);
        } else if (checkCharaSkill(5, {0, m}) > 0) {
            updateMyCharaHp(m, CombatRules::reflectAmount(k, getCharaSkillValue(5, {0, m})));
        }
        // A counter needs both sides still standing after the hit and the reflect. It shares the
        // depth limit used in attackProc.
        if (!memberDown && !enemyDown && nowInfo[0][m].battleSt == 0 && nowInfo[1][s].battleSt == 0 &&
            nowInfo[0][m].counterFlg == 1 && counterChain < kMaxCounterChain) {
            ++counterChain;
            charaAction(orderActionAttack, 0, m, orderTargetOtherSide, s, true);
            --counterChain;
        }
    }
}

// Applies a change to a party member and carries out its consequences. Returns true when the
// member ends down, including one already out of the line whose HP runs out; a revival returns
// false.
bool GameScene::updateMyCharaHp(int slot, int delta) {
    if (slot < 0 || slot >= kBattleSlots || baseInfo[0][slot].lv <= 0) return false;
    eng::debugLog("updateMyCharaHp %d", delta);
    charaStatusInfo& now = nowInfo[0][slot];
    const int maxHp = baseInfo[0][slot].hp;
    const int old = now.hp;
    // Adding in 64 bits keeps large values from wrapping before the cap at maxHp. The result may
    // be negative; the branch below turns that into a fall or a revival.
    const int n = clampHp(std::min<int64_t>(int64_t{now.hp} + delta, maxHp));
    if (delta > 0) events.heals.push_back({{0, slot}, delta});
    if (pvpFlg && delta < 0) {
        // The count is given as a positive amount and is the whole hit, even the part beyond the
        // HP that was left.
        versus.hit(0, -int64_t{delta});
        eng::debugLog("敵与ダメ %d", -delta);
    }
    bool down = false;
    if (n <= 0) {
        // Every enemy this member taunted is released.
        for (int j = 0; j < kBattleSlots; ++j)
            if (nowInfo[1][j].tyohatuFrom == slot) actionTyohatu(1, 1, j, slot);
        if (now.battleSt != 0) {
            now.hp = 0;  // already out of the line (poison on a retreated member)
            down = true;
        } else if (checkCharaSkill(21, {0, slot}) > 0) {
            // Full HP is set before the revive-in-place call, and down stays false, so no kill is
            // recorded and the caller credits nobody.
            now.hp = maxHp;
            backFromBattle({0, slot}, 2);
        } else {
            now.hp = 0;
            down = true;
            backFromBattle({0, slot}, 0);
        }
    } else {
        now.hp = n;
    }
    // The record names just the victim. killProc adds the killer afterwards, so falls from other
    // causes stay without one.
    if (down) events.kills.push_back({{0, slot}});
    if (now.hp > 0) updateHpEffect({0, slot});
    updateBarForTargetSp(spriteTag(0, slot), maxHp, old, now.hp, kHpBar);
    updateCharaInfoDetail(slot);
    if (delta != 0) dispZogenNumber(std::abs(delta), spriteTag(0, slot), delta > 0);
    return down;
}

bool GameScene::updateEnemyHp(int slot, int delta, bool instantKill) {
    if (slot < 0 || slot >= kBattleSlots || baseInfo[1][slot].lv <= 0) return false;
    eng::debugLog("updateEnemyHp %d", delta);
    charaStatusInfo& now = nowInfo[1][slot];
    // State 2 marks an enemy already dead in normal mode. Returning here keeps a second hit in the
    // same step from recording another kill or counting its drop again.
    if (now.battleSt == 2) return false;
    if (delta > 0) events.heals.push_back({{1, slot}, delta});
    if (pvpFlg && delta < 0) {
        versus.hit(1, -int64_t{delta});
        eng::debugLog("味方与ダメ %d", -delta);
    }
    const int maxHp = baseInfo[1][slot].hp;
    const int old = now.hp;
    const int n = clampHp(std::min<int64_t>(int64_t{now.hp} + delta, maxHp));
    bool down = false;
    if (instantKill || n <= 0) {
        eng::debugLog("updateEnemyHp death %d", slot);
        now.hp = 0;
        releaseTyohatu({1, slot});
        // In versus, side 1 is the rival's party, so a fall follows the same three cases as in
        // updateMyCharaHp: already out, revived by passive 21, or sent out of the line.
        if (pvpFlg) {
            if (now.battleSt != 0) {
                down = true;
            } else if (checkCharaSkill(21, {1, slot}) > 0) {
                now.hp = maxHp;
                backFromBattle({1, slot}, 2);
            } else {
                down = true;
                backFromBattle({1, slot}, 0);
            }
        } else {
            down = true;
            // Set before enemyDeadProc, so that a further HP change to this slot stops at the
            // check above.
            now.battleSt = 2;
            enemyDeadProc(slot, instantKill);
        }
    } else {
        now.hp = n;
        if (pvpFlg) updateHpEffect({1, slot});
    }
    if (down) events.kills.push_back({{1, slot}});
    updateBarForTargetSp(spriteTag(1, slot), maxHp, old, now.hp, kHpBar);
    if (delta != 0) dispZogenNumber(std::abs(delta), spriteTag(1, slot), delta > 0);
    return down;
}
