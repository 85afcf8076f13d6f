/*
 * Builds the cube screen and pays out cubes for a daily post and for a reward movie with a waiting
 * time. Both ways write the cubes and the mark that blocks a repeat into the store and flush them
 * together, then tell the hub through a callback. The post is paid as soon as the launcher accepts
 * it, and only its message is delayed. The movie is paid from the frame update, after the ad
 * callbacks have set their flags. The same update runs the countdown that covers the wait and
 * brings the movie button back.
 */
#include "home/KakinLayer.h"

#include <algorithm>

#include "core/CommonUtils.h"
#include "core/StoreKeys.h"
#include "core/bridge/NativeLauncher.h"
#include "core/ui/PopupParts.h"
#include "core/ui/ScrollMenuView.h"

using eng::Vec2;

namespace {

// Adds in 64 bits before capping, so a nearly full count cannot overflow. It does not flush: the
// caller does, together with its own mark.
void addCubes(eng::Store* st) {
    st->setInt(StoreKeys::kStCrystal,
               StoreKeys::capped(int64_t{st->getInt(StoreKeys::kStCrystal, 0)} + KakinLayer::kReward,
                                 StoreKeys::kCurrencyCap));
}

}  // namespace

bool KakinLayer::init() {
    if (!ExLayer::init()) return false;
    visibleSize = eng::Director::get()->getVisibleSize();
    movieRewardFlg = false;
    movieCloseFlg = 0;
    frameCnt = 0;
    const int64_t now = eng::Clock::now();
    // With no movie recorded the default lies 901 seconds back, just past the wait, so the first
    // movie is available at once.
    movieLastTime = eng::Store::get()->getInt(StoreKeys::kMovieRewardLastTime, int(now - kMovieWait - 1));
    movieAbleFlg = now - movieLastTime >= kMovieWait;
    // Starts the counter past its limit so that the first update() already shows the countdown,
    // not one about a second later.
    if (!movieAbleFlg) frameCnt = 61;
    ExLayer::makeModal(this);
    createBackground();
    createScroll();
    // Has to follow createScroll(), because the button is looked up in the list built there.
    updateMovieBtn(movieAbleFlg);
    scheduleUpdate();
    return true;
}

void KakinLayer::setTimeCheck(std::function<bool()> fn) {
    timeCheck_ = std::move(fn);
    // No function at all counts as a bad clock.
    timeCheckFlg = timeCheck_ && timeCheck_();
}

void KakinLayer::createBackground() {
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer.png", 1, eng::kNoTag);
    popup::addMenu(this,
                   {popup::makeButton("cmCloseBtn.png", kTagClose, Vec2(visibleSize.width / 2, 99),
                                      [this](eng::Ref* s) { pushBtn(s); })},
                   3);
}

