// Popups of the guild main screen: the member list, the guild comment, the rank-up celebration and
// leaving the guild (the last member's leaving closes it first).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/ExLayer.h"
#include "core/PlayerRecords.h"
#include "engine/Widgets.h"

class OfficeMemberLayer : public ExLayer {
public:
    EX_CREATE_FUNC(OfficeMemberLayer)
    enum Tag { kTagBack = 2, kTagList = 3, kTagCount = 4, kTagRow0 = 100, kTagOverlay = 1001 };
    static constexpr int kTimeoutAction = 10;
    // Gives the opener's 70 member records once they arrived, null while they have not.
    using MemberSource = std::function<const playerSt*()>;

    bool init() override;
    void setMemberSource(MemberSource source) { source_ = std::move(source); }
    void createBackGround();
    void dispMember();
    void pushBtn(eng::Ref* sender);
    void pushItem(eng::Ref* sender);
    void closeLayer();

    void dbError() override;
    void update(float dt) override;

    eng::Size visibleSize;
    playerSt shownMembers[50];
    int32_t shownCount = 0;
    bool loadError = false;
    int32_t loadState = 0;  // 0 waiting, 2 shown
    playerSt receivedMembers[kDbListRecords];

private:
    MemberSource source_;
};

class OfficeCommentLayer : public ExLayer, public eng::EditBoxDelegate {
public:
    EX_CREATE_FUNC(OfficeCommentLayer)
    enum Tag { kTagClose = 2, kTagBox = 3, kTagUpdate = 4, kTagOverlay = 101 };

    bool init() override;
    // The comment shown at first, and what to call once the comment was updated.
    void setComment(const std::string& comment, std::function<void()> onUpdated);
    void pushBtn(eng::Ref* sender);
    void pushUpBtn();
    eng::EditBox* commentBox() const { return getChildByTag<eng::EditBox>(kTagBox); }

    void dbUpdateOfficeCommentComplete() override;
    void dbError() override;
    void update(float dt) override;

    eng::Size visibleSize;
    int32_t resultKbn = 0;  // 0 waiting, 1 updated, 2 failed
    bool waiting = false;

private:
    std::function<void()> onUpdated_;
};

class OfficeRankUpLayer : public ExLayer {
public:
    EX_CREATE_FUNC(OfficeRankUpLayer)
    enum Tag { kTagClose = 2, kTagMenu = 6, kTagRank = 7 };

    bool init() override;
    void createBackground();
    void createHanabiEffect(const eng::Vec2& pos);
    void createRank(int rank);
    void pushBtn(eng::Ref* sender);

    eng::Size visibleSize;
    int32_t rank = 0;
    eng::Vec2 centre;
};

class OfficeExitLayer : public ExLayer {
public:
    EX_CREATE_FUNC(OfficeExitLayer)
    enum Tag { kTagYes = 2, kTagNo = 3, kTagOverlay = 101 };

    bool init() override;
    void pushBtn(eng::Ref* sender);
    void pushYesBtn();

    void getDataFromDB(playerSt* rows) override;
    void dbOfficeCloseComplete() override;
    void dbOfficeExitComplete() override;
    void dbError() override;
    void update(float dt) override;

    eng::Size visibleSize;
    int32_t exitState = 0;  // 0 waiting, 1 left, 2 failed
    std::string myOfficeObjId;
    int32_t step = 0;  // 0 idle, 1 members asked, 2 close sent, 3 exit sent
};
