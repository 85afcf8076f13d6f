// The battle: the three set party skills, fired by their buttons or automatically once their
// cooldowns have run out.
#include <algorithm>
#include <cstdint>

#include "battle/BattleState.h"
#include "battle/CombatRules.h"
#include "engine/Base.h"

void BattleState::fireSkill(int slot) {
    if (!validSlot(slot)) return;
    const int no = setSkill[slot];
    if (no < 0 || no >= kSkillCount) return;
    switch (skills[no].type) {
        case 0:
            execSkillType0(no);
            break;
        case 1:
            execSkillType1(no);
            break;
        case 2:
            execSkillType2(no);
            break;
        case 3:
            execSkillType3(no);
            break;
        case 4:
            execSkillType4(no);
            break;
        case 5:
            execSkillType5(no);
            break;
        case 6:
            startTimedSkill(moneyUpSkill, no);
            break;
        case 7:
            startTimedSkill(expUpSkill, no);
            break;
        default:
            eng::log("pushSkillBtn: skill %d has unknown type %d", no, skills[no].type);
            break;
    }
    if (!skills[no].semusic.empty()) playSound(skills[no].semusic);
    cooldown[slot].remain = cooldown[slot].full;
}

// 0: every enemy takes the party's summed attack (retreated members count) times the percent.
void BattleState::execSkillType0(int no) {
    int64_t sum = 0;
    for (int i = 0; i < kBattleSlots; ++i)
        if (baseInfo[0][i].lv > 0) sum += getAtkForChara({0, i});
    const int atk = CombatRules::skillPercent(static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX)),
                                              skills[no].effectPer);
    for (int j = 0; j < kBattleSlots; ++j) {
        if (baseInfo[1][j].lv <= 0 || nowInfo[1][j].battleSt == 2) continue;
        showEffect({1, j}, skills[no].effect, 0);
        const int k = CombatRules::calcDamage(atk, getDefForChara({1, j}));
        events.hits.push_back(
            {.from = BattleEvents::kNobody, .to = {1, j}, .damage = k, .kind = BattleEvents::HitKind::Skill});
        updateEnemyHp(j, -k);
    }
}

// 1: every member heals a percent of its maximum.
void BattleState::execSkillType1(int no) {
    for (int i = 0; i < kBattleSlots; ++i) {
        if (baseInfo[0][i].lv <= 0) continue;
        showEffect({0, i}, skills[no].effect, 0);
        const int h = CombatRules::skillPercent(baseInfo[0][i].hp, skills[no].effectPer);
        if (h > 0) updateMyCharaHp(i, h);
    }
}

// 2-5: timed boosts on every member, counted down by the per-second tick. The percent is taken
// with real division (p / 100 in integers would give no boost below 100 %).
void BattleState::execSkillType2(int no) {
    for (int i = 0; i < kBattleSlots; ++i) {
        if (baseInfo[0][i].lv <= 0) continue;
        nowInfo[0][i].skillAtk = CombatRules::skillPercent(baseInfo[0][i].attack, skills[no].effectPer);
        nowInfo[0][i].skillAtkSec = skills[no].effectTime;
        showEffect({0, i}, skills[no].effect, 0);
        showPanel(i);
    }
}

void BattleState::execSkillType3(int no) {
    for (int i = 0; i < kBattleSlots; ++i) {
        if (baseInfo[0][i].lv <= 0) continue;
        nowInfo[0][i].skillDef = CombatRules::skillPercent(baseInfo[0][i].deffence, skills[no].effectPer);
        nowInfo[0][i].skillDefSec = skills[no].effectTime;
        showEffect({0, i}, skills[no].effect, 0);
        showPanel(i);
    }
}

// 4: the maximum HP grows for a while; a running boost is taken back first (no stacking). The
// current HP is not raised.
void BattleState::execSkillType4(int no) {
    for (int i = 0; i < kBattleSlots; ++i) {
        if (baseInfo[0][i].lv <= 0) continue;
        charaStatusInfo& base = baseInfo[0][i];
        charaStatusInfo& now = nowInfo[0][i];
        if (now.skillHp > 0) {
            base.hp = std::max(base.hp - now.skillHp, 1);
            now.skillHp = 0;
        }
        now.skillHp = CombatRules::skillPercent(base.hp, skills[no].effectPer);
        now.skillHpSec = skills[no].effectTime;
        base.hp += now.skillHp;
        const int old = now.hp;
        if (now.hp > base.hp) now.hp = base.hp;
        if (now.hp > 0) updateHpEffect({0, i});
        showHpBar({0, i}, base.hp, old, now.hp);
        showEffect({0, i}, skills[no].effect, 0);
        showPanel(i);
    }
}

void BattleState::execSkillType5(int no) {
    for (int i = 0; i < kBattleSlots; ++i) {
        if (baseInfo[0][i].lv <= 0) continue;
        nowInfo[0][i].skillSpeed = skills[no].effectPer;
        nowInfo[0][i].skillSpeedSec = skills[no].effectTime;
        showEffect({0, i}, skills[no].effect, 0);
    }
}

// 6, 7: the money or the experience boost.
void BattleState::startTimedSkill(TimedSkill& t, int no) {
    t.per = skills[no].effectPer;
    t.sec = skills[no].effectTime;
    for (int i = 0; i < kBattleSlots; ++i)
        if (baseInfo[0][i].lv > 0) showEffect({0, i}, skills[no].effect, 0);
}
