/*
 * Runs the popups of the guild screen: the member list, the comment editor, the rank-up
 * celebration and leaving the guild. The list sends no request of its own; its update polls the
 * source given by the owner until rows exist. The editor and the leaving popup share another
 * pattern: a button sends a request, covers the popup and schedules update, the database callbacks
 * record the outcome, and update acts on it in a later frame. Leaving is a chain steered by step,
 * because the member count decides whether the guild has to be closed first.
 */
#include "online/OfficeMemberLayers.h"

#include <algorithm>
#include <cstdio>

#include "core/CommonUtils.h"
#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"
#include "core/bridge/NativeLauncher.h"
#include "core/ui/DataLoadingLayer.h"
#include "core/ui/PopupParts.h"
#include "online/OfficeParts.h"
#include "online/OfficeRules.h"
#include "online/RankingPlayerLayer.h"

using eng::Vec2;
namespace SK = StoreKeys;

// --- OfficeMemberLayer ---

bool OfficeMemberLayer::init() {
    if (!ExLayer::init()) return false;
    visibleSize = popup::visibleSize();
    loadError = false;
    loadState = 0;
    ExLayer::makeModal(this);
    createBackGround();
    scheduleUpdate();
    // The time-out uses the same path as a database error, so both end in one message and a closed
    // popup.
    auto* timer =
        eng::Sequence::create(eng::DelayTime::create(15.0f), eng::CallFunc::create([this] { dbError(); }));
    timer->setTag(kTimeoutAction);
    runAction(timer);
    return true;
}

void OfficeMemberLayer::createBackGround() {
    const float w = visibleSize.width;
    officeui::addBackground(this);
    popup::addMenu(
        this, {officeui::underBtn("underBtnBack.png", 0, kTagBack, [this](eng::Ref* s) { pushBtn(s); })}, 1);
    addChild(officeui::loadingOverlay(0), 5, kTagOverlay);
    officeui::addAt(this, eng::Sprite::create("rankingLine.png"), Vec2(w / 2, 930), 1);
    officeui::addAt(this, officeui::leftLabel("所属メンバー数:", 30), Vec2(48, 980), 1);
}

void OfficeMemberLayer::dbError() {
    // Counts only while the list is still loading; after dispMember an error must not close a list
    // that is already shown.
    if (loadState != 0 || loadError) return;
    eng::MessageBox::show("データ取得中にエラーが発生しました。再度お試しください。", "");
    // The popup is not removed here; update closes it on its next run, outside the callback that
    // reported the error.
    loadError = true;
}

void OfficeMemberLayer::update(float) {
    if (loadError) {
        unscheduleUpdate();
        closeLayer();
        return;
    }
    // A missing source and a source that returns null are treated alike: try again next frame
    // until the rows come or the timer fires.
    const playerSt* rows = source_ ? source_() : nullptr;
    if (!rows) return;
    // Keeps a copy, so the popup does not depend on the owner's array afterwards. The source must
    // point to at least kDbListRecords entries.
    for (int i = 0; i < kDbListRecords; ++i) receivedMembers[i] = rows[i];
    dispMember();
    loadState = 2;
    unscheduleUpdate();
}

