// GameScene: timed statuses (charge, cover, taunt, curse, poison, slight regeneration, defend,
// counter stance), the turn counters after each own action, the per-second tick of the party-skill
// boosts, and the retreated combatant's turn.
#include <algorithm>

#include "battle/CombatRules.h"
#include "battle/GameScene.h"
#include "battle/GameSceneParts.h"
#include "core/CommonUtils.h"

namespace {

using gamescene::kHpBar;
using gamescene::spriteTag;
using gamescene::validSide;
using gamescene::validSlot;

}  // namespace

// Mode 0 starts the status, any other mode ends it, and both are recorded as an event with true or
// false. Most status methods below share this pattern. Starting again sets the turns anew instead
// of adding to those left.
void GameScene::actionTame(int mode, Combatant who) {
    const int side = who.side, slot = who.slot;
    if (!validSide(side) || !validSlot(slot)) return;
    charaStatusInfo& now = nowInfo[side][slot];
    events.statuses.push_back({who, BattleEvents::Status::Tame, mode == 0});
    if (mode == 0) {
        now.tameTurn = buffTurnBonus[side] + CombatRules::kTameTurns;
        now.tameAtk = CombatRules::tameAtk(baseInfo[side][slot].attack, getHihouEffect(10));
        effectForTarget(spriteTag(side, slot), 5, side);
        CommonUtils::cmPlayEffect("tameru");
    } else {
        // Both fields have to go: turnEndProc recognises a running charge by tameAtk, not by its
        // turns.
        now.tameAtk = now.tameTurn = 0;
    }
}

void GameScene::actionEngo(int mode, Combatant who) {
    const int side = who.side, slot = who.slot;
    if (!validSide(side) || !validSlot(slot)) return;
    charaStatusInfo& now = nowInfo[side][slot];
    events.statuses.push_back({who, BattleEvents::Status::Engo, mode == 0});
    if (mode == 0) {
        const float t11 = getHihouEffect(11);
        now.hojoTurn = buffTurnBonus[side] + CombatRules::kHojoTurns;
        // The bonuses are taken from the base values, not from the present ones, so a repeated
        // cover doesn't build on itself.
        now.hojoAtk = CombatRules::hojoValue(baseInfo[side][slot].attack, t11);
        now.hojoDef = CombatRules::hojoValue(baseInfo[side][slot].deffence, t11);
        effectForTarget(spriteTag(side, slot), 4, side);
        CommonUtils::cmPlayEffect("hojo");
    } else {
        now.hojoAtk = now.hojoDef = now.hojoTurn = 0;
    }
}

// Here side and target name the one taunted, and the taunter is on the other side. The link is
// kept at both ends: tyohatuFrom on the target and tyohatuTarget on the taunter. Both have to be
// changed together.
void GameScene::actionTyohatu(int mode, int side, int target, int taunter) {
    if (!validSide(side) || !validSlot(target)) return;
    charaStatusInfo& t = nowInfo[side][target];
    const int other = 1 - side;
    if (mode == 0) {
        if (!validSlot(taunter)) return;
        // A taunt replaces an earlier one on the same target.
        if (validSlot(t.tyohatuFrom) && nowInfo[other][t.tyohatuFrom].tyohatuTarget == target)
            nowInfo[other][t.tyohatuFrom].tyohatuTarget = -1;
        nowInfo[other][taunter].tyohatuTarget = target;
        t.tyohatuFrom = taunter;
        events.statuses.push_back({{side, target}, BattleEvents::Status::Tyohatu, true});
        t.tyohatuAtk = CombatRules::tyohatuAtk(baseInfo[side][target].attack);
        t.tyohatuDef = CombatRules::tyohatuDef(baseInfo[side][target].deffence);
        effectForTarget(spriteTag(side, target), 6, other);
        CommonUtils::cmPlayEffect("tyohatu");
    } else {
        // The same test as on replacement: a taunter that has moved on to another target keeps its
        // new link.
        if (validSlot(taunter) && nowInfo[other][taunter].tyohatuTarget == target)
            nowInfo[other][taunter].tyohatuTarget = -1;
        t.tyohatuFrom = -1;
        t.tyohatuAtk = t.tyohatuDef = 0;
        events.statuses.push_back({{side, target}, BattleEvents::Status::Tyohatu, false});
    }
}

// Cuts a combatant out of its taunts in both roles, as taunter and as target.
void GameScene::releaseTyohatu(Combatant who) {
    const int side = who.side, slot = who.slot;
    if (!validSide(side) || !validSlot(slot)) return;
    const int other = 1 - side;
    // tyohatuTarget holds just the latest target, but earlier ones may still name this taunter.
    // Searching the whole other side finds those too.
    for (int k = 0; k < kBattleSlots; ++k)
        if (nowInfo[other][k].tyohatuFrom == slot) actionTyohatu(1, other, k, slot);
    // The taunter is passed by value, so it stays valid inside actionTyohatu when that sets
    // tyohatuFrom to -1.
    if (nowInfo[side][slot].tyohatuFrom >= 0) actionTyohatu(1, side, slot, nowInfo[side][slot].tyohatuFrom);
    nowInfo[side][slot].tyohatuTarget = -1;
}

