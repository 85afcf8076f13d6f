/*
 * Runs the expedition screen: it loads the rows and saved runs, draws the tab's list, and takes
 * each row from idle to away to finished and back. enseiList is the shared state; the list on
 * screen is drawn from it and can be rebuilt from it at any time. The frame update finishes runs
 * whose time is up, while taps open the start dialog, the running dialog or the result. The
 * dialogs answer through callbacks that act on the row noted in selectNo. Starting, shortening and
 * collecting each end by saving the whole list to the plist.
 */
#include "home/EnseiScene.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/SaveFiles.h"
#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/PopupParts.h"
#include "core/ui/ScrollMenuView.h"
#include "home/EnseiParts.h"
#include "home/EnseiResultLayer.h"
#include "home/EnseiStartLayer.h"

using eng::Vec2;

namespace {

constexpr float kListTop = 927;
constexpr float kListBottom = 154;
constexpr float kListMaxHeight = 773;

const char* buttonPicture(int status) {
    switch (status) {
        case ensei::kAway:
            return "enseiWhileBtn.png";
        case ensei::kFinished:
            return "enseiResultBtn.png";
        default:
            return "enseiStartBtn.png";
    }
}

std::string plistPath() {
    return eng::Files::get()->getWritablePath() + EnseiScene::kPlistFile;
}

}  // namespace

bool EnseiScene::init() {
    if (!ExLayer::init()) return false;
    initSetup();
    createBackGround();
    createScrollView();
    // Finishes runs that ended while the screen was closed, instead of waiting for the first
    // refresh. It needs the list built just above, because it updates the row's button, time and
    // bar in place.
    updateEnseiInfo();
    scheduleUpdate();
    execTutorial();
    Singleton<NtpChecker>::sharedInstance()->check(this, &EnseiScene::timeCheckResult);
    return true;
}

void EnseiScene::initSetup() {
    visibleSize_ = eng::Director::get()->getVisibleSize();
    updateFrameCnt = 0;
    lowLvCnt = 0;
    highLvCnt = 0;
    dispLvKbn = 1;
    eng::Store* store = eng::Store::get();
    soulRank = store->getInt(StoreKeys::kSoulRank, 0);
    enseiList = ensei::readTable(kCsvFile);
    for (enseiInfo& row : enseiList) {
        if (row.enseiLvKbn == 1)
            ++lowLvCnt;
        else
            ++highLvCnt;
        ensei::resetRun(row);
    }
    clockBehindLogged_.assign(enseiList.size(), false);
    if (store->getBool(StoreKeys::kEnseiDataExistFlg, false)) restoreEnseiData();
    // Must follow the restore. Before it, all rows are idle and every character who is away would
    // be set free.
    freeStrayMembers();
}

// --- save file ---

void EnseiScene::restoreEnseiData() {
    eng::Store* store = eng::Store::get();
    // Hands the start time of the last collected run of row i to the reader, or -1 if there is
    // none, so a run that was paid but still stands in the file is dropped.
    ensei::runsFromPlist(eng::Files::get()->readPlistMap(plistPath()), enseiList, [store](int i) {
        return store->getInt(StoreKeys::indexed(StoreKeys::kEnseiCollectedStartPre, i), -1);
    });
}

void EnseiScene::freeStrayMembers() {
    std::set<int> away;
    for (const enseiInfo& row : enseiList)
        if (row.enseiStatus != ensei::kIdle)
            for (int32_t c : row.startCharaNo)
                if (c >= 0) away.insert(c);
    eng::Store* store = eng::Store::get();
    bool changed = false;
    for (int n = 0; n < ensei::kCharaCount; ++n) {
        const std::string key = StoreKeys::indexed(StoreKeys::kMemberStPre, n);
        // 51 is the mark saveEnseiData gives a character in a slot, and 1 means free again. A
        // character can keep the mark when the entry of the run was dropped on loading; without
        // this nobody could send that character out again. Other values are left alone.
        if (store->getInt(key, -1) != 51 || away.count(n)) continue;
        eng::log("EnseiScene: character %d was marked away without an expedition; free again", n);
        store->setInt(key, 1);
        changed = true;
    }
    if (changed) store->flush();
}

