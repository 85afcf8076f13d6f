// GameGetItemDetailLayer: the sell, merge and equip screens of a dropped piece, opened on its
// detail popup. Only what the shared popups call is declared so far.
#pragma once

#include "core/ExLayer.h"
#include "core/Records.h"

class GameGetItemDetailLayer : public ExLayer {
public:
    EX_CREATE_FUNC(GameGetItemDetailLayer)

    virtual void setTargetItem(GetItemInfo item) { (void)item; }
    virtual void soldScreenCreate() {}
    virtual void goseiScreenCreate() {}
    virtual void equipScreenCreate() {}
};
