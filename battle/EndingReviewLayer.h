// EndingReviewLayer: the small popup over the ending's roll that thanks the player and asks for a
// store review. Both of its buttons go on to the home hub; only the review button opens the store.
#pragma once

#include <cstdint>

#include "core/ExLayer.h"

class EndingReviewLayer : public ExLayer {
public:
    EX_CREATE_FUNC(EndingReviewLayer)

    enum Tag {
        kTagReviewBtn = 2,
        kTagCloseBtn = 3,
    };

    static constexpr const char* kMessage =
        "最後まで遊んでいただきありがとうございます。\n"
        "もしまだレビューされていないようであれば、よろしければレビューお願いします。";

    // Dim, panel, balloon, message, the two buttons and the animated developer; swallows every touch.
    bool init() override;
    void pushBtn(eng::Ref* sender);
    void pushYesBtn();
    void pushNoBtn();
    void closeLayer();

    // --- state (every member starts at zero) ---
    uint8_t closedFlg;  // on the way to the home hub
    eng::Size visibleSize;
};
