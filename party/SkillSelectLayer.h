// SkillSelectLayer: the 46 party skills for one of the three equipped-skill places of the member
// screen. An owned skill that is not equipped can be picked; equipped ones say "セット済み", skills
// not owned are grey with their name hidden. The pick goes to the callback the opener gave.
#pragma once

#include <functional>
#include <vector>

#include "core/ExLayer.h"
#include "core/Records.h"

class SkillSelectLayer : public ExLayer {
public:
    EX_CREATE_FUNC(SkillSelectLayer)

    enum Tag { kTagClose = 2, kTagList = 10, kTagEntry0 = 101 };

    bool init() override;
    void initSetup();
    void initSetupSkillInfo();
    void createBackground();
    void createScrollView();
    void execTutorial();
    void createTutorialLayer(int no, int step, int value, float delay);
    // Where the picked skill number goes (the member screen's afterSkillSelectLayer).
    void setOnSelect(std::function<void(int)> f) { onSelect_ = std::move(f); }

    void pushBtn(eng::Ref* sender);
    void pushScrollItem(eng::Ref* sender);

    eng::Size visibleSize;
    std::vector<skillInfo> skillList;
    int32_t haveSkillCnt = 0;

private:
    eng::Node* makeEntryImage(const skillInfo& s, bool owned, bool set) const;
    std::function<void(int)> onSelect_;
};
