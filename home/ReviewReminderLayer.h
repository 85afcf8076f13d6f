// ReviewReminderLayer: the popup a villager opens to ask for a store review, with a box for never
// showing it again.
#pragma once

#include <cstdint>

#include "core/ExLayer.h"

class ReviewReminderLayer : public ExLayer {
public:
    EX_CREATE_FUNC(ReviewReminderLayer)

    enum Tag { kTagReview = 2, kTagClose = 3, kTagCheck = 4, kTagMessage = 5 };
    static constexpr int kMessages = 9;
    static const char* const kMessageTexts[kMessages];

    bool init() override;
    void createNeverDipsCheck(bool ticked);
    void pushBtn(eng::Ref* sender);
    void pushYesBtn();
    void pushNoBtn();
    void pushNeverDisp();
    void closeLayer(bool neverAgain);

    eng::Size visibleSize;
    uint8_t neverDispFlg = 0;
    int32_t messageNo = 0;

private:
    bool closed_ = false;
};
