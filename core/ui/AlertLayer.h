// AlertLayer: the general-purpose modal popup. A message with an OK button, a yes/no confirmation,
// cost confirmations, tutorial pages, the interstitial-ad offer and its reward, the reward-movie
// button, and a few fixed dialogs. The opener creates it, calls its builders and adds it (as a rule
// under popupTag; in battle under battleAlertTag). Every button goes through pushBtn by its tag.
#pragma once

#include "core/ExLayer.h"
#include "core/ui/PopupParts.h"

class AlertLayer : public ExLayer {
public:
    EX_CREATE_FUNC(AlertLayer)

    // Button tags.
    enum BtnTag {
        kTagOk = 2,
        kTagTutorialOk = 3,
        kTagAdConfirm = 4,
        kTagOfficeStockAdd = 7,
        kTagEscape = 21,
        kTagRein = 22,
        kTagDRanking = 23,
        kTagClose = 30,
        kTagYesMain = 31,
        kTagYesMainStay = 32,
        kTagYesParent = 33,
        kTagReleaseMagicStone = 41,
        kTagMovie = 51,
    };
    // Child tags.
    enum ChildTag {
        kFrameTag = 1,
        kTutorialMenuTag = 3,
        kReleaseMenuTag = 101,
        kCloseMenuTag = 102,
    };
    enum MaterialKind { kCrystal = 0, kSoul = 1, kMagicStone = 2 };

    bool init() override;

    // --- building blocks ---
    eng::Label* createOnlyTx(const std::string& text, const eng::Vec2& pos, float size,
                             const eng::Color3B& color, const eng::Vec2& anchor);
    eng::Label* createOnlyTx(const std::string& text, const eng::Vec2& pos, float size,
                             const eng::Color3B& color);
    eng::Label* createOnlyTx(const std::string& text, const eng::Vec2& pos, float size);
    eng::Label* createOnlyTx(const std::string& text, const eng::Vec2& pos);
    eng::Label* createAutoNextLineTx(const std::string& text, const eng::Vec2& pos, float size,
                                     const eng::Color3B& color, const eng::Vec2& anchor, float width);
    eng::Sprite* createSp(const std::string& file, const eng::Vec2& pos, float scale);
    void changeBkSp(const std::string& file);
    void createParticle(const eng::Vec2& pos);
    void createOKBtn(const eng::Vec2& pos);
    void createOKBtn();
    void createCloseBtn(const eng::Vec2& pos);
    void createCloseBtn();
    void createAlertTx(const std::string& text, const eng::Vec2& pos);
    void createAlertTx(const std::string& text);
    // type 1: yes = tag 31, 2: tag 33, 3: tag 32.
    void createCommonConfirmBtn(int type = 1);
    void createMoviePlayBtn(const eng::Vec2& pos);

    // --- ready-made dialogs ---
    void createEscapeBtn();
    void createReinBtn();
    void createDRankingBtn();
    void createReinBonusTime();
    void createOfficeStockAddAfter(bool rankUp);
    void materialConfirm(int kind, int cost, const std::string& message);
    void confirmCrystal(int cost, const std::string& message) { materialConfirm(kCrystal, cost, message); }
    void confirmSoul(int cost, const std::string& message) { materialConfirm(kSoul, cost, message); }
    void confirmMagicStone(int cost, const std::string& message) {
        materialConfirm(kMagicStone, cost, message);
    }
    // The text is not shown.
    void confirmAd(const std::string& text);
    // The reward of an interstitial ad: kind 0 gold, 1 gems, 2 magic sand, 3 cubes, 4 spheres.
    void createAdBonust(int amount, int kind);
    // Tutorial page: records the progress of tutorial type (1 to 7) first, then shows the text file
    // "tutorial_<type>_<page>_<sub>.txt" and the OK button.
    void createTutorialText(int type, int page, int sub);

    // --- callbacks ---
    void movieRewardGetReward() override { movie_.onReward(); }
    void movieRewardCloseAd() override { movie_.onClosed(); }
    void update(float dt) override;
    bool onTouchBegan(eng::Touch* touch);

    void pushBtn(eng::Ref* sender);

    const RewardMovie& rewardMovie() const { return movie_; }

private:
    eng::MenuItemSprite* button(const std::string& file, int tag, const eng::Vec2& pos);
    void playMovie();
    void grantMovieBonus();

    eng::Size size_;
    RewardMovie movie_;
    bool movieUnderWay_ = false;
    popup::PressHold hold_;
};
