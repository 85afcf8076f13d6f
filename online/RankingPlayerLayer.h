// RankingPlayerLayer: the card of one online player (from the ranking lists, the daily list and
// the guild member list): name, comment, party with a tactics button per member, and the player's
// figures. RankingTacticsDispLayer: the 14 orders of one member of that player.
#pragma once

#include "core/ExLayer.h"
#include "core/PlayerRecords.h"

class RankingPlayerLayer : public ExLayer {
public:
    EX_CREATE_FUNC(RankingPlayerLayer)
    enum Tag { kTagClose = 2, kTagList = 3, kTagFirstTactics = 101 };
    static constexpr float kContentHeight = 1710;

    bool init() override;
    // dailyCard 1 shows the day's soul lines; guildView 1 lets guild members see guild-only tactics.
    void createScrollMenu(const playerSt& player, int dailyCard, int guildView);
    void pushBtn(eng::Ref* sender);
    void pushScrollItem(eng::Ref* sender);
    void pushCloseBtn();

    eng::Size visibleSize;
    playerSt playerInfo;
};

class RankingTacticsDispLayer : public ExLayer {
public:
    EX_CREATE_FUNC(RankingTacticsDispLayer)
    enum Tag { kTagClose = 2, kTagList = 3 };
    static constexpr const char* kCannotShow = "表示できない命令です。";

    bool init() override;
    void setTargetPlayerInfo(const playerSt& player) { playerInfo = player; }
    void setMemberKbn(int member) { memberKbn = member; }
    void createScrollMenu();
    void pushBtn(eng::Ref* sender);
    void pushCloseBtn();

    eng::Size visibleSize;
    playerSt playerInfo;
    int memberKbn;
};
