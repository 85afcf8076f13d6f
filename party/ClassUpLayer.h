// ClassUpLayer: the popup a member card's class-up button opens. Class levels bought with spheres
// (+1, +10), the character's awakening at the cap, the release of the master level for magic stones
// and the spreading of its points over HP, attack and defence with hold-to-repeat buttons.
// Everything stays in the popup until it closes; the close writes it and hands the class and
// awakening levels to the main layer's afterClassUpLayer.
//
//   auto* p = ClassUpLayer::create();
//   p->setCharaInfo(record, charaNo);
//   main->addChild(p, 9, popupTag);
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/ExLayer.h"
#include "core/MValue.h"
#include "core/Records.h"
#include "party/ClassUpRules.h"

class ClassUpLayer : public ExLayer {
public:
    EX_CREATE_FUNC(ClassUpLayer)

    enum Tag {
        kTagClose = 2,
        kTagPlus1 = 3,
        kTagPlus10 = 4,
        kTagMenu = 5,
        kTagCost1 = 6,
        kTagCost10 = 7,
        kTagSphere = 8,
        kTagClassLv = 10,
        kTagKakusei = 11,
        kTagStone = 12,
        kTagCost1Icon = 13,
        kTagCost10Icon = 14,
        kTagRelease = 15,
        kTagFrame = 20,
        kTagSkillRow = 51,  // 51 + i, i = 0..5
        kTagMsPoint = 201,
        kTagMsRow = 301,      // 301 + i: the row's points
        kTagMsPercent = 311,  // 311 + i
        kTagMsPlus = 321,     // 321 + i
        kTagMsMinus = 331,    // 331 + i
    };
    // The hold-to-repeat timer: first repeat after this delay, then at this interval.
    static constexpr float kRepeatDelay = 0.7f;
    static constexpr float kRepeatInterval = 1.0f / 30;

    bool init() override;
    void initSetup();
    void initSetupForCsLvSph();
    void initCharaSkillInfo();
    void setCharaInfo(const charaStatusInfo& record, int no);
    void createBackground();
    void dispCharaInfo();
    void createEffect(const eng::Vec2& point);

    void pushBtn(eng::Ref* sender);
    void pushCloseBtn();
    void pushClassUpBtn(int n);
    void pushKakuseiBtn();
    void pushMsLvReleaseBtn();
    void afterKakusei() override;
    void afterConfirmYes() override;
    int64_t getSoulForClassUp(int level, int n) const;
    void updateCSLvUpBtn();
    void updateUniqueSkillLv();

    bool onTouchBegan(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);

    eng::Size visibleSize;
    int32_t charaNo = 0;
    charaStatusInfo charaInfo;
    MValue sphere;
    int32_t magicStone = 0;
    int32_t starCnt = 0;
    ClassUpRules::NeedTable csLvNeedExp{};
    std::map<int, CsvRow> charaSkillList;  // rows of charaSkillData.csv by "no"
    std::map<int, int> charaSkillNo;       // character number -> row "no"
    int32_t msDispKbn = 0;
    int32_t classLvMax = 0;
    int32_t msPoint = 0;
    int32_t holdIndex = 0;
    int32_t holdKbn = 0;  // 0 none, 1 plus, 2 minus
    int32_t holdStep = 0;
    int32_t holdCnt = 0;

private:
    void writeState(eng::Store* store) const;
    void rewriteBalances();
    void addStars(int from, int to);
    void applyMsChange(int row, int delta);
    void holdTick();
    void releaseHold();
    eng::Node* msSprite(int kbn, int row);
    float baseY() const;

    bool closed_ = false;
    bool releasing_ = false;
};
