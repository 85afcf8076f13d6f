/*
 * Draws two modal cards on a shared panel: a player's card, and on top of it the orders of one
 * party member. The caller creates the first card and hands it a player record; the card copies
 * the record, because a tactics button pushed later passes it on to the second card. Both put
 * their content into a scroll menu tagged kTagList, which a new call of createScrollMenu removes
 * before building again. The second card needs its record and member set before its
 * createScrollMenu runs, since that method reads both.
 */
#include "online/RankingPlayerLayer.h"

#include <cstdio>

#include "core/CommonUtils.h"
#include "core/ui/PopupParts.h"
#include "core/ui/ScrollMenuView.h"
#include "online/RankingRules.h"

using eng::Vec2;

namespace {

// The window of the scroll area in layer coordinates, 507 wide and 817 high. Both cards share it;
// their contents are taller (1710 and 870), which is what makes them scroll.
constexpr float kViewW = 507, kViewH = 817, kViewX = 65, kViewY = 141;

// The frame, the dim layer and the close button every card shares.
void buildPanel(ExLayer* layer, const eng::MenuItem::Callback& onPush) {
    popup::addDim(layer);
    popup::addPanel(layer, "cmModalLayer.png", 1, eng::kNoTag);
    const float w = popup::visibleSize().width;
    popup::addMenu(
        layer, {popup::makeButton("cmCloseBtn.png", RankingPlayerLayer::kTagClose, Vec2(w / 2, 99), onPush)},
        3);
    ExLayer::makeModal(layer);
}

// Places a label by its left middle, so lines of different length start at the same x. It goes in
// at z 2, above the frames that sprite() adds at 1.
eng::Label* text(eng::Node* parent, const std::string& s, const Vec2& pos, float size = 25,
                 const eng::Color3B& color = eng::Color3B::WHITE) {
    eng::Label* l = popup::makeLabel(s, size, color, Vec2(0, 0.5f));
    l->setPosition(pos);
    parent->addChild(l, 2);
    return l;
}

// Returns null when the image cannot be made, and adds nothing in that case; a caller that uses
// the sprite afterwards has to test it, as the party rows do.
eng::Sprite* sprite(eng::Node* parent, const std::string& file, const Vec2& pos, int z = 1) {
    eng::Sprite* sp = eng::Sprite::create(file);
    if (sp) {
        sp->setPosition(pos);
        parent->addChild(sp, z);
    }
    return sp;
}

// A scroll view of the card's size holding the menu as its content.
ScrollMenuView* scrollOf(ScrollMenu* menu, float contentH) {
    return ScrollMenuView::createList(menu, eng::Size(kViewW, contentH), eng::Size(kViewW, kViewH),
                                      Vec2(kViewX, kViewY));
}

std::string fmt(const char* f, int a) {
    char buf[128];
    std::snprintf(buf, sizeof buf, f, a);
    return buf;
}

}  // namespace

// --- the card ---

bool RankingPlayerLayer::init() {
    if (!ExLayer::init()) return false;
    visibleSize = eng::Director::get()->getVisibleSize();
    buildPanel(this, [this](eng::Ref* s) { pushBtn(s); });
    return true;
}