void KakinLayer::createScroll() {
    const float contentH = 817;
    std::vector<eng::MenuItem*> buttons;
    std::vector<eng::Node*> nodes;
    // Rows are laid out from the top down. With a frame 150 high the first centre is at 742 and
    // the second 178 lower, at 564.
    float y = contentH - 75;
    struct Row {
        const char* title;
        const char* button;
        int tag;
    };
    for (const Row& r : {Row{"つぶやきでゲット", "tweetBtn.png", kTagTweet},
                         Row{"動画を見てゲット", "movieWatchBtn.png", kTagMovie}}) {
        eng::Sprite* frame = eng::Sprite::create("cmFrame_thin.png");
        frame->setPosition(263.5f, y);
        const eng::Size fs = frame->getContentSize();
        eng::Sprite* icon = eng::Sprite::create("cmSFrame.png");
        icon->setPosition(70, fs.height / 2);
        eng::Sprite* cube = eng::Sprite::create("crystalCube.png");
        cube->setPosition(icon->getContentSize().width / 2, icon->getContentSize().height / 2);
        icon->addChild(cube, 1);
        frame->addChild(icon, 1);
        nodes.push_back(frame);
        eng::Label* title = popup::makeLabel(r.title, 30, eng::Color3B::WHITE, Vec2(0, 0.5f));
        title->setPosition(128, y + 28);
        nodes.push_back(title);
        eng::Label* amount =
            popup::makeLabel(std::to_string(kReward) + " 個", 25, eng::Color3B::WHITE, Vec2(0, 0.5f));
        amount->setPosition(128, y - 10);
        nodes.push_back(amount);
        if (r.tag == kTagMovie) {
            // The title ends clear of the countdown ("00:00" is about 90 points wide at 403).
            constexpr float kTitleRoom = 403 - 50 - 128;
            const float tw = title->getContentSize().width;
            // The room is 225 points, so a title 300 wide is scaled to 0.75; a shorter one keeps
            // its size.
            if (tw > kTitleRoom) title->setScale(kTitleRoom / tw);
            eng::Label* countdown = popup::makeLabel("", 35);
            countdown->setPosition(403, y);
            countdown->setTag(kTagCountdown);
            nodes.push_back(countdown);
        }
        eng::MenuItemSprite* b =
            CommonUtils::createPushBtn(r.button, r.button, [this](eng::Ref* s) { pushBtn(s); });
        b->setTag(r.tag);
        b->setPosition(410, y - fs.height / 4);
        buttons.push_back(b);
        y -= fs.height + 28;
    }
    ScrollMenuView* view = ScrollMenuView::createList(
        ScrollMenu::createWithArray(buttons), eng::Size(527, contentH), eng::Size(527, 817), Vec2(65, 141));
    // The tag is passed on so that countdownLabel() can find the label later, and the higher order
    // draws the countdown above the frames.
    for (eng::Node* n : nodes)
        view->getContainer()->addChild(n, n->getTag() == kTagCountdown ? 2 : 0, n->getTag());
    addChild(view, 4, kTagList);
}

// Buttons sit in the list's menu and labels in its container, so the two lookups differ. Both
// return null if the list or the item is not there, and the callers check for that.
eng::MenuItem* KakinLayer::listButton(int tag) const {
    auto* view = getChildByTag<ScrollMenuView>(kTagList);
    return view && view->getMenu() ? dynamic_cast<eng::MenuItem*>(view->getMenu()->getChildByTag(tag))
                                   : nullptr;
}

eng::Label* KakinLayer::countdownLabel() const {
    auto* view = getChildByTag<ScrollMenuView>(kTagList);
    return view ? view->getContainer()->getChildByTag<eng::Label>(kTagCountdown) : nullptr;
}

void KakinLayer::pushBtn(eng::Ref* sender) {
    const int tag = popup::senderTag(sender);
    // Closing may drop the last reference to this layer, and the method still has lines to run
    // after that.
    eng::RefPtr<KakinLayer> keep(this);
    if (tag == kTagClose && getParent()) removeFromParent();
    if (tag == kTagTweet) pushTweetBtn();
    if (tag == kTagMovie) pushMovieBtn();
    CommonUtils::cmPlayEffect("commonSe");
}

void KakinLayer::pushTweetBtn() {
    // Asked again because the verdict may have changed since the screen was opened.
    timeCheckFlg = timeCheck_ && timeCheck_();
    if (!timeCheckFlg) {
        eng::MessageBox::show("ネットワーク接続、日付設定をご確認ください。", "");
        return;
    }
    eng::Store* st = eng::Store::get();
    const int today = CommonUtils::getNowDate();
    // The default is tomorrow's number, which cannot equal today, so a player who has never posted
    // gets through.
    if (st->getInt(StoreKeys::kLastTweetForTicket, today + 1) == today) {
        eng::MessageBox::show("キューブ取得のツイートは1日1回までです。", "");
        return;
    }
    // Nothing has been written up to here, so a failed post does not use up the day.
    if (NativeLauncher::tweet("", 0, "") != 1) {
        eng::MessageBox::show("対象アプリがありません。", "");
        return;
    }
    // The day and the cubes in one flush, so that a kill after the post never loses them; the
    // message follows a second later.
    st->setInt(StoreKeys::kLastTweetForTicket, today);
    addCubes(st);
    st->flush();
    shared_ = true;
    // The callback captures nothing and goes through the current main layer. If this screen is
    // closed within the second, the message is lost but the cubes are already stored.
    runAction(eng::Sequence::create(eng::DelayTime::create(1.0f), eng::CallFunc::create([] {
                                        if (ExLayer* main = ExLayer::getMainLayer()) main->shareEnd();
                                    })));
}