void EnseiScene::saveEnseiData() {
    eng::Store* store = eng::Store::get();
    eng::ValueMap list;
    // Idle rows are written too, so the entry number stays the index in enseiList. Whoever still
    // stands in a slot is marked away here, so a collected run must be reset before saving or its
    // members would be marked again.
    for (size_t i = 0; i < enseiList.size(); ++i) {
        const enseiInfo& row = enseiList[i];
        eng::ValueMap entry;
        entry["startTime"] = row.startTime;
        entry["enseiStatus"] = row.enseiStatus;
        entry["charaLvSum"] = row.charaLvSum;
        entry["charaClassLvSum"] = row.charaClassLvSum;
        for (int s = 0; s < 3; ++s) {
            entry[ensei::plistSlotKey(s)] = row.startCharaNo[s];
            if (row.startCharaNo[s] >= 0)
                store->setInt(StoreKeys::indexed(StoreKeys::kMemberStPre, row.startCharaNo[s]), 51);
        }
        // The key "time" holds the duration of this run, possibly halved or 0. The base duration
        // is not saved; it comes from the table on the next load.
        entry["time"] = row.needTime;
        entry["tanshukuKbn"] = row.tanshukuKbn;
        entry["sucPro"] = row.sucPro;
        list[std::to_string(i)] = entry;
    }
    eng::ValueMap root;
    root["enseiListMap"] = list;
    // In one step with the members sent away and what was paid (a cube finish's price).
    if (!SaveFiles::saveGuarded(kPlistFile, root))
        eng::log("EnseiScene: %s could not be written", kPlistFile);
}

// --- picture ---

void EnseiScene::createBackGround() {
    const float w = visibleSize_.width, h = visibleSize_.height;
    eng::Sprite* bk = eng::Sprite::create("cmBk.png");
    bk->setPosition(w / 2, h / 2);
    addChild(bk, 0, kTagBackground);

    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    const float bw = eng::Sprite::create("underBtnArvhive.png")->getContentSize().width;
    eng::MenuItemSprite* back = CommonUtils::createUnderBtn("underBtnBack.png", "underBtnBack.png", onPush);
    back->setTag(kBtnBack);
    back->setPosition(w / 2 - 2 * bw + 20, 55);
    eng::MenuItemSprite* low =
        popup::makeButton("lowLvEnseiBtn.png", kBtnLowTab, Vec2(w / 2 - 100, 980), onPush);
    eng::MenuItemSprite* high =
        popup::makeButton("highLvEnseiBtn.png", kBtnHighTab, Vec2(w / 2 + 100, 980), onPush);
    popup::addMenu(this, {back, low, high}, 1, kTagMenu);
    setTabs();
}

void EnseiScene::setTabs() {
    eng::Node* menu = getChildByTag(kTagMenu);
    if (!menu) return;
    for (int tag : {kBtnLowTab, kBtnHighTab}) {
        auto* b = menu->getChildByTag<eng::MenuItem>(tag);
        if (!b) continue;
        // Relies on the high tab's tag following the low tab's directly: the offset plus 1 is the
        // tab number. The tab on show is disabled, so tapping it cannot rebuild the list; pushBtn
        // uses the same sum.
        const bool shown = tag - kBtnLowTab + 1 == dispLvKbn;
        b->setEnabled(!shown);
        b->setColor(shown ? eng::Color3B::YELLOW : eng::Color3B::WHITE);
    }
}

