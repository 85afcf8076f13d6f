/*
 * Shows the outcome of an expedition or a training fight, pays its rewards and plays back the
 * experience gained. After init, one of the two setters fixes the outcome, writes rewards and
 * final levels to the store and draws the members as they were before. From then on update moves
 * the shown members forward step by step, while the saved ones already hold the end state. A
 * watched movie either pays the rewards again or restarts a lost fight. Closing and restarting
 * share one flag, so only the first of them takes effect.
 */
#include "home/EnseiResultLayer.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "core/CommonUtils.h"
#include "core/StoreKeys.h"
#include "core/ui/PopupParts.h"
#include "home/EnseiParts.h"

using eng::Vec2;

namespace {

// Indexed by reward kind, so the order has to follow the enum.
const char* const kRewardPicture[EnseiResultLayer::kKinds] = {
    "coinMoney.png", "gem1.png", "gem2.png", "gem3.png", "magicSand.png", "magicStone.png"};

// Adds n of reward kind k to the store (not flushed).
void payKind(int k, int n) {
    // Lets callers pass every kind without checking which ones were won.
    if (n <= 0) return;
    switch (k) {
        case EnseiResultLayer::kGold:
            ensei::addMValue(MValueKeys::money(), n);
            break;
        case EnseiResultLayer::kRuby:
        case EnseiResultLayer::kEmerald:
        case EnseiResultLayer::kSapphire:
            // Relies on the three gem kinds being consecutive: ruby is gem 0, sapphire gem 2.
            ensei::addMValue(MValueKeys::gem(k - EnseiResultLayer::kRuby), n);
            break;
        case EnseiResultLayer::kMagicSand:
            ensei::addMValue(MValueKeys::magicSand(), n);
            break;
        case EnseiResultLayer::kMagicStone:
            // Magic stones are one capped integer, unlike the split amounts above.
            StoreKeys::addCapped(StoreKeys::kStMagicStone, n, StoreKeys::kCurrencyCap);
            break;
        default:
            break;
    }
}

// Turns a stored 5 into 0.05; an unset item gives 0.
float studyRate(int n) {
    return static_cast<float>(eng::Store::get()->getInt(StoreKeys::indexed(StoreKeys::kSandItemPre, n), 0)) /
           100.0f;
}

}  // namespace

bool EnseiResultLayer::init() {
    if (!ExLayer::init()) return false;
    visibleSize_ = eng::Director::get()->getVisibleSize();
    const float w = visibleSize_.width, h = visibleSize_.height;
    makeModal(this);
    // Read here because the setters use these rates and the master flag; they have to run after
    // init.
    study2 = studyRate(2);
    study3 = studyRate(3);
    // Any stored value other than -1 sets the flag; a missing key counts as -1.
    masterFlg =
        eng::Store::get()->getInt(StoreKeys::indexed(StoreKeys::kStoryHihouKeyPre, 3), -1) != -1 ? 1 : 0;

    popup::addDim(this);
    eng::Sprite* panel = eng::Sprite::create("cmModalLayer.png");
    panel->setPosition(w / 2, h / 2 - popup::kPanelDrop);
    addChild(panel, 1);
    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    popup::addMenu(this, {popup::makeButton("cmCloseBtn.png", kBtnClose, Vec2(w / 2, 99), onPush)}, 2);
    eng::Sprite* hoshu = eng::Sprite::create("drillHoshuLogo.png");
    hoshu->setPosition(154, 816);
    addChild(hoshu, 2);
    eng::Sprite* exp = eng::Sprite::create("drillExpLogo.png");
    exp->setPosition(154, 380);
    addChild(exp, 2);
    scheduleUpdate();
    return true;
}

