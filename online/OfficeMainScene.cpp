/*
 * Loads the player's guild step by step, one answer starting the next request, and builds the
 * screen once everything has arrived. The guild record sets infoState to 1 and asks for the
 * members; the members set memberFlg and ask for the player's own record, which sets ownRecordFlg.
 * These callbacks just store data and raise flags, while update polls the flags each frame and
 * either shows the guild or goes home after an error. Once infoState is 2, the callback that took
 * the members serves the open popup instead, and a finished donation or comment reloads the whole
 * scene.
 */
#include "online/OfficeMainScene.h"

#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"
#include "core/bridge/NativeLauncher.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/DataLoadingLayer.h"
#include "core/ui/PopupParts.h"
#include "online/OfficeMemberLayers.h"
#include "online/OfficeParts.h"
#include "online/OfficeRankingLayer.h"
#include "online/OfficeRules.h"
#include "online/OfficeStockLayers.h"

using eng::Vec2;
namespace SK = StoreKeys;

namespace {
void goHome() {
    eng::Director::get()->replaceScene(SceneRegistry::create("HomeScene"));
}
}  // namespace

bool OfficeMainScene::init() {
    if (!ExLayer::init()) return false;
    // Must come first: it sets visibleSize, which createBackGround lays out with, and
    // myOfficeObjId, which the delayed request below sends.
    initSetup();
    createBackGround();
    scheduleUpdate();
    // The chain's time-out is the screen's own, also while a popup is open.
    auto* timer = eng::Sequence::create(eng::DelayTime::create(15.0f), eng::CallFunc::create([this] {
                                            eng::log("OfficeMainScene: the guild did not load in time");
                                            failLoading();
                                        }));
    // The tag lets dispOfficeInfo and dbUnknownOffice cancel the timer. It starts before the 0.5
    // second delay of the first request, so the whole chain has about 14.5 seconds to finish.
    timer->setTag(kTimeoutAction);
    runAction(timer);
    runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::CallFunc::create([this] {
                                        NativeLauncher::getOfficeInfo(myOfficeObjId);
                                    })));
    Singleton<NtpChecker>::sharedInstance()->check(this, &OfficeMainScene::timeCheckResult);
    return true;
}

void OfficeMainScene::initSetup() {
    visibleSize = popup::visibleSize();
    errorFlg = false;
    infoState = 0;
    memberFlg = 0;
    ownRecordFlg = 0;
    rankUpFlg = false;
    timeCheckOk = false;
    // -1 stands for no place among the donors. 0 is the top donor, so it cannot serve as the empty
    // value.
    investmentRank = -1;
    eng::Store* s = eng::Store::get();
    // The player's own donation totals come from the local store, not from the guild record that
    // is loaded later.
    for (int k = 0; k < office::kKinds; ++k) invest[k] = s->getInt(office::investKey(k), 0);
    myOfficeObjId = s->getString(SK::kMyOfficeObjId, "");
    for (auto& m : members) m = playerSt{};
}

void OfficeMainScene::createBackGround() {
    const float w = visibleSize.width;
    officeui::addBackground(this);
    auto add = [this](const char* file, const Vec2& pos, int z) {
        eng::Sprite* sp = eng::Sprite::create(file);
        sp->setPosition(pos);
        addChild(sp, z);
    };
    add("guildBk.png", Vec2(w / 2, 590.5f), 1);
    add("guildFrameBk_1.png", Vec2(240, 700), 2);
    add("guildLogo.png", Vec2(130, 956), 3);
    auto cb = [this](eng::Ref* s) { pushBtn(s); };
    popup::addMenu(this,
                   {officeui::underBtn("underBtnBack.png", 0, kTagBack, cb),
                    officeui::underBtn("underBtnGMember.png", 3, kTagMember, cb),
                    officeui::underBtn("underBtnGRanking.png", 4, kTagRanking, cb)},
                   3);
    // Stays over the screen until dispOfficeInfo removes it by its tag.
    addChild(officeui::loadingOverlay(0), 5, kTagOverlay);
}

void OfficeMainScene::timeCheckResult(NtpResult result) {
    // Any result other than NG passes, and the game-wide flag on the next line lets even NG pass.
    timeCheckOk = result != NtpResult::NG;
    if (GameManager::sharedGameManager()->timeCheckAllOkFlg) timeCheckOk = true;
}

void OfficeMainScene::enterForground() {
    // The device clock may have been changed while the game was in the background, so donations
    // are refused again until the new check answers.
    timeCheckOk = false;
    Singleton<NtpChecker>::sharedInstance()->check(this, &OfficeMainScene::timeCheckResult);
    ExLayer::enterForground();
}

// --- the load chain ---

