/*
 * Turns master rows, levels and stored progress into the game's numbers: stats, equipment values,
 * stage rewards, guild bonuses and waiting times. Stat builders take a copy of a master row,
 * multiply it by factors of the form 1 + percent / 100, and truncate the product once, with
 * saturating helpers at the int limits. Other functions read eng::Store on each call, so their
 * results change with saved state and the clock. Time checks pick defaults relative to now, so
 * that an absent timestamp counts as long enough ago.
 */
#include "core/CommonFormula.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "core/CommonUtils.h"
#include "core/MValue.h"
#include "core/StoreKeys.h"
#include "engine/Services.h"

namespace {

// Sizes the table and bounds kakuStage, so a new stage needs both this count and a table value.
constexpr int kEquipmentKakuStages = 9;
constexpr float kEquipmentKakuTable[kEquipmentKakuStages] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f,
                                                             0.5f, 0.6f, 0.7f, 0.8f};

// Truncation toward zero that saturates instead of overflowing (a float beyond the int range has
// no defined conversion).
int truncToInt(double v) {
    // NaN fails both range tests below and would reach the cast, so it is caught first.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Helps only if the caller computes in int64_t beforehand; a product already overflowed in int
// can't be recovered here.
int clampToInt(int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

int kakuStage(int kakuLv) {
    // Keeps the table index in bounds: 12 is logged and read as 8, -1 as 0.
    if (kakuLv < 0 || kakuLv >= kEquipmentKakuStages) {
        eng::log("equipment awakening stage %d out of 0-8, using %d", kakuLv,
                 std::clamp(kakuLv, 0, kEquipmentKakuStages - 1));
        return std::clamp(kakuLv, 0, kEquipmentKakuStages - 1);
    }
    return kakuLv;
}

// Every battle-state field 0, the taunt links -1.
void clearBattleState(charaStatusInfo& c) {
    c.tameAtk = c.tameTurn = c.battleSt = c.regenTurn = 0;
    c.hojoAtk = c.hojoDef = c.hojoTurn = 0;
    c.tyohatuAtk = c.tyohatuDef = 0;
    c.tyohatuTarget = c.tyohatuFrom = -1;
    c.norouAtk = c.norouDef = c.norouTurn = c.dokuTurn = 0;
    c.defendDef = c.counterFlg = 0;
    c.skillAtk = c.skillAtkSec = c.skillDef = c.skillDefSec = 0;
    c.skillHp = c.skillHpSec = c.skillSpeed = c.skillSpeedSec = 0;
    c.passiveAtk = c.passiveDef = c.passiveSpeed = 0;
    c.actAgainFlg = c.brainWashFlg = 0;
}

int64_t now() {
    return eng::Clock::now();
}

// A stored epoch second, with a default relative to now.
int64_t storedTime(const char* key, int64_t def) {
    return eng::Store::get()->getInt(key, clampToInt(def));
}

// Seconds left of a window of length seconds that started at the stored time; -1 when over.
int windowLeft(const char* key, int length) {
    // The clock is read once, so the default and the elapsed time share one instant. The default
    // start, 1900 seconds ago, is longer than the 1800 and 900 second windows used below, so an
    // absent start reads as over; a longer window would need a larger default. With length 1800, a
    // start 300 seconds ago gives 1500, and one exactly 1800 seconds ago gives -1, not 0.
    int64_t t = now();
    int64_t elapsed = t - storedTime(key, t - 1900);
    if (elapsed < length) return clampToInt(length - elapsed);
    return -1;
}

}  // namespace

charaStatusInfo CommonFormula::getCharaInfo(int no, int classLv, int lv, int soulRank, int kakuLv, int msHp,
                                            int msAtk, int msDef, bool useGuild) {
    charaStatusInfo c = CommonUtils::getCharaMst(no);

    // Levels above 999 count twice: level 999 gives U = 10.99, level 1000 gives 10 + 0.01 + 1 =
    // 11.01.
    const double h = lv >= 1000 ? lv - 999 : 0;
    const float U = static_cast<float>(lv / 100.0 + h / 100.0 + 1);
    const float V = static_cast<float>(classLv / 100.0 + 1);
    const float T = static_cast<float>(1 + soulRank * 0.005);
    const float Php = static_cast<float>(msHp / 100.0 + 1);
    const float Patk = static_cast<float>(msAtk / 100.0 + 1);
    const float Pdef = static_cast<float>(msDef / 100.0 + 1);

    float Ghp = 1, Gatk = 1, Gdef = 1;
    eng::Store* store = eng::Store::get();
    // Without a stored guild id the default text comes back and the three guild factors stay 1.
    if (useGuild && store->getString(StoreKeys::kMyOfficeObjId, "no_office_objId") != "no_office_objId") {
        // The default -1 is passed on as it is; getGuildBonusAtkDef reads a negative rank as 50.
        int invest = store->getInt(StoreKeys::kMyOfficeInvestmentRank, -1);
        Ghp = 1 + getGuildBonusByAsset(store->getInt(StoreKeys::kMyOfficeStockGem1, 0), invest) / 100;
        Gatk = 1 + getGuildBonusByAsset(store->getInt(StoreKeys::kMyOfficeStockGem2, 0), invest) / 100;
        Gdef = 1 + getGuildBonusByAsset(store->getInt(StoreKeys::kMyOfficeStockGem3, 0), invest) / 100;
    }

    // The product is formed in float and truncated once at the end. Reordering the factors or
    // truncating in between can shift a stat by a point.
    c.hp = truncToInt(static_cast<float>(c.hp) * T * Ghp * Php * U * V);
    c.attack = truncToInt(static_cast<float>(c.attack) * T * Gatk * Patk * U * V);
    c.deffence = truncToInt(static_cast<float>(c.deffence) * T * Gdef * Pdef * U * V);
    // Only the level and class factors apply to mp.
    c.mp = truncToInt(static_cast<float>(c.mp) * U * V);

    c.rank = classLv;
    c.lv = lv;
    c.kakuLv = kakuLv;
    c.msDiv0 = msHp;
    c.msDiv1 = msAtk;
    c.msDiv2 = msDef;
    c.msLv = store->getInt(StoreKeys::indexed(StoreKeys::kCharaMsLvPre, no), -1);
    // Resets equipment to neutral values, so loadEquipment or copyEquipment must run after this
    // function, not before it.
    c.weaponLv = c.armorLv = 1;
    c.weaponAtk = c.armorDef = 0;
    clearBattleState(c);
    return c;
}

charaStatusInfo CommonFormula::getMonsterInfoForLv(int no, int lv, int floor, int plus) {
    charaStatusInfo c = CommonUtils::getMonsterInfo(no);
    clearBattleState(c);
    c.lv = lv;

    const float L = static_cast<float>(lv / 100.0 + 1);
    // A plus below 1 is neutral instead of shrinking the monster; 15 gives 1.5.
    const float D = plus < 1 ? 1.0f : static_cast<float>(plus / 30.0 + 1);
    const int64_t f = floor;
    // Integer divisions make the bonus rise in steps. The middle step starts one floor past each
    // multiple of 10000: floor 10000 gives 33 * 30 = 990, floor 10001 gives 990 + 900 = 1890.
    const int64_t B = (f / 300) * 30 + ((f - 1) / 10000) * 900 + (f / 100000) * 5000;

    // The floor bonus is added before the level and plus factors, so they scale it too.
    c.hp = truncToInt(static_cast<float>(c.hp + B) * L * D);
    c.attack = truncToInt(static_cast<float>(c.attack + B) * L * D);
    c.deffence = truncToInt(static_cast<float>(c.deffence + B) * L * D);
    // Experience grows with the level alone, without floor bonus or plus.
    c.exp = truncToInt(static_cast<float>(c.exp) * L);
    return c;
}

void CommonFormula::loadEquipment(charaStatusInfo& c, int no) {
    using namespace StoreKeys;
    // Absent keys give level 1, awakening 0 and the default item text. weaponAtk and armorDef are
    // not set here, unlike in copyEquipment.
    eng::Store* store = eng::Store::get();
    c.weaponLv = store->getInt(indexed(kCharaWeaponLvPre, no), 1);
    c.armorLv = store->getInt(indexed(kCharaArmorLvPre, no), 1);
    c.weaponKakuLv = store->getInt(indexed(kCharaWeaponKakuLvPre, no), 0);
    c.armorKakuLv = store->getInt(indexed(kCharaArmorKakuLvPre, no), 0);
    c.weaponInfo =
        CommonUtils::getItemInfoForSt(store->getString(indexed(kCharaWeaponInfoPre, no), kItemStDefault));
    c.armorInfo =
        CommonUtils::getItemInfoForSt(store->getString(indexed(kCharaArmorInfoPre, no), kItemStDefault));
}

void CommonFormula::copyEquipment(charaStatusInfo& c, const charaStatusInfo& from) {
    c.weaponLv = from.weaponLv;
    c.armorLv = from.armorLv;
    c.weaponKakuLv = from.weaponKakuLv;
    c.armorKakuLv = from.armorKakuLv;
    c.weaponInfo = from.weaponInfo;
    c.armorInfo = from.armorInfo;
    c.weaponAtk = from.weaponAtk;
    c.armorDef = from.armorDef;
}

int CommonFormula::getWeaponCorrectValue(int base, int lv, int kakuLv) {
    // A level below 1 counts as 1. Base 100, level 10, awakening 5 gives 1000 * 0.2 * 1.5 = 300.
    const double scaled = static_cast<double>(int64_t{base} * std::max(lv, 1));
    const double kaku = static_cast<double>(kEquipmentKakuTable[kakuStage(kakuLv)] + 1.0f);
    return truncToInt(scaled * 0.2 * kaku);
}

int CommonFormula::getArmorCorrectValue(int base, int lv, int kakuLv) {
    return getWeaponCorrectValue(base, lv, kakuLv);
}

float CommonFormula::getEquipmentKakuBonus(int kakuLv) {
    // The bare fraction, 0.5 for stage 5, without the 1 that getWeaponCorrectValue adds.
    return kEquipmentKakuTable[kakuStage(kakuLv)];
}

float CommonFormula::getHihouEffectValue(int b, int lv) {
    // Each level adds 1% of b up to 200 and half that beyond, and the two branches meet at 3 * b.
    // For b = 100, level 200 gives 300 and level 300 gives 300 + 50 = 350.
    if (lv <= 200) return static_cast<float>(b * (lv / 100.0 + 1));
    return static_cast<float>(b * 3.0) + static_cast<float>(int64_t{b} * (lv - 200) / 200.0);
}

float CommonFormula::getHihouKakuseiBonus(int b, int stage) {
    return static_cast<float>(b * 0.5 * stage);
}

int CommonFormula::getSoulForStage(int floor) {
    // Growth is floor / 100, so the first term rises with the square of the floor. Floor 200 gives
    // 200 * 2 + 5 * 200 = 1400.
    const float growth = static_cast<float>((floor - 100) / 100.0 + 1);
    const int64_t soul = int64_t{truncToInt(static_cast<float>(floor) * growth)} + 5 * int64_t{floor};
    return clampToInt(soul);
}

int CommonFormula::getBaseSozaiForStage(int floor, int kind, int cap) {
    // Floor 100 gives (8 + 18) * 10 = 260 gold or sand. The cap, -1 for none, applies before the
    // gem share, so a cap of 100000 limits gems to 30000.
    int x = truncToInt((8 + floor * 0.18) * 10);
    if (cap != -1) x = std::min(x, cap);
    switch (kind) {
        case sozaiKbnGold:
        case sozaiKbnMagicSand:
            return x;
        case sozaiKbnGem:
            return truncToInt(x * 0.3);
        case sozaiKbnSphere:
            // Spheres follow the soul curve and ignore the cap: floor 100 gives 600 / 5 = 120.
            return getSoulForStage(floor) / 5;
        default:
            return 0;
    }
}

int CommonFormula::getBaseSozaiForStage(int floor, int kind) {
    return getBaseSozaiForStage(floor, kind, 100000);
}

int CommonFormula::getNeedExpForMsLv(int msLv) {
    // Level 10 needs 10000 + 1000000; from level 4634 the result is held at the int maximum.
    return clampToInt(int64_t{msLv} * msLv * 100 + 1000000);
}

float CommonFormula::getGuildBonusAtkDef(int guildRank, int investRank) {
    // The result is a percentage that shrinks as investRank grows. Guild rank 40 with investRank
    // 20 gives 20 * 0.8 = 16, which getCharaInfo turns into a factor of 1.16.
    const int i = investRank < 0 ? 50 : investRank;
    const double q = (100 - i) / 100.0;
    return static_cast<float>(static_cast<float>(guildRank * 0.5) * q);
}

float CommonFormula::getGuildBonusByAsset(int stock, int investRank) {
    return getGuildBonusAtkDef(CommonUtils::getOfficeRank(stock), investRank);
}

int CommonFormula::getStarCntForChara(int classLv, int kakuLv) {
    // Each awakening uses up 100 class levels, and every 20 left make a star: class 150 at
    // awakening 1 gives 2. An awakened character whose division gives 0 still gets 1, as with
    // class 210 at awakening 2.
    const int n = (classLv - 100 * kakuLv) / 20;
    if (n != 0) return n;
    return kakuLv > 0 ? 1 : 0;
}

int CommonFormula::getSoldMoneyForBugu(const GetItemInfo& item) {
    return clampToInt(25 * int64_t{item.itemRank});
}

int CommonFormula::getNeedCubeForShortTime(int seconds) {
    // One cube per full 50 seconds, at least one: 120 seconds cost 2, 30 seconds cost 1.
    return std::max(1, truncToInt(seconds * 0.02));
}

InterAdBonus CommonFormula::getInterAdBonus(Purse& purse, int floor) {
    std::mt19937 mt = eng::Random::fresh();
    // One draw picks both the kind and the rare larger prize, so moving a range below must keep 90
    // and 95 inside their branches. The purse is changed but not saved here.
    const uint32_t r = mt() % 100u;
    InterAdBonus bonus;
    if (r < 30) {
        bonus.kind = adBonusKbnGold;
        bonus.amount = clampToInt(15 * int64_t{getBaseSozaiForStage(floor, sozaiKbnGold)});
        Purse::add(purse.money, bonus.amount);
    } else if (r < 60) {
        bonus.kind = adBonusKbnGem;
        bonus.amount = clampToInt(5 * int64_t{getBaseSozaiForStage(floor, sozaiKbnGem)});
        // Each gem colour receives the full amount, while bonus.amount reports it once.
        for (MValue& g : purse.gem) Purse::add(g, bonus.amount);
    } else if (r < 90) {
        bonus.kind = adBonusKbnMagicSand;
        bonus.amount = clampToInt(15 * int64_t{getBaseSozaiForStage(floor, sozaiKbnMagicSand)});
        Purse::add(purse.magicSand, bonus.amount);
    } else if (r < 95) {
        bonus.kind = adBonusKbnCube;
        // One draw in 100 gives 150 cubes, four give 50.
        bonus.amount = r == 90 ? 150 : 50;
        purse.addCrystal(bonus.amount);
    } else {
        bonus.kind = adBonusKbnSphere;
        // The limit comes before the tripling, so the rare prize can reach 12000000, which still
        // fits an int.
        bonus.amount = std::min(getBaseSozaiForStage(floor, sozaiKbnSphere), 4000000);
        if (r == 95) bonus.amount *= 3;
        Purse::add(purse.sphere, bonus.amount);
    }
    return bonus;
}

InterAdBonus CommonFormula::getInterAdBonus() {
    eng::Store* store = eng::Store::get();
    // The purse must be saved after the bonus is applied, or the returned bonus would describe a
    // reward that was not kept.
    Purse purse = Purse::load();
    const InterAdBonus bonus = getInterAdBonus(purse, store->getInt(StoreKeys::kMaxFloor, 1));
    purse.save();
    store->flush();
    return bonus;
}

float CommonFormula::getRandomDecimal() {
    // The top 24 bits: every value is exact in a float, so the result never rounds up to 1.
    std::mt19937 mt = eng::Random::fresh();
    return static_cast<float>(mt() >> 8) * (1.0f / 16777216.0f);
}

bool CommonFormula::getAbleReviewRiminder() {
    eng::Store* store = eng::Store::get();
    if (store->getBool(StoreKeys::kReviewNeverDispFlg, false)) return false;
    // The default lies exactly 600 seconds back and the test includes equality, so the first
    // reminder needs no wait.
    const int64_t t = now();
    return t - storedTime(StoreKeys::kReviewLastDispTime, t - 600) >= 600;
}

bool CommonFormula::checkAbleKihu(int kind) {
    // Unknown kinds are refused before a key is built from them.
    if (kind < 0 || kind > 4) {
        eng::log("checkAbleKihu: unknown donation kind %d", kind);
        return false;
    }
    const int64_t t = now();
    // Each kind has its own key, so a donation of one kind does not delay another. An absent time
    // passes at once.
    const std::string key = StoreKeys::donationKey(StoreKeys::kMyOfficeLastKihuTime, kind);
    return t - storedTime(key.c_str(), t - 3600) >= 3600;
}

bool CommonFormula::checkAbleInterAd() {
    return eng::Store::get()->getBool(StoreKeys::kAdDispInterst, true);
}

bool CommonFormula::checkAbleMovieAd() {
    return eng::Store::get()->getBool(StoreKeys::kAdDispMovie, true);
}

bool CommonFormula::isEventPeriod() {
    eng::Store* store = eng::Store::get();
    // Both end dates are included. With neither date stored, the test holds only if today's number
    // is 99999999.
    const int start = store->getInt(StoreKeys::kEventStartDate, 99999999);
    const int end = store->getInt(StoreKeys::kEventEndDate, 99999999);
    const int today = CommonUtils::getNowDate();
    return start <= today && today <= end;
}

int CommonFormula::getZanTimeReinBonus() {
    // A 30 minute window; callers must treat -1 as over, not as a duration.
    return windowLeft(StoreKeys::kAfterReinBonusStartTime, 1800);
}

int CommonFormula::getZanTimeTenniKarigutu() {
    return windowLeft(StoreKeys::kTenniKarigutuStartTime, 900);
}
