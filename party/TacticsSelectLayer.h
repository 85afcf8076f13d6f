// TacticsSelectLayer: the six order sets as buttons, for one member (kind 0: its set says
// "選択中") or for the whole party (kind 1: each set shows the pictures of the rows that use it).
// The picked set goes to the callback the opener gave; the opener removes the popup.
#pragma once

#include <array>
#include <functional>

#include "core/ExLayer.h"

class TacticsSelectLayer : public ExLayer {
public:
    EX_CREATE_FUNC(TacticsSelectLayer)

    enum Tag { kTagClose = 3, kTagSet0 = 101, kTagSetName = 11, kTagSelected = 12, kTagPicture0 = 21 };

    bool init() override;
    void initSetup();
    void setLayerKbn(int kind) { layerKbn = kind; }
    void setCrTactics(int set) { crTactics = set; }
    void setCrTactics(const std::array<int32_t, 3>& sets) { crTacticsList = sets; }
    void setCrMember(const std::array<int32_t, 3>& members) { crMemberList = members; }
    void createBackground();
    // Where the picked set goes (the member screen's afterTacticsSelectLayer).
    void setOnSelect(std::function<void(int)> f) { onSelect_ = std::move(f); }

    void pushBtn(eng::Ref* sender);
    void pushElementsBtn(int setNo);

    eng::Size visibleSize;
    int32_t layerKbn = 0;
    int32_t crTactics = 0;
    std::array<int32_t, 3> crTacticsList{};
    std::array<int32_t, 3> crMemberList{};

private:
    std::function<void(int)> onSelect_;
};