// Settles an expedition. Success is drawn once here, and the reward, sound, logo and movie button
// all follow from that single draw.
void EnseiResultLayer::setTargetEnseiInfo(const enseiInfo& r) {
    resultKbn = 0;
    row = r;
    const bool ok = ensei::drawSuccess(eng::Random::seed(), row.sucPro);
    successFlg = ok ? 1 : 0;
    CommonUtils::cmPlayEffect(ok ? "drillsuc" : "drillfail");
    // A failed expedition gets no movie button.
    if (ok) createBonusMovieBtn(false);

    const ensei::Reward got = ensei::reward(row, ok, study2, study3);
    // Has to be set before readMembers, which hands this pool out.
    expPool = got.exp;
    rewardAmount[kGold] = got.money;
    for (int g = 0; g < 3; ++g) rewardAmount[kRuby + g] = got.gem[g];
    rewardAmount[kMagicStone] = got.magicStone;

    eng::Sprite* logo = eng::Sprite::create(ok ? "enseiSuc_0.png" : "enseiFail_0.png");
    logo->setPosition(visibleSize_.width / 2, 898);
    addChild(logo, 2);

    // Counted ahead of drawing because the total decides between one column and two.
    int n = 0;
    for (int k : {kGold, kRuby, kEmerald, kSapphire, kMagicStone})
        if (rewardAmount[k] > 0) ++n;
    int shownItems = 0;
    for (int k : {kGold, kRuby, kEmerald, kSapphire, kMagicStone})
        if (rewardAmount[k] > 0)
            createHoshuItem(shownItems++, n, kRewardPicture[k], rewardAmount[k], kTagReward0 + k);

    // Reading hands the experience out to the saved copies, writing stores those, and the picture
    // is drawn from the untouched shown copies. Writing before reading would store stale members.
    readMembers(row.startCharaNo);
    for (int k = 0; k < kKinds; ++k) payKind(k, rewardAmount[k]);
    writeMembers();
    createCharaInfo(290);
}

// Settles a training fight whose outcome the caller already knows. Negative experience or sand
// counts as 0.
void EnseiResultLayer::setDrillInfo(bool failFlg, int exp, int magicSand) {
    resultKbn = 1;
    successFlg = failFlg ? 0 : 1;
    expPool = std::max(0, exp);
    rewardAmount[kMagicSand] = std::max(0, magicSand);

    int32_t party[3] = {-1, -1, -1};
    eng::Store* store = eng::Store::get();
    for (int c = 0; c < ensei::kCharaCount; ++c) {
        // States 11 to 13 are the party rows; a row without a character stays -1.
        const int st = store->getInt(StoreKeys::indexed(StoreKeys::kMemberStPre, c), -1);
        if (st >= 11 && st <= 13) party[st - 11] = c;
    }

    eng::Sprite* logo = eng::Sprite::create(failFlg ? "drillFailLogo.png" : "drillSuccessLogo.png");
    logo->setPosition(visibleSize_.width / 2, 898);
    addChild(logo, 2);
    CommonUtils::cmPlayEffect(failFlg ? "drillfail" : "drillsuc");
    // A lost fight offers another try, a won one the doubling.
    createBonusMovieBtn(failFlg);
    // There is just one item; the count of 3 selects the single-column layout.
    createHoshuItem(0, 3, kRewardPicture[kMagicSand], rewardAmount[kMagicSand],
                    kTagReward0 + int(kMagicSand));

    readMembers(party);
    payKind(kMagicSand, rewardAmount[kMagicSand]);
    writeMembers();
    createCharaInfo(290);
}

void EnseiResultLayer::setDrillCallbacks(std::function<void()> finish, std::function<void()> restart) {
    onFinish_ = std::move(finish);
    onRestart_ = std::move(restart);
}

// Fills two equal copies of each member, then hands the experience to the saved one only. The
// difference between the copies is what the animation plays.
void EnseiResultLayer::readMembers(const int32_t charaNo[3]) {
    eng::Store* store = eng::Store::get();
    for (int i = 0; i < 3; ++i) {
        ensei::ExpMember m;
        const int c = charaNo[i];
        if (c >= 0 && c < ensei::kCharaCount) {
            m.charaNo = c;
            m.lv = store->getInt(StoreKeys::indexed(StoreKeys::kCharaLvPre, c), 1);
            m.msLv = store->getInt(StoreKeys::indexed(StoreKeys::kCharaMsLvPre, c), -1);
            // The fallback depends on the level, so the level has to be read first.
            m.needExp = store->getInt(StoreKeys::indexed(StoreKeys::kCharaNeedExpPre, c),
                                      CommonUtils::getNeedExpForLv(m.lv));
        }
        shown[i] = m;
        saved[i] = m;
    }
    ensei::expHandOut(expPool, saved, masterFlg != 0);
}

// Runs when the result is fixed, not when the animation ends, so leaving early costs no
// experience. Rows with a negative number are skipped.
void EnseiResultLayer::writeMembers() {
    eng::Store* store = eng::Store::get();
    for (const ensei::ExpMember& m : saved) {
        if (m.charaNo < 0) continue;
        store->setInt(StoreKeys::indexed(StoreKeys::kCharaLvPre, m.charaNo), m.lv);
        store->setInt(StoreKeys::indexed(StoreKeys::kCharaMsLvPre, m.charaNo), m.msLv);
        store->setInt(StoreKeys::indexed(StoreKeys::kCharaNeedExpPre, m.charaNo), m.needExp);
    }
}

