/*
 * Builds the status page from stored values and keeps its bonus countdown running. init first
 * copies the store into the fields, then lays out a scrolling sheet from those fields, so a later
 * change in the store does not show until the page is opened again. After that, update refreshes
 * the countdown, and a radio tap stores the new setting at once. The name and comment stay in
 * their edit boxes until pushCloseBtn saves them, flushes the store and removes the layer.
 */
#include "home/StatusLayer.h"

#include <cstdio>

#include "core/CommonUtils.h"
#include "core/StoreKeys.h"
#include "core/ui/PopupParts.h"
#include "core/ui/ScrollMenuView.h"

using eng::Color3B;
using eng::Vec2;
namespace SK = StoreKeys;

namespace {

constexpr float kViewW = 507, kViewH = 817, kViewX = 65, kViewY = 141;
constexpr float kTextX = 30, kIndent = 50, kFrameX = 253.5f;
const char* const kRadioTexts[3] = {"公開", "非公開", "ギルドのみに公開"};

// The format must take exactly one double. The percent signs in the callers' texts are full-width
// characters, so snprintf prints them and does not read them as conversions.
std::string fmt(const char* f, double v) {
    char text[96];
    std::snprintf(text, sizeof text, f, v);
    return text;
}

// The format must take exactly one int; output beyond 95 bytes is cut.
std::string fmtInt(const char* f, int v) {
    char text[96];
    std::snprintf(text, sizeof text, f, v);
    return text;
}

std::string mmss(int seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%d:%d", seconds / 60, seconds % 60);
    return text;
}

}  // namespace

// The clock check is stored before init because initSetup calls it. The returned layer is
// autoreleased, so the caller has to add it to a parent or retain it.
StatusLayer* StatusLayer::create(std::function<bool()> timeCheck) {
    StatusLayer* o = new StatusLayer();
    o->timeCheck_ = std::move(timeCheck);
    if (!o->init()) {
        delete o;
        return nullptr;
    }
    o->autorelease();
    return o;
}

bool StatusLayer::init() {
    if (!ExLayer::init()) return false;
    // Must come before the two create calls, which read visibleSize, inGuild and the counters set
    // here.
    initSetup();
    createBackground();
    createScrollMenu();
    scheduleUpdate();
    return true;
}

void StatusLayer::initSetup() {
    eng::Store* s = eng::Store::get();
    visibleSize = popup::visibleSize();
    // Without a clock check the flag is 0, which hides the bonus time and today's souls.
    timeCheckFlg = timeCheck_ && timeCheck_() ? 1 : 0;
    reinBonusZanTime = timeCheckFlg ? CommonUtils::getZanTimeReinBonus() : -1;
    makeModal(this);
    crClearStage = s->getInt(SK::kCrClearStage, 1);
    maxFloor = s->getInt(SK::kMaxFloor, 1);
    // Counts the entries stored above 0, adding to the field's initial 0, so a second run on the
    // same layer would double the count.
    for (int n = 0; n < 80; ++n) hihouCnt += s->getInt(SK::indexed(SK::kHihouKeyPre, n), -1) > 0 ? 1 : 0;
    killZako = s->getInt(SK::kKillZako, 0);
    killBoss = s->getInt(SK::kKillBoss, 0);
    reinCnt = s->getInt(SK::kReinCnt, 0);
    enseiCnt = s->getInt(SK::kEnseiCnt, 0);
    playDayCnt = s->getInt(SK::kPlayDayCnt, 1);
    drillCnt = s->getInt(SK::kDrillCnt, 0);
    orderOpenSetting = s->getInt(SK::kOrderOpenSetting, 1);
    needSoulForRank = rein::loadSoulRankTable();

    // The stored rank follows the souls.
    const MValue souls = loadMValue(MValueKeys::soul());
    soulRank = rein::soulRankForSoul(needSoulForRank, souls.mega, souls.value);
    // Written only when the rank differs, so opening the page normally costs no flush.
    if (soulRank != s->getInt(SK::kSoulRank, 0)) {
        s->setInt(SK::kSoulRank, soulRank);
        s->flush();
    }
    // Needs the corrected rank from above, not the stored one.
    toNextRank = rein::soulToNextRank(needSoulForRank, soulRank, souls.mega, souls.value);

    // Membership is decided by the stored id differing from the "no office" value; the -1 defaults
    // below stand for values never stored.
    inGuild = s->getString(SK::kMyOfficeObjId, SK::kNoOfficeObjId) != SK::kNoOfficeObjId ? 1 : 0;
    guildName = s->getString(SK::kMyOfficeName, "");
    guildRank = s->getInt(SK::kMyOfficeRank, -1);
    investRank = s->getInt(SK::kMyOfficeInvestmentRank, -1);
    stockGold = s->getInt(std::string(SK::kMyOfficeStockPre) + "gold", -1);
    stockGem1 = s->getInt(std::string(SK::kMyOfficeStockPre) + "gem1", -1);
    stockGem2 = s->getInt(std::string(SK::kMyOfficeStockPre) + "gem2", -1);
    stockGem3 = s->getInt(std::string(SK::kMyOfficeStockPre) + "gem3", -1);
    stockMagicSand = s->getInt(std::string(SK::kMyOfficeStockPre) + "magicsand", -1);

    // Today's souls count only when the clock check passed and the stored ranking day is today.
    // Otherwise joinedTodayFlg stays 0 and the sheet leaves the line out.
    if (timeCheckFlg && s->getInt(SK::kTodayDRankingDay, -1) == CommonUtils::getNowDate()) {
        soulOfDay = s->getInt(SK::kGetSoulForDay, 0);
        newSoulMegaOfDay = s->getInt(MValueKeys::soulForDay().mega, 0);
        joinedTodayFlg = 1;
    }
}

