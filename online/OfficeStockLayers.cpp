/*
 * Draws the guild's assets by kind and carries a donation from the typed amount to the stored
 * result. The board opens the popup as its child; the popup has office::checkDonation judge the
 * input, then sends three backend requests, the second and third from the answer before them. step
 * tells which request is out and resultKbn how the donation ended, and answers that do not fit
 * them are dropped. update() runs while a donation is under way and is where it ends.
 * setGuildAsset and setKihuKbn must follow create(), since they draw the contents.
 */
#include "online/OfficeStockLayers.h"

#include <cstdio>

#include "core/CommonUtils.h"
#include "core/GameManager.h"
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

// The pattern must hold exactly one floating-point conversion. The percent sign in the callers'
// texts is the full-width character, which snprintf copies as text: "+ %3.1f％" with 2.5 gives "+
// 2.5％".
std::string format1(const char* pattern, double v) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, v);
    return text;
}

}  // namespace

// --- OfficeAssetLayer ---

bool OfficeAssetLayer::init() {
    if (!ExLayer::init()) return false;
    visibleSize = popup::visibleSize();
    ExLayer::makeModal(this);
    return true;
}

// Call once after create(): the figures are stored first because createBackground() reads them,
// and a second call would draw another set of rows over the first.
void OfficeAssetLayer::setGuildAsset(const officeInfo& office, int32_t gold, int32_t gem1, int32_t gem2,
                                     int32_t gem3, int32_t magicSand, int32_t donorIndex) {
    for (int k = 0; k < office::kKinds; ++k) stock[k] = office::stockOf(office, k);
    // This order must match the kind numbers, as own[k] is shown beside stock[k].
    const int32_t totals[5] = {gold, gem1, gem2, gem3, magicSand};
    for (int k = 0; k < office::kKinds; ++k) own[k] = totals[k];
    investmentRank = donorIndex;
    createBackground();
}

void OfficeAssetLayer::createBackground() {
    const float w = visibleSize.width;
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer.png", 1, eng::kNoTag);
    // The logo sits at the panel's top edge, clear of the first row.
    officeui::addAt(this, eng::Sprite::create("guildAssetLogo.png"), Vec2(w / 2, 975), 1);
    auto cb = [this](eng::Ref* s) { pushBtn(s); };
    std::vector<eng::MenuItem*> items;
    for (int i = 0; i < office::kKinds; ++i) {
        const float rowY = 920 - 160.0f * i;
        eng::Sprite* frame = eng::Sprite::create("guildAsset_" + std::to_string(i) + ".png");
        frame->setScale(0.8f);
        officeui::addAt(this, frame, Vec2(207, rowY), 1);
        // Half the frame's width as drawn, with its 0.8 scale. A frame 400 wide gives 160, which
        // puts the pictures at x 52 and 362, each 5 inside the edge.
        const float half = frame->getContentSize().width * 0.8f / 2;
        officeui::addAt(this, eng::Sprite::create(office::materialPicture(i)), Vec2(207 - half + 5, rowY), 2);
        eng::Sprite* rightPic = eng::Sprite::create(office::materialPicture(i));
        officeui::addAt(this, rightPic, Vec2(207 + half - 5, rowY), 2);
        const float picRight = 207 + half - 5 + rightPic->getContentSize().width / 2;

        eng::MenuItemSprite* kihu = popup::makeButton("kihuBtn3.png", kTagKihu0 + i, Vec2(454, rowY), cb);
        if (!CommonUtils::checkAbleKihu(i)) popup::setButtonEnabled(kihu, false);
        // A kind that may not be donated at the moment keeps a greyed button, but a full stock
        // replaces the button with a text. A stock of exactly 1999999999 still takes a donation.
        if (int64_t{stock[i]} > office::kStockFull) {
            kihu->setEnabled(false);
            kihu->setVisible(false);
            eng::Label* full = popup::makeLabel("これ以上寄付できません", 22, eng::Color3B::RED);
            // Two lines, narrowed to stay clear of the row's right picture.
            full->setWidth(6 * 22);
            full->setAlignment(eng::TextHAlign::Center);
            // The label is centred at 454, so the free space to the picture, less a margin of 6,
            // counts twice. With picRight at 400 the room is 96, and a label 132 wide is scaled to
            // about 0.73.
            const float room = 2 * (454 - picRight - 6);
            if (full->getContentSize().width > room) full->setScale(room / full->getContentSize().width);
            full->setPosition(454, rowY);
            addChild(full, 2, kTagFullLabel0 + i);
        }
        items.push_back(kihu);

        // The bonus depends on the guild's stock and on the player's donor index, not directly on
        // the player's own total.
        const float bonus = CommonUtils::getGuildBonusByAsset(stock[i], investmentRank);
        auto text = [&](const std::string& s, float x, float dy) {
            officeui::addAt(this, officeui::leftLabel(s, 22), Vec2(x, rowY - dy), 2);
        };
        // Four lines at most, clear of the next row's donate button.
        text("寄付合計:" + std::to_string(stock[i]), 216, 38);
        text("寄付量:" + std::to_string(own[i]), 216, 62);
        text(std::string("ボーナス:") + office::effectText(i) + format1("+ %3.1f％", bonus), 216, 86);
        // Gold alone has a second effect, so its row gets a fourth line with the same percentage.
        if (i == 0) text(format1("被ダメージ- %3.1f％", bonus), 309, 110);
    }
    items.push_back(popup::makeButton("cmCloseBtn.png", kTagClose, Vec2(w / 2, 99), cb));
    popup::addMenu(this, items, 3, kTagMenu);
}

void OfficeAssetLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    // Tag 1003 means kind 2. A donate tap does nothing while a child carries innerPopupTag, so one
    // donation popup is open at a time; the backend answers are forwarded by that same tag.
    const int tag = popup::senderTag(sender);
    if (tag == kTagClose) {
        closeLayer();
    } else if (tag >= kTagKihu0 && tag < kTagKihu0 + office::kKinds && !getChildByTag(innerPopupTag)) {
        OfficeStockAddLayer* l = OfficeStockAddLayer::create();
        if (!l) return;
        l->setKihuKbn(tag - kTagKihu0);
        addChild(l, 4, innerPopupTag);
    }
}

void OfficeAssetLayer::closeLayer() {
    if (getParent()) removeFromParent();
}

// --- OfficeStockAddLayer ---

bool OfficeStockAddLayer::init() {
    if (!ExLayer::init()) return false;
    visibleSize = popup::visibleSize();
    // Must come before check(), or an answer given within that call would be overwritten. Until an
    // answer comes, the decide button leads to the clock message.
    timeCheckOk = false;
    ExLayer::makeModal(this);
    Singleton<NtpChecker>::sharedInstance()->check(this, &OfficeStockAddLayer::timeCheckResult);
    return true;
}

void OfficeStockAddLayer::setKihuKbn(int kind) {
    kihuKbn = kind;
    createBackground();
}

void OfficeStockAddLayer::timeCheckResult(NtpResult result) {
    // Any result other than NG passes, and the game manager's flag lets even NG through.
    timeCheckOk = result != NtpResult::NG;
    if (GameManager::sharedGameManager()->timeCheckAllOkFlg) timeCheckOk = true;
}

void OfficeStockAddLayer::createBackground() {
    const float w = visibleSize.width;
    popup::addPanel(this, "cmModalLayer_s.png", 1, eng::kNoTag);
    officeui::addButtonPair(this, "cmCloseBtn.png", kTagClose, "cmDeciBtn.png", kTagDecide,
                            [this](eng::Ref* s) { pushBtn(s); });
    officeui::addAt(this, popup::makeLabel("※連続での寄付はできません。", 22, eng::Color3B::RED),
                    Vec2(w / 2, 745), 2);
    officeui::addAt(this, popup::makeLabel("不正な寄付を行なった場合", 22, eng::Color3B::RED),
                    Vec2(w / 2, 711), 2);
    officeui::addAt(this, popup::makeLabel("寄付が無効となる場合があります。", 22, eng::Color3B::RED),
                    Vec2(w / 2, 677), 2);
    officeui::addAt(this, popup::makeLabel("寄付量を入力してください。", 35), Vec2(w / 2, 600), 2);
    eng::EditBox* box = eng::EditBox::create(eng::Size(300, 60), "movieNameEditBk.png");
    box->setFont(popup::kFont, 28);
    box->setFontColor(eng::Color3B::BLACK);
    box->setPlaceholder("寄付量");
    // Six characters are just enough for the largest donation, 999999.
    box->setMaxLength(office::kAmountMaxLength);
    box->setInputMode(eng::EditBox::InputMode::Numeric);
    box->setReturnType(eng::EditBox::ReturnType::Done);
    box->setDelegate(this);
    box->setPosition(w / 2, 510);
    addChild(box, 2, kTagAmountBox);
    officeui::addAt(this, popup::makeLabel("(M)", 35), Vec2(450, 450), 2);
    eng::Label* having = officeui::leftLabel(std::string("所持") + office::materialName(kihuKbn) + ":" +
                                                 std::to_string(getTargetMaterialValue()) + " (M)",
                                             35);
    officeui::addAt(this, having, Vec2(120, 390), 2);
}

int32_t OfficeStockAddLayer::getTargetMaterialValue() const {
    // An unknown kind has an empty key and counts as holding 0, so no amount can pass the holdings
    // check.
    const std::string key = office::materialKey(kihuKbn);
    return key.empty() ? 0 : eng::Store::get()->getInt(key, 0);
}

int32_t OfficeStockAddLayer::getTargetMaterialInvestment() const {
    const std::string key = office::investKey(kihuKbn);
    return key.empty() ? 0 : eng::Store::get()->getInt(key, 0);
}

void OfficeStockAddLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    switch (popup::senderTag(sender)) {
        case kTagDecide:
            pushDeciBtn();
            break;
        case kTagClose:
            // The popup stays while a request is out. It receives the answers, and removing it
            // after the stock request would leave the guild credited without the player's material
            // being taken.
            if (step == 0 && getParent()) removeFromParent();
            break;
        default:
            break;
    }
}

void OfficeStockAddLayer::pushDeciBtn() {
    // The result alert also blocks the button, so one tap too many does not start another donation
    // beneath it.
    if (step != 0 || getChildByTag(kTagResultAlert)) return;
    office::DonationInput in;
    in.timeOk = timeCheckOk;
    in.ableKihu = CommonUtils::checkAbleKihu(kihuKbn);
    in.text = amountBox() ? amountBox()->getText() : std::string();
    in.ownTotal = getTargetMaterialInvestment();
    in.having = getTargetMaterialValue();
    const office::DonationVerdict v = office::checkDonation(in);
    if (v.check == office::DonationCheck::Empty) return;
    if (v.check != office::DonationCheck::Ok) {
        eng::MessageBox::show(office::donationMessage(v.check), "");
        return;
    }
    // Kept for all three steps, so later changes in the box cannot alter the donation.
    kihuValue = v.value;
    addChild(officeui::loadingOverlay(1), 4, kTagOverlay);
    // The state is set before the request goes out; an answer arriving within the call would
    // otherwise be dropped at step 0.
    resultKbn = 0;
    step = 1;
    scheduleUpdate();
    eng::Store* s = eng::Store::get();
    NativeLauncher::addOfficeStockLog(s->getString(SK::kMyOfficeObjId, SK::kNoOfficeObjId),
                                      s->getString(SK::kRankingObjId, ""), kihuValue, kihuKbn);
}

void OfficeStockAddLayer::dbOfficeLogComplete() {
    if (step != 1 || resultKbn != 0) return;
    step = 2;
    NativeLauncher::updateOfficeStock(eng::Store::get()->getString(SK::kMyOfficeObjId, SK::kNoOfficeObjId),
                                      kihuValue, kihuKbn);
}

void OfficeStockAddLayer::dbUpdateOfficeStockComplete() {
    if (step != 2 || resultKbn != 0) return;
    step = 3;
    // The guild booked the donation: the player's side is booked now, in one flush.
    eng::Store* s = eng::Store::get();
    // The cap matches the TotalOver check, so an amount that passed is added in full.
    const int32_t total = SK::addCapped(office::investKey(kihuKbn), kihuValue, int32_t(office::kMaxOwnTotal));
    SK::addCapped(office::materialKey(kihuKbn), -int64_t{kihuValue}, SK::kMegaCap);
    s->flush();
    // Sends the whole total rather than the amount added. If this request fails, the next
    // donation's total includes the missed one, which is what the error message in
    // updateInvestError promises.
    NativeLauncher::updateInvestment(s->getString(SK::kRankingObjId, ""), total, kihuKbn);
}

void OfficeStockAddLayer::updateInvestComplete() {
    if (step != 3 || resultKbn != 0) return;
    // Only the result is noted here; the overlay and the popup change in update().
    resultKbn = 1;
}

void OfficeStockAddLayer::updateInvestError() {
    if (step != 3 || resultKbn != 0) return;
    eng::MessageBox::show("データに不整合が存在しています。再度寄付すると不整合は解消されます。", "");
    // The guild's stock and the player's store are already booked by now and are not rolled back.
    resultKbn = 2;
}

void OfficeStockAddLayer::dbError() {
    // Up to step 2 the player's material is still untouched, so an error there costs the player
    // nothing.
    if (step == 0 || resultKbn != 0) return;
    eng::MessageBox::show("更新中にエラーが発生しました。", "");
    resultKbn = 2;
}

void OfficeStockAddLayer::update(float) {
    if (resultKbn == 0) return;
    removeChildByTag(kTagOverlay, true);
    unscheduleUpdate();
    // Back to idle, which frees the close and decide buttons again.
    step = 0;
    if (resultKbn == 1) {
        resultKbn = 0;
        eng::Store* s = eng::Store::get();
        // The time is recorded only after all three steps succeeded; a failed donation leaves the
        // previous time in place.
        s->setInt(office::lastTimeKey(kihuKbn), int32_t(eng::Clock::now()));
        s->flush();
        AlertLayer* alert = AlertLayer::create();
        if (!alert) return;
        alert->createOfficeStockAddAfter(false);
        addChild(alert, 4, kTagResultAlert);
        return;
    }
    // A failure closes the popup. The removal comes last because it may destroy this layer, so no
    // member may be used after it.
    resultKbn = 0;
    if (getParent()) removeFromParent();
}
