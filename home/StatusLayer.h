// StatusLayer: the player's status page: soul rank and its bonuses, the guild and its bonuses, the
// play counters, the after-reincarnation bonus time, and the profile (name and comment edited in
// place, who may see the tactics, today's ranking souls). Opening it corrects the stored soul rank;
// closing it saves the name and comment.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/ExLayer.h"
#include "home/ReinRules.h"

class StatusLayer : public ExLayer, public eng::EditBoxDelegate {
public:
    enum Tag {
        kTagClose = 2,
        kTagSheet = 3,
        kTagContent = 1,
        kTagNameBox = 10,
        kTagCommentBox = 11,
        kTagBonusCaption = 21,
        kTagBonusTime = 22,
        kTagRadio0 = 101,  // 101-103
        kTagRadioMenu = 100,
        kTagTodaySoul = 30,
    };
    static constexpr int kTextMax = 16;  // characters of the name and the comment

    // timeCheck: the opener's clock state (none: false).
    static StatusLayer* create(std::function<bool()> timeCheck = {});
    bool init() override;
    void initSetup();
    void createBackground();
    void createScrollMenu();
    void pushBtn(eng::Ref* sender);
    void pushOrderOpenSetBtn(eng::Ref* sender);
    void pushCloseBtn();
    void update(float dt) override;
    eng::Node* content() const;

    eng::Size visibleSize;
    int32_t soulRank = 0;
    int32_t toNextRank = 0;
    int32_t crClearStage = 0, maxFloor = 0;
    int32_t soulOfDay = 0, newSoulMegaOfDay = 0;
    int32_t hihouCnt = 0;
    int32_t killZako = 0, killBoss = 0;
    int32_t reinCnt = 0, enseiCnt = 0, playDayCnt = 0, drillCnt = 0;
    rein::RankTable needSoulForRank{};
    uint8_t inGuild = 0;
    std::string guildName;
    int32_t guildRank = 0, investRank = 0;
    int32_t stockGold = 0, stockGem1 = 0, stockGem2 = 0, stockGem3 = 0, stockMagicSand = 0;
    uint8_t joinedTodayFlg = 0;
    uint8_t timeCheckFlg = 0;
    int32_t frameCnt = 0;
    int32_t reinBonusZanTime = -1;
    int32_t orderOpenSetting = 1;

private:
    void drawRadios();
    void showBonusTime();
    std::function<bool()> timeCheck_;
    bool closed_ = false;
};