void KakinLayer::shareEnd() {
    if (!shared_) {
        eng::log("KakinLayer: a post ended without a post under way; nothing given");
        return;
    }
    // Cleared first, so one post gives one message. No cubes are added here; the hub is only told
    // to refresh its count.
    shared_ = false;
    eng::MessageBox::show("キューブをゲットしました。", "");
    if (onCubes_) onCubes_();
}

void KakinLayer::pushMovieBtn() {
    const int64_t now = eng::Clock::now();
    // Checks the stored time itself, not the button's state, so a press that comes too early has
    // no effect.
    if (now - eng::Store::get()->getInt(StoreKeys::kMovieRewardLastTime, int(now - kMovieWait - 1)) <
        kMovieWait)
        return;
    // When movie ads are not to be used, the bonus is given straight away and the same wait
    // begins.
    if (!CommonUtils::checkAbleMovieAd()) {
        addMovieBonus();
        return;
    }
    // Clears what an earlier movie may have left, so that closing this one early cannot collect an
    // old reward.
    movieRewardFlg = false;
    if (!NativeLauncher::checkAdMovieLoad()) {
        eng::MessageBox::show("動画を準備中です。しばらく経ってから再度お試しください。", "");
        return;
    }
    // The music stops only once a movie is ready, so the "not ready" message leaves it playing.
    CommonUtils::cmStomBkMusic();
    movieCloseFlg = 0;
    NativeLauncher::showAdMovie();
}

void KakinLayer::addMovieBonus() {
    eng::Store* st = eng::Store::get();
    const int64_t now = eng::Clock::now();
    st->setInt(StoreKeys::kMovieRewardLastTime, int(now));
    addCubes(st);
    st->setInt(StoreKeys::kMovieAd,
               StoreKeys::capped(int64_t{st->getInt(StoreKeys::kMovieAd, 0)} + 1, StoreKeys::kCounterCap));
    st->flush();
    eng::MessageBox::show("キューブをゲットしました。", "");
    // Brings the screen in line with what was just stored: the button goes, and the counter set
    // past its limit lets the countdown appear on the next frame.
    movieAbleFlg = false;
    movieLastTime = int32_t(now);
    updateMovieBtn(false);
    frameCnt = 61;
    if (onCubes_) onCubes_();
}

void KakinLayer::updateMovieBtn(bool able) {
    if (eng::MenuItem* b = listButton(kTagMovie)) {
        b->setEnabled(able);
        // The button and the countdown share the same spot, so the button is made invisible while
        // waiting and the text is emptied when the button returns.
        b->setOpacity(able ? 255 : 0);
    }
    if (able)
        if (eng::Label* l = countdownLabel()) l->setString("");
}

void KakinLayer::update(float) {
    // The block below runs on every 62nd call, about once a second at 60 frames per second, which
    // is often enough for a display in seconds.
    if (frameCnt <= 60) {
        ++frameCnt;
    } else {
        frameCnt = 0;
        if (!movieAbleFlg) {
            const int64_t end = int64_t{movieLastTime} + kMovieWait, now = eng::Clock::now();
            if (now >= end) {
                movieAbleFlg = true;
                updateMovieBtn(true);
            } else if (eng::Label* l = countdownLabel()) {
                char text[16];
                // With 754 seconds left this shows 12:34.
                std::snprintf(text, sizeof text, "%02d:%02d", int((end - now) / 60), int((end - now) % 60));
                l->setString(text);
            }
        }
    }
    // The ad callbacks only set flags, and the bonus is paid here once the movie has closed. A
    // movie closed without the reward flag gives nothing.
    if (movieCloseFlg == 1) {
        movieCloseFlg = 0;
        if (movieRewardFlg) {
            movieRewardFlg = false;
            addMovieBonus();
        }
    }
}
