// FormationScene: the roster of 35 characters. Formation mode (0, a full screen from the member
// screen): locked characters are released for spheres, and a tapped character is put into the
// main, sub 1 or sub 2 row through FormationMemberSelectLayer; the rows live in memory until back
// stores every character's membership value. Member-choice mode (1, a popup of the expedition
// start): the expedition asks for "FormationScene" by name with GameManager::formationDispMode 1
// and the characters it already holds in GameManager::enseiSelectedMember, and adds the list's
// layer to its dialog; a tap on a free character calls afterFormationLayer on the running scene's
// main layer and closes the list.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>

#include "core/ExLayer.h"
#include "party/PartyRules.h"

class FormationScene : public ExLayer {
public:
    EX_CREATE_FUNC(FormationScene)
    // A scene holding a new list: formation mode, or member-choice mode while
    // GameManager::formationDispMode is 1 (its chosen characters marked).
    static eng::Scene* createScene();

    enum Tag {
        kTagBackground = 1,
        kTagBack = 2,
        kTagList = 3,
        kTagSphere = 4,
        kTagEntry0 = 101,
        // In an entry:
        kTagBadge = 100,
        kTagCostIcon = 101,
        kTagCostText = 102,
        kTagFrame = 51,
        kTagLevel = 52,
        kTagName = 53,
        kTagHp = 54,
        kTagAttack = 55,
        kTagDefence = 57,
        kTagClassLv = 59,
        kTagSpeed = 60,
        kTagSkillHeading = 61,
        kTagSkillText = 64,
    };
    struct CharaSkill {
        int32_t no = 0;
        int32_t charano = 0;
        std::string name, discript;
    };

    bool init() override;
    void initSetup();
    void initSetupCharaInfo();
    void initCharaSkillInfo();
    void createBackGround();
    void setDispMode(int mode);
    void createScrollView();
    void enseiAlreadySelectMember(int charaNo);

    void pushBtn(eng::Ref* sender);
    void pushBackBtn();
    void pushScrollItem(eng::Ref* sender);
    void afterMemberSelectLayer(int code);
    void afterConfirmYes() override;
    void addFormationIcon(eng::Node* entry, int code);
    // The entry of character n (null when it is not listed).
    eng::MenuItem* entry(int n) const;

    eng::Size visibleSize;
    std::array<charaStatusInfo, kCharaMstCount> charaInfo{};
    PartyRules::MemberStList memberSt{};
    int32_t selectCharaNo = 0;
    int32_t dispMode = 0;
    int32_t soulRank = 0;
    std::map<int, CharaSkill> charaSkillList;  // by row "no"
    std::map<int, int> charaSkillNo;           // character -> row "no"
    int32_t hiddenCnt = 0;

private:
    // Writes the released character's labels, skill and stars into its entry.
    void fillReleased(eng::Node* item, int n);
    void setEntryEnabled(eng::MenuItem* item, bool enabled);
    void updateSphereLabel();
    bool leaving_ = false;
};

// The small popup of the three party rows for the tapped character.
class FormationMemberSelectLayer : public ExLayer {
public:
    EX_CREATE_FUNC(FormationMemberSelectLayer)
    enum Tag { kTagClose = 2, kTagMain = 101, kTagSub1 = 102, kTagSub2 = 103 };
    bool init() override;
    // Where the chosen row code (11-13) goes (the roster's afterMemberSelectLayer).
    void setOnSelect(std::function<void(int)> f) { onSelect_ = std::move(f); }
    void pushBtn(eng::Ref* sender);

private:
    std::function<void(int)> onSelect_;
};