void GameScene::actionNorou(int mode, Combatant who) {
    const int side = who.side, slot = who.slot;
    if (!validSide(side) || !validSlot(slot)) return;
    charaStatusInfo& now = nowInfo[side][slot];
    events.statuses.push_back({who, BattleEvents::Status::Norou, mode == 0});
    if (mode == 0) {
        const float t13 = getHihouEffect(13);
        // A curse comes from the other side, so its extra turns are read from there, unlike the
        // buffs, which use the owner's own side.
        now.norouTurn = debuffTurnBonus[1 - side] + CombatRules::kNorouTurns;
        // Stored as negative numbers: a value of 30 becomes -30.
        now.norouAtk = -CombatRules::norouValue(baseInfo[side][slot].attack, t13);
        now.norouDef = -CombatRules::norouValue(baseInfo[side][slot].deffence, t13);
        effectForTarget(spriteTag(side, slot), 7, 1 - side);
        CommonUtils::cmPlayEffect("norou");
    } else {
        now.norouAtk = now.norouDef = now.norouTurn = 0;
    }
}

void GameScene::actionDoku(int mode, Combatant who) {
    const int side = who.side, slot = who.slot;
    if (!validSide(side) || !validSlot(slot)) return;
    charaStatusInfo& now = nowInfo[side][slot];
    events.statuses.push_back({who, BattleEvents::Status::Doku, mode == 0});
    if (mode == 0) {
        // Poison stores nothing but its turns. The damage is worked out in turnEndProc at each
        // tick from the HP left at that time.
        now.dokuTurn = debuffTurnBonus[1 - side] + CombatRules::kDokuTurns;
        effectForTarget(spriteTag(side, slot), 8, 1 - side);
        CommonUtils::cmPlayEffect("dokubari");
    } else {
        now.dokuTurn = 0;
    }
}

void GameScene::actionBikaihuku(int mode, Combatant who) {
    const int side = who.side, slot = who.slot;
    if (!validSide(side) || !validSlot(slot)) return;
    charaStatusInfo& now = nowInfo[side][slot];
    events.statuses.push_back({who, BattleEvents::Status::Bikaihuku, mode == 0});
    if (mode == 0) {
        now.regenTurn = buffTurnBonus[side] + CombatRules::kRegenTurns;
        effectForTarget(spriteTag(side, slot), 9, side);
        CommonUtils::cmPlayEffect("engo");
    } else {
        now.regenTurn = 0;
    }
}

void GameScene::actionBogyo(int mode, Combatant who) {
    const int side = who.side, slot = who.slot;
    if (!validSide(side) || !validSlot(slot)) return;
    charaStatusInfo& now = nowInfo[side][slot];
    events.statuses.push_back({who, BattleEvents::Status::Bogyo, mode == 0});
    if (mode == 0) {
        // Defend has no turn counter. The added defence equals the base value and lasts until
        // turnStartProc ends it at the owner's next turn.
        now.defendDef = baseInfo[side][slot].deffence;
        effectForTarget(spriteTag(side, slot), 54, side);
        CommonUtils::cmPlayEffect("tameru");
    } else {
        now.defendDef = 0;
    }
}

void GameScene::actionHangeki(int mode, Combatant who) {
    const int side = who.side, slot = who.slot;
    if (!validSide(side) || !validSlot(slot)) return;
    charaStatusInfo& now = nowInfo[side][slot];
    events.statuses.push_back({who, BattleEvents::Status::Hangeki, mode == 0});
    if (mode == 0) {
        // Like defend, the counter stance has no count of turns and is ended by turnStartProc.
        now.counterFlg = 1;
        effectForTarget(spriteTag(side, slot), 55, side);
        CommonUtils::cmPlayEffect("dokubari");
    } else {
        now.counterFlg = 0;
    }
}

// Ends the two stances that last from one own turn to the next. The tests keep an end event from
// being recorded for a stance that isn't running.
void GameScene::turnStartProc(Combatant who) {
    const int side = who.side, slot = who.slot;
    if (!validSide(side) || !validSlot(slot)) return;
    const charaStatusInfo& now = nowInfo[side][slot];
    if (now.defendDef > 0) actionBogyo(1, {side, slot});
    if (now.counterFlg > 0) actionHangeki(1, {side, slot});
}