void OfficeMainScene::dbGetOfficeInfoComplete(officeInfo* office) {
    // Accepts the first record and ignores repeats, which would restart the chain. A null record
    // changes nothing, and the timer then ends the wait.
    if (!office || infoState != 0 || errorFlg) return;
    info = *office;
    officeComment = info.comment;
    // The rank is worked out from the gold stock and replaces the one in the record, so the
    // comparison, the stored value and the display below agree.
    info.officeRank = CommonUtils::getOfficeRank(info.stockGold);
    eng::Store* s = eng::Store::get();
    // Read before the new rank is written. In the other order the rank would be compared with
    // itself and a rise would go unnoticed. -1 means that no rank has been stored yet.
    const int saved = s->getInt(SK::kMyOfficeRank, -1);
    rankUpFlg = office::rankUp(saved, info.officeRank);
    s->setInt(SK::kMyOfficeRank, info.officeRank);
    for (int k = 0; k < office::kKinds; ++k) s->setInt(office::stockKey(k), office::stockOf(info, k));
    s->flush();
    // Set before the request goes out, because getDataFromDB takes rows for the chain only while
    // infoState is 1.
    infoState = 1;
    NativeLauncher::getOfficeMember(myOfficeObjId, 1);
}

// Two requests of the chain answer here, and memberFlg tells them apart: while it is 0 the rows
// are the guild's members, afterwards rows[0] is the player's own record. Further answers before
// the screen is built are dropped.
void OfficeMainScene::getDataFromDB(playerSt* rows) {
    // While the chain runs its answers are the screen's own; afterwards they belong to the popup.
    if (infoState != 1 && passOn(ExCb::getDataFromDB, &ExLayer::getDataFromDB, rows)) return;
    if (!rows || infoState != 1 || errorFlg) return;
    eng::Store* s = eng::Store::get();
    if (memberFlg == 0) {
        for (int i = 0; i < kDbListRecords; ++i) members[i] = rows[i];
        // Needs members to be filled already, since getMyRanking searches that array for the
        // player's id.
        investmentRank = getMyRanking();
        s->setInt(SK::kMyOfficeInvestmentRank, investmentRank);
        s->flush();
        memberFlg = 1;
        NativeLauncher::getPlayerDataForObjId(s->getString(SK::kRankingObjId, ""));
    } else if (ownRecordFlg == 0) {
        ownRecord = rows[0];
        ownRecordFlg = 1;
    }
}

int OfficeMainScene::getMyRanking() const {
    return office::donorIndex(members, kDbListRecords, eng::Store::get()->getString(SK::kRankingObjId, ""));
}

void OfficeMainScene::dbError() {
    // An open popup gets the error first, and the load fails only if none takes it. The timer
    // calls failLoading directly and so bypasses this hand-over.
    if (passOn(ExCb::dbError, &ExLayer::dbError)) return;
    failLoading();
}

void OfficeMainScene::dbUnknownOffice() {
    // The guild was closed elsewhere (another device, or before a restore): the player is in none.
    if (errorFlg) return;
    // Makes late answers of the chain return early. Since update would answer this flag by going
    // to the home hub, it is unscheduled below and the player lands on the guild entry instead.
    errorFlg = true;
    eng::log("OfficeMainScene: the guild is no longer there; the player's guild keys are cleared");
    eng::Store* s = eng::Store::get();
    office::forgetMembership(s);
    s->flush();
    stopActionByTag(kTimeoutAction);
    unscheduleUpdate();
    eng::MessageBox::show("ギルドは解散されました。", "");
    eng::Director::get()->replaceScene(SceneRegistry::create(office::entrySceneName()));
}

void OfficeMainScene::failLoading() {
    // Ignored once the screen is built, and a second failure shows no second message. The method
    // only raises errorFlg; update leaves the screen on its next run.
    if (infoState == 2 || errorFlg) return;
    eng::MessageBox::show("データ取得中にエラーが発生しました。再度お試しください。", "");
    errorFlg = true;
}

void OfficeMainScene::update(float) {
    if (errorFlg) {
        unscheduleUpdate();
        goHome();
        return;
    }
    // All three parts must be there, whichever frame the last one arrives in.
    if (infoState != 1 || memberFlg != 1 || ownRecordFlg != 1) return;
    unscheduleUpdate();
    // Ends the chain: from here on getDataFromDB offers its rows to the popup, and failLoading
    // does nothing.
    infoState = 2;
    // The player's own record can bar them from the guild screens; they are sent home before
    // anything is built.
    if (ownRecord.officeStopFlg == 1) {
        stopAllActionsByTag(kTimeoutAction);
        goHome();
        eng::MessageBox::show("一時的にギルド機能は利用できません。", "");
        return;
    }
    dispOfficeInfo();
    if (rankUpFlg) officeRankUpEffect();
}

