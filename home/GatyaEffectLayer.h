// GatyaEffectLayer: the gacha effect. Only what the shared popups call is declared so far.
#pragma once

#include "core/ExLayer.h"

class GatyaEffectLayer : public ExLayer {
public:
    // The result list's close button (ItemDetailLayer tag 61).
    virtual void afterDetailLayerClose() {}
};
