/*
 * Shows the guild ranking and, on a row press, a card for that guild from which the player may
 * join it. Both layers load the same way: a request goes out, the answer callback only stores
 * records and advances loadState, and update builds the nodes on a later frame and then stops
 * itself. A 15 second timer reports a missing answer through dbError. The card is a child of the
 * ranking under innerPopupTag, and it runs a second exchange for joining, tracked by joining and
 * joinState.
 */
#include "online/OfficeRankingLayer.h"

#include <cstdio>

#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"
#include "core/bridge/NativeLauncher.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/DataLoadingLayer.h"
#include "core/ui/PopupParts.h"
#include "online/OfficeParts.h"
#include "online/OfficeRules.h"

using eng::Vec2;
namespace SK = StoreKeys;

namespace {

constexpr const char* kProcessError = "データ処理中にエラーが発生しました。";

}  // namespace

eng::Node* officeRankingRows(const officeInfo* offices, int count, float viewHeight, int tagBase, bool medals,
                             const eng::MenuItem::Callback& onPress) {
    // The lambda keeps only the pointer to the offices. That is enough because rowList calls fill
    // while it runs, so the array need not outlive this call.
    auto fill = [offices, medals](eng::Node* row, int i) {
        const officeInfo& o = offices[i];
        eng::Label* name = officeui::leftLabel(o.officeName, 28);
        officeui::addAt(row, name, Vec2(114, 95));
        eng::Label* asset = officeui::bmLabel("ギルド資産", 0.7f);
        asset->setAnchorPoint(Vec2(0, 0.5f));
        officeui::addAt(row, asset, Vec2(130, 35));
        char text[32];
        std::snprintf(text, sizeof text, "%d M", o.stockGold);
        eng::Label* gold = officeui::bmLabel(text, 0.7f);
        gold->setAnchorPoint(Vec2(0, 0.5f));
        officeui::addAt(row, gold, Vec2(300, 35));
        std::snprintf(text, sizeof text, "%d", i + 1);
        eng::Label* place = officeui::bmLabel(text, 0.6f);
        // Positions 2 to 9 sit 3 points further right than 1 and those from 10 up. The z of 6
        // keeps the number above the medal, which has 5.
        officeui::addAt(row, place, Vec2(i >= 1 && i <= 8 ? 63 : 60, 59), 6);
        if (medals && i < 3) {
            eng::Sprite* medal = eng::Sprite::create("rankingMedal" + std::to_string(i) + ".png");
            officeui::addAt(row, medal, Vec2(55, 59), 5);
        }
    };
    return officeui::rowList(count, viewHeight, tagBase, fill, onPress);
}

// --- OfficeRankingLayer ---

bool OfficeRankingLayer::init() {
    if (!ExLayer::init()) return false;
    initSetup();
    createBackGround();
    scheduleUpdate();
    auto* timer =
        eng::Sequence::create(eng::DelayTime::create(15.0f), eng::CallFunc::create([this] { dbError(); }));
    // The tag lets dispRanking stop the timer once an answer is there; otherwise it would fire
    // dbError on a finished list, or on a card opened from it.
    timer->setTag(kTimeoutAction);
    runAction(timer);
    return true;
}

void OfficeRankingLayer::initSetup() {
    visibleSize = popup::visibleSize();
    loadError = 0;
    loadState = 0;
    for (auto& o : shownOffices) o = officeInfo{};
    for (auto& o : receivedOffices) o = officeInfo{};
    // The request goes out after the state and arrays are cleared, so the reset cannot wipe an
    // answer.
    dataGetProc();
    ExLayer::makeModal(this);
}

void OfficeRankingLayer::dataGetProc() {
    NativeLauncher::getOfficeRanking(1, 2100000000);
}

void OfficeRankingLayer::createBackGround() {
    const float w = visibleSize.width;
    officeui::addBackground(this);
    popup::addMenu(
        this, {officeui::underBtn("underBtnBack.png", 0, kTagBack, [this](eng::Ref* s) { pushBtn(s); })}, 1);
    // Stays over the screen until dispRanking removes it by its tag.
    addChild(officeui::loadingOverlay(0), 5, kTagOverlay);
    if (GameManager::sharedGameManager()->officeRankingKbn == 1) {
        eng::Sprite* line = eng::Sprite::create("rankingLine.png");
        officeui::addAt(this, line, Vec2(w / 2, 856));
        eng::Label* title = officeui::bmLabel("ギルドの順位", 1.0f);
        officeui::addAt(this, title, Vec2(162, 970));
    }
}

