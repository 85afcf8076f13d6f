// SoldSettingLayer: the popup of the item box list that picks the sell rule (layerKbn 1) or the sort
// order (layerKbn 2) of dropped pieces, and whether the battle applies it by itself to every new
// drop. Close keeps the choice; the action button also applies it to the box at once. Either way
// the choice goes to the callback its opener set (apply 0 on close, 1 from the action button).
#pragma once

#include <functional>
#include <utility>

#include "core/ExLayer.h"

class SoldSettingLayer : public ExLayer {
public:
    EX_CREATE_FUNC(SoldSettingLayer)

    static constexpr int kCloseBtn = 2;
    static constexpr int kMenuTag = 4;
    static constexpr int kActionBtn = 11;
    static constexpr int kOptionBase = 101;  // 101-103
    static constexpr int kAutoBox = 201;
    static constexpr int kOptions = 3;

    // A stored rule: 0 and 1 are themselves, any other value reads as 2 (the safest rule; logged
    // unless it is 2 or -1, the value of a popup closed with nothing ticked).
    static int checkedRule(int stored, const char* key);
    // The store keys of a kind: rule and automatic flag.
    static const char* ruleKey(int kbn);
    static const char* autoKey(int kbn);

    using OnChosen = std::function<void(int apply, int kind, int rule, int autoFlg)>;

    bool init() override;
    void setOnChosen(OnChosen cb) { onChosen = std::move(cb); }
    void setLayerKbn(int kbn);
    void createBackground();
    void updateCheckBox();
    void updateAutoCheckBox();
    void pushCheckBox(eng::Ref* sender);
    void pushBtn(eng::Ref* sender);
    void pushCloseBtn();
    void pushActionBtn();
    void saveSetting();
    void sendSetting(int apply);
    // The rule the boxes show: 0, 1, 2, or -1 when none is ticked.
    int selectedRule() const;

    int32_t layerKbn = 0;
    int32_t checkFlg[kOptions];
    int32_t autoFlg = 0;

private:
    OnChosen onChosen;
};
