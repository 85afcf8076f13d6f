/*
 * Scans the store for the characters in the three party rows and builds a status record for each;
 * a row nobody holds keeps the number -1.
 */
#include "home/DrillParty.h"

#include "core/CommonUtils.h"
#include "core/StoreKeys.h"

namespace drill {

Party readParty() {
    Party p;
    eng::Store* store = eng::Store::get();
    for (int n = 0; n < kCharaMstCount; ++n) {
        const int st = store->getInt(StoreKeys::indexed(StoreKeys::kMemberStPre, n), -1);
        // States 11, 12 and 13 become rows 0, 1 and 2. If two characters held the same state, the
        // higher number would take the row.
        if (st >= 11 && st <= 13) p.charaNo[st - 11] = n;
    }
    for (int s = 0; s < 3; ++s) {
        const int n = p.charaNo[s];
        if (n < 0) continue;
        int ms[3];
        for (int k = 0; k < 3; ++k)
            ms[k] = store->getInt(StoreKeys::indexed2(StoreKeys::kCharaMsLvDivPre, n, k), 0);
        p.member[s] = CommonUtils::getCharaInfo(
            n, store->getInt(StoreKeys::indexed(StoreKeys::kCharaClassLvPre, n), 0),
            store->getInt(StoreKeys::indexed(StoreKeys::kCharaLvPre, n), 1), 0,
            store->getInt(StoreKeys::indexed(StoreKeys::kCharaKakuLvPre, n), 0), ms[0], ms[1], ms[2], false);
    }
    return p;
}

}  // namespace drill
