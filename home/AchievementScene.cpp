/*
 * Shows the achievement board, daily or cumulative, and pays out cubes for goals that are met.
 * Setup copies the store's counters, claim marks and goals into member arrays; rows are drawn and
 * claims are checked from these copies, not from the store. A claim therefore changes the array
 * and the store together, then adds the cubes and flushes. Switching tabs does not rebuild the
 * list in place: the choice goes to GameManager and a new scene reads it.
 */
#include "home/AchievementScene.h"

#include <algorithm>
#include <cstdio>

#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"
#include "core/ui/ItemDetailLayer.h"
#include "core/ui/PopupParts.h"
#include "core/ui/ScrollMenuView.h"

using eng::Color3B;
using eng::Vec2;
namespace SK = StoreKeys;

namespace {

// kDailyHeight is also the visible height of the list for both boards, so only the taller
// cumulative content has room to scroll.
constexpr float kDailyHeight = 773, kNormalHeight = 1940, kViewY = 154;

std::string countText(int64_t shown, int32_t goal) {
    char text[48];
    std::snprintf(text, sizeof text, "%lld/%d", (long long)shown, goal);
    return text;
}

}  // namespace

bool AchievementScene::init() {
    if (!ExLayer::init()) return false;
    // The order matters: the other two steps use the size, board choice and arrays set here. The
    // background comes before the list because createScrollView ends by looking up the bulk button
    // in the background's menu.
    initSetup();
    createBackGround();
    createScrollView();
    return true;
}

void AchievementScene::initSetup() {
    eng::Store* s = eng::Store::get();
    visibleSize = popup::visibleSize();
    // A value other than 1 selects the daily board.
    archiveKbn = GameManager::sharedGameManager()->archiveKbn == 1 ? 1 : 0;
    dailyDispFlg = 1;
    // The daily goals were not set today, so the daily tab is left out and the cumulative board is
    // forced. The cleared flag also makes dailyClaimable refuse the old rows, which a bulk claim
    // would otherwise still pay.
    if (s->getInt(SK::kDailyArchiveSetDate, -1) != CommonUtils::getNowDate()) {
        archiveKbn = 1;
        dailyDispFlg = 0;
    }
    for (int n = 0; n < achieve::kDailyTypes; ++n) {
        dayType[n] = s->getInt(SK::indexed(SK::kDayArchiveTypePre, n), 0);
        dayTarget[n] = s->getInt(SK::indexed(SK::kDayArchiveCntPre, n), 0);
        dayGet[n] = s->getInt(SK::indexed(SK::kDayArchiveGetPre, n), 0);
        // A daily row's value follows the kind stored for it, not the row number: row 0 holding
        // kind 2 shows the value of kind 2.
        dayValue[n] = achieve::dailyValue(dayType[n]);
    }
    for (int t = 0; t < achieve::kTypes; ++t) {
        crValue[t] = achieve::cumulativeValue(t);
        // Limits a stored level to 0..99, the range that the claim checks and the bulk loop work
        // with.
        getLv[t] = std::clamp(s->getInt(achieve::levelKey(t), 0), 0, achieve::kTopLevel);
    }
    lvupCnt = s->getInt(SK::kLvupCnt, 0);
    archiveGoal = achieve::loadGoalTable();
}

void AchievementScene::createBackGround() {
    const float w = visibleSize.width;
    auto cb = [this](eng::Ref* s) { pushBtn(s); };
    std::vector<eng::MenuItem*> items;
    if (dailyDispFlg)
        items.push_back(popup::makeButton("daylyAchieveBtn.png", kTagDailyTab, Vec2(w / 2 - 100, 980), cb));
    items.push_back(popup::makeButton("normalAchieveBtn.png", kTagNormalTab,
                                      Vec2(dailyDispFlg ? w / 2 + 100 : w / 2, 980), cb));
    // The tab of the board on show is disabled and tinted, so pressing it cannot reload the same
    // scene.
    for (eng::MenuItem* tab : items) {
        if (tab->getTag() == (archiveKbn == 0 ? kTagDailyTab : kTagNormalTab)) {
            tab->setEnabled(false);
            tab->setColor(Color3B::YELLOW);
        }
    }
    // This sprite is created only to measure its width, which sets the position of the back
    // button. With w = 640 and b = 120, x is 320 - 240 + 20 = 100.
    const float b = eng::Sprite::create("underBtnArvhive.png")->getContentSize().width;
    eng::MenuItemSprite* back = CommonUtils::createUnderBtn("underBtnBack.png", "underBtnBack.png", cb);
    back->setTag(kTagBack);
    back->setPosition(w / 2 - 2 * b + 20, 55);
    items.push_back(back);
    items.push_back(popup::makeButton("bulkGetBtn.png", kTagBulk, Vec2(510, 65), cb));
    popup::addMenu(this, items, 1, kTagMenu);

    eng::Sprite* bk = eng::Sprite::create("cmBk.png");
    bk->setPosition(w / 2, visibleSize.height / 2);
    addChild(bk, 0, 1);
    eng::Sprite* line = eng::Sprite::create("cmBkLine.png");
    line->setPosition(w / 2, 927);
    addChild(line, 3);
}

