// SelectFloorLayer: the floor picker the hub's sortie button opens. The player picks the floor the
// next sortie starts from (1 to the highest floor reached in this life) with two arrows that repeat
// while held, and whether a wiped party sorties again by itself. The choice goes back through the
// store and the main layer's afterSelectFloor (the hub).
#pragma once

#include <cstdint>

#include "core/ExLayer.h"

class SelectFloorLayer : public ExLayer {
public:
    EX_CREATE_FUNC(SelectFloorLayer)

    enum Tag {
        kTagClose = 2,
        kTagSortie = 3,
        kTagCheckBox = 4,  // the check box's menu and its item
        kTagFloorLabel = 10,
        kTagUp = 11,
        kTagDown = 12,
    };
    // The hold-to-repeat timer: first repeat after this delay, then at this interval; the step
    // doubles after this many repeats.
    static constexpr float kRepeatDelay = 0.7f;
    static constexpr float kRepeatInterval = 1.0f / 30;
    static constexpr int kRepeatsPerStep = 10;

    bool init() override;
    void initSetup();
    void createBackground();
    void createCheckBox(bool on);
    void createTutorialHand(const eng::Vec2& point, bool down);

    void pushBtn(eng::Ref* sender);
    void pushCloseBtn();
    void pushSortieBtn();
    void pushCheckBox();
    void pushFloorChangeBtn(int tag);
    void updateFloor(int delta);
    void updateDispFloor(float dt);
    void pushTargetSp(int tag, int state);
    bool getTouchForSprite(int tag, const eng::Vec2& point);

    bool onTouchBegan(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);

    eng::Size visibleSize;
    int32_t crClearStage = 0;
    int32_t selectSortieStage = 0;
    int32_t pushKbn = 0;  // 0 none, 1 up, 2 down
    int32_t addFloor = 0;
    int32_t repeatCnt = 0;
    bool autoSortieFlg = false;

private:
    void releaseHeld();
    bool sortieDone_ = false;
};
