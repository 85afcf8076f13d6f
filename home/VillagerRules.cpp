/*
 * Decides the villager's kind, path, balloon and gift from the arguments alone, with no state kept
 * between calls. The kind from chooseKind is what balloonText and giftAmount expect.
 */
#include "home/VillagerRules.h"

#include <algorithm>

#include "core/CommonUtils.h"

namespace villager {

// The offer wins over the review, and gifts fill the rest: a draw of 6 has low bits 2, giving
// kEmerald.
int chooseKind(int maxFloor, int64_t secondsSinceOffer, bool reviewAble, int reinCnt, uint32_t draw) {
    if (maxFloor >= kAdOfferFloor && secondsSinceOffer >= kAdOfferInterval) return kAdOffer;
    if (reviewAble && maxFloor >= kReviewFloor && reinCnt > 1) return kReview;
    return kGold + int(draw & 3u);
}

// Even draws walk right to left, odd ones left to right, with both ends 50 outside the screen.
Lane chooseLane(uint32_t draw, float w) {
    switch (draw & 3u) {
        case 0:
            return {w + 50, -50, 664, 5, 75};
        case 1:
            return {-50, w + 50, 664, 5, 150};
        case 2:
            return {w + 50, -50, 308, 9, 75};
        default:
            return {-50, w + 50, 308, 9, 150};
    }
}

float balloonX(float villagerX, float balloonWidth, float screenW) {
    constexpr float kHalfVillager = 25;
    const float half = balloonWidth / 2;
    float centre = villagerX;
    // clamp needs its low bound not above the high one, so a balloon wider than the screen skips
    // this step.
    if (screenW >= balloonWidth) centre = std::clamp(centre, half, screenW - half);
    const float reach = std::max(0.0f, half - kHalfVillager);
    // For villager 10, balloon 200 and screen 640, centre 100 is pulled back to 85, returning 100.
    centre = std::clamp(centre, villagerX - reach, villagerX + reach);
    return centre - villagerX + kHalfVillager;
}

std::string balloonText(int kind) {
    switch (kind) {
        case kAdOffer:
            return "お得情報〜";
        case kReview:
            return "お知らせがあるよ〜";
        case kGold:
            return "ゴールド配付中〜";
        case kRuby:
            return "ルビー配付中〜";
        case kEmerald:
            return "エメラルド配付中〜";
        case kSapphire:
            return "サファイア配付中〜";
        default:
            return "";
    }
}

int giftAmount(int kind, int maxFloor) {
    if (kind == kGold) return CommonUtils::getBaseSozaiForStage(maxFloor, 0) / 10;
    if (kind >= kRuby && kind <= kSapphire) return CommonUtils::getBaseSozaiForStage(maxFloor, 1) / 10;
    return 0;
}

}  // namespace villager