// Builds frames and claim buttons side by side, then puts them under different parents: buttons in
// the scrolling menu, frames in the view's container. Both carry the tag kTagRow0 + i, which is
// how rowFrame and claimButton find the two halves of a row.
void AchievementScene::createScrollView() {
    // Drops a list built earlier, so a second call would not leave two under one tag.
    removeChildByTag(kTagList);
    const float w = visibleSize.width;
    const float contentH = archiveKbn == 0 ? kDailyHeight : kNormalHeight;
    auto cb = [this](eng::Ref* s) { pushScrollItem(s); };
    std::vector<eng::MenuItem*> buttons;
    std::vector<eng::Node*> frames;
    // Rows are laid out downwards from here. On the daily board, with a frame 200 high, their
    // centres are at y = 623, 413 and 203.
    float y = contentH - 150;
    for (int i = 0; i < rowCount(); ++i) {
        eng::Sprite* frame = eng::Sprite::create("cmFrame.png");
        frame->setPosition(w / 2, y);
        frame->setTag(kTagRow0 + i);
        const eng::Size fs = frame->getContentSize();
        eng::Label* text = popup::makeLabel("", 28, Color3B::WHITE, Vec2(0, 0.5f));
        text->setPosition(50, 0.75f * fs.height);
        frame->addChild(text, 2, kTagRowText);
        eng::Label* count = popup::makeLabel("", 28, Color3B::WHITE, Vec2(0, 0.5f));
        count->setPosition(50, 0.5f * fs.height);
        frame->addChild(count, 2, kTagRowCount);
        eng::Sprite* barFrame = eng::Sprite::create("enseiBarFrame.png");
        barFrame->setAnchorPoint(Vec2(0, 0));
        barFrame->setPosition(50, 0.25f * fs.height);
        frame->addChild(barFrame, 1);
        eng::ProgressBar* bar = eng::ProgressBar::create(eng::Sprite::create("enseiBarBar.png"));
        bar->setType(eng::ProgressBar::Type::Bar);
        bar->setMidpoint(Vec2(0, 0.5f));
        bar->setBarChangeRate(Vec2(1, 0));
        bar->setAnchorPoint(Vec2(0, 0));
        bar->setPosition(50, 0.25f * fs.height);
        frame->addChild(bar, 2, kTagRowBar);
        frames.push_back(frame);

        eng::MenuItemSprite* claim =
            CommonUtils::createPushBtn("achievementGetBtn.png", "achievementGetBtn.png", cb);
        claim->setPosition(510, y);
        claim->setTag(kTagRow0 + i);
        buttons.push_back(claim);
        y -= fs.height + 10;
    }
    ScrollMenu* menu = ScrollMenu::createWithArray(buttons);
    menu->setName("menu");
    ScrollMenuView* view =
        ScrollMenuView::createList(menu, eng::Size(w, contentH), eng::Size(w, kDailyHeight), Vec2(0, kViewY));
    // Frames are attached only now because the container does not exist until the view is created.
    for (eng::Node* f : frames) view->getContainer()->addChild(f, 0, f->getTag());
    addChild(view, 2, kTagList);
    // Texts, bars and button states are still blank. drawRow finds its nodes through kTagList, so
    // the view must already be a child.
    for (int i = 0; i < rowCount(); ++i) drawRow(i);
    updateBulkGetBtn();
}