void EnseiScene::createScrollView() {
    removeChildByTag(kTagScrollView);
    const float w = visibleSize_.width;
    const int n = dispLvKbn == 1 ? lowLvCnt : highLvCnt;
    const float H = 238.0f * float(n) + 130;

    eng::Node* content = eng::Node::create();
    content->setContentSize(eng::Size(w, H));
    content->setAnchorPoint(Vec2(0, 0));
    std::vector<eng::MenuItem*> buttons;
    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    float y = H - 130;
    for (size_t i = 0; i < enseiList.size(); ++i) {
        const enseiInfo& row = enseiList[i];
        if (row.enseiLvKbn != dispLvKbn) continue;
        // The tag carries the index in enseiList, not the position within the tab. The button and
        // the frame share it under different parents, and rowButton, rowFrame and pushBtn turn it
        // back into the row.
        const int tag = kTagRow0 + int(i);
        eng::MenuItemSprite* button =
            popup::makeButton(buttonPicture(row.enseiStatus), tag, Vec2(500, y - 50), onPush);
        buttons.push_back(button);

        eng::Sprite* frame = eng::Sprite::create("cmFrame.png");
        frame->setPosition(w / 2, y);
        content->addChild(frame, 1, tag);
        const eng::Size fs = frame->getContentSize();
        eng::Label* name = popup::makeLabel(row.name, 28, eng::Color3B::WHITE, Vec2(0, 0.5f));
        name->setPosition(200, 0.75f * fs.height);
        frame->addChild(name);
        eng::Sprite* pic = eng::Sprite::create(row.file);
        pic->setPosition(90, 0.5f * fs.height);
        frame->addChild(pic);
        for (int j = 0; j < 3; ++j) {
            eng::Sprite* box = eng::Sprite::create("cmSFrame.png");
            box->setScale(0.8f);
            box->setPosition(210 + 65 * float(j), 80);
            frame->addChild(box, 0, kTagMemberBox0 + j);
            const int c = row.startCharaNo[j];
            if (row.enseiStatus == ensei::kIdle || c < 0) continue;
            const eng::Size bs = box->getContentSize();
            eng::Sprite* icon = ensei::charaIcon(c, Vec2(bs.width / 2, bs.height / 2));
            box->addChild(icon, 1, kTagIcon);
            if (row.enseiStatus == ensei::kAway) setWalkAnime(icon, c);
        }
        // Must run before the soul rank test below, which finds the time label by its tag to hide
        // it.
        addTimeAndProgresToDisplayBtn(int(i), frame);
        if (soulRank < row.needSoulRank) {
            popup::setButtonEnabled(button, false);
            eng::Sprite* cover = eng::Sprite::create("cmFrameCover.png");
            cover->setPosition(fs.width / 2, fs.height / 2);
            frame->addChild(cover, 100);
            // The cover hides the row's name and time: they are not drawn under it.
            name->setVisible(false);
            if (eng::Node* time = frame->getChildByTag(kTagTime)) time->setVisible(false);
            char text[96];
            std::snprintf(text, sizeof text, "ソウルランク%dから可能です", row.needSoulRank);
            eng::Label* need = popup::makeLabel(text, 32);
            need->setPosition(fs.width / 2, fs.height / 2);
            frame->addChild(need, 101);
        }
        y -= fs.height + 20;
    }

    ScrollMenu* menu = ScrollMenu::createWithArray(buttons);
    // A short list hangs from the top, a long one fills the area and scrolls. Two rows give H =
    // 606, so the view is 606 high and starts at 927 - 606 = 321; three rows give 844, cut to 773
    // and starting at 154.
    const float viewH = std::min(H, kListMaxHeight);
    const float viewY = H < kListMaxHeight ? kListTop - H : kListBottom;
    ScrollMenuView* view =
        ScrollMenuView::createList(menu, eng::Size(w, H), eng::Size(w, viewH), Vec2(0, viewY));
    view->getContainer()->addChild(content, 0, kTagContent);
    addChild(view, 2, kTagScrollView);
}

// Null when the row belongs to the other tab, since the list holds the rows of one tab; callers
// must check.
eng::Node* EnseiScene::rowFrame(int i) const {
    auto* view = getChildByTag<eng::ScrollView>(kTagScrollView);
    eng::Node* content = view ? view->getContainer()->getChildByTag(kTagContent) : nullptr;
    return content ? content->getChildByTag(kTagRow0 + i) : nullptr;
}

eng::MenuItemSprite* EnseiScene::rowButton(int i) const {
    auto* view = dynamic_cast<ScrollMenuView*>(getChildByTag(kTagScrollView));
    ScrollMenu* menu = view ? view->getMenu() : nullptr;
    return menu ? menu->getChildByTag<eng::MenuItemSprite>(kTagRow0 + i) : nullptr;
}

