// OfficeMainScene: the guild main screen. Only what the shared popups call is declared so far.
#pragma once

#include "core/ExLayer.h"

class OfficeMainScene : public ExLayer {
public:
    // The donation result's confirm button (AlertLayer tag 7).
    virtual void afterOfficeStockAddLayer() {}
};
