/*
 * Leads a player into a guild through four scenes that replace one another: the choice between
 * founding and joining, the founding form, the choice of search, and the search itself. Requests
 * go out through NativeLauncher and come back as db calls, which send the next request or record
 * an outcome. The frame update, scheduled only while a request is open, acts on that outcome by
 * changing the scene or showing the list. The kind of search travels from one scene to the next in
 * GameManager, so it must be set before the search scene is created.
 */
#include "online/OfficeEntryScenes.h"

#include <cstdio>

#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"
#include "core/bridge/NativeLauncher.h"
#include "core/ui/DataLoadingLayer.h"
#include "core/ui/PopupParts.h"
#include "online/OfficeParts.h"
#include "online/OfficeRankingLayer.h"
#include "online/OfficeRules.h"

using eng::Vec2;
namespace SK = StoreKeys;

namespace {

constexpr const char* kFetchError = "データ取得中にエラーが発生しました。再度お試しください。";

void goTo(const std::string& scene) {
    eng::Director::get()->replaceScene(SceneRegistry::create(scene));
}

// Centred texts of these scenes, added at depth 1 like the menus. The label is returned for
// callers that want to change it further.
eng::Label* caption(eng::Node* layer, const std::string& text, const Vec2& pos, float size = 35,
                    const eng::Color3B& color = eng::Color3B::WHITE) {
    eng::Label* l = popup::makeLabel(text, size, color);
    l->setPosition(pos);
    layer->addChild(l, 1);
    return l;
}

eng::MenuItemSprite* button(const std::string& picture, int tag, const Vec2& pos,
                            const eng::MenuItem::Callback& cb) {
    eng::MenuItemSprite* item = CommonUtils::createPushBtn(picture, picture, cb);
    item->setTag(tag);
    item->setPosition(pos);
    return item;
}

// Builds the box without position or parent; the caller places it and adds it under the tag by
// which it is found again.
eng::EditBox* editBox(eng::EditBoxDelegate* delegate, const std::string& placeholder, int maxLength) {
    eng::EditBox* box = eng::EditBox::create(eng::Size(600, 60), "movieNameEditBk.png");
    box->setFont(popup::kFont, 24);
    box->setFontColor(eng::Color3B::BLACK);
    box->setPlaceholder(placeholder);
    box->setMaxLength(maxLength);
    box->setInputMode(eng::EditBox::InputMode::Any);
    box->setReturnType(eng::EditBox::ReturnType::Done);
    box->setDelegate(delegate);
    return box;
}

}  // namespace

// --- OfficeInitScene ---

bool OfficeInitScene::init() {
    if (!ExLayer::init()) return false;
    visibleSize = popup::visibleSize();
    const float w = visibleSize.width;
    auto cb = [this](eng::Ref* s) { pushBtn(s); };
    officeui::addBackground(this);
    caption(this, "新しいギルドを設立", Vec2(w / 2, 824));
    caption(this, "すでにあるギルドに加入", Vec2(w / 2, 498));
    popup::addMenu(this,
                   {button("seturituBtn.png", kTagSeturitu, Vec2(w / 2, 724), cb),
                    button("kanyuBtn.png", kTagKanyu, Vec2(w / 2, 398), cb),
                    officeui::underBtn("underBtnBack.png", 0, kTagBack, cb)},
                   1);
    return true;
}

// Only changes scenes; no request is made until the player confirms on one of the next screens.
void OfficeInitScene::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    switch (popup::senderTag(sender)) {
        case kTagSeturitu:
            goTo("OfficeCreateScene");
            break;
        case kTagKanyu:
            goTo("OfficeAddSelectScene");
            break;
        case kTagBack:
            goTo("HomeScene");
            break;
        default:
            break;
    }
}

// --- OfficeCreateScene ---

bool OfficeCreateScene::init() {
    if (!ExLayer::init()) return false;
    visibleSize = popup::visibleSize();
    const float w = visibleSize.width;
    auto cb = [this](eng::Ref* s) { pushBtn(s); };
    officeui::addBackground(this);
    caption(this, "新ギルドの名前を入力してください", Vec2(w / 2, 800));
    eng::EditBox* box = editBox(this, "ギルド名", office::kNameMaxLength);
    box->setPosition(w / 2, 650);
    addChild(box, 1, kTagNameBox);
    popup::addMenu(this,
                   {button("seturituBtn.png", kTagSeturitu, Vec2(w / 2, 300), cb),
                    officeui::underBtn("underBtnBack.png", 0, kTagBack, cb)},
                   1);
    return true;
}