void EnseiScene::addTimeAndProgresToDisplayBtn(int i, eng::Node* frame) {
    const enseiInfo& row = enseiList[size_t(i)];
    const int64_t now = eng::Clock::now();
    eng::Label* time =
        popup::makeLabel(ensei::timeText(ensei::remaining(row, now)), 23, eng::Color3B::WHITE, Vec2(0, 0.5f));
    time->setPosition(390, 130);
    frame->addChild(time, 1, kTagTime);
    eng::Sprite* barFrame = eng::Sprite::create("enseiBarFrame.png");
    barFrame->setAnchorPoint(Vec2(0, 0));
    barFrame->setPosition(390, 100);
    frame->addChild(barFrame, 2, kTagBarFrame);
    eng::ProgressBar* bar = ensei::makeBar("enseiBarBar.png", Vec2(390, 100));
    bar->setPercentage(float(ensei::listBar(row, now)));
    frame->addChild(bar, 2, kTagBar);
}

void EnseiScene::setWalkAnime(eng::Sprite* icon, int charaNo) {
    const std::string file = "chara_" + std::to_string(charaNo) + ".png";
    // The middle cell is used twice, so the picture steps forth and back and the loop closes
    // without a jump.
    std::vector<eng::SpriteFrame*> frames;
    for (float x : {0.0f, 50.0f, 100.0f, 50.0f})
        frames.push_back(eng::SpriteFrame::create(file, eng::Rect(x, 0, 50, 75)));
    icon->runAction(eng::RepeatForever::create(eng::Animate::create(eng::Animation::create(frames, 0.2f))));
}

// --- refresh ---

void EnseiScene::update(float) {
    // The counter runs from 0 up to the limit, so a refresh comes once every kRefreshLimit + 1
    // frames.
    if (updateFrameCnt == kRefreshLimit) {
        updateFrameCnt = 0;
        updateEnseiInfo();
    } else {
        ++updateFrameCnt;
    }
}

void EnseiScene::updateEnseiInfo() {
    const int64_t now = eng::Clock::now();
    for (size_t i = 0; i < enseiList.size(); ++i) {
        enseiInfo& row = enseiList[i];
        if (row.enseiStatus != ensei::kAway) continue;
        if (now < row.startTime && !clockBehindLogged_[i]) {
            eng::log("EnseiScene: the clock stands before the start of expedition %d; its time does not run",
                     int(i));
            clockBehindLogged_[i] = true;
        }
        const bool shown = row.enseiLvKbn == dispLvKbn;
        int64_t remaining = ensei::remaining(row, now);
        // A run finished with cubes has needTime 0 and ends here at the next refresh, even if the
        // clock stands before its start, as elapsed is then 0. The finished state is not saved at
        // this point; a file that still says away leads to the same result on the next load.
        if (row.needTime - ensei::elapsed(row, now) <= 0) {
            row.enseiStatus = ensei::kFinished;
            if (shown) updateEnseiBtn(int(i));
            remaining = 0;
        }
        // Rows of the hidden tab have already had their state changed above; they have no nodes to
        // update, and createScrollView draws them from that state when the tab is switched.
        if (!shown) continue;
        eng::Node* frame = rowFrame(int(i));
        if (!frame) continue;
        if (auto* time = frame->getChildByTag<eng::Label>(kTagTime))
            time->setString(ensei::timeText(remaining));
        if (auto* bar = frame->getChildByTag<eng::ProgressBar>(kTagBar))
            bar->runAction(eng::ProgressTo::create(0.1f, float(ensei::refreshBar(row, now))));
    }
}

void EnseiScene::updateEnseiBtn(int i) {
    const enseiInfo& row = enseiList[size_t(i)];
    if (eng::MenuItemSprite* b = rowButton(i)) {
        const char* pic = buttonPicture(row.enseiStatus);
        b->setNormalImage(eng::Sprite::create(pic));
        b->setSelectedImage(CommonUtils::createPushBtnSp(pic, pic));
    }
    eng::Node* frame = rowFrame(i);
    if (!frame) return;
    // Brings the icons in line with the state: an idle row loses them, an away row gets those that
    // are missing. For a finished row neither branch applies, and icons already there stay.
    for (int j = 0; j < 3; ++j) {
        eng::Node* box = frame->getChildByTag(kTagMemberBox0 + j);
        if (!box) continue;
        auto* icon = box->getChildByTag<eng::Sprite>(kTagIcon);
        const int c = row.startCharaNo[j];
        if (icon) {
            if (row.enseiStatus == ensei::kIdle) {
                icon->stopAllActions();
                icon->removeFromParent();
            }
        } else if (row.enseiStatus == ensei::kAway && c >= 0) {
            const eng::Size bs = box->getContentSize();
            eng::Sprite* add = ensei::charaIcon(c, Vec2(bs.width / 2, bs.height / 2));
            box->addChild(add, 1, kTagIcon);
            setWalkAnime(add, c);
        }
    }
}