void OfficeRankingLayer::dbGetOfficeComplete(officeInfo* rows) {
    // Only the first answer counts, and a null one leaves the layer waiting. rows must hold
    // kDbListRecords entries, as all of them are copied.
    if (!rows || loadState != 0) return;
    for (int i = 0; i < kDbListRecords; ++i) receivedOffices[i] = rows[i];
    loadState = 1;
}

void OfficeRankingLayer::dbError() {
    // An open card gets the error first; this layer handles it only when passOn returns false.
    if (passOn(ExCb::dbError, &ExLayer::dbError)) return;
    if (loadState != 0 || loadError) return;
    eng::MessageBox::show("データ取得中にエラーが発生しました。再度お試しください。", "");
    // Only a flag is set here, and update closes the layer on its next run. The flag also keeps a
    // second error from showing another message.
    loadError = 1;
}

void OfficeRankingLayer::update(float) {
    // Tested before loadError, so a stored answer wins over an error reported in the same wait.
    if (loadState == 1) {
        dispRanking();
        loadState = 2;
        unscheduleUpdate();
    } else if (loadError) {
        // Unscheduled first, because removing the layer from its parent may destroy it.
        unscheduleUpdate();
        closeLayer();
    }
}

void OfficeRankingLayer::dispRanking() {
    stopAllActionsByTag(kTimeoutAction);
    const std::string mine = eng::Store::get()->getString(SK::kMyOfficeObjId, SK::kNoOfficeObjId);
    // Also fills ownPlace, where -1 means the player's guild has no place in the ranking. The copy
    // below relies on at most 50 entries coming back, the size of shownOffices.
    const auto shown = office::shownOffices(receivedOffices, kDbListRecords, true, mine, &ownPlace);
    shownCount = int(shown.size());
    for (int i = 0; i < shownCount; ++i) shownOffices[i] = shown[size_t(i)];
    if (GameManager::sharedGameManager()->officeRankingKbn == 1) {
        const float w = visibleSize.width;
        eng::Label* place =
            officeui::bmLabel(ownPlace == -1 ? "ランキング圏外" : std::to_string(ownPlace), 0.9f);
        officeui::addAt(this, place, Vec2(w / 2, 895));
        place->setTag(kTagOwnPlace);
        if (ownPlace != -1) officeui::addAt(this, officeui::bmLabel("位", 0.9f), Vec2(590, 895));
    }
    createScrollView();
    removeChildByTag(kTagOverlay, true);
}

void OfficeRankingLayer::createScrollView() {
    removeChildByTag(kTagList, true);
    // The heading in mode 1 costs the list 177 points of height. The list top is at 154 + 696 =
    // 850, just under the line at 856, and at 1027 without the heading.
    const float V = GameManager::sharedGameManager()->officeRankingKbn == 1 ? 696 : 873;
    addChild(
        officeRankingRows(shownOffices, shownCount, V, kTagRow0, true, [this](eng::Ref* s) { pushItem(s); }),
        4, kTagList);
}

void OfficeRankingLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    if (popup::senderTag(sender) == kTagBack) closeLayer();
}

void OfficeRankingLayer::closeLayer() {
    if (getParent()) removeFromParent();
}

void OfficeRankingLayer::pushItem(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    const int i = popup::senderTag(sender) - kTagRow0;
    // One card at a time: a press is ignored while a child with innerPopupTag exists.
    if (i < 0 || i >= shownCount || getChildByTag(innerPopupTag)) return;
    RankingOfficeInfoLayer* card = RankingOfficeInfoLayer::create();
    if (!card) return;
    // Sends the card's member request, so it is needed for every new card; init cannot do it
    // because the guild is not known there.
    card->setDispTargetOffice(shownOffices[i]);
    // Must be set before the card's update builds the buttons, which read it once.
    card->setKanyuBtnDisp(GameManager::sharedGameManager()->officeRankingKbn == 0);
    addChild(card, 5, innerPopupTag);
}

