// The battle's combat: the 14 order actions, the damage of attacks, HP changes with their
// consequences, the enemies' attack in normal mode; the timed statuses (charge, cover, taunt, curse,
// poison, slight regeneration, defend, counter stance), the turn counters after each own action, the
// per-second tick of the party-skill boosts and the retreated combatant's turn; the characters'
// passive skills (charaSkillData.csv: an "always" row is a value read whenever it is asked for; any
// other row fires by chance, outside versus one draw of a fresh generator, in versus an
// accumulator; enemies in normal mode have no passives). The numbers are CombatRules'; this file
// applies them to the battle, records the events and asks the screen to show them.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "battle/BattleRules.h"
#include "battle/BattleState.h"
#include "battle/CombatRules.h"
#include "core/CommonUtils.h"
#include "engine/Base.h"
#include "engine/Random.h"

namespace {

constexpr int kFirstRankedBoss = 118;  // monsters numbered below are ordinary (instant kill, black attack)
// Highest rank that the brainwash roll may pick. It is compared with a rank, while
// kFirstRankedBoss is compared with a monster number.
constexpr int kOrdinaryMaxRank = 14;

// Narrows a sum made in 64 bits. Twice 2,000,000,000 is 4,000,000,000, which comes out as
// 2,147,483,647 instead of wrapping to a negative value.
int32_t clampHp(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

// battleSt is 0 in the line, 1 out of it, and 2 for an enemy that has died in normal mode. Mode 0
// takes the combatant out and mode 1 brings it back. Mode 2, used when passive 21 revives someone,
// matches neither branch and leaves the state as it is.
void BattleState::backFromBattle(Combatant who, int mode) {
    charaStatusInfo& now = nowInfo[who.side][who.slot];
    if (mode == 0) {
        // The state changes before the heal and before the side is tested, so both work with this
        // combatant already out of the line.
        now.battleSt = 1;
        taihiHealProc(who);
        if (pvpFlg && FloorState::sideOut(nowInfo[who.side])) versus.wipe(who.side);
    } else if (mode == 1) {
        now.battleSt = 0;
    }
}

int BattleState::getAtkForChara(Combatant who) const {
    // The sum is taken from nowInfo at each call, so a status that starts or ends between two hits
    // of one action counts from the next hit on.
    const int side = who.side, slot = who.slot;
    return CombatRules::atkSum(nowInfo[side][slot]);
}

int BattleState::getDefForChara(Combatant who) const {
    const int side = who.side, slot = who.slot;
    return CombatRules::defSum(nowInfo[side][slot]);
}

// The result is true when the change leaves the combatant down. A revival by passive 21 gives
// false, so callers treat that victim as still standing.
bool BattleState::updateCharaHp(Combatant who, int delta) {
    const int side = who.side, slot = who.slot;
    return side == 0 ? updateMyCharaHp(slot, delta) : updateEnemyHp(slot, delta);
}

bool BattleState::charaAction(int action, Combatant who, int targetKind, int target, bool exec) {
    const int side = who.side, actor = who.slot;
    if (!validSide(side) || !validSlot(actor)) return false;
    // With exec false the call is only a question and changes nothing. With exec true the same
    // test is made again, so an order that has become impossible returns false without a step
    // forward or an event.
    const bool feasible = CombatRules::actionFeasible(view(), action, side, actor, targetKind, target);
    if (!exec || !feasible) return feasible;

    // The side the target stands on. The attack, hissatu and jibaku branches do not use it,
    // because those methods work on the opposite side.
    const int ts = CombatRules::targetSide(side, targetKind);
    showStepForward({side, actor});
    switch (action) {
        case orderActionAttack:
            attackProc({side, actor}, target);
            break;
        case orderActionHissatu:
            hissatuProc({side, actor}, target);
            break;
        case orderActionTame:
            actionTame(0, {side, actor});
            break;
        case orderActionEngo:
            actionEngo(0, {ts, target});
            break;
        case orderActionKaihuku: {
            const int h = CombatRules::healAmount(baseInfo[ts][target].hp, getHihouEffect(12));
            updateCharaHp({ts, target}, h);
            // Passive 27 gets the full amount, not what the target really gained: at 95 of 100 hit
            // points a heal of 30 adds 5, but the share for the others is worked out from 30.
            skill27Proc({ts, target}, h);
            showEffect({ts, target}, 13, ts);
            playSound("kaihuku");
            afterOrderHeal();
            break;
        }
        case orderActionTyohatu:
            actionTyohatu(0, {ts, target}, actor);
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
            jibakuProc({side, actor}, target);
            break;
        case orderActionKotai:
            gauge[ts][target] /= 2;
            showEffect({ts, target}, 12, ts);
            playSound("kotai");
            break;
        case orderActionBogyo:
            // An order on oneself takes the slot from the actor, so target is not read for it.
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

void BattleState::attackProc(Combatant who, int target) {
    const int side = who.side, actor = who.slot;
    const int other = 1 - side;
    const CombatRules::BattleView view = BattleState::view();
    if (!CombatRules::isFighting(view, other, target)) return;

    // 1. The targets: the chosen one, and with passive 12 every other fighting enemy.
    bool hit[kBattleSlots] = {false, false, false};
    // The chosen target is hit even when it is brainwashed; only the extra targets of passive 12
    // leave out brainwashed enemies in normal mode.
    hit[target] = true;
    if (checkCharaSkill(12, {side, actor}) > 0)
        for (int k = 0; k < kBattleSlots; ++k)
            if (CombatRules::isFighting(view, other, k) && (pvpFlg || nowInfo[other][k].brainWashFlg == 0))
                hit[k] = true;

    // 2. Each target in slot order.
    for (int t = 0; t < kBattleSlots; ++t) {
        if (!hit[t]) continue;
        // Both sides are tested again for each target, because the previous one may have reflected
        // or countered the attacker out of the line, and passive 20 may have felled the next
        // target.
        if (!CombatRules::isFighting(view, side, actor)) break;  // the attacker has left the line
        if (!CombatRules::isFighting(view, other, t)) continue;

        BattleEvents::Hit h{.from = {side, actor}, .to = {other, t}, .kind = BattleEvents::HitKind::Attack};
        const int sum = getAtkForChara({side, actor});
        int atk = sum;
        if (checkCharaSkill(18, {side, actor}) > 0) {
            // Doubled in 64 bits and then clamped. The plain sum is kept apart because ailingAtk
            // starts from it.
            atk = clampHp(int64_t{sum} * 2);
            h.doubled = true;
            showEffect({other, t}, 50, side);
        }
        atk = ailingAtk(who, {other, t}, sum, atk);
        // A combatant in counter stance strikes back harder.
        if (nowInfo[side][actor].counterFlg == 1) atk = CombatRules::counterAtk(atk);

        int k = CombatRules::calcDamage(atk, getDefForChara({other, t}));
        // The raising factor belongs to the attacker's side and the cut to the target's side,
        // hence the two different indexes.
        k = CombatRules::applyHitModifiers(k, damageUp[side], guildDamageUp, damageCut[other]);

        bool instantKill = false;
        bool actorDown = false;
        if (!pvpFlg) {
            // Only a member of side 0 in normal mode can kill at once, and only below the
            // boundary: monster 117 can fall this way, 118 cannot.
            if (side == 0 && checkCharaSkill(15, {side, actor}) > 0 && enemySlot[t].no < kFirstRankedBoss)
                instantKill = true;
        } else {
            // The guard comes before reflect and absorb, so those two work from the hit after the
            // versus cap.
            k = versusGuard({other, t}, k, h);
            // For a passive that fires by chance, checkCharaSkill answers only 1 or 0, so its
            // strength is read separately with getCharaSkillValue.
            if (checkCharaSkill(4, {other, t}) > 0) {
                showEffect({side, actor}, 47, other);
                const int back = CombatRules::reflectAmount(k, getCharaSkillValue(4, {other, t}));
                events.hits.push_back({.from = {other, t},
                                       .to = {side, actor},
                                       .damage = back,
                                       .kind = BattleEvents::HitKind::Reflect});
                // The reflected damage lands before the attack itself. An attacker who falls to it
                // still deals this hit, but actorDown then stops the counter.
                actorDown = updateCharaHp({side, actor}, -back);
            } else if (checkCharaSkill(5, {other, t}) > 0) {
                // This heal comes before the damage and is cut at the maximum: at 100 of 100, an
                // absorb of 30 and a hit of 50 leave 50. In enemyAttackProc the damage comes
                // first, and the same numbers leave 80.
                updateCharaHp({other, t}, CombatRules::reflectAmount(k, getCharaSkillValue(5, {other, t})));
            }
        }

        h.damage = k;
        h.instantKill = instantKill;
        // Recorded before the hit points change, so that the hit stands ahead of the fall it may
        // cause.
        events.hits.push_back(h);
        const bool down = other == 1 ? updateEnemyHp(t, -k, instantKill) : updateMyCharaHp(t, -k);
        if (down) {
            killProc(who, t);
        } else {
            if (checkCharaSkill(16, {side, actor}) > 0) stunProc({other, t});
            // Two combatants in counter stance would answer each other without end. counterChain
            // is shared by the nested calls and bounds their depth; it is raised before the call
            // and lowered after it, so it returns to its old value. Going through charaAction
            // tests again whether the attack is possible.
            if (!actorDown && nowInfo[other][t].counterFlg == 1 && counterChain < kMaxCounterChain) {
                ++counterChain;
                charaAction(orderActionAttack, {other, t}, orderTargetOtherSide, actor, true);
                --counterChain;
            }
        }
        if (checkCharaSkill(13, {side, actor}) > 0) {
            // The share is taken from the strength of the hit, even if the victim had fewer hit
            // points left.
            const int heal = CombatRules::percentOf(k, getCharaSkillValue(13, {side, actor}));
            if (heal > 0) updateCharaHp({side, actor}, heal);
        }
        showWeaponHit({side, actor}, {other, t});
    }

    // 3. The weapon's sound, once.
    playWeaponSound({side, actor});
}

int BattleState::ailingAtk(Combatant who, Combatant target, int sum, int atk) {
    const charaStatusInfo& victim = nowInfo[target.side][target.slot];
    // The victim's state is tested first, since asking for a chance passive is itself a roll and
    // should happen only when the passive could matter. The result is built from sum and replaces
    // atk.
    if ((victim.dokuTurn > 0 || victim.norouTurn > 0) && checkCharaSkill(14, who) > 0)
        return CombatRules::atkAgainstAiling(sum, getCharaSkillValue(14, who));
    return atk;
}

int BattleState::versusGuard(Combatant target, int k, BattleEvents::Hit& h) {
    if (checkCharaSkill(6, target) > 0) {
        // A nullified hit is still recorded by the callers, with damage 0 and this mark.
        h.nullified = true;
        showEffect(target, 45, 1 - target.side);
        return 0;
    }
    return std::min(k, CombatRules::kVersusHitCap);
}

void BattleState::hissatuProc(Combatant who, int target) {
    const int side = who.side, actor = who.slot;
    const int other = 1 - side;
    const CombatRules::BattleView view = BattleState::view();
    if (!CombatRules::isFighting(view, other, target)) return;
    const int sum = getAtkForChara({side, actor});
    // There is no doubling here, so the plain sum serves as both values.
    const int atk = ailingAtk(who, {other, target}, sum, sum);
    int k = CombatRules::hissatuDamage(atk, getDefForChara({other, target}));
    k = CombatRules::applyHitModifiers(k, damageUp[side], guildDamageUp, damageCut[other]);
    BattleEvents::Hit h{.from = {side, actor}, .to = {other, target}, .kind = BattleEvents::HitKind::Special};
    if (pvpFlg) k = versusGuard({other, target}, k, h);
    // The cost depends on maximum hit points and is paid after the damage has been worked out, so
    // a passive that follows the actor's hit points cannot alter this hit. An actor who falls to
    // the cost still lands it.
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
    if (updateCharaHp({other, target}, -k)) killProc(who, target);
    showEffect({other, target}, 39, side);
    playSound("hissatu");
}

void BattleState::jibakuProc(Combatant who, int target) {
    const int side = who.side, actor = who.slot;
    const int other = 1 - side;
    const CombatRules::BattleView view = BattleState::view();
    if (!CombatRules::isFighting(view, other, target)) return;
    // Must be read before the actor's own loss, which changes it. An actor with 300 of 1000 hit
    // points loses 1000, which brings it to zero or below from any height, and the target takes
    // 300. Neither defence nor the versus guard is applied to that damage.
    const int before = nowInfo[side][actor].hp;
    const Combatant self{side, actor}, victim{other, target};
    events.hits.push_back({.from = self,
                           .to = self,
                           .damage = baseInfo[side][actor].hp,
                           .kind = BattleEvents::HitKind::SelfDestruct});
    updateCharaHp(self, -baseInfo[side][actor].hp);
    events.hits.push_back(
        {.from = self, .to = victim, .damage = before, .kind = BattleEvents::HitKind::SelfDestruct});
    if (updateCharaHp(victim, -before)) killProc(who, target);
    showEffect({other, target}, 10, side);
    playSound("jibaku");
}

// To be called right after an hp change that returned true, because it looks for the record that
// change has made. The search runs from the newest record back, so an earlier fall of the same
// victim keeps its own author.
void BattleState::killProc(Combatant who, int target) {
    const int side = who.side, actor = who.slot;
    // The fall was recorded by the hp change; it was this actor's.
    for (auto k = events.kills.rbegin(); k != events.kills.rend(); ++k)
        if (k->victim == Combatant{1 - side, target}) {
            k->by = who;
            break;
        }
    // Only falls caused by side 0 are counted, under the slot of the member who struck.
    if (side == 0 && validSlot(actor)) ++floor.floorKill[actor];
    checkCharaSkillWhenKill(who, target);
}

void BattleState::stunProc(Combatant who) {
    const int side = who.side, slot = who.slot;
    // A second stun sets the count back to its full length instead of adding to it.
    stunCnt[side][slot] = BattleRules::kStunFrames;
    events.statuses.push_back({who, BattleEvents::Status::Stun, true});
    showStun(who, true);
}

void BattleState::enemyAttackProc(int s) {
    // A level of 0 or less marks an empty slot, here and in the other methods.
    if (!validSlot(s) || baseInfo[1][s].lv <= 0 || nowInfo[1][s].battleSt != 0) return;
    const CombatRules::BattleView view = BattleState::view();

    // A brainwashed enemy strikes one of its own.
    if (nowInfo[1][s].brainWashFlg != 0) {
        // This strike uses plain damage without modifiers, passives or a counter, and it ends the
        // enemy's turn. With no victim to be found the turn passes without a step forward.
        const int victim = CombatRules::brainwashVictim(view, s);
        if (victim < 0) return;
        showStepForward({1, s});
        const int k = CombatRules::calcDamage(getAtkForChara({1, s}), getDefForChara({1, victim}));
        showEffect({1, victim}, 2, 0);
        events.hits.push_back(
            {.from = {1, s}, .to = {1, victim}, .damage = k, .kind = BattleEvents::HitKind::Enemy});
        // The result is not used, so a fall caused here is credited to nobody and starts no kill
        // passives.
        updateEnemyHp(victim, -k);
        return;
    }

    const bool boss = BattleRules::isBossFloor(floor.stageNo) && s == 1;
    eng::LazyDraws gen;
    const CombatRules::Draw draw = [&gen] { return gen(); };
    int targets[kBattleSlots] = {-1, -1, -1};
    const int n = CombatRules::enemyTargets(view, s, boss, draw, targets);
    if (n <= 0) return;
    showStepForward({1, s});

    for (int i = 0; i < n; ++i) {
        const int m = targets[i];
        if (nowInfo[1][s].battleSt != 0) break;  // fallen to a reflect or a counter
        if (!CombatRules::isFighting(view, 0, m)) continue;
        int atk = getAtkForChara({1, s});
        // A boss that picks a single target strikes three times as hard: 400 becomes 1200. With
        // two or more targets its attack stays as it is.
        if (boss && n == 1) atk = clampHp(int64_t{atk} * 3);
        int k = CombatRules::calcDamage(atk, getDefForChara({0, m}));
        k = CombatRules::applyEnemyHitModifiers(k, damageCut[0], guildDamageCut);
        BattleEvents::Hit h{.from = {1, s}, .to = {0, m}, .kind = BattleEvents::HitKind::Enemy};
        if (checkCharaSkill(6, {0, m}) > 0) {
            // The zero goes through the same path as other hits: it is recorded and reaches
            // updateMyCharaHp, where a change of 0 shows no number.
            k = 0;
            h.nullified = true;
            showEffect({0, m}, 45, 1);
        } else {
            showEffect({0, m}, 2, 1);
        }
        h.damage = k;
        events.hits.push_back(h);
        const bool memberDown = updateMyCharaHp(m, -k);
        bool enemyDown = false;
        // Reflect and absorb come after the damage, so a member who has just fallen can still send
        // the hit back.
        if (checkCharaSkill(4, {0, m}) > 0) {
            showEffect({1, s}, 47, 0);
            const int back = CombatRules::reflectAmount(k, getCharaSkillValue(4, {0, m}));
            events.hits.push_back(
                {.from = {0, m}, .to = {1, s}, .damage = back, .kind = BattleEvents::HitKind::Reflect});
            enemyDown = updateEnemyHp(s, -back);
        } else if (checkCharaSkill(5, {0, m}) > 0) {
            updateMyCharaHp(m, CombatRules::reflectAmount(k, getCharaSkillValue(5, {0, m})));
        }
        // The counter needs both still in the line. The states are read as well as the two
        // results, which tell only of the hp changes just made.
        if (!memberDown && !enemyDown && nowInfo[0][m].battleSt == 0 && nowInfo[1][s].battleSt == 0 &&
            nowInfo[0][m].counterFlg == 1 && counterChain < kMaxCounterChain) {
            ++counterChain;
            charaAction(orderActionAttack, {0, m}, orderTargetOtherSide, s, true);
            --counterChain;
        }
    }
}

bool BattleState::updateMyCharaHp(int slot, int delta) {
    if (!validSlot(slot) || baseInfo[0][slot].lv <= 0) return false;
    eng::debugLog("updateMyCharaHp %d", delta);
    charaStatusInfo& now = nowInfo[0][slot];
    const int maxHp = baseInfo[0][slot].hp;
    const int old = now.hp;
    // Added in 64 bits and capped at the maximum: 90 of 100 plus 30 gives 100. The heal event
    // still records the 30 that was asked for.
    const int n = clampHp(std::min<int64_t>(int64_t{now.hp} + delta, maxHp));
    if (delta > 0) events.heals.push_back({{0, slot}, delta});
    if (pvpFlg && delta < 0) {
        versus.hit(0, -int64_t{delta});
        eng::debugLog("敵与ダメ %d", -delta);
    }
    bool down = false;
    // The releases come before the test for passive 21, so a member who is revived loses its
    // taunts as well.
    if (n <= 0) {
        // Every enemy this member taunted is released.
        for (int j = 0; j < kBattleSlots; ++j)
            if (nowInfo[1][j].tyohatuFrom == slot) actionTyohatu(1, {1, j}, slot);
        if (now.battleSt != 0) {
            now.hp = 0;  // already out of the line (poison on a retreated member)
            down = true;
        } else if (checkCharaSkill(21, {0, slot}) > 0) {
            // down stays false, so no fall is recorded and the attacker gets no kill. Mode 2
            // leaves the member in the line.
            now.hp = maxHp;
            backFromBattle({0, slot}, 2);
        } else {
            // Zero has to be stored before the retreat. Passive 28 of another member may heal
            // inside backFromBattle, and a later assignment would wipe that heal out.
            now.hp = 0;
            down = true;
            backFromBattle({0, slot}, 0);
        }
    } else {
        now.hp = n;
    }
    if (down) events.kills.push_back({{0, slot}});
    // Passives that follow the hit points are refreshed from the final value, after a revival or a
    // heal on retreat.
    if (now.hp > 0) updateHpEffect({0, slot});
    showHpBar({0, slot}, maxHp, old, now.hp);
    showPanel(slot);
    if (delta != 0) showHpNumber({0, slot}, delta);
    return down;
}

bool BattleState::updateEnemyHp(int slot, int delta, bool instantKill) {
    if (!validSlot(slot) || baseInfo[1][slot].lv <= 0) return false;
    eng::debugLog("updateEnemyHp %d", delta);
    charaStatusInfo& now = nowInfo[1][slot];
    // An enemy that has died in normal mode stays dead: later hits and heals leave it untouched
    // and record nothing.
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
        // Ends the taunts this enemy made and the one laid on it, before it is known whether
        // passive 21 brings it back.
        releaseTyohatu({1, slot});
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
            // Set before enemyDeadProc, so that a further hp change made from there would stop at
            // the test for state 2 above.
            now.battleSt = 2;
            enemyDeadProc(slot, instantKill);
        }
    } else {
        now.hp = n;
        if (pvpFlg) updateHpEffect({1, slot});
    }
    if (down) events.kills.push_back({{1, slot}});
    showHpBar({1, slot}, maxHp, old, now.hp);
    if (delta != 0) showHpNumber({1, slot}, delta);
    return down;
}

// --- statuses ---

void BattleState::actionTame(int mode, Combatant who) {
    const int side = who.side, slot = who.slot;
    if (!validSide(side) || !validSlot(slot)) return;
    charaStatusInfo& now = nowInfo[side][slot];
    // Mode 0 starts the status and any other mode ends it, here and in the action methods below;
    // the last field of the event tells which.
    events.statuses.push_back({who, BattleEvents::Status::Tame, mode == 0});
    if (mode == 0) {
        // The turns are set, not added, so a new charge while one is running only restarts the
        // count.
        now.tameTurn = buffTurnBonus[side] + CombatRules::kTameTurns;
        now.tameAtk = CombatRules::tameAtk(baseInfo[side][slot].attack, getHihouEffect(10));
        showEffect({side, slot}, 5, side);
        playSound("tameru");
    } else {
        now.tameAtk = now.tameTurn = 0;
    }
}

void BattleState::actionEngo(int mode, Combatant who) {
    const int side = who.side, slot = who.slot;
    if (!validSide(side) || !validSlot(slot)) return;
    charaStatusInfo& now = nowInfo[side][slot];
    events.statuses.push_back({who, BattleEvents::Status::Engo, mode == 0});
    if (mode == 0) {
        const float t11 = getHihouEffect(11);
        now.hojoTurn = buffTurnBonus[side] + CombatRules::kHojoTurns;
        // Both boosts come from the base values of the one who receives them, not of the one who
        // gave the order.
        now.hojoAtk = CombatRules::hojoValue(baseInfo[side][slot].attack, t11);
        now.hojoDef = CombatRules::hojoValue(baseInfo[side][slot].deffence, t11);
        showEffect({side, slot}, 4, side);
        playSound("hojo");
    } else {
        now.hojoAtk = now.hojoDef = now.hojoTurn = 0;
    }
}

void BattleState::actionTyohatu(int mode, Combatant who, int taunter) {
    const int side = who.side, target = who.slot;
    if (!validSide(side) || !validSlot(target)) return;
    charaStatusInfo& t = nowInfo[side][target];
    const int other = 1 - side;
    if (mode == 0) {
        // A taunt is stored at both ends: the target keeps the taunter's slot in tyohatuFrom and
        // the taunter keeps the target's slot in tyohatuTarget. The two stand on opposite sides,
        // so a slot number is enough, and -1 means none.
        if (!validSlot(taunter)) return;
        // A taunt replaces an earlier one on the same target.
        if (validSlot(t.tyohatuFrom) && nowInfo[other][t.tyohatuFrom].tyohatuTarget == target)
            nowInfo[other][t.tyohatuFrom].tyohatuTarget = -1;
        // A taunter holds only its latest target. If slot 0 taunts 1 and then 2, both targets name
        // 0 in tyohatuFrom, but 0 points only to 2.
        nowInfo[other][taunter].tyohatuTarget = target;
        t.tyohatuFrom = taunter;
        events.statuses.push_back({{side, target}, BattleEvents::Status::Tyohatu, true});
        t.tyohatuAtk = CombatRules::tyohatuAtk(baseInfo[side][target].attack);
        t.tyohatuDef = CombatRules::tyohatuDef(baseInfo[side][target].deffence);
        showEffect({side, target}, 6, other);
        playSound("tyohatu");
    } else {
        // The taunter's link is cleared only if it still points here, so ending the older of two
        // taunts leaves the newer one in place.
        if (validSlot(taunter) && nowInfo[other][taunter].tyohatuTarget == target)
            nowInfo[other][taunter].tyohatuTarget = -1;
        t.tyohatuFrom = -1;
        t.tyohatuAtk = t.tyohatuDef = 0;
        events.statuses.push_back({{side, target}, BattleEvents::Status::Tyohatu, false});
    }
}

void BattleState::releaseTyohatu(Combatant who) {
    const int side = who.side, slot = who.slot;
    if (!validSide(side) || !validSlot(slot)) return;
    const int other = 1 - side;
    // tyohatuTarget names one target at most, so the whole other side is searched for those this
    // combatant has taunted.
    for (int k = 0; k < kBattleSlots; ++k)
        if (nowInfo[other][k].tyohatuFrom == slot) actionTyohatu(1, {other, k}, slot);
    if (nowInfo[side][slot].tyohatuFrom >= 0) actionTyohatu(1, who, nowInfo[side][slot].tyohatuFrom);
    nowInfo[side][slot].tyohatuTarget = -1;
}

void BattleState::actionNorou(int mode, Combatant who) {
    const int side = who.side, slot = who.slot;
    if (!validSide(side) || !validSlot(slot)) return;
    charaStatusInfo& now = nowInfo[side][slot];
    events.statuses.push_back({who, BattleEvents::Status::Norou, mode == 0});
    if (mode == 0) {
        const float t13 = getHihouEffect(13);
        // The length grows with the bonus of the opposing side, unlike the boosts above, which use
        // the bonus of the receiver's own side.
        now.norouTurn = debuffTurnBonus[1 - side] + CombatRules::kNorouTurns;
        // Both amounts are stored negated, in contrast to the boosts set by actionEngo.
        now.norouAtk = -CombatRules::norouValue(baseInfo[side][slot].attack, t13);
        now.norouDef = -CombatRules::norouValue(baseInfo[side][slot].deffence, t13);
        showEffect({side, slot}, 7, 1 - side);
        playSound("norou");
    } else {
        now.norouAtk = now.norouDef = now.norouTurn = 0;
    }
}

void BattleState::actionDoku(int mode, Combatant who) {
    const int side = who.side, slot = who.slot;
    if (!validSide(side) || !validSlot(slot)) return;
    charaStatusInfo& now = nowInfo[side][slot];
    events.statuses.push_back({who, BattleEvents::Status::Doku, mode == 0});
    if (mode == 0) {
        // Only the length is stored; turnEndProc works out the damage anew at the end of each
        // poisoned turn.
        now.dokuTurn = debuffTurnBonus[1 - side] + CombatRules::kDokuTurns;
        showEffect({side, slot}, 8, 1 - side);
        playSound("dokubari");
    } else {
        now.dokuTurn = 0;
    }
}

void BattleState::actionBikaihuku(int mode, Combatant who) {
    const int side = who.side, slot = who.slot;
    if (!validSide(side) || !validSlot(slot)) return;
    charaStatusInfo& now = nowInfo[side][slot];
    events.statuses.push_back({who, BattleEvents::Status::Bikaihuku, mode == 0});
    if (mode == 0) {
        now.regenTurn = buffTurnBonus[side] + CombatRules::kRegenTurns;
        showEffect({side, slot}, 9, side);
        playSound("engo");
    } else {
        now.regenTurn = 0;
    }
}

void BattleState::actionBogyo(int mode, Combatant who) {
    const int side = who.side, slot = who.slot;
    if (!validSide(side) || !validSlot(slot)) return;
    charaStatusInfo& now = nowInfo[side][slot];
    events.statuses.push_back({who, BattleEvents::Status::Bogyo, mode == 0});
    if (mode == 0) {
        // There is no turn counter for this or for the counter stance: both last until
        // turnStartProc ends them.
        now.defendDef = baseInfo[side][slot].deffence;
        showEffect({side, slot}, 54, side);
        playSound("tameru");
    } else {
        now.defendDef = 0;
    }
}

void BattleState::actionHangeki(int mode, Combatant who) {
    const int side = who.side, slot = who.slot;
    if (!validSide(side) || !validSlot(slot)) return;
    charaStatusInfo& now = nowInfo[side][slot];
    events.statuses.push_back({who, BattleEvents::Status::Hangeki, mode == 0});
    if (mode == 0) {
        now.counterFlg = 1;
        showEffect({side, slot}, 55, side);
        playSound("dokubari");
    } else {
        now.counterFlg = 0;
    }
}

void BattleState::turnStartProc(Combatant who) {
    const int side = who.side, slot = who.slot;
    if (!validSide(side) || !validSlot(slot)) return;
    const charaStatusInfo& now = nowInfo[side][slot];
    // Ends both stances before the next action, so they cover the time between two turns of the
    // combatant's own.
    if (now.defendDef > 0) actionBogyo(1, {side, slot});
    if (now.counterFlg > 0) actionHangeki(1, {side, slot});
}

void BattleState::turnEndProc(Combatant who) {
    const int side = who.side, slot = who.slot;
    if (!validSide(side) || !validSlot(slot) || baseInfo[side][slot].lv <= 0) return;
    charaStatusInfo& now = nowInfo[side][slot];
    // Charge: the turn it started counts; it ends after the turn that finds 1 or less left.
    if (now.tameAtk > 0) {
        // Traced with tameTurn at 2: the end of the charging turn makes it 1, and the end of the
        // next turn finds 1 and clears the charge. An attack in that next turn therefore still has
        // the boost.
        const int before = now.tameTurn;
        now.tameTurn = before - 1;
        if (before <= 1) actionTame(1, {side, slot});
    }
    // The first test keeps a finished counter at 0 instead of letting it run below, and the end is
    // announced just once, on the step from 1 to 0.
    if (now.hojoTurn > 0 && --now.hojoTurn == 0) actionEngo(1, {side, slot});
    if (now.norouTurn > 0 && --now.norouTurn == 0) actionNorou(1, {side, slot});
    if (now.dokuTurn > 0) {
        // Poison is measured on the hit points left at this moment, not on the maximum.
        const int p = CombatRules::poisonDamage(now.hp, side == 1, getHihouEffect(14));
        events.hits.push_back({.from = who, .to = who, .damage = p, .kind = BattleEvents::HitKind::Poison});
        updateCharaHp({side, slot}, -p);
        // now refers to the live entry, and the hp change may have run a whole fall, so the
        // counter is tested again before it is lowered.
        if (now.dokuTurn > 0 && --now.dokuTurn == 0) actionDoku(1, {side, slot});
    }
    // Enemies in normal mode have no regeneration.
    if ((side == 0 || pvpFlg) && now.regenTurn > 0) {
        // Lowered before the heal, but the heal is still given: a count of 1 becomes 0, heals one
        // last time and then ends the status.
        --now.regenTurn;
        const int h = CombatRules::regenAmount(baseInfo[side][slot].hp, getHihouEffect(15));
        updateCharaHp({side, slot}, h);
        skill27Proc({side, slot}, h);
        if (now.regenTurn < 1) actionBikaihuku(1, {side, slot});
    }
}

void BattleState::updateStBySec(Combatant who) {
    const int side = who.side, slot = who.slot;
    if (!validSide(side) || !validSlot(slot) || baseInfo[side][slot].lv <= 0) return;
    charaStatusInfo& now = nowInfo[side][slot];
    charaStatusInfo& base = baseInfo[side][slot];
    bool changed = false;
    // Runs one boost down by a second. With 3 seconds left, the calls find 3, 2 and 1, and the
    // third one clears the value. A boost that is not running is left alone.
    auto tick = [&](int32_t& value, int32_t& sec) {
        if (value <= 0) return;
        const int before = sec;
        sec = before - 1;
        if (before <= 1) {
            value = sec = 0;
            changed = true;
        }
    };
    tick(now.skillAtk, now.skillAtkSec);
    tick(now.skillDef, now.skillDefSec);
    tick(now.skillSpeed, now.skillSpeedSec);
    if (now.skillHp > 0) {
        const int before = now.skillHpSec;
        now.skillHpSec = before - 1;
        if (before <= 1) {
            const int old = now.hp;
            // This boost had raised the maximum itself, so the maximum is lowered again, to no
            // less than 1. With a maximum of 1200, a boost of 200 and 1100 hit points, both end at
            // 1000; at 900 hit points only the maximum changes. The floor of 1 means nobody falls
            // because a boost runs out.
            base.hp = std::max(base.hp - now.skillHp, 1);
            if (now.hp > base.hp) now.hp = base.hp;
            now.skillHp = now.skillHpSec = 0;
            if (now.hp > 0) updateHpEffect({side, slot});
            showHpBar({side, slot}, base.hp, old, now.hp);
            changed = true;
        }
    }
    if (changed && side == 0) showPanel(slot);
}

void BattleState::taihiTurnHealProc(Combatant who) {
    const int side = who.side, slot = who.slot;
    if (!validSide(side) || !validSlot(slot) || baseInfo[side][slot].lv <= 0) return;
    const int maxHp = baseInfo[side][slot].hp;
    const int h = CombatRules::retreatHealAmount(maxHp, getHihouEffect(9));
    updateCharaHp({side, slot}, h);
    if (checkCharaSkill(17, {side, slot}) > 0)
        otherHealProc({side, slot}, CombatRules::percentOf(h, getCharaSkillValue(17, {side, slot})));
    // The return needs full hit points: at 950 of 1000 a heal of 60 is capped at 1000 and brings
    // the combatant back, while at 900 it waits for another turn.
    if (nowInfo[side][slot].battleSt == 1 && nowInfo[side][slot].hp >= maxHp) backFromBattle({side, slot}, 1);
}

void BattleState::taihiHealProc(Combatant who) {
    const int side = who.side, slot = who.slot;
    if (!validSide(side) || !validSlot(slot) || baseInfo[side][slot].lv <= 0) return;
    // Passive 28 of another member of the side: the first owner heals the one who retreated.
    for (int k = 0; k < kBattleSlots; ++k) {
        if (k == slot) continue;
        // An owner whose passive does not fire is passed over and the next slot is tried. Owners
        // are not asked whether they stand in the line themselves.
        if (checkCharaSkill(28, {side, k}) > 0) {
            const int h =
                CombatRules::percentOfMax(baseInfo[side][slot].hp, getCharaSkillValue(28, {side, k}));
            if (h > 0) updateCharaHp({side, slot}, h);
            break;
        }
    }
}

// --- passives ---

int BattleState::getCharaSkillValue(int kind, Combatant who) const {
    const int side = who.side, slot = who.slot;
    // 0 stands for "does not have it": a bad index, an empty slot, an enemy in normal mode or
    // another passive. Callers may therefore ask without testing the slot first.
    if (kind < 0 || kind >= kPassiveRows || !validSide(side) || !validSlot(slot)) return 0;
    if (side == 1 && !pvpFlg) return 0;
    if (baseInfo[side][slot].lv <= 0) return 0;
    const auto it = passiveOfChara.find(charaNo[side][slot]);
    // A character has one passive at most, so for one combatant no two kinds can give a value. The
    // else-if chains in this file rest on that.
    if (it == passiveOfChara.end() || it->second != kind) return 0;
    const PassiveRow& row = passiveSkill[kind];
    return CombatRules::passiveValue(row.initper, row.addper, baseInfo[side][slot].rank);
}

int BattleState::checkCharaSkill(int kind, Combatant who) {
    const int side = who.side, slot = who.slot;
    const int v = getCharaSkillValue(kind, {side, slot});
    if (v == 0) return 0;
    // An "always" row returns its value and other rows return 1 or 0, so callers compare with 0.
    // Asking for a chance row is a roll, so ask once per event and keep the answer.
    if (passiveSkill[kind].always == 1) return v;
    if (!pvpFlg) return CombatRules::chanceFires(eng::Random::freshDraws()(), v) ? 1 : 0;
    // The accumulator belongs to a character and a side, not to a slot. The range test guards the
    // index into that table.
    const int chara = charaNo[side][slot];
    if (chara < 0 || chara >= kCharaMstCount) return 0;
    return CombatRules::accumulatorFires(pvpPassiveAcc[chara][side], v) ? 1 : 0;
}

// To be run once per side when the values stand at their defaults: the instant kill chances are
// added up, and a second run would count them twice.
void BattleState::initSetupEternalEffect(int side) {
    if (!validSide(side)) return;
    static constexpr int kValueKinds[] = {0, 1, 2, 3, 24, 25, 26};
    for (int slot = 0; slot < kBattleSlots; ++slot) {
        bool applied = false;
        for (int kind : kValueKinds) {
            // coolCut is one value without a side, so only the player's side may set it.
            if (kind == 24 && side != 0) continue;
            const int v = checkCharaSkill(kind, {side, slot});
            if (v <= 0) continue;
            // A value of 25 becomes 0.25. The two turn bonuses below keep the whole number
            // instead.
            const float f = static_cast<float>(v) / 100;
            switch (kind) {
                case 0:
                    // Assigned, not added: if two members of a side hold the same kind, the one in
                    // the later slot decides.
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
        if (applied) continue;
        for (int kind : {29, 30, 31}) {
            const int v = checkCharaSkill(kind, {side, slot});
            if (v > 0) {
                // These chances do add up: members with 5 and 10 bring 0.15 together.
                instantKillPer[side] += static_cast<float>(v) / 100;
                break;
            }
        }
    }
}

void BattleState::updateHpEffect(Combatant who) {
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
    // Only the fields of the passive held are written. A combatant with none of the three kinds
    // keeps its fields as they are.
    if (e.speedKind) {
        now.passiveSpeed = e.passiveSpeed;
    } else if (v7 > 0 || v22 > 0) {
        now.passiveAtk = e.passiveAtk;
        now.passiveDef = e.passiveDef;
    }
}

void BattleState::checkCharaSkillWhenKill(Combatant who, int victim) {
    const int side = who.side, actor = who.slot;
    if (!validSide(side) || !validSlot(actor) || !validSlot(victim)) return;
    if (checkCharaSkill(19, {side, actor}) > 0) {
        const int h =
            CombatRules::percentOfMax(baseInfo[side][actor].hp, getCharaSkillValue(19, {side, actor}));
        if (h > 0) updateCharaHp({side, actor}, h);
    } else if (checkCharaSkill(20, {side, actor}) > 0) {
        const int vs = 1 - side;
        // Taken from the maximum hit points of the one who fell. The same amount goes to the
        // others in the line, without regard to their defence.
        const int damage =
            CombatRules::percentOfMax(baseInfo[vs][victim].hp, getCharaSkillValue(20, {side, actor}));
        if (damage <= 0) return;
        for (int k = 0; k < kBattleSlots; ++k) {
            if (k == victim || baseInfo[vs][k].lv <= 0 || nowInfo[vs][k].battleSt != 0) continue;
            if (vs == 1 && !pvpFlg && nowInfo[vs][k].brainWashFlg != 0) continue;
            showEffect({vs, k}, 49, side);
            events.hits.push_back({.from = {side, actor},
                                   .to = {vs, k},
                                   .damage = damage,
                                   .kind = BattleEvents::HitKind::Passive});
            // The result is not used, so a fall caused here does not lead back into killProc and
            // set off another round.
            updateCharaHp({vs, k}, -damage);
        }
    }
}

void BattleState::otherHealProc(Combatant who, int amount) {
    const int side = who.side, slot = who.slot;
    if (!validSide(side) || amount <= 0) return;
    for (int k = 0; k < kBattleSlots; ++k) {
        // Retreated combatants are healed too; only empty slots, dead enemies and those already
        // full are left out.
        if (k == slot || baseInfo[side][k].lv <= 0) continue;
        if (side == 1 && nowInfo[side][k].battleSt == 2) continue;
        if (nowInfo[side][k].hp >= baseInfo[side][k].hp) continue;  // already full
        updateCharaHp({side, k}, amount);
    }
}

void BattleState::skill27Proc(Combatant who, int amount) {
    const int side = who.side, slot = who.slot;
    if (amount <= 0 || checkCharaSkill(27, {side, slot}) <= 0) return;
    otherHealProc({side, slot}, CombatRules::percentOf(amount, getCharaSkillValue(27, {side, slot})));
}

void BattleState::regenSkillProc(Combatant who) {
    const int side = who.side, slot = who.slot;
    // The holder itself must stand in the line, although passive 10 also heals members who have
    // retreated.
    if (!validSide(side) || !validSlot(slot) || nowInfo[side][slot].battleSt != 0) return;
    if (checkCharaSkill(9, {side, slot}) > 0) {
        const int h = CombatRules::percentOfMax(baseInfo[side][slot].hp, getCharaSkillValue(9, {side, slot}));
        if (h > 0 && nowInfo[side][slot].hp < baseInfo[side][slot].hp) updateCharaHp({side, slot}, h);
    } else if (checkCharaSkill(10, {side, slot}) > 0) {
        const int v = getCharaSkillValue(10, {side, slot});
        // The holder is included. The amount is worked out from each receiver's own maximum.
        for (int k = 0; k < kBattleSlots; ++k) {
            if (baseInfo[side][k].lv <= 0 || nowInfo[side][k].hp >= baseInfo[side][k].hp) continue;
            if (side == 1 && nowInfo[side][k].battleSt == 2) continue;
            const int h = CombatRules::percentOfMax(baseInfo[side][k].hp, v);
            if (h > 0) updateCharaHp({side, k}, h);
        }
    }
}

// The party's roll: every ordinary enemy falls.
void BattleState::blackAttackProc() {
    for (int j = 0; j < kBattleSlots; ++j) {
        if (baseInfo[1][j].lv <= 0 || nowInfo[1][j].battleSt != 0) continue;
        if (enemySlot[j].no >= kFirstRankedBoss) continue;
        showEffect({1, j}, 57, 0);
        events.hits.push_back({.from = BattleEvents::kNobody,
                               .to = {1, j},
                               .damage = baseInfo[1][j].hp,
                               .kind = BattleEvents::HitKind::Passive});
        // A loss of the full maximum brings the enemy to zero or below from any height and takes
        // the usual path of a fall. killProc is not called, so no member is credited.
        updateEnemyHp(j, -baseInfo[1][j].hp);
    }
    playSound("blackAttackSe");
}

void BattleState::brainWashProc(int slot) {
    if (!validSlot(slot)) return;
    nowInfo[1][slot].brainWashFlg = 1;
    events.statuses.push_back({{1, slot}, BattleEvents::Status::BrainWash, true});
    showEffect({1, slot}, 58, 0);
    showBrainwash(slot);
}

void BattleState::floorStartPassiveProc() {
    // The instant kill comes before brainwashing, so enemies it fells are no longer in the line
    // and cannot be chosen below.
    if (pvpFlg) return;
    // 1. The instant kill of every ordinary monster.
    if (instantKillPer[0] > 0 && CommonUtils::getRandomDecimal() < instantKillPer[0]) blackAttackProc();
    // 2. Brainwash, one roll per member.
    for (int slot = 0; slot < kBattleSlots; ++slot) {
        // A member holds one passive at most, so no more than one of the three terms differs from
        // 0 and the sum simply picks it: 0 + 15 + 0 gives 0.15.
        const float e =
            static_cast<float>(getCharaSkillValue(32, {0, slot}) + getCharaSkillValue(33, {0, slot}) +
                               getCharaSkillValue(34, {0, slot})) /
            100;
        if (e <= 0 || !(e > CommonUtils::getRandomDecimal())) continue;
        bool eligible[kBattleSlots];
        bool any = false;
        for (int j = 0; j < kBattleSlots; ++j) {
            // Worked out again for each member, so an enemy brainwashed by an earlier member is
            // not chosen twice.
            eligible[j] = baseInfo[1][j].lv > 0 && baseInfo[1][j].rank <= kOrdinaryMaxRank &&
                          nowInfo[1][j].battleSt == 0 && nowInfo[1][j].brainWashFlg == 0;
            any = any || eligible[j];
        }
        if (!any) continue;
        const int j = CombatRules::brainwashSlot(eng::Random::freshDraws()(), eligible);
        if (j >= 0) brainWashProc(j);
    }
}