void RankingPlayerLayer::createScrollMenu(const playerSt& player, int dailyCard, int guildView) {
    playerInfo = player;
    removeChildByTag(kTagList);
    std::vector<eng::MenuItem*> buttons;
    for (int i = 0; i < 3; ++i) {
        auto* b = CommonUtils::createPushBtn("ranking_dispTacticsBtn.png", "ranking_dispTacticsBtn.png",
                                             [this](eng::Ref* s) { pushScrollItem(s); });
        b->setTag(kTagFirstTactics + i);
        b->setPosition(410, 1240 - 100 * i);
        // The button stays in place but disabled when the owner hides the orders or none is set,
        // so the three buttons remain aligned with the three members.
        if (!RankingRules::tacticsVisible(playerInfo, i, guildView == 1)) popup::setButtonEnabled(b, false);
        buttons.push_back(b);
    }
    // Frames and texts become children of the menu, not of the layer, so that they scroll together
    // with the buttons.
    ScrollMenu* menu = ScrollMenu::createWithArray(buttons);
    sprite(menu, "statusRankingFrame.png", Vec2(253.5f, 1660));
    text(menu, "プレイヤー名：", Vec2(50, 1590));
    text(menu, playerInfo.playerName, Vec2(50, 1540));
    text(menu, "一言：", Vec2(50, 1470));
    text(menu, playerInfo.hitokoto, Vec2(50, 1420));
    sprite(menu, "status_partybar.png", Vec2(253.5f, 1350));
    for (int i = 0; i < 3; ++i) {
        const float y = 1240 - 100 * i;
        eng::Sprite* frame = sprite(menu, "cmSFrame.png", Vec2(85, y));
        const int no = playerInfo.partyCharaNo[i];
        // A number outside 0 to 34 leaves the frame empty and skips name and level too, so
        // getCharaMst is not asked for a number out of that range.
        if (no < 0 || no > 34 || !frame) continue;
        eng::Sprite* face =
            eng::Sprite::create("chara_" + std::to_string(no) + ".png", eng::Rect(50, 0, 50, 75));
        if (face) {
            face->setScale(0.8f);
            face->setPosition(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
            frame->addChild(face);
        }
        eng::Label* name = text(menu, CommonUtils::getCharaMst(no).name, Vec2(130, y + 18));
        // Long names shrink to 120: one 150 wide gets scale 0.8. The class level is placed by the
        // scaled width, here at 130 + 120 + 5 = 255, so it follows the name closely.
        if (name->getContentSize().width > 120) name->setScale(120 / name->getContentSize().width);
        if (playerInfo.partyClassLv[i] > 0)
            text(menu, fmt("+%d", playerInfo.partyClassLv[i]),
                 Vec2(130 + name->getContentSize().width * name->getScaleX() + 5, y + 18), 25,
                 eng::Color3B::RED);
        text(menu, fmt("Lv.%2d", playerInfo.partyLv[i]), Vec2(130, y - 18));
    }
    sprite(menu, "statusFrame.png", Vec2(253.5f, 940));

    std::vector<std::string> lines;
    if (dailyCard == 1) {
        lines.push_back("本日の獲得ソウル:" +
                        RankingRules::soulText(playerInfo.newGetSoulMForDay, playerInfo.getSoulForDay, "M"));
        lines.push_back("累計獲得ソウル:" +
                        RankingRules::soulText(playerInfo.soulMega, playerInfo.soul, "M"));
    } else {
        lines.push_back("ソウル:" + RankingRules::soulText(playerInfo.soulMega, playerInfo.soul, "M"));
    }
    lines.push_back(fmt("プレイ日数:%d", playerInfo.playDayCnt));
    lines.push_back(fmt("現在の階層:%d", playerInfo.crClearStage));
    lines.push_back(fmt("最大到達階:%d", playerInfo.maxFloor));
    lines.push_back(fmt("転生回数:%d", playerInfo.reinCnt));
    lines.push_back(fmt("倒した敵の数:%d", playerInfo.killCnt));
    lines.push_back(fmt("倒したボスの数:%d", playerInfo.killBossCnt));
    lines.push_back(fmt("遠征回数:%d", playerInfo.enseiCnt));
    char buf[160];
    std::snprintf(buf, sizeof buf, "秘宝取得数:%d/%d", playerInfo.hihouCnt, RankingRules::kTreasureCount);
    lines.push_back(buf);
    lines.push_back(fmt("訓練回数:%d", playerInfo.drillCnt));
    // -1 is the rate the snapshot uploads when the store holds none; such a player gets dashes
    // instead of a rate of -1.
    if (playerInfo.pvpRate == -1) {
        lines.push_back("対人戦成績:-");
        lines.push_back("対人戦レート:-");
    } else {
        std::snprintf(buf, sizeof buf, "対人戦成績:%d勝 %d負 %d引分け", playerInfo.pvpWinCnt,
                      playerInfo.pvpLoseCnt, playerInfo.pvpNodealCnt);
        lines.push_back(buf);
        lines.push_back(fmt("対人戦レート:%d", playerInfo.pvpRate));
    }
    // The first line stands at 870 and each next one 70 lower. The daily card has 13 lines, one
    // more than the normal card, so its last line ends up at 870 - 70 * 12 = 30; a further line
    // would fall below the content.
    for (size_t k = 0; k < lines.size(); ++k) text(menu, lines[k], Vec2(50, 870 - 70 * float(k)));
    addChild(scrollOf(menu, kContentHeight), 2, kTagList);
}

void RankingPlayerLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    if (popup::senderTag(sender) == kTagClose) pushCloseBtn();
}

