// The guild's asset board (stock, own total and bonus of the five donation kinds, each with its
// donate button) and the donation popup of one kind: the amount typed in millions, checked, then
// sent through the backend's three steps (log, stock, the player's total).
#pragma once

#include <cstdint>

#include "core/ExLayer.h"
#include "core/NtpChecker.h"
#include "core/PlayerRecords.h"
#include "engine/Widgets.h"

class OfficeAssetLayer : public ExLayer {
public:
    EX_CREATE_FUNC(OfficeAssetLayer)
    EX_FORWARD_TO(innerPopupTag, ExCb::dbOfficeLogComplete, ExCb::dbUpdateOfficeStockComplete,
                  ExCb::updateInvestComplete, ExCb::updateInvestError, ExCb::dbError)
    enum Tag { kTagClose = 2, kTagMenu = 3, kTagKihu0 = 1001, kTagFullLabel0 = 1101 };

    bool init() override;
    void setGuildAsset(const officeInfo& office, int32_t gold, int32_t gem1, int32_t gem2, int32_t gem3,
                       int32_t magicSand, int32_t donorIndex);
    void createBackground();
    void pushBtn(eng::Ref* sender);
    void closeLayer();

    eng::Size visibleSize;
    int32_t stock[5] = {};
    int32_t own[5] = {};
    int32_t investmentRank = -1;
};

class OfficeStockAddLayer : public ExLayer, public eng::EditBoxDelegate {
public:
    EX_CREATE_FUNC(OfficeStockAddLayer)
    enum Tag { kTagDecide = 2, kTagAmountBox = 3, kTagClose = 4, kTagOverlay = 101, kTagResultAlert = 102 };

    bool init() override;
    void setKihuKbn(int kind);
    void createBackground();
    void timeCheckResult(NtpResult result);
    void pushBtn(eng::Ref* sender);
    void pushDeciBtn();
    int32_t getTargetMaterialValue() const;
    int32_t getTargetMaterialInvestment() const;
    eng::EditBox* amountBox() const { return getChildByTag<eng::EditBox>(kTagAmountBox); }

    void dbOfficeLogComplete() override;
    void dbUpdateOfficeStockComplete() override;
    void updateInvestComplete() override;
    void updateInvestError() override;
    void dbError() override;
    void update(float dt) override;

    eng::Size visibleSize;
    int32_t kihuValue = 0;
    int32_t resultKbn = 0;  // 0 waiting, 1 done, 2 failed
    bool timeCheckOk = false;
    int32_t kihuKbn = 0;
    int32_t step = 0;  // 0 idle; 1 log sent, 2 stock sent, 3 total sent
};
