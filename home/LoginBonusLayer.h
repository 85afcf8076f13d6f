// LoginBonusLayer: the seven-day login-bonus board the hub shows when it grants a day: every
// reward, stamps on the days already passed, today's reward enlarged with a star burst, and OK.
// The board grants nothing itself.
#pragma once

#include <cstdint>
#include <string>

#include "core/ExLayer.h"

class LoginBonusLayer : public ExLayer {
public:
    EX_CREATE_FUNC(LoginBonusLayer)

    enum Tag { kTagOk = 2, kTagToday = 31, kTagDay1 = 51 };  // days 1-7: 51-57
    enum loginBonusKbn { kBonusGold = 0, kBonusCube = 1, kBonusGemEach = 2, kBonusMagicSand = 3 };
    struct Bonus {
        int32_t kind = 0;
        int32_t amount = 0;
    };
    // The seven days (index 1..7; 0 unused). The hub grants from the same table.
    static const Bonus kTable[8];

    bool init() override;
    // Marks today (1..7); other days are logged and ignored.
    void createTargetDataBonus(int day);
    void pushBtn(eng::Ref* sender);
    void pushCloseBtn();
    static std::string getItemFileFromBonus(int kind);

    eng::Size visibleSize;
    Bonus bonusTable[8];

private:
    eng::Sprite* createItem(const Bonus& b, const eng::Vec2& pos, int tag);
};
