// Guild rules apart from drawing: the guild code, the donation checks, the member and guild lists
// as the screens show them, the donor index, the rank-up rule, the keys of each donation kind.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/PlayerRecords.h"

namespace eng {
class Store;
}

namespace office {

constexpr int kKinds = 5;                     // gold, gem 1-3, magic sand (kihuKbn 0-4)
constexpr int kMaxMembers = 50;               // a guild this full takes nobody new
constexpr int kShownRows = 50;                // rows a guild or member list shows
constexpr int kCodeLength = 10;               // characters of a guild code
constexpr int kNameMaxLength = 11;            // guild name / name search box
constexpr int kCodeSearchMaxLength = 10;      // code search box
constexpr int kCommentMaxLength = 16;         // guild comment box
constexpr int kAmountMaxLength = 6;           // donation box
constexpr int32_t kMaxDonation = 999999;      // one donation, in millions
constexpr int64_t kMaxOwnTotal = 2000000000;  // a player's total of one kind
constexpr int64_t kStockFull = 1999999999;    // a stock above this takes no donation
constexpr int kCardMembers = 10;              // names a guild card lists

// Ten characters from "a"-"z" and "0"-"9", each the next output modulo 36.
std::string makeOfficeCd(std::mt19937& g);

// The checks of a typed donation, in the order they are made.
enum class DonationCheck {
    Ok,
    ClockNg,      // the clock check is pending or failed
    TooSoon,      // this kind was donated less than an hour ago
    Empty,        // nothing typed: nothing happens
    NotNumber,    // a character other than 0-9
    NotPositive,  // 0
    TooLarge,     // more than 999,999
    TotalOver,    // own total + value above 2,000,000,000
    NotEnough,    // the player holds less
};
struct DonationInput {
    bool timeOk = false;
    bool ableKihu = false;
    std::string text;
    int32_t ownTotal = 0;  // the player's total of the kind so far
    int32_t having = 0;    // the player's amount of the kind (millions)
};
struct DonationVerdict {
    DonationCheck check = DonationCheck::Empty;
    int32_t value = 0;  // the typed amount (valid from NotPositive on; capped above 999,999)
};
DonationVerdict checkDonation(const DonationInput& in);
// The message box text of a refusal; empty for Ok and Empty.
const char* donationMessage(DonationCheck c);

// Forgets the player's guild: its id, name, own donation totals and rank (the caller flushes once).
void forgetMembership(eng::Store* s);

// Records present among the first n (a record with maxFloor -1 is empty).
int presentMembers(const playerSt* rows, int n);
// The donor index: the position of the last record among the first min(n, 50) that is present and
// carries the player's ranking id; -1 when none does (or the id is empty).
int donorIndex(const playerSt* rows, int n, const std::string& rankingObjId);
// The present records among the first n, in order, at most `max`.
std::vector<playerSt> shownMembers(const playerSt* rows, int n, int max);
// Whether a guild with this many members takes a new one.
inline bool joinAllowed(int memberCount) {
    return memberCount < kMaxMembers;
}

// The rank-up celebration: only when a rank was saved before and the new one is higher.
inline bool rankUp(int savedRank, int newRank) {
    return savedRank != -1 && savedRank < newRank;
}

// The guilds a list shows: empty records (stockGold -1) skipped, at most 50, officeRank computed
// from the gold stock. byVisibility: the guild ranking, which lists a guild with display flag 0,
// or 1 when it is the player's own guild; ownPlace gets the player's guild's 1-based row (-1).
std::vector<officeInfo> shownOffices(const officeInfo* rows, int n, bool byVisibility,
                                     const std::string& myOfficeObjId, int* ownPlace = nullptr);

// "yyyy/mm/dd" from the founding date's characters 0-3, 5-6 and 8-9 (missing ones left out).
std::string dateText(const std::string& createDate);

// Keys and texts of a donation kind (0-4); an unknown kind gives empty texts.
std::string materialKey(int kind);   // the player's amount (the mega part)
std::string investKey(int kind);     // the player's own total
std::string lastTimeKey(int kind);   // the last donation (epoch seconds)
std::string stockKey(int kind);      // the guild's stock as the main screen stored it
const char* materialName(int kind);  // "ゴールド", ...
const char* materialPicture(int kind);
const char* effectText(int kind);
// A stock field of a guild record by kind (0 for an unknown kind).
int32_t stockOf(const officeInfo& o, int kind);

// The screen the exchange hub's guild button opens: "OfficeMainScene" while the store names a
// guild, else "OfficeInitScene".
std::string entrySceneName();

}  // namespace office