// --- RankingOfficeInfoLayer ---

bool RankingOfficeInfoLayer::init() {
    if (!ExLayer::init()) return false;
    visibleSize = popup::visibleSize();
    loadState = 0;
    memberCount = 0;
    for (auto& m : shownMembers) {
        m = playerSt{};
        m.maxFloor = -1;
    }
    ExLayer::makeModal(this);
    addChild(officeui::loadingOverlay(0), 4, kTagOverlay);
    scheduleUpdate();
    auto* timer =
        eng::Sequence::create(eng::DelayTime::create(15.0f), eng::CallFunc::create([this] { dbError(); }));
    timer->setTag(kTimeoutAction);
    runAction(timer);
    return true;
}

void RankingOfficeInfoLayer::setDispTargetOffice(const officeInfo& office) {
    targetOffice = office;
    NativeLauncher::getOfficeMember(targetOffice.objId, 1);
}

void RankingOfficeInfoLayer::getDataFromDB(playerSt* rows) {
    if (!rows || loadState != 0) return;
    // rows must hold at least 50 records.
    for (int i = 0; i < 50; ++i) members[i] = rows[i];
    const auto shown = office::shownMembers(members, 50, office::kCardMembers);
    for (auto& m : shownMembers) {
        m = playerSt{};
        m.maxFloor = -1;
    }
    shownMemberCount = int(shown.size());
    for (int i = 0; i < shownMemberCount; ++i) shownMembers[i] = shown[size_t(i)];
    // Counted over all 50 records rather than the shortened name list, because the join check and
    // the member line need the full number.
    memberCount = office::presentMembers(members, 50);
    loadState = 1;
}

// Also runs after a failed load, where the card is built with a member count of 0 and no names.
// The buttons have to wait until here because the join button depends on memberCount.
void RankingOfficeInfoLayer::update(float) {
    if (loadState != 1) return;
    loadState = 2;
    stopAllActionsByTag(kTimeoutAction);
    createBackground();
    createScrollMenu();
    removeChildByTag(kTagOverlay, true);
    unscheduleUpdate();
}

void RankingOfficeInfoLayer::createBackground() {
    const float w = visibleSize.width;
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer.png", 1, eng::kNoTag);
    auto cb = [this](eng::Ref* s) { pushBtn(s); };
    std::vector<eng::MenuItem*> items;
    if (kanyuBtnDisp) {
        eng::MenuItemSprite* join = popup::makeButton("kanyuBtn.png", kTagKanyu, Vec2(w / 2 + 125, 99), cb);
        // The button is only greyed out here; pushKanyuBtn and afterConfirmYes test the same
        // condition again.
        if (!office::joinAllowed(memberCount)) popup::setButtonEnabled(join, false);
        items.push_back(join);
        items.push_back(popup::makeButton("cmCloseBtn.png", kTagClose, Vec2(w / 2 - 125, 99), cb));
    } else {
        items.push_back(popup::makeButton("cmCloseBtn.png", kTagClose, Vec2(w / 2, 99), cb));
    }
    popup::addMenu(this, items, 3, kTagMenu);
}

void RankingOfficeInfoLayer::createScrollMenu() {
    const float w = visibleSize.width;
    eng::Node* content = eng::Node::create();
    content->setContentSize(eng::Size(w, 1180));
    officeui::addAt(content, eng::Sprite::create("guildInfoFrame.png"), Vec2(253.5f, 1130));
    // y is the cursor of the line lambda, which places a label and then moves 50 down. The seven
    // guild lines run from 1080 to 780.
    float y = 1080;
    auto line = [&](const std::string& text, float x = 50) {
        eng::Label* l = officeui::leftLabel(text, 25);
        officeui::addAt(content, l, Vec2(x, y), 2);
        y -= 50;
    };
    const officeInfo& o = targetOffice;
    line("ギルド名:" + o.officeName);
    line("設立日:" + office::dateText(o.createDate));
    line("ギルド資産:" + CommonUtils::formatNumber(o.stockGold) + " (M)");
    line("ギルドランク:" + std::to_string(o.officeRank));
    line("コメント");
    line(o.comment);
    line("ギルドコード:" + o.officeCd);
    // Steps back to the guild code line at 780. The member frame then lands at 710 and its first
    // line at 660, the same 50 below the frame as in the upper block. Ten names end at 110, inside
    // the content.
    const float codeY = y + 50;
    officeui::addAt(content, eng::Sprite::create("guildMemberFrame.png"), Vec2(253.5f, codeY - 70));
    y = codeY - 70 - 50;
    line("所属メンバー数:" + std::to_string(memberCount) +
         (memberCount >= office::kMaxMembers ? "以上" : ""));
    line("主要メンバー");
    for (int i = 0; i < shownMemberCount; ++i) line(shownMembers[i].playerName, 70);
    eng::ScrollView* view = eng::ScrollView::create(eng::Size(507, 817), content);
    view->setContentSize(eng::Size(w, 1180));
    view->setPosition(65, 141);
    // The offset of -363 starts the view at the top of the content instead of its bottom.
    view->setContentOffset(Vec2(0, 817 - 1180));
    addChild(view, 2, kTagScroll);
}

void RankingOfficeInfoLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    switch (popup::senderTag(sender)) {
        case kTagClose:
            // The card cannot be closed while a join is running, since the answer is handled by
            // this object.
            if (!joining && getParent()) removeFromParent();
            break;
        case kTagKanyu:
            pushKanyuBtn();
            break;
        default:
            break;
    }
}

// Sends nothing yet: it only opens the question, and the join starts in afterConfirmYes.
void RankingOfficeInfoLayer::pushKanyuBtn() {
    if (joining || !office::joinAllowed(memberCount)) return;
    AlertLayer* alert = AlertLayer::create();
    if (!alert) return;
    alert->createOnlyTx("このギルドに", Vec2(visibleSize.width / 2, visibleSize.height / 2 + 70));
    alert->createOnlyTx("加入しますか？", Vec2(visibleSize.width / 2, visibleSize.height / 2));
    alert->createCommonConfirmBtn();
    addChild(alert, 4);
}

void RankingOfficeInfoLayer::afterConfirmYes() {
    // Everything is checked again, because the state may differ from when the question was opened.
    // loadState 2 means the card has been built.
    if (joining || !kanyuBtnDisp || loadState != 2 || !office::joinAllowed(memberCount)) return;
    const std::string me = eng::Store::get()->getString(SK::kRankingObjId, "");
    addChild(officeui::loadingOverlay(1), 4, kTagOverlay);
    // Both are set before the request, since dbAddOfficeComplete drops an answer that comes while
    // joining is false.
    joining = true;
    joinState = 0;
    NativeLauncher::addOffice(me, targetOffice.objId);
    // Interval 0 runs kanyuUpdate every frame until joinState leaves 0.
    schedule([this](float dt) { kanyuUpdate(dt); }, 0, "kanyuUpdate");
}

void RankingOfficeInfoLayer::dbAddOfficeComplete() {
    if (!joining || joinState != 0) return;
    eng::MessageBox::show("ギルドに加入しました。", "");
    eng::Store* s = eng::Store::get();
    // The guild's id and name are stored and flushed before joinState becomes 1, so they are in
    // place when kanyuUpdate changes the scene.
    s->setString(SK::kMyOfficeObjId, targetOffice.objId);
    s->setString(SK::kMyOfficeName, targetOffice.officeName);
    s->flush();
    joinState = 1;
}

void RankingOfficeInfoLayer::dbError() {
    // During a join the error ends the join and the loaded card stays. Otherwise it counts only
    // while the members are awaited, and later ones are ignored.
    if (joining) {
        if (joinState != 0) return;
        eng::MessageBox::show(kProcessError, "");
        joinState = 2;
        return;
    }
    if (loadState != 0) return;
    eng::MessageBox::show(kProcessError, "");
    loadState = 1;  // the card is built with what arrived: nothing
}

void RankingOfficeInfoLayer::kanyuUpdate(float) {
    if (joinState == 0) return;
    unschedule("kanyuUpdate");
    removeChildByTag(kTagOverlay, true);
    // After a failure the card is usable again: it can be closed, or the join button pressed once
    // more.
    joining = false;
    if (joinState == 1) eng::Director::get()->replaceScene(SceneRegistry::create("OfficeMainScene"));
    joinState = 0;
}