void OfficeCreateScene::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    switch (popup::senderTag(sender)) {
        case kTagSeturitu:
            pushSeturituBtn();
            break;
        case kTagBack:
            // Back is ignored while a founding is under way, because the answers still to come are
            // handled by this scene.
            if (!waiting) goTo("OfficeInitScene");
            break;
        default:
            break;
    }
}

// Takes a fresh generator for each code, so a second attempt doesn't continue the sequence of the
// first.
std::string OfficeCreateScene::createOfficeCd() {
    std::mt19937 g = eng::Random::fresh();
    return office::makeOfficeCd(g);
}

// Starts the founding chain: createOffice, then checkOfficeUnique for the object id of the new
// guild, then addOffice to make the player a member. Each step is sent from the answer to the one
// before, and a second press during the chain is dropped.
void OfficeCreateScene::pushSeturituBtn() {
    if (waiting) return;
    const std::string name = nameBox() ? nameBox()->getText() : std::string();
    if (name.empty()) {
        eng::MessageBox::show("ギルド名を入力してください。", "");
        return;
    }
    // Kept as members, since the later steps and a repeated createOffice need the same name and
    // code after this method has returned.
    officeName = name;
    officeCd = createOfficeCd();
    createResult = 0;
    // Set before the request goes out, because the answer handlers drop whatever arrives while
    // waiting is false.
    waiting = true;
    scheduleUpdate();
    addChild(officeui::loadingOverlay(1), 4, kTagOverlay);
    NativeLauncher::createOffice(officeName, officeCd);
}

void OfficeCreateScene::dbCreateOffceComplete() {
    if (waiting) NativeLauncher::checkOfficeUnique(officeCd);
}

void OfficeCreateScene::dbDataCheckOfficeUniqueComplete(std::string objId) {
    if (!waiting) return;
    // Stored before addOffice, since dbUnknownPlayer tells from it whether the guild already
    // exists.
    officeObjId = objId;
    NativeLauncher::addOffice(eng::Store::get()->getString(SK::kRankingObjId, ""), officeObjId);
}

// The last step of the chain. The guild is written to the store only here, once membership is
// confirmed, and flushed at once so that it isn't lost if the app ends. An answer after an outcome
// has been recorded is ignored.
void OfficeCreateScene::dbAddOfficeComplete() {
    if (!waiting || createResult != 0) return;
    eng::Store* s = eng::Store::get();
    s->setString(SK::kMyOfficeObjId, officeObjId);
    s->setString(SK::kMyOfficeName, officeName);
    s->flush();
    eng::MessageBox::show("新しいギルドを設立しました", "");
    // Only recorded here; update removes the overlay and changes the scene on a later frame.
    createResult = 1;
}

void OfficeCreateScene::dbUnknownPlayer(bool lostIdentity) {
    if (!waiting || createResult != 0) return;
    // Registered anew, then the step that met the unknown player again: founding, or joining the
    // guild just founded.
    const bool founded = !officeObjId.empty();
    const bool started = reregistration.start(
        lostIdentity,
        [this, founded](const std::string& objId) {
            if (founded)
                NativeLauncher::addOffice(objId, officeObjId);
            else
                NativeLauncher::createOffice(officeName, officeCd);
        },
        [this] { dbError(); });
    // A registration that can't be started ends the founding as an error; otherwise the overlay
    // would stay and wait for an answer that never comes.
    if (!started) dbError();
}

// This answer and the two below belong to the registration begun in dbUnknownPlayer, not to the
// founding, so they are passed straight to it. It calls back into the chain through the two
// functions given to start.
void OfficeCreateScene::dbDataCreateComplete() {
    reregistration.created();
}

void OfficeCreateScene::dbDataCreateError() {
    reregistration.refused();
}

void OfficeCreateScene::dbDataCheckUserIdUniqueComplete(std::string objId) {
    reregistration.unique(objId);
}

void OfficeCreateScene::dbError() {
    // The first outcome wins: an error after success, or a second error, shows no further message.
    if (!waiting || createResult != 0) return;
    eng::MessageBox::show("通信中にエラーが発生しました。", "");
    createResult = 2;
}