// --- taps ---

void EnseiScene::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    if (leaving_) return;
    const int tag = popup::senderTag(sender);
    switch (tag) {
        case kBtnBack:
            saveEnseiData();
            leaveToHub();
            break;
        case kBtnLowTab:
        case kBtnHighTab:
            dispLvKbn = tag - kBtnLowTab + 1;
            setTabs();
            createScrollView();
            break;
        default:
            if (tag >= kTagRow0 && tag < kTagRow0 + int(enseiList.size())) pushEnseiRow(tag - kTagRow0);
            break;
    }
}

void EnseiScene::pushEnseiRow(int i) {
    if (getChildByTag(popupTag)) return;
    // The dialog's answers come later and the shortening answer carries just a kind, so the row
    // they apply to is remembered here. The check above allows one popup at a time, which keeps
    // this number matched to the open dialog.
    selectNo = i;
    const enseiInfo& row = enseiList[size_t(i)];
    if (row.enseiStatus == ensei::kFinished) {
        pushEnseiResultBtn(i);
        return;
    }
    EnseiStartLayer* dialog = EnseiStartLayer::create();
    if (!dialog) return;
    dialog->setAnswers({[this](const enseiInfo& info) { afterEnseiStartLayerEnseiStart(info); },
                        [this](int kind) { enseiTimeShorteningProc(kind); }});
    if (row.enseiStatus == ensei::kIdle)
        dialog->createEnseiStartInfo(row);
    else
        dialog->createEnseiWhileInfo(row);
    addChild(dialog, 4, popupTag);
}

void EnseiScene::pushEnseiResultBtn(int i) {
    eng::Store* store = eng::Store::get();
    enseiInfo& row = enseiList[size_t(i)];
    // The result is drawn and its rewards and levels written; the run ends in the same flush.
    EnseiResultLayer* result = EnseiResultLayer::create();
    if (!result) return;
    // The result, the freeing of the members and the collected start all read the row, so they
    // must come before resetRun, which empties the slots and sets the start to -1. If no popup
    // could be created, the function has already returned and the run stays collectable.
    result->setTargetEnseiInfo(row);
    addChild(result, 4, popupTag);
    for (int32_t c : row.startCharaNo)
        if (c >= 0) store->setInt(StoreKeys::indexed(StoreKeys::kMemberStPre, c), 1);
    store->setInt(StoreKeys::indexed(StoreKeys::kEnseiCollectedStartPre, i), row.startTime);
    ensei::resetRun(row);
    updateEnseiBtn(i);
    if (eng::Node* frame = rowFrame(i)) {
        if (auto* time = frame->getChildByTag<eng::Label>(kTagTime))
            time->setString(ensei::timeText(row.time));
        if (auto* bar = frame->getChildByTag<eng::ProgressBar>(kTagBar)) {
            // A refresh may have left a ProgressTo running, which would pull the bar away from 0
            // again.
            bar->stopAllActions();
            bar->setPercentage(0);
        }
    }
    StoreKeys::addCapped(StoreKeys::kEnseiCnt, 1, StoreKeys::kCounterCap);
    // The flush comes before the plist is written. If the app ends between the two, the file still
    // holds the run, but its start equals the collected start in the store, so the next load drops
    // it and the rewards are not paid twice.
    store->flush();
    saveEnseiData();
}