void OfficeMemberLayer::dispMember() {
    // Without this the timer would still fire later on a finished list.
    stopAllActionsByTag(kTimeoutAction);
    // The helper picks which rows to show and caps them at kShownRows. The result is copied to a
    // member array because pushItem needs the same order when a row is tapped.
    const auto shown = office::shownMembers(receivedMembers, kDbListRecords, office::kShownRows);
    shownCount = int(shown.size());
    for (int i = 0; i < shownCount; ++i) shownMembers[i] = shown[size_t(i)];
    char text[32];
    std::snprintf(text, sizeof text, "%d 人", shownCount);
    // A full list may have been cut off, so 49 rows read "49 人" while 50 read "50 人以上".
    eng::Label* count = officeui::leftLabel(std::string(text) + (shownCount > 49 ? "以上" : ""), 30);
    count->setPosition(300, 980);
    addChild(count, 1, kTagCount);

    // Builds the content of one row; rowList gets it together with the row count, and i indexes
    // shownMembers.
    auto fill = [this](eng::Node* row, int i) {
        const playerSt& p = shownMembers[i];
        officeui::addAt(row, officeui::leftLabel(p.playerName, 28), Vec2(114, 100), 1);
        eng::Label* caption = officeui::bmLabel("寄付額", 0.7f);
        caption->setAnchorPoint(Vec2(0, 0.5f));
        officeui::addAt(row, caption, Vec2(350, 90), 1);
        char value[32];
        std::snprintf(value, sizeof value, "%d M", p.kihuGold);
        eng::Label* gold = officeui::bmLabel(value, 0.7f, officeui::kRankingValueFont);
        gold->setAnchorPoint(Vec2(0, 0.5f));
        // Shrinks long amounts to 260 units. A value drawn 325 wide at scale 0.7 ends at 0.7 * 260
        // / 325 = 0.56; shorter ones keep their scale.
        const float width = gold->getContentSize().width * gold->getScaleX();
        if (width > 260) gold->setScale(gold->getScaleX() * 260 / width);
        officeui::addAt(row, gold, Vec2(350, 35), 1);
        officeui::addAt(row, officeui::bmLabel(std::to_string(i + 1), 0.6f), Vec2(52, 59), 2);
        for (int j = 0; j < 3; ++j) {
            eng::Sprite* frame = eng::Sprite::create("cmSFrame.png");
            frame->setScale(0.8f);
            officeui::addAt(row, frame, Vec2(150 + 65.0f * j, 40), 1);
            const int no = p.partyCharaNo[j];
            // Pictures are looked up for 0 to 34 only. Any other number, such as a negative one,
            // leaves the frame empty, since the frame has already been added.
            if (no < 0 || no > 34) continue;
            eng::Sprite* chara =
                eng::Sprite::create("chara_" + std::to_string(no) + ".png", eng::Rect(50, 0, 50, 75));
            chara->setScale(0.8f);
            const eng::Size fs = frame->getContentSize();
            // The picture is a child of the frame, so its position is measured inside the frame,
            // from the frame's unscaled content size.
            officeui::addAt(frame, chara, Vec2(fs.width / 2, fs.height / 2), 1);
        }
    };
    addChild(officeui::rowList(shownCount, 768, kTagRow0, fill, [this](eng::Ref* s) { pushItem(s); }), 4,
             kTagList);
    // Comes last, so the loading cover goes away once the list is in place.
    removeChildByTag(kTagOverlay, true);
}

void OfficeMemberLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    if (popup::senderTag(sender) == kTagBack) closeLayer();
}

void OfficeMemberLayer::pushItem(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    // Turns the row's tag back into its index: the third row carries kTagRow0 + 2 and gives 2. The
    // check below keeps other tags out of the array.
    const int i = popup::senderTag(sender) - kTagRow0;
    if (i < 0 || i >= shownCount) return;
    RankingPlayerLayer* card = RankingPlayerLayer::create();
    if (!card) return;
    card->createScrollMenu(shownMembers[i], 0, 1);  // the normal card, seen by a guild mate
    addChild(card, 5);
}

void OfficeMemberLayer::closeLayer() {
    if (getParent()) removeFromParent();
}

// --- OfficeCommentLayer ---

bool OfficeCommentLayer::init() {
    if (!ExLayer::init()) return false;
    visibleSize = popup::visibleSize();
    const float w = visibleSize.width;
    ExLayer::makeModal(this);
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer_s.png", 1, eng::kNoTag);
    officeui::addButtonPair(this, "cmCloseBtn.png", kTagClose, "cmUpdateBtn.png", kTagUpdate,
                            [this](eng::Ref* s) { pushBtn(s); });
    eng::EditBox* box = eng::EditBox::create(eng::Size(400, 60), "movieNameEditBk.png");
    box->setFont(popup::kFont, 24);
    box->setFontColor(eng::Color3B::BLACK);
    box->setMaxLength(office::kCommentMaxLength);
    box->setPlaceholder("コメント");
    box->setInputMode(eng::EditBox::InputMode::Any);
    box->setReturnType(eng::EditBox::ReturnType::Done);
    box->setDelegate(this);
    box->setPosition(w / 2, 550);
    addChild(box, 2, kTagBox);
    officeui::addAt(this, popup::makeLabel("ギルドコメントを", 35), Vec2(w / 2, 720), 2);
    officeui::addAt(this, popup::makeLabel("入力してください", 35), Vec2(w / 2, 670), 2);
    return true;
}

// Called by the owner after create. It fills the box with the current comment and keeps the action
// that update runs after a successful save.
void OfficeCommentLayer::setComment(const std::string& comment, std::function<void()> onUpdated) {
    if (commentBox()) commentBox()->setText(comment);
    onUpdated_ = std::move(onUpdated);
}

void OfficeCommentLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    switch (popup::senderTag(sender)) {
        case kTagClose:
            // Closing is refused while a save is running, so the layer is still there to take the
            // answer.
            if (!waiting && getParent()) removeFromParent();
            break;
        case kTagUpdate:
            pushUpBtn();
            break;
        default:
            break;
    }
}