// Waits for an outcome other than 0, then clears up and leaves: 1 goes to the guild's main scene,
// 2 back to the entry scene. Unscheduling keeps the change of scene from being asked for twice.
void OfficeCreateScene::update(float) {
    if (createResult == 0) return;
    removeChildByTag(kTagOverlay, true);
    unscheduleUpdate();
    waiting = false;
    goTo(createResult == 1 ? "OfficeMainScene" : "OfficeInitScene");
    createResult = 0;
}

// --- OfficeAddSelectScene ---

bool OfficeAddSelectScene::init() {
    if (!ExLayer::init()) return false;
    visibleSize = popup::visibleSize();
    const float w = visibleSize.width;
    auto cb = [this](eng::Ref* s) { pushBtn(s); };
    officeui::addBackground(this);
    // Each caption just above its button (90 points high), clear of it.
    caption(this, "名前から検索する場合はこちら", Vec2(w / 2, 892));
    caption(this, "コードから検索する場合はこちら", Vec2(w / 2, 672));
    caption(this, "ランキングから検索する場合はこちら", Vec2(w / 2, 452));
    caption(this, "メンバーが50名を超えるギルドへの", Vec2(w / 2, 258), 28, eng::Color3B::RED);
    caption(this, "新規加入はできません。", Vec2(w / 2, 220), 28, eng::Color3B::RED);
    popup::addMenu(this,
                   {button("findForNameBtn.png", kTagByName, Vec2(w / 2, 820), cb),
                    button("findForCodeBtn.png", kTagByCode, Vec2(w / 2, 600), cb),
                    button("findForRankingBtn.png", kTagByRanking, Vec2(w / 2, 380), cb),
                    officeui::underBtn("underBtnBack.png", 0, kTagBack, cb)},
                   1);
    return true;
}

void OfficeAddSelectScene::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    GameManager* gm = GameManager::sharedGameManager();
    switch (popup::senderTag(sender)) {
        case kTagByName:
            // Stored before the scene is created, because its init reads the value for the title
            // and the length limit: 0 searches by name, 1 by code.
            gm->officeSearchKbn = 0;
            goTo("OfficeSearchScene");
            break;
        case kTagByCode:
            gm->officeSearchKbn = 1;
            goTo("OfficeSearchScene");
            break;
        case kTagByRanking:
            // The ranking opens over this scene instead of replacing it, so a second press must
            // not stack another one.
            if (getChildByTag(popupTag)) break;
            gm->officeRankingKbn = 0;
            if (OfficeRankingLayer* r = OfficeRankingLayer::create()) addChild(r, 4, popupTag);
            break;
        case kTagBack:
            goTo("OfficeInitScene");
            break;
        default:
            break;
    }
}

// --- OfficeSearchScene ---

bool OfficeSearchScene::init() {
    if (!ExLayer::init()) return false;
    visibleSize = popup::visibleSize();
    const float w = visibleSize.width;
    for (auto& o : receivedOffices) o = officeInfo{};
    for (auto& o : shownOffices) o = officeInfo{};
    auto cb = [this](eng::Ref* s) { pushBtn(s); };
    officeui::addBackground(this);
    // Decides title, placeholder and length limit together; pushSearchBtn reads the same value
    // again to pick the request.
    const bool byCode = GameManager::sharedGameManager()->officeSearchKbn == 1;
    const std::string title = byCode ? "ギルドコード" : "ギルド名";
    eng::Label* t = officeui::bmLabel(title, 1.0f);
    t->setPosition(w / 2, 900);
    addChild(t, 1);
    eng::EditBox* box = editBox(this, title, byCode ? office::kCodeSearchMaxLength : office::kNameMaxLength);
    box->setPosition(w / 2, 820);
    addChild(box, 1, kTagSearchBox);
    eng::Sprite* line = eng::Sprite::create("rankingLine.png");
    line->setPosition(w / 2, 625);
    addChild(line, 1);
    popup::addMenu(this,
                   {button("serachBtn.png", kTagSearch, Vec2(w / 2, 700), cb),
                    officeui::underBtn("underBtnBack.png", 0, kTagBack, cb)},
                   1);
    return true;
}

void OfficeSearchScene::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    switch (popup::senderTag(sender)) {
        case kTagSearch:
            pushSearchBtn();
            break;
        case kTagBack:
            goTo("OfficeAddSelectScene");
            break;
        default:
            break;
    }
}

