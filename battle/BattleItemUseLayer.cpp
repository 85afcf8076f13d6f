/*
 * Builds the popup's scrolling list from the shop table and the stored item counts, then turns
 * button presses into spent items or a started movie. The battle fills in the running turns and
 * the time check before createScrollView, because the list is drawn from those fields. A press
 * comes back through pushScrollItem, which recovers the shop row from the button's tag. Using an
 * item updates the store, calls onItemUsed and removes the popup. The movie callbacks merely raise
 * flags, and update acts on them and also drives the countdown.
 */
#include "battle/BattleItemUseLayer.h"

#include <algorithm>
#include <cstdio>

#include "core/CommonUtils.h"
#include "core/StoreKeys.h"
#include "core/bridge/NativeLauncher.h"
#include "core/ui/PopupParts.h"
#include "core/ui/ScrollMenuView.h"
#include "core/ui/SmallConfirmLayer.h"

using eng::Vec2;

namespace {

constexpr float kRowHeight = 177;
constexpr float kViewX = 65, kViewW = 507, kViewMaxH = 817;

// Minutes are not wrapped into hours, and both parts are padded to two digits: 75 gives "01:15"
// and 900 gives "15:00".
std::string mmss(int seconds) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
    return buf;
}

std::string itemCountKey(int no) {
    return StoreKeys::indexed(StoreKeys::kShopItemCntPre, no);
}

}  // namespace

// Prepares data and background but no list. nowUsingTurn has no initializer in the class, so it
// must be zeroed here, before nowUsingItemSet writes single entries. tenniStartTime stays 0 unless
// time is left in the window, and 0 is what keeps update from running a countdown.
bool BattleItemUseLayer::init() {
    if (!ExLayer::init()) return false;
    movieCloseFlg = 0;
    movieRewardFlg = false;
    frameCnt = 0;
    std::fill(std::begin(nowUsingTurn), std::end(nowUsingTurn), 0);
    tenniStartTime = CommonUtils::getZanTimeTenniKarigutu() > 0
                         ? eng::Store::get()->getInt(StoreKeys::kTenniKarigutuStartTime, 0)
                         : 0;
    initSetupShopItemInfo();
    makeModal(this);
    createBackground();
    scheduleUpdate();
    return true;
}

void BattleItemUseLayer::initSetupShopItemInfo() {
    eng::Store* st = eng::Store::get();
    int kind10 = 0;
    shopRowCount = 0;
    for (const auto& [n, row] : CommonUtils::loadTable("shopData.csv", kShopRows, nullptr)) {
        shopItemInfo& s = shopItemList[n];
        shopRowCount = n + 1;
        s = CommonUtils::shopItemFromRow(row);
        // The count is looked up by the item's own number, s.no, while the array is indexed by
        // table position n. Code that starts from an item number therefore has to search the list
        // by no.
        s.haveCnt = st->getInt(itemCountKey(s.no), 0);
        if (s.kbn == kBattleItemKbn) ++kind10;
    }
    // The extra one is the reward-movie row, which createScrollView adds after the shop items.
    listCnt = kind10 + 1;
}

void BattleItemUseLayer::createBackground() {
    const eng::Size vs = popup::visibleSize();
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer.png", 1, eng::kNoTag);
    popup::addMenu(this,
                   {popup::makeButton("cmCloseBtn.png", kCloseBtn, Vec2(vs.width / 2, 99),
                                      [this](eng::Ref* s) { pushBtn(s); })},
                   2);
}

// Records the turns without touching a button, so it takes effect when createScrollView next runs.
// updateUsinItemTurn is the counterpart for a list that is already on screen.
void BattleItemUseLayer::nowUsingItemSet(int row, int turns) {
    if (row < 0 || row >= kShopRows) {
        eng::log("BattleItemUseLayer: item row %d out of range; ignored", row);
        return;
    }
    nowUsingTurn[row] = turns;
}

void BattleItemUseLayer::setButtonState(eng::MenuItemSprite* btn, const std::string& file,
                                        const std::string& caption, bool enabled) {
    // listButton can return null, and a null button is simply skipped here.
    if (!btn) return;
    btn->setNormalImage(eng::Sprite::create(file));
    btn->setSelectedImage(CommonUtils::createPushBtnSp(file, file));
    btn->setEnabled(enabled);
    btn->setColor(eng::Color3B::WHITE);
    // The caption is centred after the images are swapped, since the button's size is read at that
    // point. It must already be a child with kCaptionTag, otherwise only the picture and the
    // enabled state change.
    if (auto* label = dynamic_cast<eng::Label*>(btn->getChildByTag(kCaptionTag))) {
        label->setString(caption);
        label->setPosition(btn->getContentSize().width / 2, btn->getContentSize().height / 2);
    }
}