void OfficeCommentLayer::pushUpBtn() {
    if (waiting) return;
    const std::string text = commentBox() ? commentBox()->getText() : std::string();
    // An empty text is ignored without a message, so a comment cannot be cleared from here.
    if (text.empty()) return;
    // The old result is cleared before update is scheduled; a leftover value would be taken for
    // the answer to this request.
    resultKbn = 0;
    waiting = true;
    scheduleUpdate();
    addChild(officeui::loadingOverlay(1), 3, kTagOverlay);
    NativeLauncher::updateOfficeComment(eng::Store::get()->getString(SK::kMyOfficeObjId, ""), text);
}

void OfficeCommentLayer::dbUpdateOfficeCommentComplete() {
    // The first answer decides. Later ones, or answers that arrive when nothing was sent, are
    // dropped.
    if (!waiting || resultKbn != 0) return;
    eng::MessageBox::show("更新が完了しました", "");
    resultKbn = 1;
}

void OfficeCommentLayer::dbError() {
    if (!waiting || resultKbn != 0) return;
    eng::MessageBox::show("更新中にエラーが発生しました", "");
    resultKbn = 2;
}

void OfficeCommentLayer::update(float) {
    if (resultKbn == 0) return;
    removeChildByTag(kTagOverlay, true);
    unscheduleUpdate();
    waiting = false;
    // The callback may replace the scene, which can release this layer while the method is still
    // running. The extra reference keeps it alive for the member accesses that follow.
    eng::RefPtr<OfficeCommentLayer> keep(this);
    if (resultKbn == 1 && onUpdated_) onUpdated_();
    resultKbn = 0;
    // Closes the popup after a failure too, so a new attempt starts by opening it again.
    if (getParent()) removeFromParent();
}

// --- OfficeRankUpLayer ---

bool OfficeRankUpLayer::init() {
    if (!ExLayer::init()) return false;
    visibleSize = popup::visibleSize();
    // Has to be set before createBackground, which places the light there.
    centre = Vec2(visibleSize.width / 2, 500);
    ExLayer::makeModal(this);
    CommonUtils::cmPlayEffect("dispRank");
    createBackground();
    return true;
}

void OfficeRankUpLayer::createBackground() {
    const float w = visibleSize.width;
    eng::LayerColor* dim =
        eng::LayerColor::create(eng::Color4B(0, 0, 0, 200), visibleSize.width, visibleSize.height);
    addChild(dim, 0);
    officeui::addAt(this, eng::Sprite::create("guildRankUpLogo.png"), Vec2(w / 2, 900), 2);
    eng::Sprite* light = eng::Sprite::create("lightEffect.png");
    officeui::addAt(this, light, centre, 3);
    light->runAction(eng::RepeatForever::create(eng::RotateTo::create(5.0f, 760)));
    createHanabiEffect(Vec2(98, 626));
    createHanabiEffect(Vec2(544, 503));
    eng::Label* caption = officeui::bmLabel("ランク", 1.2f);
    officeui::addAt(this, caption, Vec2(w / 2, 650), 4);
    eng::MenuItemSprite* close =
        popup::makeButton("cmCloseBtn.png", kTagClose, Vec2(w / 2, 130), [this](eng::Ref* s) { pushBtn(s); });
    popup::addMenu(this, {close}, 2, kTagMenu);
}

void OfficeRankUpLayer::createHanabiEffect(const Vec2& pos) {
    eng::Sprite* sp = eng::Sprite::create("hanabiEffect.png", eng::Rect(0, 0, 160, 160));
    sp->setScale(2.4f);
    officeui::addAt(this, sp, pos, 2);
    std::vector<eng::SpriteFrame*> frames;
    for (int i = 1; i <= 25; ++i)
        frames.push_back(eng::SpriteFrame::create("hanabiEffect.png",
                                                  eng::Rect((i % 5) * 160.0f, (i / 5) * 160.0f, 160, 160)));
    // 25 frames at 0.05 seconds make a loop of 1.25 seconds. The RefPtr is captured by the delayed
    // call, so the animation survives until the call starts it.
    eng::RefPtr<eng::Animation> anim(eng::Animation::create(frames, 0.05f));
    anim->setRestoreOriginalFrame(true);
    // The random wait is drawn for each firework, so the two do not run in step.
    sp->runAction(eng::Sequence::create(
        eng::DelayTime::create(CommonUtils::getRandomDecimal()), eng::CallFunc::create([sp, anim] {
            sp->runAction(eng::RepeatForever::create(eng::Animate::create(anim.get())));
        })));
}

