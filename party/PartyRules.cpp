/*
 * Works out party membership, character records and prices without writing anything to the store;
 * saving a result is left to the caller. The three record builders all start from getCharaInfo and
 * differ in where the growth values and the equipment come from: the store, the release defaults,
 * or an earlier record. The list and balance functions work on what they are given.
 */
#include "party/PartyRules.h"

#include <cstdio>

#include "core/CommonUtils.h"
#include "core/StoreKeys.h"
#include "engine/Store.h"

namespace PartyRules {

namespace {

bool isRow(int v) {
    return v == kMain || v == kSub1 || v == kSub2;
}

}  // namespace

std::array<int32_t, kRows> partyRows(const MemberStList& st) {
    std::array<int32_t, kRows> rows{};
    // Subtracting kMain turns 11, 12 and 13 into rows 0, 1 and 2, so the row codes must stay
    // consecutive. A 0 in the result can mean character 0 or a row nobody holds.
    for (int n = 0; n < kCharaMstCount; ++n)
        if (isRow(st[n])) rows[st[n] - kMain] = n;
    return rows;
}

MemberStList chooseRow(MemberStList st, int s, int code) {
    // s is range-checked before st[s] is read, so the order of these tests matters.
    if (s < 0 || s >= kCharaMstCount || !isRow(code) || st[s] == code) return st;
    const int old = st[s];
    for (int i = 0; i < kCharaMstCount; ++i) {
        if (i == s || st[i] != code) continue;
        // If s holds 12 and asks for 11, the holder of 11 gets 12; if s was free or away, the
        // holder becomes free. The loop doesn't stop at the first match, so s ends as the single
        // holder of code.
        st[i] = isRow(old) ? old : kFree;
    }
    st[s] = code;
    return st;
}

charaStatusInfo loadCharaRecord(int no, int soulRank) {
    using namespace StoreKeys;
    eng::Store* store = eng::Store::get();
    const int classLv = store->getInt(indexed(kCharaClassLvPre, no), 0);
    const int lv = store->getInt(indexed(kCharaLvPre, no), 1);
    const int kakuLv = store->getInt(indexed(kCharaKakuLvPre, no), 0);
    int ms[3];
    for (int i = 0; i < 3; ++i) ms[i] = store->getInt(indexed2(kCharaMsLvDivPre, no, i), 0);
    charaStatusInfo c =
        CommonUtils::getCharaInfo(no, classLv, lv, soulRank, kakuLv, ms[0], ms[1], ms[2], true);
    CommonUtils::loadEquipment(c, no);
    c.weaponAtk = CommonUtils::getWeaponCorrectValue(c.weaponLv, c.weaponInfo.itemRank, c.weaponKakuLv);
    c.armorDef = CommonUtils::getArmorCorrectValue(c.armorLv, c.armorInfo.itemRank, c.armorKakuLv);
    return c;
}

charaStatusInfo releasedRecord(int no, int soulRank) {
    const int rank = CommonUtils::getCharaMst(no).releaseRank;
    charaStatusInfo c = CommonUtils::getCharaInfo(no, rank, 1, soulRank, 0, 0, 0, 0, true);
    c.weaponLv = c.armorLv = 1;
    c.weaponKakuLv = c.armorKakuLv = 0;
    c.weaponInfo = c.armorInfo = CommonUtils::getItemInfoForSt(kItemStDefault);
    c.weaponAtk = CommonUtils::getWeaponCorrectValue(1, c.weaponInfo.itemRank, 0);
    c.armorDef = CommonUtils::getArmorCorrectValue(1, c.armorInfo.itemRank, 0);
    return c;
}

charaStatusInfo rebuildAfterClassUp(const charaStatusInfo& old, int no, int classLv, int kakuLv,
                                    int soulRank) {
    using namespace StoreKeys;
    eng::Store* store = eng::Store::get();
    int ms[3];
    for (int i = 0; i < 3; ++i) ms[i] = store->getInt(indexed2(kCharaMsLvDivPre, no, i), 0);
    // The class level and awakening come from the arguments and the level from old; only the
    // master points are read from the store. The record is built afresh, so anything else to be
    // kept from old must be copied below.
    charaStatusInfo c =
        CommonUtils::getCharaInfo(no, classLv, old.lv, soulRank, kakuLv, ms[0], ms[1], ms[2], true);
    CommonUtils::copyEquipment(c, old);
    c.tacticsNo = old.tacticsNo;
    return c;
}

int shownAttack(const charaStatusInfo& c) {
    // The weapon value is computed from level, rank and stage; adding c.weaponAtk as well would
    // count it twice.
    return c.attack + CommonUtils::getWeaponCorrectValue(c.weaponLv, c.weaponInfo.itemRank, c.weaponKakuLv);
}

int shownDefence(const charaStatusInfo& c) {
    return c.deffence + CommonUtils::getArmorCorrectValue(c.armorLv, c.armorInfo.itemRank, c.armorKakuLv);
}

std::string speedText(float attackSpeed) {
    char buf[48];
    // A shorter wait shows as a higher speed: 2.5 gives 7.5.
    std::snprintf(buf, sizeof buf, "素早さ:%1.1f", 10 - attackSpeed);
    return buf;
}

int starCount(int classLv, int kakuLv) {
    return classLv >= 1 ? CommonUtils::getStarCntForChara(classLv, kakuLv) : 0;
}

bool payRelease(const MValue& balance, int cost, MValue& after) {
    // On false, after is left untouched, so the caller must not use it then.
    if (cost < 0 || !CommonUtils::getHaveValue(balance.mega, balance.value, cost)) return false;
    after = CommonUtils::getMValueAfterMinus(balance.mega, balance.value, cost);
    return true;
}

void sortSkills(std::vector<skillInfo>& skills) {
    // Written as i + 1 < size() because size() - 1 would wrap around on an empty list. The strict
    // comparison keeps skills of equal order in their original sequence; orders 3, 1, 2 become 1,
    // 2, 3 in the first pass.
    for (size_t i = 0; i + 1 < skills.size(); ++i)
        for (size_t j = 0; j + 1 < skills.size() - i; ++j)
            if (skills[j + 1].order < skills[j].order) std::swap(skills[j], skills[j + 1]);
}

}  // namespace PartyRules