// Rebuilds the whole list from the current fields. The old list is removed first, so a repeated
// call replaces it instead of stacking a second one under the same tag.
void BattleItemUseLayer::createScrollView() {
    removeChildByTag(kListTag);
    const int n = std::max(listCnt, 1);
    const float contentH = static_cast<float>(n) * kRowHeight;
    const eng::Size vs = popup::visibleSize();
    auto cb = [this](eng::Ref* s) { pushScrollItem(s); };

    std::vector<eng::MenuItem*> buttons;
    std::vector<eng::Node*> frames;
    // y is the centre of the current row, counted from the bottom of the content. With two items
    // and the movie row, contentH is 3 x 177 = 531 and the first frame sits at 441. Both lambdas
    // capture y by reference, so lowering it after a row moves the next frame and button together.
    float y = contentH - 90;

    // One framed row: picture, name, description; returns the frame.
    auto makeFrame = [&](const std::string& picture, const std::string& name, const std::string& text) {
        auto* frame = eng::Sprite::create("cmFrame_thin.png");
        frame->setPosition(253.5f, y);
        const eng::Size fs = frame->getContentSize();
        auto* small = eng::Sprite::create("cmSFrame.png");
        small->setPosition(70, fs.height / 2);
        frame->addChild(small, 1);
        auto* pic = eng::Sprite::create(picture);
        pic->setPosition(small->getContentSize().width / 2, small->getContentSize().height / 2);
        small->addChild(pic, 1);
        eng::Label* nameLabel = popup::makeLabel(name, 27, eng::Color3B::WHITE, Vec2(0, 0.5f));
        // A long name is shrunk to fit in 240: one 300 wide gets scale 0.8. The description below
        // is wrapped at 360 instead.
        if (nameLabel->getContentSize().width > 240)
            nameLabel->setScale(240 / nameLabel->getContentSize().width);
        // Name and description above the button's height, so that the button covers neither.
        nameLabel->setPosition(118, 133);
        frame->addChild(nameLabel, 2, 101);
        eng::Label* textLabel = popup::makeLabel(text, 20, eng::Color3B::WHITE, Vec2(0, 0.5f));
        if (textLabel->getContentSize().width > 360) textLabel->setWidth(360);
        textLabel->setPosition(118, 96);
        frame->addChild(textLabel, 2, 103);
        frames.push_back(frame);
        return frame;
    };
    auto makeButton = [&](int tag, float frameH) {
        eng::MenuItemSprite* btn = CommonUtils::createPushBtn("cmUseBtn.png", "cmUseBtn.png", cb);
        btn->setPosition(405, y - frameH / 4);
        btn->setTag(tag);
        buttons.push_back(btn);
        return btn;
    };

    for (int i = 0; i < shopRowCount; ++i) {
        const shopItemInfo& s = shopItemList[i];
        if (s.kbn != kBattleItemKbn) continue;
        eng::Sprite* frame = makeFrame(s.file, s.name, s.discript);
        const eng::Size fs = frame->getContentSize();
        eng::Node* small = frame->getChildren().empty() ? nullptr : frame->getChildren().front();
        eng::Label* count =
            popup::makeLabel("x " + std::to_string(s.haveCnt), 23, eng::Color3B::WHITE, Vec2(0, 0.5f));
        count->setPosition(small ? small->getPosition() + Vec2(-18, -54) : Vec2(52, 24));
        frame->addChild(count, 2, 102);

        // Item numbers 0 to 19 give tags 1001 to 1020, below kMovieBtn. pushScrollItem depends on
        // that gap to tell the two kinds of row apart.
        eng::MenuItemSprite* btn = makeButton(kItemBtnBase + s.no, fs.height);
        eng::Label* caption = popup::makeLabel("", 22);
        btn->addChild(caption, 100, kCaptionTag);
        // The number comes from the table, so it is checked before it indexes the array; one out
        // of range counts as not running.
        const int turns = s.no >= 0 && s.no < kShopRows ? nowUsingTurn[s.no] : 0;
        // An item that is not running keeps an enabled button even at "x 0", because pressing it
        // then opens the shop prompt in pushScrollItem.
        if (turns < 1) {
            setButtonState(btn, "cmUseBtn.png", "", true);
        } else {
            // In UTF-8 the fixed text takes 18 bytes and an int at most 11 characters, so 48 bytes
            // hold any value.
            char text[48];
            std::snprintf(text, sizeof text, "残り%dステージ", turns);
            setButtonState(btn, "nowUsingBtnNoLb.png", text, false);
        }
        y -= fs.height + 20;
    }

    // The reward-movie row.
    eng::Sprite* frame = makeFrame("teninokarigutu.png", "転移の仮靴",
                                   "15分間、50%の確率で階をスキップします。ボス階は無効。");
    const eng::Size fs = frame->getContentSize();
    eng::Label* note = popup::makeLabel("※転移の靴の効果は合算", 16, eng::Color3B::WHITE, Vec2(0, 0.5f));
    note->setPosition(118, 22);
    frame->addChild(note, 2);
    eng::MenuItemSprite* movie = makeButton(kMovieBtn, fs.height);
    eng::Label* caption = popup::makeLabel("", 25);
    movie->addChild(caption, 100, kCaptionTag);
    const int left = CommonUtils::getZanTimeTenniKarigutu();
    // The countdown is shown only when the time check passed as well; 754 seconds left reads
    // "12:34". Otherwise the row offers the movie and its caption is hidden.
    if (left >= 0 && timeCheckResult) {
        setButtonState(movie, "nowUsingBtnNoLb.png", mmss(left), false);
        caption->setVisible(true);
    } else {
        setButtonState(movie, "movieWatchBtn.png", "", true);
        caption->setVisible(false);
    }

    ScrollMenu* menu = ScrollMenu::createWithArray(buttons);
    // The view grows with its content up to 817 and scrolls beyond that. Its top edge stays at 958
    // either way: content of 531 puts the bottom at 427, while five rows (885) give a height of
    // 817 from 141.
    const float viewH = std::min(contentH, kViewMaxH);
    const float viewY = contentH < kViewMaxH ? 958 - contentH : 141;
    ScrollMenuView* view = ScrollMenuView::createList(menu, eng::Size(vs.width, contentH),
                                                      eng::Size(kViewW, viewH), Vec2(kViewX, viewY));
    // The frames go into the same container that scrolls, so pictures and buttons move together.
    for (eng::Node* f : frames) view->getContainer()->addChild(f, 0);
    addChild(view, 7, kListTag);
}

