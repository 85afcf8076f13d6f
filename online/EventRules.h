// The caravan's and the event shop's rules: their offers, prices, what a purchase may do, and when
// the event souls are reset.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ShopRecords.h"

namespace CaravanRules {

constexpr int kPlaces = 7;
constexpr int kMaterial = 0, kSkill = 10;

// The offers of "caravanData.csv" at their places (a row placed outside 0-6 is skipped and logged);
// a skill offer takes its skill's picture and price.
std::array<shopItemInfo, kPlaces> loadOffers();
// The price of n pieces in 64 bits.
int64_t price(const shopItemInfo& offer, int32_t times);

}  // namespace CaravanRules

namespace EventRules {

struct eventItemInfo {
    int32_t no = 0;
    int32_t kbn = 0;  // 0 character, 100 currency
    std::string name;
    int32_t detail = 0;
    int32_t cnt = 0;
    std::string file;
    int32_t needpt = 0;
    std::string discription;
    std::string discription2;
    int32_t order = 0;
    int32_t fromDate = 0;
    int32_t endDate = 0;
    int32_t haveFlg = 0;
};

constexpr int kPlaces = 5;
// The first five rows of "eventItemData.csv" in file order, their haveFlg from the character
// states, sorted stably by order.
std::vector<eventItemInfo> loadOffers();
void sortByOrder(std::vector<eventItemInfo>& offers);
bool listedOn(const eventItemInfo& offer, int32_t today);
// Whether the offer may be exchanged with pt event souls.
bool exchangeable(const eventItemInfo& offer, int32_t pt);

// The milestone table of the rules popup (and of the battle): floors and their event souls.
constexpr std::array<std::pair<int32_t, int32_t>, 7> kMilestones = {
    {{100, 10}, {1000, 120}, {5000, 650}, {10000, 1300}, {50000, 7000}, {100000, 14000}, {200000, 30000}}};

// The event souls are reset once a period has ended: when today lies after the last day of the
// period and that period's reset has not been done yet (lastReset holds the last day of the period
// last reset). Never while the event runs, never before a period (a clock moved back), never twice.
bool soulsReset(int32_t today, int32_t startDate, int32_t endDate, int32_t lastReset);

}  // namespace EventRules
