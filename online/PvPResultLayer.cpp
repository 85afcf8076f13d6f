/*
 * Shows the outcome of a versus battle and hands out the daily present. The result popup gets its
 * figures through setBattleResult after create(); that call draws them and may schedule an offer
 * to restore the old streak for watching a video, reported through onStreakRestored. The present
 * popup fixes its amounts from the stored rate when it opens. A tapped material is remembered in
 * chosen and confirmed in a second popup, then afterConfirmYes books it, marks the day and calls
 * onReceived.
 */
#include "online/PvPResultLayer.h"

#include <algorithm>
#include <cstdio>

#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/Purse.h"
#include "core/StoreKeys.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/ItemDetailLayer.h"
#include "core/ui/PopupParts.h"
#include "online/PvPParts.h"
#include "online/PvPRules.h"

namespace SK = StoreKeys;
using eng::Vec2;
using pvp_parts::addLabel;
using pvp_parts::fmt;

namespace {

// A picture that cannot be created is left out, and the rest of the popup is still drawn.
void addSprite(eng::Node* parent, const std::string& file, const Vec2& pos, int z, float scale = 1,
               const Vec2& anchor = Vec2(0.5f, 0.5f)) {
    if (eng::Sprite* s = eng::Sprite::create(file)) {
        s->setPosition(pos);
        s->setScale(scale);
        s->setAnchorPoint(anchor);
        parent->addChild(s, z);
    }
}

}  // namespace

// --- the result popup ---

bool PvPResultLayer::init() {
    if (!ExLayer::init()) return false;
    visibleSize = eng::Director::get()->getVisibleSize();
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer.png", 1, eng::kNoTag);
    popup::addMenu(this,
                   {popup::makeButton("cmCloseBtn.png", kTagClose, Vec2(visibleSize.width / 2, 99),
                                      [this](eng::Ref* s) { pushBtn(s); })},
                   2);
    ExLayer::makeModal(this);
    return true;
}

// Call once after create(). The fields are set before drawing because createDetail reads result
// and createRateRensho reads bonus; a second call would draw over the first.
void PvPResultLayer::setBattleResult(int r, int oldR, int newR, int oldS, int newS, int b) {
    result = r;
    oldRate = oldR;
    newRate = newR;
    oldStreak = oldS;
    newStreak = newS;
    bonus = b;
    createDetail();
    createRateRensho(420, oldRate, newRate, kTagOldRate, kTagNewRate, "battleRateLogo.png");
    createRateRensho(240, oldStreak, newStreak, kTagOldStreak, kTagNewStreak, "pvpRenshoLb.png");
    // The offer depends on the result, the streak before the battle and a random number. It waits
    // 0.2 seconds, so the result is on screen first.
    if (PvPRules::streakOfferShown(result, oldStreak, CommonUtils::getRandomDecimal()))
        scheduleOnce([this](float) { showStreakOffer(); }, 0.2f, "pvpStreakOffer");
}

void PvPResultLayer::createDetail() {
    const float w = visibleSize.width;
    GameManager* gm = GameManager::sharedGameManager();
    // Any result that is neither win nor loss gets the draw logo, and the ribbons below are left
    // out.
    const char* logo = result == PvPRules::kWin    ? "pvpVicLogo.png"
                       : result == PvPRules::kLoss ? "pvpLoseLogo.png"
                                                   : "nodealLogo.png";
    addSprite(this, logo, Vec2(w / 2, 874), 4, 1.8f);
    if (result == PvPRules::kWin) addSprite(this, "ribon.png", Vec2(w / 2, 840), 3);
    if (result == PvPRules::kLoss) addSprite(this, "ribonB.png", Vec2(w / 2, 840), 3);
    addLabel(this, fmt("バトル時間：%2d秒", gm->pvpBattleTime), Vec2(100, 720), 25, 2);
    const std::string me = eng::Store::get()->getString(SK::kPlayerName, "名もなき冒険者");
    eng::Label* myName = addLabel(this, me, Vec2(100, 680), 25, 2);
    addLabel(this, "与えたダメージ:" + CommonUtils::formatNumber(gm->pvpGiveDamage), Vec2(110, 650), 22, 2);
    eng::Label* rivalName = addLabel(this, gm->rivalInfo.playerName, Vec2(100, 610), 25, 2);
    addLabel(this, "与えたダメージ:" + CommonUtils::formatNumber(gm->pvpRivalDamage), Vec2(110, 580), 22, 2);
    // A draw has no loser to mark, so the result is tested along with the way the battle ended.
    if ((result == PvPRules::kWin || result == PvPRules::kLoss) && gm->pvpBattleEndKbn == 1) {
        // On a win the rival's name is marked, otherwise the player's own. The mark follows the
        // width of the name: a name at x 100 that is 150 wide puts it at 260.
        eng::Label* loser = result == PvPRules::kWin ? rivalName : myName;
        addLabel(this, "全滅",
                 Vec2(loser->getPositionX() + loser->getContentSize().width + 10, loser->getPositionY()), 25,
                 2, eng::Color3B::RED);
    }
}

