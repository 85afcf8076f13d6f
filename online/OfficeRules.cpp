/*
 * Judges typed donations, filters guild and member records for display, and maps a donation kind
 * to its store keys, texts and stock field. The kind number 0-4 is the shared index: the switches
 * and the table must keep the same order, or one material would be booked under another.
 * forgetMembership and entrySceneName meet through the store, where kNoOfficeObjId marks a player
 * without a guild.
 */
#include "online/OfficeRules.h"

#include <algorithm>

#include "core/CommonUtils.h"
#include "core/StoreKeys.h"
#include "engine/Store.h"

namespace SK = StoreKeys;

namespace office {

std::string makeOfficeCd(std::mt19937& g) {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string cd;
    // One generator output is used per character; an output of 38 gives 38 % 36 = 2, the letter
    // "c".
    for (int i = 0; i < kCodeLength; ++i) cd += kAlphabet[static_cast<uint32_t>(g()) % 36u];
    return cd;
}

DonationVerdict checkDonation(const DonationInput& in) {
    DonationVerdict v;
    // The first failing check decides the answer, so a pending clock check hides the complaints
    // about the text.
    if (!in.timeOk) return {DonationCheck::ClockNg, 0};
    if (!in.ableKihu) return {DonationCheck::TooSoon, 0};
    if (in.text.empty()) return {DonationCheck::Empty, 0};
    int64_t value = 0;
    for (char c : in.text) {
        // A sign, space or decimal point ends here as well, so "-5" is NotNumber and value never
        // turns negative.
        if (c < '0' || c > '9') return {DonationCheck::NotNumber, 0};
        // Capping at 1000000 after each digit prevents overflow however long the text is, and
        // still leaves the value above the limit: "12345678" stays at 1000000 and ends as
        // TooLarge.
        value = std::min<int64_t>(value * 10 + (c - '0'), int64_t{kMaxDonation} + 1);
    }
    v.value = static_cast<int32_t>(value);
    // The total is summed in 64 bits. With 1999999000 given so far, 1000 more reaches the limit
    // exactly and passes, while 1001 is TotalOver.
    if (value <= 0)
        v.check = DonationCheck::NotPositive;
    else if (value > kMaxDonation)
        v.check = DonationCheck::TooLarge;
    else if (int64_t{in.ownTotal} + value > kMaxOwnTotal)
        v.check = DonationCheck::TotalOver;
    else if (int64_t{in.having} < value)
        v.check = DonationCheck::NotEnough;
    else
        v.check = DonationCheck::Ok;
    return v;
}

const char* donationMessage(DonationCheck c) {
    switch (c) {
        case DonationCheck::ClockNg:
            return "ネットワーク接続が確認できないか、時間設定がずれている可能性があります。ご確認ください。";
        case DonationCheck::TooSoon:
            return "しばらく経ってから寄付を行ってください。";
        case DonationCheck::NotNumber:
            return "数値を入力してください。";
        case DonationCheck::NotPositive:
            return "1以上の数値を入力してください。";
        case DonationCheck::TooLarge:
            return "無効な値です。";
        case DonationCheck::TotalOver:
            return "これ以上寄付できません。";
        case DonationCheck::NotEnough:
            return "素材が足りません。";
        case DonationCheck::Ok:
        case DonationCheck::Empty:
            break;
    }
    return "";
}

int presentMembers(const playerSt* rows, int n) {
    int count = 0;
    for (int i = 0; rows && i < n; ++i) count += rows[i].maxFloor != -1;
    return count;
}

void forgetMembership(eng::Store* s) {
    s->setString(StoreKeys::kMyOfficeObjId, StoreKeys::kNoOfficeObjId);
    s->setString(StoreKeys::kMyOfficeName, "");
    for (int k = 0; k < kKinds; ++k) s->setInt(investKey(k), 0);
    // -1 is what rankUp takes as no saved rank, so the first rank seen in a next guild is not
    // celebrated.
    s->setInt(StoreKeys::kMyOfficeRank, -1);
}

int donorIndex(const playerSt* rows, int n, const std::string& rankingObjId) {
    if (!rows || rankingObjId.empty()) return -1;
    int found = -1;
    // The index is the position in rows with empty records counted, so it does not fit the list
    // shownMembers returns.
    for (int i = 0; i < std::min(n, kShownRows); ++i)
        if (rows[i].maxFloor != -1 && rows[i].objId == rankingObjId) found = i;
    return found;
}

std::vector<playerSt> shownMembers(const playerSt* rows, int n, int max) {
    std::vector<playerSt> out;
    // The limit counts kept records, so empty ones in front do not use up places.
    for (int i = 0; rows && i < n && int(out.size()) < max; ++i)
        if (rows[i].maxFloor != -1) out.push_back(rows[i]);
    return out;
}

std::vector<officeInfo> shownOffices(const officeInfo* rows, int n, bool byVisibility,
                                     const std::string& myOfficeObjId, int* ownPlace) {
    std::vector<officeInfo> out;
    if (ownPlace) *ownPlace = -1;
    for (int i = 0; rows && i < n && int(out.size()) < kShownRows; ++i) {
        const officeInfo& r = rows[i];
        if (r.stockGold == -1) continue;
        // Without the empty test, a record lacking an id would match a player whose id is empty.
        const bool mine = !r.objId.empty() && r.objId == myOfficeObjId;
        if (byVisibility && !(r.extraValue == 0 || (r.extraValue == 1 && mine))) continue;
        // Only the fields below are carried over; the gem and magic sand stocks of the record are
        // not.
        officeInfo o;
        o.objId = r.objId;
        o.officeName = r.officeName;
        o.createDate = r.createDate;
        o.stockGold = r.stockGold;
        o.comment = r.comment;
        o.officeCd = r.officeCd;
        o.officeRank = CommonUtils::getOfficeRank(r.stockGold);
        out.push_back(o);
        // Read after the push, so the size is already the 1-based row.
        if (mine && ownPlace) *ownPlace = int(out.size());
    }
    return out;
}

std::string dateText(const std::string& d) {
    auto part = [&d](size_t from, size_t len) {
        // substr throws when the start lies beyond the end. The test turns a short date into empty
        // parts: "2020-01" becomes "2020/01/".
        return from < d.size() ? d.substr(from, len) : std::string();
    };
    return part(0, 4) + "/" + part(5, 2) + "/" + part(8, 2);
}

namespace {
struct KindInfo {
    const char* name;
    const char* picture;
    const char* effect;
    const char* stockSuffix;
};
// Indexed by kind; known() must pass before an entry is read.
constexpr KindInfo kKindInfo[kKinds] = {
    {"ゴールド", "coinMoney.png", "与ダメージ", "gold"},  {"ルビー", "gem1.png", "基礎HP", "gem1"},
    {"エメラルド", "gem2.png", "基礎攻撃力", "gem2"},     {"サファイア", "gem3.png", "基礎防御力", "gem3"},
    {"秘薬", "magicSand.png", "取得経験値", "magicsand"},
};
bool known(int kind) {
    return kind >= 0 && kind < kKinds;
}
}  // namespace

std::string materialKey(int kind) {
    switch (kind) {
        case 0:
            return SK::kStMoneyMega;
        case 1:
        case 2:
        case 3:
            return SK::indexed(SK::kStGemMegaPre, kind - 1);
        case 4:
            return SK::kStMagicSandMega;
        default:
            return "";
    }
}
std::string investKey(int kind) {
    return known(kind) ? SK::donationKey(SK::kMyOfficeInvest, kind) : "";
}
std::string lastTimeKey(int kind) {
    return known(kind) ? SK::donationKey(SK::kMyOfficeLastKihuTime, kind) : "";
}
std::string stockKey(int kind) {
    return known(kind) ? std::string(SK::kMyOfficeStockPre) + kKindInfo[kind].stockSuffix : "";
}
const char* materialName(int kind) {
    return known(kind) ? kKindInfo[kind].name : "";
}
const char* materialPicture(int kind) {
    return known(kind) ? kKindInfo[kind].picture : "";
}
const char* effectText(int kind) {
    return known(kind) ? kKindInfo[kind].effect : "";
}

int32_t stockOf(const officeInfo& o, int kind) {
    switch (kind) {
        case 0:
            return o.stockGold;
        case 1:
            return o.stockGem1;
        case 2:
            return o.stockGem2;
        case 3:
            return o.stockGem3;
        case 4:
            return o.stockMagicsand;
        default:
            return 0;
    }
}

std::string entrySceneName() {
    // The default is the same marker, so a store that never held a guild also leads to
    // OfficeInitScene.
    const std::string id = eng::Store::get()->getString(SK::kMyOfficeObjId, SK::kNoOfficeObjId);
    return id != SK::kNoOfficeObjId ? "OfficeMainScene" : "OfficeInitScene";
}

}  // namespace office