// Resets the former search completely, list, outcome and row count, before sending the new one.
// The flags must be cleared ahead of the request, or its answer would be judged by the old
// outcome. An empty text is sent as it is.
void OfficeSearchScene::pushSearchBtn() {
    removeChildByTag(kTagList, true);
    const std::string text = searchBox() ? searchBox()->getText() : std::string();
    searchError = false;
    searchState = 0;
    shownCount = 0;
    if (GameManager::sharedGameManager()->officeSearchKbn != 0)
        NativeLauncher::officeSearchForCd(text);
    else
        NativeLauncher::officeSearchForName(text);
    // The old overlay goes first, so that a repeated search leaves just one to remove.
    removeChildByTag(kTagOverlay, true);
    addChild(officeui::loadingOverlay(0), 5, kTagOverlay);
    // Without this, the timer of an earlier search would end the new one early: started at 0 and
    // again at 10 seconds, it would fire after only 5 seconds of the second search.
    stopAllActionsByTag(kTimeoutAction);
    auto* timer =
        eng::Sequence::create(eng::DelayTime::create(15.0f), eng::CallFunc::create([this] { dbError(); }));
    timer->setTag(kTimeoutAction);
    runAction(timer);
    scheduleUpdate();
}

void OfficeSearchScene::dbGetOfficeComplete(officeInfo* rows) {
    // No rows means no outcome; the search then stays open until an error or the 15 second timer
    // ends it.
    if (!rows) return;
    // Copied, so that the list doesn't depend on the caller's array after this returns. The caller
    // must supply kDbListRecords entries.
    for (int i = 0; i < kDbListRecords; ++i) receivedOffices[i] = rows[i];
    // Rows that arrive after an error don't revive the search; the player has already been told
    // that it failed.
    if (!searchError) searchState = 1;
}

void OfficeSearchScene::dbError() {
    // When passOn returns true the error has been dealt with there, and this scene's search is
    // left alone.
    if (passOn(ExCb::dbError, &ExLayer::dbError)) return;
    // Counts only while the search is open: once rows have arrived, state 1 or 2, or an error is
    // noted, a late error or the timer changes nothing.
    if (searchState != 0 || searchError) return;
    eng::MessageBox::show(kFetchError, "");
    searchError = true;
}

// Acts once per search and then unschedules itself; pushSearchBtn schedules it again. After an
// error the scene stays open, so the player can search anew.
void OfficeSearchScene::update(float) {
    if (searchError) {
        stopAllActionsByTag(kTimeoutAction);
        removeChildByTag(kTagOverlay, true);
        unscheduleUpdate();
    } else if (searchState == 1) {
        dispSearchResult();
        searchState = 2;
        unscheduleUpdate();
    }
}

// Turns the received records into the rows on screen. The filtered records are kept in
// shownOffices, because pushItem looks up the pressed row there.
void OfficeSearchScene::dispSearchResult() {
    stopAllActionsByTag(kTimeoutAction);
    const auto shown = office::shownOffices(receivedOffices, kDbListRecords, false, "");
    shownCount = int(shown.size());
    for (int i = 0; i < shownCount; ++i) shownOffices[i] = shown[size_t(i)];
    createScrollView();
    removeChildByTag(kTagOverlay, true);
}

void OfficeSearchScene::createScrollView() {
    removeChildByTag(kTagList, true);
    // Rows are tagged upward from kTagRow0, which pushItem relies on to get back to the record.
    eng::Node* list = officeRankingRows(shownOffices, shownCount, 470, kTagRow0, false,
                                        [this](eng::Ref* s) { pushItem(s); });
    addChild(list, 4, kTagList);
}

void OfficeSearchScene::pushItem(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    // The tag gives the index: kTagRow0 + 2 is the third office shown. The range test turns away a
    // tag that belongs to no row, and the popup test keeps a second card from opening.
    const int i = popup::senderTag(sender) - kTagRow0;
    if (i < 0 || i >= shownCount || getChildByTag(popupTag)) return;
    RankingOfficeInfoLayer* card = RankingOfficeInfoLayer::create();
    if (!card) return;
    // The card gets its guild and its join button before it is added, so it is complete when it
    // first appears.
    card->setDispTargetOffice(shownOffices[i]);
    card->setKanyuBtnDisp(true);
    addChild(card, 5, popupTag);
}