void EnseiResultLayer::createHoshuItem(int k, int n, const char* picture, int amount, int tag) {
    // Up to three rewards stand in one column; from four on, items 0-2 go left and 3-5 right. Item
    // 4 of 5 lands at x 430, y 640.
    const float x = n < 4 ? 205 : (k < 3 ? 160 : 430);
    const float y = 730 - float(k % 3) * 90;
    eng::Sprite* frame = eng::Sprite::create("cmSFrame.png");
    frame->setPosition(x, y);
    addChild(frame, 2);
    eng::Sprite* pic = eng::Sprite::create(picture);
    pic->setPosition(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
    frame->addChild(pic);
    eng::Label* label =
        popup::makeLabel("x " + CommonUtils::formatNumber(amount), 28, eng::Color3B::WHITE, Vec2(0, 0.5f));
    label->setPosition(x + 50, y);
    // The tag lets addMovieBonus find this label and rewrite the amount.
    addChild(label, 2, tag);
}

void EnseiResultLayer::createCharaInfo(float y) {
    const float w = visibleSize_.width;
    for (int i = 0; i < 3; ++i) {
        eng::Sprite* frame = eng::Sprite::create("cmSFrame.png");
        const float x = w / 2 - 130 + 130 * float(i);
        frame->setPosition(x, y);
        addChild(frame, 2);
        // An empty row keeps its frame but gets no level or bar, so showMember has to cope with
        // missing children.
        if (shown[i].charaNo < 0) continue;
        const eng::Size fs = frame->getContentSize();
        frame->addChild(ensei::charaIcon(shown[i].charaNo, Vec2(fs.width / 2, fs.height / 2)), 1, 1);
        eng::Label* lv =
            popup::makeLabel("Lv." + std::to_string(shown[i].lv), 25, eng::Color3B::WHITE, Vec2(0, 0.5f));
        lv->setPosition(x - fs.width / 2, y - 60);
        addChild(lv, 2, kTagLv0 + i);
        eng::Sprite* barFrame = eng::Sprite::create("barFrame.png");
        barFrame->setAnchorPoint(Vec2(0, 0));
        barFrame->setPosition(x - fs.width / 2, y - 100);
        addChild(barFrame, 3);
        eng::ProgressBar* bar = ensei::makeBar("barBar.png", Vec2(x - fs.width / 2, y - 100));
        bar->setPercentage(float(ensei::progress(shown[i])));
        addChild(bar, 4, kTagBar0 + i);
    }
}

void EnseiResultLayer::createBonusMovieBtn(bool restart) {
    // Preset to match the button; pushMovie sets it again on the press.
    restartMovieFlg = restart ? 1 : 0;
    eng::Label* text = popup::makeLabel(restart ? "動画視聴で再挑戦" : "動画視聴で報酬2倍!", 28,
                                        eng::Color3B::WHITE, Vec2(0, 0.5f));
    text->setPosition(100, 460);
    addChild(text, 2);
    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    popup::addMenu(
        this,
        {popup::makeButton("movieWatchBtn.png", restart ? kBtnRestart : kBtnDouble, Vec2(450, 460), onPush)},
        2, kMovieMenu);
}

void EnseiResultLayer::showMember(int i, bool levelled) {
    const ensei::ExpMember& m = shown[i];
    // On a level-up the bar stands full for one step; the next step without one shows the real
    // progress.
    if (auto* bar = getChildByTag<eng::ProgressBar>(kTagBar0 + i))
        bar->setPercentage(levelled ? 100.0f : float(ensei::progress(m)));
    if (!levelled) return;
    char text[32];
    std::snprintf(text, sizeof text, "Lv.%2d", m.lv);
    if (auto* lv = getChildByTag<eng::Label>(kTagLv0 + i)) lv->setString(text);
}

void EnseiResultLayer::update(float) {
    if (!animEndFlg) updateExp();
    // Polled after the animation has ended too, since a movie can finish at any time while the
    // layer is open.
    if (movie_.takeGrant()) addMovieBonus();
}

void EnseiResultLayer::updateExp() {
    // Counts calls between steps: with stepInterval 1, two calls only count and the third does the
    // work.
    if (updateFrameCnt <= stepInterval) {
        ++updateFrameCnt;
        return;
    }
    bool any = false;
    // Once nobody can gain any more, the animation ends even if experience is left in the pool.
    for (const ensei::ExpMember& m : shown) any = any || ensei::canGain(m, masterFlg != 0);
    if (expPool > 0 && any) {
        if (closeReqFlg) {
            // The rest at once: the bars show what was saved.
            for (int i = 0; i < 3; ++i) {
                // Compared before the copy below overwrites the shown state.
                const bool levelled = shown[i].lv != saved[i].lv || shown[i].msLv != saved[i].msLv;
                shown[i] = saved[i];
                if (shown[i].charaNo >= 0) showMember(i, levelled);
            }
            // An empty pool makes the next step take the ending branch, which then closes the
            // layer; the final bars stay visible until that step.
            expPool = 0;
        } else {
            // The pool is not divided: with b = 10, each member able to gain gets 10 while the
            // pool drops by 10 once.
            const int b = ensei::expStep(expPool);
            for (int i = 0; i < 3; ++i)
                if (ensei::canGain(shown[i], masterFlg != 0))
                    showMember(i, ensei::giveExp(shown[i], b, masterFlg != 0));
            expPool -= b;
        }
    } else {
        // The levels were written when the result was fixed.
        animEndFlg = 1;
    }
    updateFrameCnt = 0;
    if (animEndFlg) {
        // A close request wins over a pending restart.
        if (closeReqFlg)
            closeThisLayer();
        else if (restartReqFlg)
            drillRestartProc();
    }
}

void EnseiResultLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    switch (popup::senderTag(sender)) {
        case kBtnClose:
            // Further presses are ignored once a close is pending or done.
            if (closeReqFlg || closedFlg) return;
            if (animEndFlg) {
                closeThisLayer();
            } else {
                // Mid-animation, closing is only requested: the shorter interval brings the next
                // step sooner, and that step jumps to the end state.
                stepInterval = 1;
                closeReqFlg = 1;
            }
            break;
        case kBtnDouble:
            pushMovie(false);
            break;
        case kBtnRestart:
            pushMovie(true);
            break;
        default:
            break;
    }
}

