// Which villager walks through the village, where it walks, and what its gift is worth.
#pragma once

#include <cstdint>
#include <string>

namespace villager {

enum Kind { kNone = 0, kAdOffer = 1, kReview = 2, kGold = 3, kRuby = 4, kEmerald = 5, kSapphire = 6 };
constexpr int kAdOfferFloor = 30;
constexpr int kAdOfferInterval = 181;  // seconds since the last offer tapped
constexpr int kReviewFloor = 300;

// maxFloor: best floor; secondsSinceOffer: now - last offer tapped; reviewAble: the review popup may
// show; draw: one output of a fresh engine (its low two bits choose the gift).
int chooseKind(int maxFloor, int64_t secondsSinceOffer, bool reviewAble, int reinCnt, uint32_t draw);

struct Lane {
    float startX, endX, y;
    int z;
    float sheetRow;
};
// draw & 3 chooses the lane; w is the visible width.
Lane chooseLane(uint32_t draw, float w);

// The x of the balloon (width balloonWidth) inside a villager 50 wide standing at villagerX:
// 25, above its head, as far as the screen (width screenW) allows; near an edge it slides inwards,
// never so far that the villager leaves the space under it.
float balloonX(float villagerX, float balloonWidth, float screenW);

// The balloon text of a kind ("" for none).
std::string balloonText(int kind);
// The amount of a gift kind (3..6) on a best floor; 0 for the other kinds.
int giftAmount(int kind, int maxFloor);

}  // namespace villager