void GameScene::turnEndProc(Combatant who) {
    const int side = who.side, slot = who.slot;
    if (!validSide(side) || !validSlot(slot) || baseInfo[side][slot].lv <= 0) return;
    charaStatusInfo& now = nowInfo[side][slot];
    // Charge: the turn it started counts; it ends after the turn that finds 1 or less left.
    if (now.tameAtk > 0) {
        // With 2 turns at the start, the first pass leaves 1; the second finds that 1 and ends the
        // charge.
        const int before = now.tameTurn;
        now.tameTurn = before - 1;
        if (before <= 1) actionTame(1, {side, slot});
    }
    // The test for more than 0 comes before the countdown, so the status ends once, on reaching 0,
    // and the count never turns negative here.
    if (now.hojoTurn > 0 && --now.hojoTurn == 0) actionEngo(1, {side, slot});
    if (now.norouTurn > 0 && --now.norouTurn == 0) actionNorou(1, {side, slot});
    if (now.dokuTurn > 0) {
        const int p = CombatRules::poisonDamage(now.hp, side == 1, getHihouEffect(14));
        events.hits.push_back({.from = who, .to = who, .damage = p, .kind = BattleEvents::HitKind::Poison});
        updateCharaHp({side, slot}, -p);
        // The turns are tested again because updateCharaHp runs in between. If the poison is
        // cleared on the way, counting down from 0 would give -1.
        if (now.dokuTurn > 0 && --now.dokuTurn == 0) actionDoku(1, {side, slot});
    }
    // Enemies in normal mode have no regeneration.
    if ((side == 0 || pvpFlg) && now.regenTurn > 0) {
        // Counted down before the heal but ended after it, so the last turn still heals: from 1 it
        // goes to 0, restores HP and then stops.
        --now.regenTurn;
        const int h = CombatRules::regenAmount(baseInfo[side][slot].hp, getHihouEffect(15));
        updateCharaHp({side, slot}, h);
        skill27Proc({side, slot}, h);
        if (now.regenTurn < 1) actionBikaihuku(1, {side, slot});
    }
}

void GameScene::updateStBySec(Combatant who) {
    const int side = who.side, slot = who.slot;
    if (!validSide(side) || !validSlot(slot) || baseInfo[side][slot].lv <= 0) return;
    charaStatusInfo& now = nowInfo[side][slot];
    charaStatusInfo& base = baseInfo[side][slot];
    bool changed = false;
    // Works on references, so one helper serves three boosts. With 5 seconds set, the fifth tick
    // clears both value and time. A boost of 0 isn't counted down at all.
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
    // This boost is part of the maximum HP itself, so ending it means taking it out of base.hp
    // again, which the helper above can't do.
    if (now.skillHp > 0) {
        const int before = now.skillHpSec;
        now.skillHpSec = before - 1;
        if (before <= 1) {
            const int old = now.hp;
            // With a maximum of 1200, 200 of it boost, and 1100 HP, both end at 1000. HP of 700
            // would stay 700. The maximum never falls below 1.
            base.hp = std::max(base.hp - now.skillHp, 1);
            if (now.hp > base.hp) now.hp = base.hp;
            now.skillHp = now.skillHpSec = 0;
            // HP passives compare present HP with the maximum, which has just changed. Someone at
            // 0 HP is left out.
            if (now.hp > 0) updateHpEffect({side, slot});
            // Uses the HP saved before the cut as the bar's starting point.
            updateBarForTargetSp(spriteTag(side, slot), base.hp, old, now.hp, kHpBar);
            changed = true;
        }
    }
    if (changed && side == 0) updateCharaInfoDetail(slot);
}

// Runs in place of an action when execCharaAction finds the retreat plan. The heal is a share of
// maximum HP, and with passive 17 the companions receive part of it.
void GameScene::taihiTurnHealProc(Combatant who) {
    const int side = who.side, slot = who.slot;
    if (!validSide(side) || !validSlot(slot) || baseInfo[side][slot].lv <= 0) return;
    const int maxHp = baseInfo[side][slot].hp;
    const int h = CombatRules::retreatHealAmount(maxHp, getHihouEffect(9));
    updateCharaHp({side, slot}, h);
    if (checkCharaSkill(17, {side, slot}) > 0)
        otherHealProc({side, slot}, CombatRules::percentOf(h, getCharaSkillValue(17, {side, slot})));
    // Checked after the heal, so the turn that fills the HP is also the one that brings the
    // combatant back.
    if (nowInfo[side][slot].battleSt == 1 && nowInfo[side][slot].hp >= maxHp) backFromBattle({side, slot}, 1);
}

void GameScene::taihiHealProc(Combatant who) {
    const int side = who.side, slot = who.slot;
    if (!validSide(side) || !validSlot(slot) || baseInfo[side][slot].lv <= 0) return;
    // Passive 28 of another member of the side: the first owner heals the one who retreated.
    for (int k = 0; k < kBattleSlots; ++k) {
        if (k == slot) continue;
        if (checkCharaSkill(28, {side, k}) > 0) {
            // The percentage is the owner's, but it applies to the maximum HP of the one who
            // retreated.
            const int h =
                CombatRules::percentOfMax(baseInfo[side][slot].hp, getCharaSkillValue(28, {side, k}));
            if (h > 0) updateCharaHp({side, slot}, h);
            // A failed roll passes the chance on to the next member; the first success ends the
            // search, so two owners never heal for the same retreat.
            break;
        }
    }
}
