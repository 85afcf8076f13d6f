/*
 * Works out what the ranking screens send and show, without drawing. snapshot() turns the store
 * into the numbered values of an upload; league() and leagueBounds() decide which players a list
 * is asked for; shownRows() then filters the answer, and listTitle() and listValue() word its
 * rows. Apart from snapshot() and partyCharaNo(), nothing here reads the store directly: the
 * caller hands in the time, the random draw and the own id.
 */
#include "online/RankingRules.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "core/CommonAmount.h"
#include "core/StoreKeys.h"
#include "engine/Store.h"

namespace SK = StoreKeys;

namespace RankingRules {

namespace {

int32_t clampInt(int64_t v) {
    return int32_t(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

int league(int soulMega, int soul) {
    return CommonAmount::getHaveValue(soulMega, soul, kUpperLeagueSouls) ? kLeagueUpper : kLeagueLower;
}

Bounds leagueBounds(int lg) {
    // The two ranges meet without gap or overlap: the lower one ends at 10671, the upper one
    // starts at 10672.
    if (lg == kLeagueUpper) return {kUpperLeagueSouls, kTotalSoulCap + 1};
    return {0, kUpperLeagueSouls - 1};
}

void partyCharaNo(eng::Store* s, int32_t out[3]) {
    out[0] = out[1] = out[2] = 0;
    for (int n = 0; n < 35; ++n) {
        int st = s->getInt(SK::indexed(SK::kMemberStPre, n), -1);
        // Values 11, 12 and 13 mark the main member and the two subs: 12 under character 7 gives
        // out[1] = 7. If two characters carry the same value, the higher number wins, as the loop
        // runs upward.
        if (st >= 11 && st <= 13) out[st - 11] = n;
    }
}

RankingUpload snapshot(eng::Store* s, const OrderSets& sets) {
    RankingUpload r;
    auto get = [s](const char* key, int def) { return s->getInt(key, def); };
    r.objId = s->getString(SK::kRankingObjId, SK::kNoObjId);
    const int killZako = get(SK::kKillZako, 0), killBoss = get(SK::kKillBoss, 0);
    int64_t hihouCnt = 0, hihouLv = 0, hihouKaku = 0;
    for (int n = 0; n < kTreasureCount; ++n) {
        int lv = s->getInt(SK::indexed(SK::kHihouKeyPre, n), -1);
        if (lv <= 0) continue;
        ++hihouCnt;
        hihouLv += lv;
        hihouKaku += s->getInt(SK::indexed(SK::kHihouKakuseiPre, n), 0);
    }
    r.setInt(1, get(SK::kStSoul, 0));
    r.setInt(2, get(SK::kPlayDayCnt, 1));
    r.setInt(3, clampInt(int64_t(killZako) + killBoss));
    r.setInt(4, killBoss);
    r.setInt(5, get(SK::kReinCnt, 0));
    r.setInt(6, get(SK::kEnseiCnt, 0));
    r.setInt(7, get(SK::kCrClearStage, 1));
    r.setInt(8, get(SK::kMaxFloor, 1));
    r.setInt(9, get(SK::kDrillCnt, 0));
    r.setInt(10, clampInt(hihouCnt));
    r.playerName = s->getString(SK::kPlayerName, "名もなき冒険者");
    r.hitokoto = s->getString(SK::kStHitokoto, "よろしくお願いします。");
    partyCharaNo(s, r.partyCharaNo);
    for (int j = 0; j < 3; ++j) {
        const int c = r.partyCharaNo[j];
        r.partyClassLv[j] = s->getInt(SK::indexed(SK::kCharaClassLvPre, c), 0);
        r.partyLv[j] = s->getInt(SK::indexed(SK::kCharaLvPre, c), 1);
        const int set = s->getInt(SK::indexed(SK::kPartyMemberTacticsPre, j), 0);
        // A set number outside the table gives -1 for all codes of the member, which
        // tacticsVisible() and the orders card take as empty slots.
        for (int o = 0; o < kDbPartyOrders; ++o)
            r.partyOrder[j][o] = set >= 0 && set < kTacticsCount
                                     ? OrderSetStore::getOrderForDB(sets[size_t(set)][size_t(o)])
                                     : -1;
    }
    r.hihouLvSum = clampInt(hihouLv);
    r.battleId = s->getString(SK::kBattleId, "empty");
    r.setInt(21, get(SK::kPvpWinCnt, 0));
    r.setInt(22, get(SK::kPvpLoseCnt, 0));
    r.setInt(23, get(SK::kPvpNodealCnt, 0));
    r.setInt(24, get(SK::kPvpRate, -1));
    r.setInt(25, get(SK::kStCrystal, 0));
    r.setInt(26, clampInt(hihouKaku));
    int64_t sand = 0;
    for (int m = 0; m < 6; ++m) sand += s->getInt(SK::indexed(SK::kSandItemPre, m), 0);
    r.setInt(27, clampInt(sand));
    r.setInt(28, get(SK::kStSphere, 0));
    r.setInt(29, get(SK::kStMoney, 0));
    r.setInt(30, get(SK::kStMagicSand, 0));
    for (int g = 0; g < 3; ++g) r.setInt(31 + g, s->getInt(SK::indexed(SK::kStGemPre, g), 0));
    // Counters 9 to 16 go to positions 34 to 41; counter 17 does not follow them but goes to 47
    // below.
    for (int n = 9; n <= 16; ++n) r.setInt(34 + n - 9, s->getInt(SK::indexed(SK::kShopBuyCntPre, n), 0));
    for (int p = 42; p <= 45; ++p) r.setInt(p, -1);
    r.setInt(46, 1);
    r.setInt(47, s->getInt(SK::indexed(SK::kShopBuyCntPre, 17), 0));
    r.setInt(48, get(SK::kStKoryujoTuka, 0));
    r.setInt(49, get(SK::kStMagicStone, 0));
    r.setInt(50, get(SK::kStMoneyMega, 0));
    for (int g = 0; g < 3; ++g) r.setInt(51 + g, s->getInt(SK::indexed(SK::kStGemMegaPre, g), 0));
    r.setInt(54, get(SK::kStMagicSandMega, 0));
    r.setInt(55, get(SK::kStSphereMega, 0));
    const int soulMega = get(SK::kStSoulMega, 0);
    r.setInt(56, soulMega);
    r.setInt(57, -1);
    for (int j = 0; j < 3; ++j)
        r.setInt(58 + j, s->getInt(SK::indexed(SK::kCharaMsLvPre, r.partyCharaNo[j]), -1));
    // Reads value 1 back, so it has to come after that one is set. Mega 3 and low 250,000 give
    // 3,250,000; above 2000 mega the cap is taken without multiplying.
    r.setInt(61,
             soulMega > 2000 ? kTotalSoulCap : clampInt(int64_t(r.getInt(1)) + int64_t(soulMega) * 1000000));
    r.setInt(62, get(SK::kOrderOpenSetting, 1));
    r.setInt(63, get(SK::kPvpRenshoCnt, 0));
    r.setInt(64, get(SK::kStEventPt, 0));
    r.setInt(65, get(SK::kRuikeiEventPt, 0));
    r.setInt(66, get(SK::kRuikeiKillenemyEventPt, 0));
    r.setInt(67, 0);
    return r;
}

std::string newDBObjectID(const std::tm& t, uint32_t draw) {
    char buf[64];
    // tm counts years from 1900 and months from 0, hence the additions. The suffix is padded to
    // three digits: a draw of 4007 gives 007.
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d-%03u", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec, draw % 1000);
    return buf;
}

Shown shownRows(const playerSt* list, int count, const std::string& ownId) {
    Shown out;
    // The limit counts rows taken, not rows read, so hidden rows do not use up places: if the
    // second of three is hidden, the third gets place 2.
    for (int i = 0; i < count && int(out.rows.size()) < kShownRows; ++i) {
        const playerSt& p = list[i];
        if (p.maxFloor == -1) continue;
        const bool own = !p.objId.empty() && p.objId == ownId;
        if (p.dispKbn != 0 && !(p.dispKbn == 1 && own)) continue;
        out.rows.push_back(p);
        if (own) out.ownPlace = int(out.rows.size());
    }
    return out;
}

std::string soulText(int mega, int low, const char* suffix) {
    if (mega >= 1) return std::to_string(mega) + suffix;
    if (low > 1000000) return std::to_string(low / 1000000) + suffix;
    return std::to_string(low);
}

std::string listTitle(int mode, int tab) {
    // Daily lists show the day's souls on both tabs, so the tab does not matter here; listValue()
    // has to branch the same way or a title would stand over the wrong figure.
    if (mode == 1) return "獲得ソウル";
    switch (tab) {
        case 0:
            return "到達階";
        case 1:
            return "ソウル";
        default:
            return "対戦レート";
    }
}

std::string listValue(int mode, int tab, const playerSt& p) {
    if (mode == 1) return soulText(p.newGetSoulMForDay, p.getSoulForDay, " M");
    switch (tab) {
        case 0:
            return std::to_string(p.maxFloor) + " 階";
        case 1:
            return soulText(p.soulMega, p.soul, " M");
        default:
            return std::to_string(p.pvpRate);
    }
}

bool tacticsVisible(const playerSt& p, int member, bool guildView) {
    if (member < 0 || member > 2) return false;
    bool any = false;
    for (int o = 0; o < kDbPartyOrders; ++o) any = any || p.partyOrder[member][o] >= 0;
    if (!any) return false;
    // Setting 1 passes neither test and so hides the orders from guild members as well.
    return p.orderOpenSetting == 0 || (guildView && p.orderOpenSetting == 2);
}

int dailyReward(int place) {
    if (place < 1) return 30;
    // Places 1 to 10 pay 150 down to 60. After that each block of ten pays 5 less: 11 to 20 get
    // 50, 41 to 50 get 35. The division uses place - 1, so that 20 still belongs to the block of
    // 11.
    if (place <= 10) return 160 - 10 * place;
    return 55 - 5 * ((place - 1) / 10);
}

}  // namespace RankingRules