// For the cumulative board the goal depends on the levels claimed, so it moves to the next row of
// the table after each claim below the top.
int32_t AchievementScene::rowGoal(int i) const {
    if (archiveKbn == 0) return i >= 0 && i < 3 ? dayTarget[i] : 0;
    return achieve::goalFor(archiveGoal, i, getLv[i]);
}

int64_t AchievementScene::rowValue(int i) const {
    if (i < 0 || i >= rowCount()) return 0;
    return archiveKbn == 0 ? dayValue[i] : crValue[i];
}

// The flag is tested here and not just in the tabs, because bulk claims check daily rows while the
// cumulative board is shown.
bool AchievementScene::dailyClaimable(int i) const {
    return dailyDispFlg && i >= 0 && i < achieve::kDailyTypes && dayGet[i] != 1 &&
           dayValue[i] >= dayTarget[i];
}

// The level test is needed besides the value: at level 99 goalFor still returns the goal of row
// 100, so a value that meets it would stay claimable without end.
bool AchievementScene::cumulativeClaimable(int type) const {
    return type >= 0 && type < achieve::kTypes && getLv[type] <= achieve::kTopLevel - 1 &&
           crValue[type] >= achieve::goalFor(archiveGoal, type, getLv[type]);
}

bool AchievementScene::rowClaimable(int i) const {
    return archiveKbn == 0 ? dailyClaimable(i) : cumulativeClaimable(i);
}

// Returns null when the list or the button is absent, which drawRow takes as nothing to draw.
eng::MenuItem* AchievementScene::claimButton(int i) const {
    auto* view = dynamic_cast<ScrollMenuView*>(getChildByTag(kTagList));
    if (!view || !view->getMenu()) return nullptr;
    return dynamic_cast<eng::MenuItem*>(view->getMenu()->getChildByTag(kTagRow0 + i));
}

eng::Node* AchievementScene::rowFrame(int i) const {
    auto* view = dynamic_cast<ScrollMenuView*>(getChildByTag(kTagList));
    return view ? view->getContainer()->getChildByTag(kTagRow0 + i) : nullptr;
}

void AchievementScene::drawRow(int i) {
    eng::Node* frame = rowFrame(i);
    eng::MenuItem* claim = claimButton(i);
    if (!frame || !claim) return;
    const int32_t goal = rowGoal(i);
    // Progress is capped at the goal, so 150 out of 100 reads 100/100 and the bar stops at full.
    const int64_t shown = std::min<int64_t>(rowValue(i), goal);
    const std::string text =
        archiveKbn == 0 ? achieve::dailyText(dayType[i], goal) : achieve::cumulativeText(i, goal);
    frame->getChildByTag<eng::Label>(kTagRowText)->setString(text);
    frame->getChildByTag<eng::Label>(kTagRowCount)->setString(countText(shown, goal));
    // The division is in whole numbers, so 2 of 3 gives 66. A goal of zero counts as full, which
    // also avoids dividing by zero.
    const float percent = goal > 0 ? float(shown * 100 / goal) : 100.0f;
    frame->getChildByTag<eng::ProgressBar>(kTagRowBar)->setPercentage(percent);
    // A daily row is done after its one claim, a cumulative row only at the top level. A finished
    // row keeps its text and bar but loses its button.
    const bool done = archiveKbn == 0 ? dayGet[i] == 1 : getLv[i] >= achieve::kTopLevel;
    claim->setVisible(!done);
    popup::setButtonEnabled(claim, !done && shown >= goal);
}

void AchievementScene::updateArvhiveFrame(int type) {
    drawRow(type);
}

// Looks at both boards, as the bulk claim does, so the button can be enabled when no row on show
// is claimable.
void AchievementScene::updateBulkGetBtn() {
    auto* menu = getChildByTag<eng::Menu>(kTagMenu);
    auto* bulk = menu ? dynamic_cast<eng::MenuItem*>(menu->getChildByTag(kTagBulk)) : nullptr;
    if (!bulk) return;
    bool any = false;
    for (int i = 0; i < achieve::kDailyTypes; ++i) any = any || dailyClaimable(i);
    for (int t = 0; t < achieve::kTypes; ++t) any = any || cumulativeClaimable(t);
    popup::setButtonEnabled(bulk, any);
}

