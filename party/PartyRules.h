// The rules of the member screen, the roster and the skill picker, apart from drawing, and the
// one reader of a character's stored state that both screens use.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/MValue.h"
#include "core/Records.h"

namespace PartyRules {

// memberStKbn: the stored membership values.
enum MemberSt {
    kHidden = -99,
    kLocked = -1,
    kFree = 1,
    kMain = 11,
    kSub1 = 12,
    kSub2 = 13,
    kAway = 51,
    kChosenBadge = 1001,  // list-only badge: already chosen for the expedition being formed
};
constexpr int kRows = 3;
using MemberStList = std::array<int32_t, kCharaMstCount>;

// Character of each party row (main, sub 1, sub 2): the last character holding 11, 12 or 13;
// 0 when none does.
std::array<int32_t, kRows> partyRows(const MemberStList& st);

// Puts character s into the party row code (11-13): the current holder takes s's old value when
// that was a row, else 1 (free). The same row again changes nothing; a code or s out of range
// changes nothing.
MemberStList chooseRow(MemberStList st, int s, int code);

// The record of character no as the party screens show it: the master row grown by the stored
// class level, level, awakening and master points (guild bonus on), plus the stored equipment and
// its values. soulRank is the player's.
charaStatusInfo loadCharaRecord(int no, int soulRank);
// The record of character no just released: class level its release rank, level 1, no awakening
// nor master points, level-1 equipment.
charaStatusInfo releasedRecord(int no, int soulRank);
// The record rebuilt after a class-up, keeping the equipment fields and the order set of old.
charaStatusInfo rebuildAfterClassUp(const charaStatusInfo& old, int no, int classLv, int kakuLv,
                                    int soulRank);
// Attack and defence as shown: the base plus the equipment value of level, item rank and stage.
int shownAttack(const charaStatusInfo& c);
int shownDefence(const charaStatusInfo& c);
// "素早さ:%1.1f" of 10 less the wait between actions.
std::string speedText(float attackSpeed);
// Stars on a card: none below class level 1.
int starCount(int classLv, int kakuLv);

// A release paid in spheres: the balance after paying cost, or false when the balance does not
// cover it (nothing is paid then).
bool payRelease(const MValue& balance, int cost, MValue& after);

// The 46 skills as the picker lists them: sorted by their order with a stable bubble sort.
void sortSkills(std::vector<skillInfo>& skills);

}  // namespace PartyRules