void StatusLayer::createBackground() {
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer.png", 1, eng::kNoTag);
    popup::addMenu(this,
                   {popup::makeButton("cmCloseBtn.png", kTagClose, Vec2(visibleSize.width / 2, 99),
                                      [this](eng::Ref* s) { pushBtn(s); })},
                   3);
}

// Null until createScrollMenu has added the sheet, so callers test the result.
eng::Node* StatusLayer::content() const {
    auto* view = dynamic_cast<ScrollMenuView*>(getChildByTag(kTagSheet));
    return view ? view->getContainer() : nullptr;
}

void StatusLayer::createScrollMenu() {
    const float w = visibleSize.width;
    // The lowest text lies 1696 below the top without a guild and 2221 with one, so both heights
    // just hold the sheet. Adding lines means raising these numbers.
    const float H = inGuild ? 2250 : 1750;
    std::vector<eng::MenuItem*> radios;
    for (int k = 0; k < 3; ++k) {
        // All three start with the "off" picture; drawRadios marks the stored choice once the view
        // is in place.
        eng::MenuItemSprite* r = CommonUtils::createPushBtnChangeColor(
            "radio_off.png", "radio_off.png", [this](eng::Ref* s) { pushOrderOpenSetBtn(s); });
        r->setTag(kTagRadio0 + k);
        radios.push_back(r);
    }
    ScrollMenu* menu = ScrollMenu::createWithArray(radios);
    ScrollMenuView* view =
        ScrollMenuView::createList(menu, eng::Size(w, H), eng::Size(kViewW, kViewH), Vec2(kViewX, kViewY));
    addChild(view, 2, kTagSheet);
    eng::Node* c = view->getContainer();

    auto frame = [&](const char* file, float y) {
        eng::Sprite* f = eng::Sprite::create(file);
        f->setPosition(kFrameX, y);
        c->addChild(f, 1);
    };
    // The anchor (0, 0.5) makes x the left edge and y the middle of the line, so texts of
    // different length line up.
    auto text = [&](const std::string& t, float x, float y, const Color3B& col = Color3B::WHITE,
                    int tag = eng::kNoTag) {
        eng::Label* l = popup::makeLabel(t, 25, col, Vec2(0, 0.5f));
        l->setPosition(x, y);
        c->addChild(l, 2, tag);
        return l;
    };
    // The value starts 5 past the measured width of its caption, so a caption can change without
    // moving the value by hand.
    auto pair = [&](const std::string& caption, const std::string& value, float x, float y) {
        eng::Label* l = text(caption, x, y);
        text(value, x + l->getContentSize().width + 5, y, Color3B::GREEN);
    };

    // y runs down from the top of the sheet, and each step is relative to the one before, so an
    // inserted line pushes down everything below it.
    float y = H - 40;
    frame("statusSoulFrame.png", y);
    y -= 70;
    text(fmtInt("ソウルランク:%d", soulRank), kTextX, y);
    y -= 70;
    text(fmtInt("次のランクまで:%d", toNextRank), kTextX, y);
    y -= 70;
    text("ソウルランクボーナス:", kTextX, y);
    y -= 35;
    // Rank 20 shows 20 / 100 + 0.5 = 0.70, and rank 0 shows 0.50.
    pair("転生時スフィア倍率:", fmt("%3.2f", double(float(soulRank / 100.0 + 0.5))), kTextX + kIndent, y);
    // Half a percent per rank, the same for all three stats: rank 20 shows 10.0.
    const std::string statBonus = fmt("+ %3.1f％", soulRank * 0.5);
    for (const char* cap : {"基礎HP:", "基礎攻撃力:", "基礎防御力:"}) {
        y -= 35;
        pair(cap, statBonus, kTextX + kIndent, y);
    }

    if (inGuild) {
        y -= 105;
        frame("statusGuildFrame.png", y);
        y -= 70;
        text("ギルド名:" + guildName, kTextX, y);
        y -= 70;
        text(fmtInt("ギルドランク:%d", guildRank), kTextX, y);
        y -= 70;
        text("ギルドボーナス:", kTextX, y);
        // A negative rank, such as the -1 default, counts as 50. Guild rank 10 with investment
        // rank 20 gives 5.0 * 0.8 = 4.0, and investment rank 100 gives 0.
        const int r = investRank < 0 ? 50 : investRank;
        const double b = double(float(guildRank * 0.5)) * ((100 - r) / 100.0);
        y -= 35;
        pair("与ダメージ:", fmt("+ %3.1f％", b), kTextX + kIndent, y);
        y -= 35;
        pair("被ダメージ:", fmt("- %3.1f％", b), kTextX + kIndent, y);
        const std::pair<const char*, int> assets[] = {{"基礎HP:", stockGem1},
                                                      {"基礎攻撃力:", stockGem2},
                                                      {"基礎防御力:", stockGem3},
                                                      {"取得経験値:", stockMagicSand}};
        // investRank is passed as stored here, without the replacement by 50 used for the damage
        // bonuses.
        for (const auto& [cap, stock] : assets) {
            y -= 35;
            pair(cap, fmt("+ %3.1f％", CommonUtils::getGuildBonusByAsset(stock, investRank)),
                 kTextX + kIndent, y);
        }
    }

    y -= 105;
    frame("statusFrame.png", y);
    char hihou[48];
    std::snprintf(hihou, sizeof hihou, "秘宝取得数:%d/%d", hihouCnt, 80);
    // The defeated enemies include the bosses. The two counters are added in 64 bits and capped
    // before narrowing, so large counts can't overflow an int.
    const std::string records[] = {
        fmtInt("プレイ日数:%d", playDayCnt),
        fmtInt("現在の階層:%d", crClearStage),
        fmtInt("最大到達階:%d", maxFloor),
        fmtInt("転生回数:%d", reinCnt),
        fmtInt("倒した敵の数:%d", int(StoreKeys::capped(int64_t(killZako) + killBoss, INT32_MAX))),
        fmtInt("倒したボスの数:%d", killBoss),
        fmtInt("遠征回数:%d", enseiCnt),
        hihou,
        fmtInt("訓練回数:%d", drillCnt)};
    for (const std::string& r : records) {
        y -= 70;
        text(r, kTextX, y);
    }
    y -= 70;
    eng::Label* bonusCaption = text("ボーナスタイム残り:", kTextX, y, Color3B::RED, kTagBonusCaption);
    // The text is a placeholder; showBonusTime replaces it or hides both labels. It needs the two
    // tags to find them.
    text("00:00", kTextX + bonusCaption->getContentSize().width + 5, y, Color3B::RED, kTagBonusTime);
    showBonusTime();

    y -= 70;
    frame("statusRankingFrame.png", y);
    // The top left anchor puts the box from 30 to 90 below its caption.
    auto editBox = [&](float captionY, int tag, const std::string& value) {
        eng::EditBox* box = eng::EditBox::create(eng::Size(400, 60), "movieNameEditBk.png");
        box->setFont("fonts/Kazesawa-Regular.ttf", 24);
        box->setFontColor(Color3B::BLACK);
        box->setPlaceholder("");
        box->setMaxLength(kTextMax);
        box->setInputMode(eng::EditBox::InputMode::Any);
        box->setReturnType(eng::EditBox::ReturnType::Done);
        box->setAnchorPoint(Vec2(0, 1));
        box->setPosition(kTextX, captionY - 30);
        // The layer overrides no delegate callback; the typed text is read from the boxes on
        // closing.
        box->setDelegate(this);
        c->addChild(box, 3, tag);
        box->setText(value);
        return box;
    };
    eng::Store* s = eng::Store::get();
    y -= 70;
    text("プレイヤー名：", kTextX, y);
    editBox(y, kTagNameBox, s->getString(SK::kPlayerName, "名もなき冒険者"));
    // The 30 is the gap between caption and box, and the 105 covers the box height of 60 plus 45
    // of space.
    y -= 30 + 105;
    text("一言：", kTextX, y);
    editBox(y, kTagCommentBox, s->getString(SK::kStHitokoto, "よろしくお願いします。"));
    y -= 30 + 105;
    text("作戦公開設定：", kTextX, y);
    const float radioX[3] = {70, 165, 280};
    for (int k = 0; k < 3; ++k) {
        eng::Node* r = menu->getChildByTag(kTagRadio0 + k);
        r->setPosition(radioX[k], y - 40);
        eng::Label* l = text(kRadioTexts[k], radioX[k] + r->getContentSize().width / 2 + 12, y - 40);
        l->setSystemFontSize(22);  // the three fit the sheet's width
    }
    drawRadios();
    if (joinedTodayFlg) {
        // From one mega unit up only that part is shown: 3 gives "3M" and soulOfDay is left out.
        const std::string souls =
            newSoulMegaOfDay > 0 ? std::to_string(newSoulMegaOfDay) + "M" : std::to_string(soulOfDay);
        text("本日の獲得ソウル:" + souls, kTextX, y - 91, Color3B::WHITE, kTagTodaySoul);
    }
}

