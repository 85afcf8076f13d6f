// The rules of the ranking screens, apart from drawing: the 68-value snapshot of the account, the
// leagues and their list bounds, the identifier made on the device, which list rows are shown and
// where the player stands, the texts of the list and the card, and the daily reward.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "core/OrderSet.h"
#include "core/PlayerRecords.h"
#include "core/bridge/NativeLauncher.h"

namespace eng {
class Store;
}

namespace RankingRules {

// Souls from which a player is in the upper league ("soul rank 50").
constexpr int kUpperLeagueSouls = 10672;
constexpr int kLeagueLower = 1000;
constexpr int kLeagueUpper = 1500;
constexpr int kShownRows = 50;
constexpr int kTreasureCount = 80;
constexpr int kTotalSoulCap = 2000000000;

// The league of a soul amount (mega, low).
int league(int soulMega, int soul);
// The total-soul bounds a league's list asks for. The upper league starts at 10,672 itself, so
// that a player with exactly that many souls is listed in the league it is placed in.
struct Bounds {
    int lower;
    int upper;
};
Bounds leagueBounds(int league);

// The snapshot uploaded before every list: read from the store and the order sets as they are.
// Sums are taken in 64 bits and capped, never wrapped.
RankingUpload snapshot(eng::Store* store, const OrderSets& sets);
// The party's character numbers (main, sub 1, sub 2) from the membership keys; 0 where none.
void partyCharaNo(eng::Store* store, int32_t out[3]);

// "yyyymmddhhmmss-nnn": the local time and a draw modulo 1000.
std::string newDBObjectID(const std::tm& local, uint32_t draw);

// The rows a list shows (at most 50, in order): present rows with dispKbn 0, and rows with
// dispKbn 1 only when they are the player's own. ownPlace is the 1-based place of the player's
// own row among them, -1 when not shown.
struct Shown {
    std::vector<playerSt> rows;
    int ownPlace = -1;
};
Shown shownRows(const playerSt* list, int count, const std::string& ownId);

// "12 M" / "999999" / "1 M": millions when there are any, else the low part, divided down to
// millions above 1,000,000. suffix is " M" in the list and "M" on the card.
std::string soulText(int mega, int low, const char* suffix);
// Title and value of a list row by mode (0 normal, 1 daily) and tab.
std::string listTitle(int mode, int tab);
std::string listValue(int mode, int tab, const playerSt& p);
// May the viewer see this member's orders? Only when one of its 14 codes is set and the owner's
// setting allows it (0 everyone; 2 guild members, with guildView).
bool tacticsVisible(const playerSt& p, int member, bool guildView);

// Cubes and red crystals for a day's place (-1: not placed).
int dailyReward(int place);

}  // namespace RankingRules
