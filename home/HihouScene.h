// HihouScene: the treasure screen. In normal mode the 80 treasures, each owned one levelled with
// gems one or ten levels at a time up to its cap, and awakened at the cap with spheres and gems
// (which raises the cap by 100 and adds a bonus); in story mode the 4 story treasures, shown only.
// Every change is written and flushed at once.
// Opened by the hub's treasure button.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ExLayer.h"
#include "core/MValue.h"
#include "core/Records.h"

class ScrollMenu;

class HihouScene : public ExLayer {
public:
    EX_CREATE_FUNC(HihouScene)
    EX_CREATE_SCENE_FUNC(HihouScene)

    enum Tag {
        kTagBackground = 1,
        kBtnBack = 2,
        kTagScrollView = 3,
        kBtnTimes = 4,
        kTagMenu = 5,
        kBtnNormalTab = 11,
        kBtnStoryTab = 12,
        kTagSphere = 41,
        kTagGem0 = 51,   // 51-53
        kTagRow0 = 101,  // frame and button of treasure n: 101 + n
        // Inside a row's frame.
        kTagLv = 11,
        kTagEffect = 12,
        kTagCost = 13,
        kTagBonus = 31,
        kTagIconBox = 111,
    };
    static constexpr int kStoryMode = 999;

    bool init() override;
    void initSetup();
    void createBackground();
    void createScrollView();
    void updateBtnAble();
    void updateDispMaterial();

    void pushBtn(eng::Ref* sender);
    void pushRowBtn(int n);
    void pushTimesBtn();
    void afterKakusei() override;
    void afterTutorialOk() override;

    // What the screen holds (read by tests and the battle check).
    std::vector<hihouInfo> hihouList;
    int32_t dispCount = 0;
    int32_t haveHihouCnt = 0;
    int32_t dispKbn = 0;  // 0 normal, 999 story
    MValue gem[3];
    MValue soul, sphere;
    int32_t lvUpTimes = 1;
    int32_t selectHihou = -1;

    eng::Node* rowFrame(int n) const;
    eng::MenuItemSprite* rowButton(int n) const;

private:
    bool isStory() const { return dispKbn == kStoryMode; }
    bool validGem(const hihouInfo& h, int n) const;
    void updateRow(int n);
    void placeBonus(eng::Node* frame, const hihouInfo& h);
    void addStar(eng::Node* frame, int k);
    void changeTab(int kbn);
    void showTutorial(int page);

    eng::Size visibleSize_;
    bool leaving_ = false;
};