// Redraws all three buttons from orderOpenSetting, so the old choice is cleared together with
// marking the new one. A stored value outside 0-2 leaves every button off.
void StatusLayer::drawRadios() {
    auto* view = dynamic_cast<ScrollMenuView*>(getChildByTag(kTagSheet));
    if (!view || !view->getMenu()) return;
    for (int k = 0; k < 3; ++k) {
        auto* r = dynamic_cast<eng::MenuItemSprite*>(view->getMenu()->getChildByTag(kTagRadio0 + k));
        if (!r) continue;
        const char* file = k == orderOpenSetting ? "radio_on.png" : "radio_off.png";
        r->setNormalImage(eng::Sprite::create(file));
        // The pressed picture matches the normal one, so holding a button does not change its
        // look.
        r->setSelectedImage(eng::Sprite::create(file));
    }
}

// Serves both the first layout and the refreshes from update. A remaining time of 0 or less hides
// the caption and the time together.
void StatusLayer::showBonusTime() {
    eng::Node* c = content();
    if (!c) return;
    auto* caption = c->getChildByTag<eng::Label>(kTagBonusCaption);
    auto* time = c->getChildByTag<eng::Label>(kTagBonusTime);
    if (!caption || !time) return;
    const bool shown = timeCheckFlg && reinBonusZanTime > 0;
    caption->setVisible(shown);
    time->setVisible(shown);
    if (shown) time->setString(mmss(reinBonusZanTime));
}