// Draws one "old, arrow, new" row with everything placed relative to y, once for the rate and once
// for the streak. The tags let a number be found again later.
void PvPResultLayer::createRateRensho(float y, int oldValue, int newValue, int oldTag, int newTag,
                                      const char* logo) {
    const float w = visibleSize.width;
    addSprite(this, "rightArrow.png", Vec2(w / 2, y), 2);
    addLabel(this, fmt("%d", oldValue), Vec2(w / 2 - 145, y), 32, 2, eng::Color3B::WHITE, Vec2(0.5f, 0.5f),
             oldTag);
    // Green for a rise, blue for a fall, white for no change.
    const eng::Color3B color = newValue > oldValue   ? eng::Color3B::GREEN
                               : newValue < oldValue ? popup::kLowerBlue
                                                     : eng::Color3B::WHITE;
    eng::Label* nv =
        addLabel(this, fmt("%d", newValue), Vec2(w / 2 + 145, y), 32, 2, color, Vec2(0.5f, 0.5f), newTag);
    addSprite(this, logo, Vec2(84, y + 80), 2, 0.9f, Vec2(0, 0.5f));
    addSprite(this, "decoLine.png", Vec2(w / 2, y - 40), 2);
    // The tag tells the two rows apart: the bonus belongs to the rate and is left out when it is 0
    // or less.
    if (newTag == kTagNewRate && bonus > 0) {
        addLabel(this, "連勝ボーナス：", Vec2(425, y + 60), 25, 2, eng::Color3B::GREEN, Vec2(0.5f, 0.5f));
        // Right-aligned with the new value, whose centre is at w / 2 + 145. If that number is 60
        // wide, the bonus ends 30 to the right of its centre.
        addLabel(this, fmt("+%d", bonus), Vec2(nv->getPositionX() + nv->getContentSize().width / 2, y + 30),
                 25, 2, eng::Color3B::GREEN, Vec2(1, 0.5f));
    }
}

void PvPResultLayer::showStreakOffer() {
    AlertLayer* alert = AlertLayer::create();
    if (!alert) return;
    const float w = visibleSize.width, h = visibleSize.height;
    alert->createSp("bonusChanceLogo.png", Vec2(w / 2, 702), 1);
    alert->createOnlyTx("動画広告を見ると", Vec2(w / 2, h / 2));
    alert->createOnlyTx("連勝数を元に戻すことができます。", Vec2(w / 2, h / 2 - 60));
    alert->createMoviePlayBtn(Vec2(w / 2, 390));
    alert->createCloseBtn();
    // Added under popupTag, by which adMovieBonusFromAlertLayer removes it.
    addChild(alert, 5, popupTag);
}

void PvPResultLayer::adMovieBonusFromAlertLayer() {
    eng::Store* s = eng::Store::get();
    // The sum is made in 64 bits before the cap, so a counter at the top of its range cannot
    // overflow.
    s->setInt(SK::kMovieAd, int(std::min<int64_t>(int64_t(s->getInt(SK::kMovieAd, 0)) + 1, SK::kCounterCap)));
    s->flush();
    // The streak goes back to its value before the battle: with 7 before and 0 after, the row now
    // shows 7 in yellow.
    newStreak = oldStreak;
    if (auto* l = dynamic_cast<eng::Label*>(getChildByTag(kTagNewStreak))) {
        l->setString(fmt("%d", newStreak));
        l->setColor(eng::Color3B::YELLOW);
    }
    // The restored streak is not written to the store here; it is handed to whoever set the
    // callback.
    if (onStreakRestored) onStreakRestored(newStreak);
    removeChildByTag(popupTag);
}

void PvPResultLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    if (popup::senderTag(sender) == kTagClose) removeFromParent();
}

// --- the daily present ---

