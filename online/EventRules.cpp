/*
 * Loads the offers of the caravan and of the event shop from csv tables and decides what may be
 * listed, exchanged or reset. A row that fails its checks is logged and marked, with getCnt -1 or
 * endDate -1, rather than dropped from the result. The remaining functions work only on their
 * arguments and keep no state, so the caller brings the date and the event souls.
 */
#include "online/EventRules.h"

#include <algorithm>

#include "core/CommonUtils.h"
#include "core/StoreKeys.h"

namespace CaravanRules {

std::array<shopItemInfo, kPlaces> loadOffers() {
    std::array<shopItemInfo, kPlaces> offers{};
    // Numbered beforehand, so that a place without a row still carries its own number.
    for (int i = 0; i < kPlaces; ++i) offers[i].no = i;
    for (const auto& [no, r] : CommonUtils::loadTable("caravanData.csv", kPlaces)) {
        shopItemInfo& o = offers[no];
        o = CommonUtils::shopItemFromRow(r);
        if (o.kbn == kSkill) {
            if (o.detailNo < 0 || o.detailNo >= kSkillCount) {
                eng::log("csv caravanData.csv line %d: skill %d does not exist, offer not listed", r.line(),
                         o.detailNo);
                o.getCnt = -1;
                continue;
            }
            const skillInfo k = CommonUtils::getSkillData(o.detailNo);
            o.file = k.fileName;
            o.needKoryuCoin = k.needKoryuCoin;
        }
    }
    return offers;
}

int64_t price(const shopItemInfo& offer, int32_t times) {
    // One factor is widened before multiplying: 50000 times 50000 is 2500000000, more than the
    // 2147483647 an int32_t can hold.
    return int64_t{offer.needKoryuCoin} * times;
}

}  // namespace CaravanRules

namespace EventRules {

void sortByOrder(std::vector<eventItemInfo>& offers) {
    std::stable_sort(offers.begin(), offers.end(),
                     [](const eventItemInfo& a, const eventItemInfo& b) { return a.order < b.order; });
}

std::vector<eventItemInfo> loadOffers() {
    std::vector<eventItemInfo> offers;
    eng::Store* st = eng::Store::get();
    static const CsvField<eventItemInfo> kFields[] = {
        {"no", &eventItemInfo::no},
        {"kbn", &eventItemInfo::kbn},
        {"name", &eventItemInfo::name},
        {"detail", &eventItemInfo::detail},
        {"cnt", &eventItemInfo::cnt},
        {"file", &eventItemInfo::file},
        {"needpt", &eventItemInfo::needpt},
        {"discription", &eventItemInfo::discription},
        {"discription2", &eventItemInfo::discription2},
        {"order", &eventItemInfo::order},
        {"fromDate", &eventItemInfo::fromDate},
        {"endDate", &eventItemInfo::endDate},
    };
    for (const auto& [n, r] : CommonUtils::loadTable("eventItemData.csv", kPlaces, nullptr)) {
        eventItemInfo e;
        CommonUtils::readFields(r, e, kFields);
        const bool known = (e.kbn == 0 && e.detail >= 0 && e.detail < kCharaMstCount) ||
                           (e.kbn == 100 && (e.detail == 1 || e.detail == 2) && e.cnt > 0);
        if (!known || e.needpt < 0) {
            eng::log("csv eventItemData.csv line %d: offer of kind %d detail %d is not known, not listed",
                     r.line(), e.kbn, e.detail);
            // listedOn then fails for every date from 0 up, since today <= -1 is false.
            e.endDate = -1;  // never listed
        }
        // Looked up only for a known character, as detail becomes part of the store key. Offers of
        // kind 100 keep haveFlg 0, so only the souls limit them.
        if (e.kbn == 0 && known)
            e.haveFlg = st->getInt(StoreKeys::indexed(StoreKeys::kMemberStPre, e.detail), 0) >= 0 ? 1 : 0;
        offers.push_back(e);
    }
    sortByOrder(offers);
    return offers;
}

// Both end days count: an offer from 20 to 25 is listed on 20 and on 25, not on 26.
bool listedOn(const eventItemInfo& offer, int32_t today) {
    return offer.fromDate <= today && today <= offer.endDate;
}

bool exchangeable(const eventItemInfo& offer, int32_t pt) {
    return offer.haveFlg == 0 && offer.needpt >= 0 && pt >= offer.needpt;
}

// For a period from 10 to 20 with lastReset 0, day 20 gives false and day 21 true; with lastReset
// 20, day 22 gives false.
bool soulsReset(int32_t today, int32_t startDate, int32_t endDate, int32_t lastReset) {
    return startDate <= endDate && today > endDate && endDate != lastReset;
}

}  // namespace EventRules
