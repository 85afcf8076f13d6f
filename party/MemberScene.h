// MemberScene: the party screen. Three cards (main, sub 1, sub 2) with the member's picture,
// level, class level and stars, master level, HP, attack, defence, speed and order set, and
// buttons for class up, equipment and the member's order set; below them the three equipped party
// skills and the balances of spheres, gold and magic stones. The bottom bar leads back to the hub,
// to the tactics editor through the set picker, and to the roster. It also drives steps 5-11 of the
// first tutorial and the skill and master-level tutorials.
// Opened by the hub's party button (編成) and on leaving the tactics editor.
#pragma once

#include <array>
#include <string>

#include "core/ExLayer.h"
#include "core/MValue.h"
#include "core/Records.h"

class MemberScene : public ExLayer {
public:
    EX_CREATE_FUNC(MemberScene)
    EX_CREATE_SCENE_FUNC(MemberScene)

    enum Tag {
        kTagBackground = 1,
        kTagBack = 2,
        kTagRoster = 3,
        kTagTactics = 4,
        kTagSkillPicture = 6,
        kTagMenu = 7,
        kTagGold = 9,
        kTagSphere = 10,
        kTagMagicStone = 12,
        kTagSkill0 = 701,  // 701-703
        kTagCard0 = 1001,  // 1001-1003
        // On a card:
        kTagPictureFrame = 1001,
        kTagHp = 101,
        kTagAttack = 102,
        kTagDefence = 103,
        kTagClassLv = 106,
        kTagSetName = 2001,
        kTagClassUp0 = 201,
        kTagEquipment0 = 301,
        kTagSetBtn0 = 501,
        kTagCardMenu0 = 601,
    };
    static constexpr int kPopupZ = 9;

    bool init() override;
    void initSetup();
    void createBackGround();
    void createCard(int row);
    void execTutorial();

    void pushBtn(eng::Ref* sender);
    void pushBackBtn();
    void pushHenseiBtn();
    void pushSkillBtn();
    void pushTacticsBtn();
    void pushMemberFunctionBtn(eng::Ref* sender);

    // The popups' answers.
    void afterSkillSelectLayer(int skillNo);
    void afterTacticsSelectLayer(int setNo);
    void afterClassUpLayer(int classLv, int kakuLv) override;
    void afterEquipmentLayer(const charaStatusInfo& record) override;
    void setReOpenClassUpLayer(bool on) override { reOpenClassUpFlg = on; }

    void updatePartyCharaInfo(int row);
    void updateDispMaterial();
    void createTutorialLayer(int no, int step, int value, float delay);
    void createTutorialHand(const eng::Vec2& point, bool down);
    void afterTutorialOk() override;

    // The growth popups for a row, added with kPopupZ and popupTag. With the effect flag the
    // class-up popup plays its opening effect at the screen centre (the reopen after a result).
    void openClassUpLayer(int row, bool withEffect);
    void openEquipmentLayer(int row);

    eng::Size visibleSize;
    std::array<int32_t, 3> partyCharaNo{};
    std::array<charaStatusInfo, 3> partyCharaInfo{};
    std::array<std::string, 6> tacticsName;
    int32_t selectRow = 0;
    std::array<int32_t, 3> setSkill{};
    int32_t selectSkillSlot = 0;
    MValue money;
    MValue sphere;
    int32_t magicStone = 0;
    int32_t soulRank = 0;
    std::array<int32_t, 3> starCnt{};
    int32_t tacticsSelectKbn = 0;
    bool reOpenClassUpFlg = false;

private:
    eng::Node* card(int row) const { return getChildByTag(kTagCard0 + row); }
    std::string setName(int set) const;
    void setSkillPicture(int slot, int skillNo);
    void removeTutorialHand();
    void addPopup(eng::Node* popup);
};