void OfficeRankUpLayer::createRank(int r) {
    rank = r;
    // Makes a repeated call replace the number instead of drawing a second one over it.
    removeChildByTag(kTagRank, true);
    eng::Label* l = officeui::bmLabel(std::to_string(r), 1.5f);
    l->setPosition(visibleSize.width / 2, 490);
    addChild(l, 4, kTagRank);
}

void OfficeRankUpLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    if (popup::senderTag(sender) == kTagClose && getParent()) removeFromParent();
}

// --- OfficeExitLayer ---

bool OfficeExitLayer::init() {
    if (!ExLayer::init()) return false;
    visibleSize = popup::visibleSize();
    exitState = 0;
    // Read once when the popup opens; the same id is then used both for counting the members and
    // for closing the guild.
    myOfficeObjId = eng::Store::get()->getString(SK::kMyOfficeObjId, SK::kNoOfficeObjId);
    ExLayer::makeModal(this);
    const float w = visibleSize.width;
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer_s.png", 1, eng::kNoTag);
    officeui::addButtonPair(this, "cmNoBtn.png", kTagNo, "cmYesBtn.png", kTagYes,
                            [this](eng::Ref* s) { pushBtn(s); });
    officeui::addAt(this, popup::makeLabel("脱退しても寄付金は返還されません。", 28), Vec2(w / 2, 720), 2);
    officeui::addAt(this, popup::makeLabel("所属メンバーが一人だけの場合", 28), Vec2(w / 2, 670), 2);
    officeui::addAt(this, popup::makeLabel("ギルドは削除されます。", 28), Vec2(w / 2, 620), 2);
    officeui::addAt(this, popup::makeLabel("脱退しますか？", 35), Vec2(w / 2, 530), 2);
    return true;
}

void OfficeExitLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    switch (popup::senderTag(sender)) {
        case kTagYes:
            pushYesBtn();
            break;
        case kTagNo:
            // Once the chain has started, the popup has to stay to receive its answers.
            if (step == 0 && getParent()) removeFromParent();
            break;
        default:
            break;
    }
}

// Starts the chain. step is 0 when idle, 1 while the members are fetched, 2 while the guild is
// being closed and 3 while the player is being removed. Each callback checks its own step, so a
// stray answer cannot skip ahead.
void OfficeExitLayer::pushYesBtn() {
    if (step != 0) return;
    exitState = 0;
    step = 1;
    NativeLauncher::getOfficeMember(myOfficeObjId, 0);
    addChild(officeui::loadingOverlay(1), 3, kTagOverlay);
    scheduleUpdate();
}

void OfficeExitLayer::getDataFromDB(playerSt* rows) {
    if (step != 1 || !rows) return;
    const std::string me = eng::Store::get()->getString(SK::kRankingObjId, "");
    // With 3 members present the player simply leaves and step goes from 1 to 3. With one or none
    // the guild is closed first, and dbOfficeCloseComplete then moves on to the exit.
    if (office::presentMembers(rows, kDbListRecords) > 1) {
        // Changed before the request is sent, so the answer finds the step it expects.
        step = 3;
        NativeLauncher::officeExit(me);
    } else {
        step = 2;
        NativeLauncher::officeClose(myOfficeObjId);
    }
}

void OfficeExitLayer::dbOfficeCloseComplete() {
    if (step != 2) return;
    step = 3;
    NativeLauncher::officeExit(eng::Store::get()->getString(SK::kRankingObjId, ""));
}

void OfficeExitLayer::dbOfficeExitComplete() {
    if (step != 3 || exitState != 0) return;
    // The local guild keys are cleared only after the exit is confirmed; after an error they stay,
    // and the player still counts as a member on this device.
    office::forgetMembership(eng::Store::get());
    eng::Store::get()->flush();
    exitState = 1;
}

void OfficeExitLayer::dbError() {
    // Errors outside a running chain are ignored, and so is one that follows a recorded outcome.
    if (step == 0 || exitState != 0) return;
    exitState = 2;
}

void OfficeExitLayer::update(float) {
    if (exitState == 0) return;
    unscheduleUpdate();
    removeChildByTag(kTagOverlay, true);
    // After a failure the popup stays open and is idle again: Yes restarts the chain with a new
    // member count, and No closes it.
    step = 0;
    if (exitState == 1) {
        eng::MessageBox::show("ギルドから脱退しました。", "");
        // Success leaves the guild screen altogether, so the popup does not need to remove itself.
        eng::Director::get()->replaceScene(SceneRegistry::create("HomeScene"));
    } else {
        eng::MessageBox::show("データ更新中にエラーが発生しました。", "");
    }
    exitState = 0;
}