// Returns null before the list is built and for a tag it does not hold, so callers test the
// result.
eng::MenuItemSprite* BattleItemUseLayer::listButton(int tag) const {
    auto* view = dynamic_cast<ScrollMenuView*>(getChildByTag(kListTag));
    if (!view || !view->getMenu()) return nullptr;
    return dynamic_cast<eng::MenuItemSprite*>(view->getMenu()->getChildByTag(tag));
}

void BattleItemUseLayer::pushBtn(eng::Ref* sender) {
    popup::playPressSound();
    if (popup::senderTag(sender) == kCloseBtn && getParent()) removeFromParent();
}

void BattleItemUseLayer::pushScrollItem(eng::Ref* sender) {
    const int tag = popup::senderTag(sender);
    popup::playPressSound();
    if (tag <= 2000) {
        // Undoes the tag made in createScrollView: 1004 is item 3. Other tags up to 2000 fall
        // outside the range and are ignored.
        selectNo = tag - kItemBtnBase;
        if (selectNo < 0 || selectNo >= kShopRows) return;
        eng::Store* st = eng::Store::get();
        // The count is read afresh from the store, not taken from haveCnt, which dates from the
        // layer's setup.
        const int have = st->getInt(itemCountKey(selectNo), 0);
        if (have < 1) {
            // One shop prompt at a time: a second press while it is open adds nothing.
            if (getChildByTag(innerPopupTag)) return;
            SmallConfirmLayer* confirm = SmallConfirmLayer::create();
            if (!confirm) return;
            confirm->setShopItemCsvNo(selectNo);
            confirm->createShopMoveConfirm();
            confirm->createCommonConfirmBtn(0);
            addChild(confirm, 8, innerPopupTag);
            return;
        }
        // The item is deducted and flushed before the battle hears of it, so the callback already
        // sees the lowered count.
        st->setInt(itemCountKey(selectNo), have - 1);
        st->flush();
        // Held through the call: the popup removes itself right after.
        eng::RefPtr<BattleItemUseLayer> keep(this);
        if (onItemUsed) onItemUsed(selectNo);
        // The callback may itself have detached the popup, hence the parent check.
        if (getParent()) removeFromParent();
        return;
    }
    if (tag != kMovieBtn) return;
    movieItemNo = 0;
    if (!timeCheckResult) {
        eng::MessageBox::show(
            "ネットワーク接続が確認できないか、時間設定がずれている可能性があります。ご確認ください。", "");
        return;
    }
    // When no movie can be offered, the bonus is granted at once without one.
    if (!CommonUtils::checkAbleMovieAd()) {
        addMovieBonus();
        return;
    }
    // Clears a reward left over from an earlier movie, so that only the coming one can earn the
    // bonus.
    movieRewardFlg = false;
    if (NativeLauncher::checkAdMovieLoad()) {
        CommonUtils::cmStomBkMusic();
        if (onMovieStart) onMovieStart();
        // Reset before the movie is shown; doing it afterwards could wipe a close already
        // reported.
        movieCloseFlg = 0;
        NativeLauncher::showAdMovie();
    } else {
        eng::MessageBox::show("動画を準備中です。しばらく経ってから再度お試しください。", "");
    }
}

