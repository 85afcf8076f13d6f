/*
 * Holds the gift code rules as plain functions that neither read nor write the store. The caller
 * checks the typed code first, then maps the answer's kind to a stored amount and its cap,
 * computes the new value, and writes it together with the used mark itself.
 */
#include "online/settings/GiftCodeRules.h"

#include <algorithm>

#include "core/StoreKeys.h"

namespace GiftCode {

std::optional<Reward> rewardFor(int32_t kind) {
    using namespace StoreKeys;
    switch (kind) {
        case 100:
            return Reward{kind, "キューブ", kStCrystal, kCurrencyCap};
        case 101:
            return Reward{kind, "スフィア", kStSphereMega, kMegaCap};
        case 102:
            return Reward{kind, "秘薬", kStMagicSandMega, kMegaCap};
        case 103:
            return Reward{kind, "ゴールド", kStMoneyMega, kMegaCap};
        case 104:
            return Reward{kind, "ルビー", indexed(kStGemMegaPre, 0), kMegaCap};
        case 105:
            return Reward{kind, "エメラルド", indexed(kStGemMegaPre, 1), kMegaCap};
        case 106:
            return Reward{kind, "サファイア", indexed(kStGemMegaPre, 2), kMegaCap};
        case 107:
            return Reward{kind, "レッドクリスタル", kStKoryujoTuka, kCurrencyCap};
        case 108:
            return Reward{kind, "魔石", kStMagicStone, kCurrencyCap};
        case 201:
            return Reward{kind, "イベントソウル", kStEventPt, kCurrencyCap};
        default:
            return std::nullopt;
    }
}

CodeCheck checkCode(const std::string& code) {
    if (code.empty()) return CodeCheck::Empty;
    // The unsigned type keeps bytes above 127 positive, so each byte of a Japanese character fails
    // the ranges. Length is tested last, so a long code with a bad character reports BadCharacter.
    for (unsigned char c : code) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        c == '-' || c == '_';
        if (!ok) return CodeCheck::BadCharacter;
    }
    if (code.size() > static_cast<size_t>(kMaxLength)) return CodeCheck::TooLong;
    return CodeCheck::Ok;
}

std::optional<Grant> grantedValue(int32_t current, int32_t amount, int32_t cap) {
    if (amount < 1) return std::nullopt;
    // A stored value outside 0 to cap is pulled in first, so added can't be negative. With current
    // 95, amount 10 and cap 100, the sum is 105, the value 100, added 5 and cut true.
    const int64_t before = std::clamp<int64_t>(current, 0, cap);
    const int64_t sum = before + amount;
    const auto value = static_cast<int32_t>(std::min<int64_t>(sum, cap));
    return Grant{value, static_cast<int32_t>(value - before), sum > cap};
}

std::string usedKey(const std::string& code) {
    return StoreKeys::kCodeInputUseKeyPre + code;
}

}  // namespace GiftCode
