#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/ExLayer.h"
#include "home/ShopRules.h"

// GatyaEffectLayer: the opening after a pull: a box per prize flies in, fades, and the prize bursts
// out of it; then the list of what was won. Skip jumps to the end. Its list's close button calls
// the callback the hub set (the counters are redrawn) and the layer removes itself.
// Opened by the hub when the gacha (GatyaMenuLayer) has drawn its prizes.
class GatyaEffectLayer : public ExLayer {
public:
    EX_CREATE_FUNC(GatyaEffectLayer)

    enum Tag { kTagSkip = 3, kTagListTimer = 10, kFirstBox = 1001, kFirstIcon = 2001 };

    bool init() override;
    void setGatyaItem(int count, const std::vector<gatyaItem>& prizes, int kind);
    void setOnClose(std::function<void()> fn) { onClose_ = std::move(fn); }
    void createBaggage(const eng::Vec2& pos, float delay, float wait, int index, int kind);
    void pushBtn(eng::Ref* sender);
    void pushSkipBtn();
    void createItemDispLayer();
    // The result list's close button (ItemDetailLayer tag 61).
    void afterDetailLayerClose() override;
    static std::string getItemFile(int kbn, int detail);
    static std::string getItemName(const std::string& name, int kbn, int detail);
    // Seconds from setGatyaItem to the result list.
    static float listDelay(int count) { return count == 1 ? 3.2f : float(count) * 1.2f; }

    int32_t gatyaCnt;
    std::vector<gatyaItem> gatyaItemList;
    int32_t gatyaKind;
    eng::Size visibleSize;

private:
    std::function<void()> onClose_;
    bool listShown_ = false;
};