void EnseiScene::afterEnseiStartLayerEnseiStart(const enseiInfo& info) {
    if (selectNo < 0 || selectNo >= int(enseiList.size())) return;
    enseiInfo& row = enseiList[size_t(selectNo)];
    row.enseiStatus = ensei::kAway;
    row.startTime = info.startTime;
    row.charaLvSum = info.charaLvSum;
    row.charaClassLvSum = info.charaClassLvSum;
    for (int s = 0; s < 3; ++s) row.startCharaNo[s] = info.startCharaNo[s];
    row.tanshukuKbn = info.tanshukuKbn;
    row.sucPro = info.sucPro;
    row.needTime = info.needTime;
    clockBehindLogged_[size_t(selectNo)] = false;
    // Clears the mark of the last collected run, so a new run with the same start second is not
    // taken for one already paid when the file is next read.
    eng::Store::get()->setInt(StoreKeys::indexed(StoreKeys::kEnseiCollectedStartPre, selectNo), -1);
    saveEnseiData();
    updateEnseiBtn(selectNo);
}

void EnseiScene::enseiTimeShorteningProc(int kind) {
    if (selectNo < 0 || selectNo >= int(enseiList.size())) return;
    enseiInfo& row = enseiList[size_t(selectNo)];
    if (kind == 0) {
        // Halves the base time, not the current needTime, so a repeated call changes nothing. The
        // start stays as it was and time already waited counts: with 3600 halved to 1800 and 2000
        // seconds gone, the next refresh finishes the run.
        row.needTime = row.time / 2;
        row.tanshukuKbn = ensei::kHalved;
    } else {
        row.needTime = 0;
        row.tanshukuKbn = ensei::kCubeFinish;
    }
    saveEnseiData();
}

void EnseiScene::afterFormationLayer(int charaNo) {
    if (auto* dialog = getChildByTag<EnseiStartLayer>(popupTag)) dialog->setSelectedMember(charaNo);
}

// --- callbacks ---

void EnseiScene::movieRewardCloseAd() {
    eng::log("movieRewardCloseAd");
    CommonUtils::cmPlayBkMusic("home", true);
    ExLayer::movieRewardCloseAd();
}

void EnseiScene::enterBackground() {
    // Refreshing stays off after the return to the foreground until timeCheckResult accepts the
    // clock.
    unscheduleUpdate();
}

void EnseiScene::enterForground() {
    Singleton<NtpChecker>::sharedInstance()->check(this, &EnseiScene::timeCheckResult);
}

void EnseiScene::timeCheckResult(NtpResult result) {
    // Only NG counts as bad, and timeCheckAllOkFlg overrides even that. A good result starts the
    // frame updates, which is also how they resume after the background.
    bool good = result != NtpResult::NG;
    if (GameManager::sharedGameManager()->timeCheckAllOkFlg) {
        eng::log("timecheckresult allOk");
        good = true;
    }
    if (good) {
        scheduleUpdate();
        return;
    }
    eng::MessageBox::show("時間設定をご確認ください。", "");
    // Leaves without saving, unlike the back button. Starts, shortenings and collections were
    // saved when they happened, and a finished state is worked out again on the next load.
    leaveToHub();
}

void EnseiScene::leaveToHub() {
    // The back button and a failed time check can both lead here; the flag lets the scene be
    // replaced once, and pushBtn ignores taps after it is set.
    if (leaving_) return;
    leaving_ = true;
    eng::Director::get()->replaceScene(SceneRegistry::create("HomeScene"));
}

void EnseiScene::execTutorial() {
    if (GameManager::sharedGameManager()->tutorialNo[4] == 0) showTutorial(1);
}

void EnseiScene::afterTutorialOk() {
    const int step = GameManager::sharedGameManager()->tutorialNo[4];
    // Step 0 is served by execTutorial with page 1; steps 1 to 4 lead to pages 2 to 5, and step 5
    // shows nothing more. The step is read here, not advanced.
    if (step >= 1 && step <= 4) showTutorial(step + 1);
}

void EnseiScene::showTutorial(int page) {
    auto show = [this, page] {
        AlertLayer* alert = AlertLayer::create();
        if (!alert) return;
        alert->createTutorialText(5, page, 0);
        addChild(alert, 5);
    };
    // The alert is created when the delay is over, not now. page is captured by value because this
    // function has returned by then.
    runAction(eng::Sequence::create(eng::DelayTime::create(0.1f), eng::CallFunc::create(show)));
}
