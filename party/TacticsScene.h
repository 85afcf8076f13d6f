// TacticsScene: the tactics editor. One of the six order sets at a time as 14 frames in priority
// order, its name in an edit box above them, arrows to step through the sets. A tap on a frame
// opens the order editor (OrderEditLayer); holding a filled frame and dragging it more than 20
// points reorders the set. Everything lives in memory until the back button saves it and goes to
// the member screen; a save that fails tells the player and keeps the screen and its edits.
// Opened by the member screen's tactics button.
#pragma once

#include <array>
#include <string>

#include "core/ExLayer.h"
#include "core/OrderSet.h"

class TacticsScene : public ExLayer, public eng::EditBoxDelegate {
public:
    EX_CREATE_FUNC(TacticsScene)
    EX_CREATE_SCENE_FUNC(TacticsScene)

    enum Tag {
        kTagBackground = 1,
        kTagBack = 2,
        kTagRight = 8,
        kTagLeft = 9,
        kTagNameBox = 10,
        kTagFrame0 = 501,  // 501-514: the frames of places 0-13
    };
    // A held filled frame starts moving once the finger is this far from where it touched down.
    static constexpr float kMoveThreshold = 20;
    static constexpr float kFrameGap = 5;
    static constexpr float kFirstFrameY = 900;
    // The message when the sets could not be written.
    static constexpr const char* kSaveFailedText = "作戦を保存できませんでした。もう一度お試しください。";

    bool init() override;
    void initSetup();
    void createBackGround();
    void createTacticsZone();

    void pushBtn(eng::Ref* sender);
    void pushBackBtn();
    void pushRightBtn();
    void pushLeftBtn();
    void updateTacticsNameToArray();
    void updateDispInfo();
    void resetOrderScroll();
    int getNewOrderPushSuffix() const;
    int getOrderNoForPos(const eng::Vec2& p) const;
    int getOrderNoInOrderFrameZone(const eng::Vec2& p) const;
    void orderMovingModeStart();
    void orderMovingModeEnd();

    // The order editor's answers.
    void afterOrderEditLayerRegister(const orderInfo& order, int position);
    void afterOrderEditLayerDelete();

    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);

    eng::Size visibleSize;
    OrderSets orderList{};
    std::array<std::string, kTacticsCount> tacticsName;
    int32_t crTacticsNo = 0;
    int32_t selectOrderNo = 0;
    int32_t touchFrameTag = 0;
    bool movingFlg = false;
    eng::Vec2 touchStartPos;
    int32_t movingOrderNo = 0;
    int32_t orderCnt = 0;
    eng::Vec2 framePos[kOrderCount];
    eng::Size frameSize;

private:
    eng::EditBox* nameBox() const;
    eng::Node* frame(int position) const { return getChildByTag(kTagFrame0 + position); }
    // The frame under the touch back to white, normal size and its own z; no frame touched.
    void releaseTouchedFrame();
    void openOrderEditor(int position);
};