void BattleItemUseLayer::addMovieBonus() {
    eng::Store* st = eng::Store::get();
    StoreKeys::addCapped(StoreKeys::kMovieAd, 1, StoreKeys::kCounterCap);
    if (movieItemNo == 0) {
        const int now = static_cast<int>(eng::Clock::now());
        st->setInt(StoreKeys::kTenniKarigutuStartTime, now);
        // Mirrors the stored start time, which makes update begin the countdown without reading
        // the store again. The "15:00" below is kTenniSeconds written out.
        tenniStartTime = now;
        if (eng::MenuItemSprite* btn = listButton(kMovieBtn)) {
            setButtonState(btn, "nowUsingBtnNoLb.png", "15:00", false);
            if (eng::Node* caption = btn->getChildByTag(kCaptionTag)) caption->setVisible(true);
        }
    }
    st->flush();
}

// With a start of 10000 the window ends at 10900: at 10840 the caption reads "01:00", and from
// 10900 on the movie is offered again. The start time is cleared even when there is no button,
// which stops further calls from update.
void BattleItemUseLayer::refreshMovieButton() {
    eng::MenuItemSprite* btn = listButton(kMovieBtn);
    const int end = tenniStartTime + kTenniSeconds;
    const int now = static_cast<int>(eng::Clock::now());
    if (now >= end) {
        tenniStartTime = 0;
        if (btn) {
            setButtonState(btn, "movieWatchBtn.png", "", true);
            if (eng::Node* caption = btn->getChildByTag(kCaptionTag)) caption->setVisible(false);
        }
        return;
    }
    if (!btn) return;
    if (auto* caption = dynamic_cast<eng::Label*>(btn->getChildByTag(kCaptionTag)))
        caption->setString(mmss(end - now));
}

void BattleItemUseLayer::update(float dt) {
    (void)dt;
    // The reward is paid when the movie has closed, not when it is earned. A close without a
    // reward just clears the flag.
    if (movieCloseFlg == 1) {
        movieCloseFlg = 0;
        if (movieRewardFlg) {
            movieRewardFlg = false;
            addMovieBonus();
        }
    }
    // Sixty-one frames only count and the next one refreshes, roughly once a second at 60 frames
    // per second.
    if (frameCnt <= 60) {
        ++frameCnt;
        return;
    }
    frameCnt = 0;
    if (tenniStartTime != 0) refreshMovieButton();
}

void BattleItemUseLayer::updateUsinItemTurn(int row, int turns) {
    if (row < 0 || row >= kShopRows) return;
    // Stored before the button lookup, so a list built later still shows the right turns.
    nowUsingTurn[row] = turns;
    eng::MenuItemSprite* btn = listButton(kItemBtnBase + row);
    if (!btn) return;
    if (turns > 0) {
        char text[48];
        std::snprintf(text, sizeof text, "残り%dステージ", turns);
        setButtonState(btn, "nowUsingBtnNoLb.png", text, false);
        return;
    }
    // Searches by item number; without a match the count stays 0 and the button ends up disabled.
    int have = 0;
    for (int i = 0; i < shopRowCount; ++i)
        if (shopItemList[i].no == row) have = shopItemList[i].haveCnt;
    setButtonState(btn, "cmUseBtn.png", "", have > 0);
    if (have <= 0) popup::setButtonEnabled(btn, false);
}