bool PvPBonusLayer::init() {
    if (!ExLayer::init()) return false;
    visibleSize = eng::Director::get()->getVisibleSize();
    const float w = visibleSize.width;
    const int rate = eng::Store::get()->getInt(SK::kPvpRate, PvPRules::kRateStart);
    // The clamp keeps the lookup inside the known rates even when the stored one lies outside
    // them.
    amounts = PvPRules::presentForRate(std::clamp(rate, PvPRules::kRateMin, PvPRules::kRateMax)).amounts;
    // Nothing is chosen yet, and afterConfirmYes ignores a call in this state.
    chosen = -1;
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer.png", 1, eng::kNoTag);
    addSprite(this, "itemGetLogo.png", Vec2(w / 2, 852), 1, 1.5f);
    addLabel(this, "1日1回素材がプレゼントされます。", Vec2(w / 2, 700), 28, 4, eng::Color3B::WHITE,
             Vec2(0.5f, 0.5f));
    addLabel(this, "受け取る素材を選択してください。", Vec2(w / 2, 660), 28, 4, eng::Color3B::WHITE,
             Vec2(0.5f, 0.5f));
    addLabel(this, "対戦レートが上がると素材の量も増えます。", Vec2(w / 2, 620), 28, 4, eng::Color3B::WHITE,
             Vec2(0.5f, 0.5f));
    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    std::vector<eng::MenuItem*> items;
    // The index i ties together picture, amount and button tag, and pushBtn turns the tag back
    // into it. The rows stand at y 500, 400, 300 and 200.
    for (int i = 0; i < 4; ++i) {
        const float y = 500 - 100 * i;
        auto* b = popup::makeButton("cmSFrame.png", kTagFirst + i, Vec2(200, y), onPush);
        if (eng::Sprite* pic = eng::Sprite::create(kPictures[size_t(i)])) {
            // The position is relative to the button, so half its size centres the picture on it.
            pic->setPosition(b->getContentSize().width / 2, b->getContentSize().height / 2);
            b->addChild(pic);
        }
        items.push_back(b);
        addLabel(this, "x " + CommonUtils::formatNumber(amounts[size_t(i)]), Vec2(265, y), 32, 4);
    }
    items.push_back(popup::makeButton("cmCloseBtn.png", kTagClose, Vec2(w / 2, 99), onPush));
    popup::addMenu(this, items, 4);
    ExLayer::makeModal(this);
    return true;
}

void PvPBonusLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    const int tag = popup::senderTag(sender);
    if (tag >= kTagFirst && tag < kTagFirst + 4)
        pushMaterialBtn(tag - kTagFirst);
    else if (tag == kTagClose)
        removeFromParent();
}

void PvPBonusLayer::pushMaterialBtn(int index) {
    if (index < 0 || index > 3) return;
    chosen = index;
    // An earlier confirmation goes first, so the one on screen always matches chosen.
    removeChildByTag(popupTag);
    ItemDetailLayer* confirm = ItemDetailLayer::create();
    if (!confirm) return;
    const float w = visibleSize.width, h = visibleSize.height;
    confirm->createItemSp(kPictures[size_t(index)], Vec2(220, h / 2), 0);
    confirm->createText("x " + CommonUtils::formatNumber(amounts[size_t(index)]), Vec2(280, h / 2), 32,
                        Vec2(0, 0.5f));
    confirm->createItemDiscription("上記でよろしいですか。", Vec2(w / 2, 450), 32);
    confirm->createCommonConfirmBtn();
    addChild(confirm, 5, popupTag);
}

void PvPBonusLayer::afterConfirmYes() {
    if (chosen < 0 || chosen > 3) return;
    eng::Store* s = eng::Store::get();
    const int today = CommonUtils::getNowDate();
    // With no date saved, the default of today - 1 differs from today and the first present goes
    // through. The test is made at confirmation, so a second yes on the same day adds nothing.
    if (s->getInt(SK::kLastPvpBonusDate, today - 1) == today) return;  // already taken today
    const int32_t amount = amounts[size_t(chosen)];
    Purse purse = Purse::load();
    switch (chosen) {
        case 0:
            Purse::add(purse.money, amount);
            break;
        case 1:
            // The amount is not shared out: each gem gets it in full.
            for (MValue& g : purse.gem) Purse::add(g, amount);
            break;
        case 2:
            Purse::add(purse.magicSand, amount);
            break;
        // After the range check this can only be index 3, a currency kept directly in the store
        // and not in the purse.
        default:
            s->setInt(SK::kStKoryujoTuka,
                      SK::capped(int64_t(s->getInt(SK::kStKoryujoTuka, 0)) + amount, SK::kCurrencyCap));
            break;
    }
    // The additions were made on the loaded purse, so they must be saved before the flush below.
    purse.save();
    s->setInt(SK::kLastPvpBonusDate, today);
    s->flush();
    const std::string picture = kPictures[size_t(chosen)];
    const std::string text = "x " + CommonUtils::formatNumber(amount);
    // The callback may remove this popup and with it onReceived. The local copies of the function
    // and its arguments stay alive until the call returns, and no member is used afterwards.
    auto done = onReceived;
    removeChildByTag(popupTag);
    if (done) done(picture, text);  // the lobby removes this popup
}