void StatusLayer::update(float dt) {
    (void)dt;
    // frameCnt climbs to 31 and the next call resets it, so the time is read on every 32nd frame,
    // about twice a second at 60 frames per second.
    if (frameCnt > 30) {
        frameCnt = 0;
        // Once the time has run out it is not read again, so the line stays hidden while this page
        // is open.
        if (reinBonusZanTime > 0 && timeCheckFlg) {
            reinBonusZanTime = CommonUtils::getZanTimeReinBonus();
            showBonusTime();
        }
    } else {
        ++frameCnt;
    }
}

void StatusLayer::pushOrderOpenSetBtn(eng::Ref* sender) {
    popup::playPressSound();
    const int tag = popup::senderTag(sender);
    // Accepts tags 101-103 only, and skips the store write when the current choice is tapped
    // again.
    if (tag < kTagRadio0 || tag > kTagRadio0 + 2 || tag == orderOpenSetting + kTagRadio0) return;
    orderOpenSetting = tag - kTagRadio0;
    // Set without a flush; pushCloseBtn flushes it with the name and comment.
    eng::Store::get()->setInt(SK::kOrderOpenSetting, orderOpenSetting);
    drawRadios();
}

void StatusLayer::pushBtn(eng::Ref* sender) {
    popup::playPressSound();
    if (popup::senderTag(sender) == kTagClose) pushCloseBtn();
}

void StatusLayer::pushCloseBtn() {
    // A second press would otherwise save and remove the layer again.
    if (closed_) return;
    closed_ = true;
    eng::Store* s = eng::Store::get();
    eng::Node* c = content();
    auto* name = c ? c->getChildByTag<eng::EditBox>(kTagNameBox) : nullptr;
    auto* comment = c ? c->getChildByTag<eng::EditBox>(kTagCommentBox) : nullptr;
    // A box that can't be found leaves its stored text as it was.
    if (comment) s->setString(SK::kStHitokoto, comment->getText());
    if (name) s->setString(SK::kPlayerName, name->getText());
    s->flush();
    // Has to come last: the boxes are read from this layer's children, and removal may destroy the
    // layer.
    removeFromParent();
}