void RankingPlayerLayer::pushScrollItem(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    // Turns the tag back into the member's index: 101 gives 0, 103 gives 2.
    const int member = popup::senderTag(sender) - kTagFirstTactics;
    if (member < 0 || member > 2) return;
    RankingTacticsDispLayer* t = RankingTacticsDispLayer::create();
    if (!t) return;
    t->setTargetPlayerInfo(playerInfo);
    t->setMemberKbn(member);
    t->createScrollMenu();
    addChild(t, 4);
}

void RankingPlayerLayer::pushCloseBtn() {
    removeFromParentAndCleanup(true);
}

// --- the orders of one member ---

bool RankingTacticsDispLayer::init() {
    if (!ExLayer::init()) return false;
    visibleSize = eng::Director::get()->getVisibleSize();
    buildPanel(this, [this](eng::Ref* s) { pushBtn(s); });
    return true;
}

void RankingTacticsDispLayer::createScrollMenu() {
    removeChildByTag(kTagList);
    // Any other value of memberKbn falls back to the first member, which keeps the index into
    // partyOrder in range.
    const int m = memberKbn >= 0 && memberKbn <= 2 ? memberKbn : 0;
    std::vector<eng::MenuItem*> items;
    float y = 810;
    for (int i = 0; i < kDbPartyOrders; ++i) {
        const int32_t code = playerInfo.partyOrder[m][i];
        // An empty slot takes no row, yet the number shown is the slot's own: with slots 1 and 3
        // set, the rows read 1 and 3.
        if (code == -1) continue;
        // Builds a complete row picture. It runs twice per order, because the button needs
        // separate sprites for its normal and its pushed look.
        auto makeFace = [&]() {
            eng::Sprite* face = eng::Sprite::create("orderFrameForRanking.png");
            const float hh = face->getContentSize().height / 2;
            eng::Label* num =
                popup::makeLabel(std::to_string(i + 1), 35, eng::Color3B::WHITE, Vec2(0.5f, 0.5f));
            num->setPosition(45, hh);
            face->addChild(num);
            const orderInfo o = CommonUtils::getOrderInfoForDB(code);
            const std::string cond = CommonUtils::getOrderConditionName(o.condKbn, o.condDetail);
            const std::string target = CommonUtils::getOrderTargetName(o.target);
            const std::string action = CommonUtils::getOrderActionName(o.action);
            float x = num->getPositionX() + 30;
            // All three names are needed for a readable order; if one comes back empty, the row
            // shows kCannotShow instead of a partial text.
            if (!cond.empty() && !target.empty() && !action.empty()) {
                for (const std::string& s : {cond, target + " →", action}) {
                    eng::Label* l = popup::makeLabel(s, 25, eng::Color3B::WHITE, Vec2(0, 0.5f));
                    l->setPosition(x, hh);
                    face->addChild(l);
                    x += l->getContentSize().width + 5;
                }
            } else {
                eng::Label* l = popup::makeLabel(kCannotShow, 25, eng::Color3B::WHITE, Vec2(0, 0.5f));
                l->setPosition(x, hh);
                face->addChild(l);
            }
            return face;
        };
        auto* b = CommonUtils::createPushBtn(makeFace(), makeFace(), [](eng::Ref*) {});
        b->setTag(i);
        b->setPosition(253.5f, y);
        y -= b->getContentSize().height + 10;
        items.push_back(b);
    }
    ScrollMenu* menu = ScrollMenu::createWithArray(items);
    addChild(scrollOf(menu, 870), 2, kTagList);
}

void RankingTacticsDispLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    if (popup::senderTag(sender) == kTagClose) pushCloseBtn();
}

void RankingTacticsDispLayer::pushCloseBtn() {
    removeFromParentAndCleanup(true);
}
