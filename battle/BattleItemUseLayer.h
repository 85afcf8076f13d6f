// BattleItemUseLayer: the battle's popup of battle items (the shop rows of kind 10), each used for
// the next ten floors won, and the reward-movie row that opens a 900-second teleport window.
// The battle opens it: create(), setAnswers(), nowUsingItemSet() for every running item,
// setTimeCheckResult(), createScrollView(); added with z 18 and battleItemLayerTag.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "core/ExLayer.h"
#include "core/ShopRecords.h"

class BattleItemUseLayer : public ExLayer {
public:
    EX_CREATE_FUNC(BattleItemUseLayer)

    static constexpr int kShopRows = 20;
    static constexpr int kBattleItemKbn = 10;
    static constexpr int kTenniSeconds = 900;
    // Tags.
    static constexpr int kCloseBtn = 2;
    static constexpr int kListTag = 10;
    static constexpr int kItemBtnBase = 1001;  // + shop row number
    static constexpr int kMovieBtn = 2001;
    static constexpr int kCaptionTag = 50;

    // What the battle is told: an item row taken from the store (used for the next floors), and the
    // start of a reward movie (the battle pauses until it closes).
    using OnItemUsed = std::function<void(int row)>;
    using OnMovieStart = std::function<void()>;

    bool init() override;
    void setAnswers(OnItemUsed used, OnMovieStart movie) {
        onItemUsed = std::move(used);
        onMovieStart = std::move(movie);
    }
    void initSetupShopItemInfo();
    void createBackground();
    void nowUsingItemSet(int row, int turns);
    void setTimeCheckResult(bool ok) { timeCheckResult = ok; }
    void createScrollView();
    void updateUsinItemTurn(int row, int turns);
    void pushBtn(eng::Ref* sender);
    void pushScrollItem(eng::Ref* sender);
    void movieRewardGetReward() override { movieRewardFlg = true; }
    void movieRewardCloseAd() override { movieCloseFlg = 1; }
    void addMovieBonus();
    void update(float dt) override;

    // The list's button of a row (kItemBtnBase + no) or the movie button, or null.
    eng::MenuItemSprite* listButton(int tag) const;

    shopItemInfo shopItemList[kShopRows];
    int32_t shopRowCount = 0;  // rows read from the file
    int32_t nowUsingTurn[kShopRows];
    int32_t listCnt = 0;
    bool timeCheckResult = false;
    int32_t tenniStartTime = 0;
    int32_t selectNo = 0;
    int32_t movieItemNo = 0;
    bool movieRewardFlg = false;
    int32_t movieCloseFlg = 0;
    int32_t frameCnt = 0;

private:
    OnItemUsed onItemUsed;
    OnMovieStart onMovieStart;

    void setButtonState(eng::MenuItemSprite* btn, const std::string& file, const std::string& caption,
                        bool enabled);
    void refreshMovieButton();
};