void EnseiResultLayer::pushMovie(bool restart) {
    // Set before the offer, because addMovieBonus reads it, either right away or later through
    // update.
    restartMovieFlg = restart ? 1 : 0;
    if (movie_.offer() == RewardMovie::Offer::GrantNow) addMovieBonus();
}

void EnseiResultLayer::addMovieBonus() {
    // A grant arriving after the layer has closed is dropped, and the movie isn't counted.
    if (closedFlg) return;
    eng::Store* store = eng::Store::get();
    StoreKeys::addCapped(StoreKeys::kMovieAd, 1, StoreKeys::kCounterCap);
    // Taking the button away prevents a second movie for the same result.
    removeChildByTag(kMovieMenu);
    if (restartMovieFlg) {
        store->flush();
        if (animEndFlg) {
            drillRestartProc();
        } else {
            // The restart waits for the animation, which runs faster but isn't skipped.
            stepInterval = 1;
            restartReqFlg = 1;
        }
        return;
    }
    // The doubling pays the same amounts once more, with the count in one flush.
    const int first = resultKbn == 0 ? kGold : kMagicSand;
    // The range for an expedition includes magic sand; kinds with no amount are skipped in the
    // loop.
    const int last = resultKbn == 0 ? kMagicStone : kMagicSand;
    for (int k = first; k <= last; ++k) {
        if (rewardAmount[k] <= 0) continue;
        // Pays the original amount before it is doubled. After 500 at the start, this adds 500 and
        // the label shows the total for 1000; swapping the lines would pay 1500 in all. Experience
        // isn't doubled.
        payKind(k, rewardAmount[k]);
        rewardAmount[k] = static_cast<int32_t>(std::min<int64_t>(int64_t{rewardAmount[k]} * 2, INT32_MAX));
        if (auto* l = getChildByTag<eng::Label>(kTagReward0 + k))
            l->setString("x " + CommonUtils::formatNumber(rewardAmount[k]));
    }
    store->flush();
}

void EnseiResultLayer::closeThisLayer() {
    if (closedFlg) return;
    closedFlg = 1;
    // Only a training result reports its end, and it does so before the layer is removed.
    if (resultKbn == 1 && onFinish_) onFinish_();
    removeFromParent();
}

void EnseiResultLayer::drillRestartProc() {
    if (closedFlg) return;
    closedFlg = 1;
    // With a handler set, the layer doesn't remove itself; that is left to the handler.
    if (onRestart_)
        onRestart_();
    else
        removeFromParent();
}
