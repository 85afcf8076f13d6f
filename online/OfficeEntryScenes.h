// The guild screens of a player who belongs to no guild: the entry (found or join), founding a
// guild, the choice of how to look for one, and the search by name or code.
#pragma once

#include <cstdint>
#include <string>

#include "core/ExLayer.h"
#include "core/PlayerRecords.h"
#include "engine/Widgets.h"
#include "online/OnlineIdentity.h"

// A plain menu screen: it overrides no database callback and no update, so it waits for no answer
// itself, and pushBtn is its one handler.
class OfficeInitScene : public ExLayer {
public:
    EX_CREATE_FUNC(OfficeInitScene)
    EX_CREATE_SCENE_FUNC(OfficeInitScene)
    enum Tag { kTagBack = 2, kTagSeturitu = 3, kTagKanyu = 4 };

    bool init() override;
    void pushBtn(eng::Ref* sender);

    eng::Size visibleSize;
};

// There is no EX_FORWARD_TO list here: the database answers land in this screen's own overrides
// and are not handed to a popup.
class OfficeCreateScene : public ExLayer, public eng::EditBoxDelegate {
public:
    EX_CREATE_FUNC(OfficeCreateScene)
    EX_CREATE_SCENE_FUNC(OfficeCreateScene)
    enum Tag { kTagBack = 2, kTagSeturitu = 3, kTagNameBox = 5, kTagOverlay = 101 };

    bool init() override;
    void pushBtn(eng::Ref* sender);
    void pushSeturituBtn();
    static std::string createOfficeCd();
    // Looked up by tag on each call, so it is null until the box has been added under kTagNameBox.
    eng::EditBox* nameBox() const { return getChildByTag<eng::EditBox>(kTagNameBox); }

    void dbCreateOffceComplete() override;
    void dbDataCheckOfficeUniqueComplete(std::string objId) override;
    void dbAddOfficeComplete() override;
    void dbError() override;
    void dbUnknownPlayer(bool lostIdentity) override;
    void dbDataCreateComplete() override;
    void dbDataCreateError() override;
    void dbDataCheckUserIdUniqueComplete(std::string objId) override;
    void update(float dt) override;

    eng::Size visibleSize;
    std::string officeCd;
    std::string officeName;
    std::string officeObjId;
    OnlineIdentity::Reregistration reregistration;  // when the backend no longer knows the player
    int32_t createResult = 0;                       // 0 waiting, 1 founded, 2 failed
    bool waiting = false;
};

// The listed answers are meant for a popup, so a popup opened here has to be added under popupTag
// to hear them.
class OfficeAddSelectScene : public ExLayer {
public:
    EX_CREATE_FUNC(OfficeAddSelectScene)
    EX_CREATE_SCENE_FUNC(OfficeAddSelectScene)
    EX_FORWARD_TO(popupTag, ExCb::afterConfirmYes, ExCb::getDataFromDB, ExCb::dbError,
                  ExCb::dbAddOfficeComplete, ExCb::dbGetOfficeComplete)
    enum Tag { kTagBack = 2, kTagByName = 3, kTagByCode = 4, kTagByRanking = 5 };

    bool init() override;
    void pushBtn(eng::Ref* sender);

    eng::Size visibleSize;
};

// dbGetOfficeComplete is overridden and left out of the forward list, because the rows found are
// the screen's own. dbError is in both places, since an error can belong to the search or to the
// open popup.
class OfficeSearchScene : public ExLayer, public eng::EditBoxDelegate {
public:
    EX_CREATE_FUNC(OfficeSearchScene)
    EX_CREATE_SCENE_FUNC(OfficeSearchScene)
    EX_FORWARD_TO(popupTag, ExCb::afterConfirmYes, ExCb::getDataFromDB, ExCb::dbAddOfficeComplete,
                  ExCb::dbError)
    enum Tag {
        kTagBack = 2,
        kTagSearch = 3,
        kTagSearchBox = 5,
        kTagList = 6,
        // Base for row tags. With the 50 slots of shownOffices, tags counted up from here end at
        // 550, well below kTagOverlay.
        kTagRow0 = 501,
        kTagOverlay = 1001
    };
    // Tags an action, not a child node, so it does not compete with the values of Tag.
    static constexpr int kTimeoutAction = 101;

    bool init() override;
    void pushBtn(eng::Ref* sender);
    void pushSearchBtn();
    void pushItem(eng::Ref* sender);
    void dispSearchResult();
    void createScrollView();
    eng::EditBox* searchBox() const { return getChildByTag<eng::EditBox>(kTagSearchBox); }

    void dbGetOfficeComplete(officeInfo* rows) override;
    void dbError() override;
    void update(float dt) override;

    eng::Size visibleSize;
    officeInfo receivedOffices[kDbListRecords];
    officeInfo shownOffices[50];
    int32_t searchState = 0;  // 0 waiting, 1 answer stored, 2 list shown
    bool searchError = false;
    // Counts the filled entries of shownOffices, so it must stay within 0 to 50; entries from this
    // index on hold nothing to show.
    int32_t shownCount = 0;
};