void AchievementScene::showReward(int cubes) {
    ItemDetailLayer* detail = ItemDetailLayer::create();
    if (!detail) return;
    detail->createBtn(1);
    detail->createItemSp("crystalCube.png");
    char text[64];
    std::snprintf(text, sizeof text, "キューブ:%d個入手", cubes);
    detail->createItemTitle(text);
    // Takes away a reward popup still open, so that only the newest one stays under popupTag.
    removeChildByTag(popupTag);
    addChild(detail, 6, popupTag);
}

void AchievementScene::pushScrollItem(eng::Ref* sender) {
    popup::playPressSound();
    const int i = popup::senderTag(sender) - kTagRow0;
    // Checks the arrays again and not the button's state. This also rejects a tag outside the rows
    // before i is used as an index, and a second press on a daily row already claimed.
    if (!rowClaimable(i)) return;
    eng::Store* s = eng::Store::get();
    int reward = 0;
    if (archiveKbn == 1) {
        // The reward is taken for the level before it is raised. One press claims one level, even
        // if the value meets several goals.
        reward = achieve::cubesForLevel(getLv[i]);
        ++getLv[i];
        s->setInt(achieve::levelKey(i), getLv[i]);
        updateArvhiveFrame(i);
    } else {
        reward = achieve::kCubesPerLevel;
        dayGet[i] = 1;
        s->setInt(SK::indexed(SK::kDayArchiveGetPre, i), 1);
        drawRow(i);
    }
    SK::addCapped(SK::kStCrystal, reward, SK::kCurrencyCap);
    s->flush();  // the mark and the cubes together
    showReward(reward);
    updateBulkGetBtn();
}

void AchievementScene::pushBulkGetBtn() {
    // Both boards, whichever tab is shown.
    eng::Store* s = eng::Store::get();
    int total = 0;
    for (int i = 0; i < achieve::kDailyTypes; ++i) {
        if (!dailyClaimable(i)) continue;
        dayGet[i] = 1;
        s->setInt(SK::indexed(SK::kDayArchiveGetPre, i), 1);
        total += achieve::kCubesPerLevel;
    }
    for (int t = 0; t < achieve::kTypes; ++t) {
        if (!cumulativeClaimable(t)) continue;
        // Claims all the levels the value reaches in one go. Going from level 0 to 2 adds the
        // reward for levels 0 and 1, 20 cubes in total.
        const int to = achieve::levelAfterClaims(archiveGoal, t, getLv[t], crValue[t]);
        for (int lv = getLv[t]; lv < to; ++lv) total += achieve::cubesForLevel(lv);
        getLv[t] = to;
        s->setInt(achieve::levelKey(t), to);
    }
    // With nothing claimed there is no save and no popup.
    if (total == 0) return;
    // Only rows of the board on show have nodes to redraw; the other board picks up its new marks
    // from the store when its scene is built.
    for (int i = 0; i < rowCount(); ++i) drawRow(i);
    SK::addCapped(SK::kStCrystal, total, SK::kCurrencyCap);
    s->flush();  // every mark and the cubes together
    showReward(total);
    updateBulkGetBtn();
}

void AchievementScene::pushBtn(eng::Ref* sender) {
    popup::playPressSound();
    // Once a scene change has been requested, further presses of these buttons are ignored, so it
    // is not requested twice.
    if (leaving_) return;
    const int tag = popup::senderTag(sender);
    switch (tag) {
        case kTagBack:
            // Tested before leaving_ is set; otherwise an unregistered scene would leave this one
            // on screen with its tabs, back and bulk buttons dead.
            if (!SceneRegistry::has("HomeScene")) break;
            leaving_ = true;
            eng::Director::get()->replaceScene(SceneRegistry::create("HomeScene"));
            break;
        case kTagDailyTab:
        case kTagNormalTab:
            // Must be set before the new scene is created, because its initSetup reads this value
            // to choose the board.
            GameManager::sharedGameManager()->archiveKbn = tag == kTagDailyTab ? 0 : 1;
            leaving_ = true;
            eng::Director::get()->replaceScene(AchievementScene::createScene());
            break;
        case kTagBulk:
            pushBulkGetBtn();
            break;
        default:
            break;
    }
}