void OfficeMainScene::dispOfficeInfo() {
    stopAllActionsByTag(kTimeoutAction);
    char text[64];
    // The asset line formats into text and copies it into a string at once, so text is free again
    // for the donation line below.
    const std::string lines[7] = {
        "ギルド名：" + info.officeName,
        "設立日：" + office::dateText(info.createDate),
        (std::snprintf(text, sizeof text, "ギルド資産：%d(M)", info.stockGold), std::string(text)),
        "ギルドランク：" + std::to_string(info.officeRank),
        "コメント：",
        info.comment,
        "ギルドコード：" + info.officeCd,
    };
    for (int i = 0; i < 7; ++i) {
        eng::Label* l = officeui::leftLabel(lines[i], 30, eng::Color3B::BLACK);
        l->setPosition(38, 890 - 60.0f * i);
        addChild(l, 3, kTagInfoLabel0 + i);
    }
    std::snprintf(text, sizeof text, "寄付ゴールド：%d(M)", invest[0]);
    eng::Label* own = officeui::leftLabel(text, 30, eng::Color3B::BLACK);
    own->setPosition(38, 470);
    addChild(own, 3, kTagInfoLabel0 + 7);
    removeChildByTag(kTagOverlay, true);

    // These buttons are added only now because their actions need loaded data. Back, members and
    // ranking exist from the start.
    auto cb = [this](eng::Ref* s) { pushBtn(s); };
    eng::MenuItemSprite* tweet = popup::makeButton("twitter_icon.png", kTagTweet, Vec2(380, 956), cb);
    tweet->setScale(0.55f);
    popup::addMenu(this,
                   {popup::makeButton("kihuBtn.png", kTagAdd, Vec2(430, 230), cb),
                    popup::makeButton("guildExitBtn.png", kTagExit, Vec2(80, 230), cb),
                    popup::makeButton("guildCommentChangeBtn.png", kTagComment, Vec2(550, 230), cb), tweet},
                   3, kTagInfoMenu);
}

void OfficeMainScene::officeRankUpEffect() {
    OfficeRankUpLayer* l = OfficeRankUpLayer::create();
    if (!l) return;
    l->createRank(info.officeRank);
    // Added without innerPopupTag, so it does not count as the open popup: the forwarded answers
    // are not meant for it, and pushBtn does not see it.
    addChild(l, 5);
}

// --- buttons ---

void OfficeMainScene::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    const int tag = popup::senderTag(sender);
    // Handled before the popup check, so leaving works even while a popup is open or the guild is
    // still loading.
    if (tag == kTagBack) {
        goHome();
        return;
    }
    if (getChildByTag(innerPopupTag)) return;  // one popup at a time
    switch (tag) {
        case kTagAdd:
            pushAddBtn();
            break;
        case kTagExit:
            if (auto* l = OfficeExitLayer::create()) addChild(l, 5, innerPopupTag);
            break;
        case kTagMember:
            if (auto* l = OfficeMemberLayer::create()) {
                // The list can be opened while the chain is still running. It gets null until the
                // members are stored and keeps asking.
                l->setMemberSource(
                    [this]() -> const playerSt* { return memberFlg == 1 ? members : nullptr; });
                addChild(l, 5, innerPopupTag);
            }
            break;
        case kTagRanking:
            GameManager::sharedGameManager()->officeRankingKbn = 1;
            if (auto* l = OfficeRankingLayer::create()) addChild(l, 5, innerPopupTag);
            break;
        case kTagComment:
            pushCommentUpdateBtn();
            break;
        case kTagReload:
            pushOfficeInfoUpdateBtn();
            break;
        case kTagTweet:
            pushTweet();
            break;
        default:
            break;
    }
}

void OfficeMainScene::pushAddBtn() {
    // False until a clock check has passed, so a donation is also refused while the answer is
    // still on its way.
    if (!timeCheckOk) {
        eng::MessageBox::show("端末の時間設定をご確認ください。", "");
        return;
    }
    OfficeAssetLayer* l = OfficeAssetLayer::create();
    if (!l) return;
    l->setGuildAsset(info, invest[0], invest[1], invest[2], invest[3], invest[4], investmentRank);
    addChild(l, 5, innerPopupTag);
}

void OfficeMainScene::pushCommentUpdateBtn() {
    const float w = visibleSize.width, h = visibleSize.height;
    // Index 0 is the top donor. A player at index 3, or at -1 for not found, gets the notice
    // instead of the editor.
    if (investmentRank != 0) {
        AlertLayer* alert = AlertLayer::create();
        if (!alert) return;
        alert->createOnlyTx("ギルドのコメントは", Vec2(w / 2, h / 2));
        alert->createOnlyTx("寄付額一位の人のみ更新できます。", Vec2(w / 2, h / 2 - 50));
        alert->createOKBtn();
        addChild(alert, 5, innerPopupTag);
        return;
    }
    OfficeCommentLayer* l = OfficeCommentLayer::create();
    if (!l) return;
    l->setComment(officeComment, [this] { afterOfficeCommentLayer(); });
    addChild(l, 5, innerPopupTag);
}

void OfficeMainScene::pushTweet() {
    if (NativeLauncher::tweet("", 0, info.officeCd) != 1)
        eng::MessageBox::show("対象アプリがありません。", "");
}

void OfficeMainScene::pushOfficeInfoUpdateBtn() {
    // Replaces the scene with a fresh one, so the whole chain runs again and rank, stocks and
    // donor index are stored anew.
    eng::Director::get()->replaceScene(SceneRegistry::create("OfficeMainScene"));
}

void OfficeMainScene::afterOfficeStockAddLayer() {
    pushOfficeInfoUpdateBtn();
}
void OfficeMainScene::afterOfficeCommentLayer() {
    pushOfficeInfoUpdateBtn();
}
