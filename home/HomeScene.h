// HomeScene: the village hub. Only what the shared popups call is declared so far.
#pragma once

#include "core/ExLayer.h"

class HomeScene : public ExLayer {
public:
    // The reincarnation confirmation's button (AlertLayer tag 22).
    virtual void afterReinConfirm() {}
    // The daily-ranking invitation's join button (AlertLayer tag 23).
    virtual void joinDRanking() {}
};
