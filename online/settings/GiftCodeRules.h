// Gift codes: which codes may be sent, what each reward kind adds to which stored amount, and the
// value a grant leaves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace GiftCode {

// A code holds 1 to 10 characters.
constexpr int kMaxLength = 10;

struct Reward {
    int32_t kind;
    const char* name;  // shown as name + "が追加されました。"
    std::string key;   // the stored amount it adds to
    int32_t cap;
};

// The reward of a kind (100-108, 201); nothing for any other kind.
std::optional<Reward> rewardFor(int32_t kind);

enum class CodeCheck { Ok, Empty, TooLong, BadCharacter };
// A code may be sent when it holds 1 to kMaxLength ASCII letters, digits, '-' or '_' (anything else
// could only be a typing mistake, and never reaches the request).
CodeCheck checkCode(const std::string& code);

// A grant: the stored value it leaves, what it added, and whether the cap cut it.
struct Grant {
    int32_t value;
    int32_t added;
    bool cut;
    bool operator==(const Grant&) const = default;
};
// What the stored value becomes: current + amount, cut to the cap, computed without overflow (an
// amount beyond the cap adds what fits under it). Nothing when the amount is below 1 (a malformed
// answer, never added).
std::optional<Grant> grantedValue(int32_t current, int32_t amount, int32_t cap);

// The key that marks the code as used on this device.
std::string usedKey(const std::string& code);

}  // namespace GiftCode
