/*
 * Shows the event popup with its period, soul balance and rules, and the shop where event souls
 * are exchanged for characters, red crystals or magic stones. The two layers share the soul
 * balance through the store: the shop deducts from it, and the event popup reads it again when the
 * shop closes. Closing goes through a callback, by which the event popup removes the shop. Each
 * layer loads its state before building its nodes, because the layout depends on the period, the
 * balance and the offers.
 */
#include "online/EventLayer.h"

#include <algorithm>

#include "core/CommonUtils.h"
#include "core/StoreKeys.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/GeneralItemDetailLayer.h"
#include "core/ui/PopupParts.h"
#include "core/ui/ScrollMenuView.h"

using eng::Vec2;

namespace {

// Adds a label to the parent and returns it, so that callers can still tag, scale or wrap it. The
// default anchor centres the text on pos; callers pass (0, 0.5) to make it start there.
eng::Label* text(eng::Node* parent, const std::string& s, float size, const Vec2& pos, int z = 2,
                 const Vec2& anchor = Vec2(0.5f, 0.5f), const eng::Color3B& color = eng::Color3B::WHITE) {
    eng::Label* l = popup::makeLabel(s, size, color, anchor);
    l->setPosition(pos);
    parent->addChild(l, z);
    return l;
}

// Cuts one 50 by 75 frame, starting at x 50, out of the character's sheet: character 12 uses
// chara_12.png. At scale 0.8 it takes up 40 by 60.
eng::Sprite* face(int chara) {
    eng::Sprite* f = eng::Sprite::create("chara_" + std::to_string(chara) + ".png", eng::Rect(50, 0, 50, 75));
    f->setScale(0.8f);
    return f;
}

}  // namespace

// --- the event popup ---

bool EventLayer::init() {
    if (!ExLayer::init()) return false;
    initSetup();
    createBackground();
    return true;
}

void EventLayer::initSetup() {
    visibleSize = eng::Director::get()->getVisibleSize();
    ExLayer::makeModal(this);
    eng::Store* st = eng::Store::get();
    startDateDisp = st->getInt(StoreKeys::kEventStartDateDisp, 99999999);
    endDate = st->getInt(StoreKeys::kEventEndDate, 99999999);
    // Decided once here; createBackground picks its layout from this value and does not ask again.
    inPeriod = CommonUtils::isEventPeriod();
    // Has to come before the balance is read, or the popup would show souls that have just been
    // cleared.
    resetEndedPeriodSouls();
    eventPt = st->getInt(StoreKeys::kStEventPt, 0);
}

// Clears the souls of a finished period. Nothing happens while an event runs; otherwise soulsReset
// decides from today, the period's dates and the end date saved by the last reset. It works on the
// store alone and leaves eventPt untouched, so the caller reads the balance afterwards.
void EventLayer::resetEndedPeriodSouls() {
    eng::Store* st = eng::Store::get();
    const int endDate = st->getInt(StoreKeys::kEventEndDate, 99999999);
    if (CommonUtils::isEventPeriod() ||
        !EventRules::soulsReset(CommonUtils::getNowDate(), st->getInt(StoreKeys::kEventStartDate, 0), endDate,
                                st->getInt(StoreKeys::kEventPtResetEndDate, 0)))
        return;
    // The period is over: its event souls go, once.
    st->setInt(StoreKeys::kStEventPt, 0);
    // Marks this period as dealt with. Without the mark, a later opening could not tell that the
    // reset was already done, and would clear souls again.
    st->setInt(StoreKeys::kEventPtResetEndDate, endDate);
    st->flush();
}

void EventLayer::createBackground() {
    const float w = visibleSize.width, h = visibleSize.height;
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer.png", 1, eng::kNoTag);
    eng::Sprite* frame = eng::Sprite::create("eventFrame.png");
    frame->setPosition(w / 2, 900);
    addChild(frame, 2);
    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    std::vector<eng::MenuItem*> items;
    // Three layouts: a running event shows its picture, dates and detail button; a start date
    // still ahead is announced; anything else says that no event is on. A missing start date reads
    // 0, which is never ahead of today, so it ends in the last case.
    if (inPeriod) {
        eng::Sprite* pic = eng::Sprite::create("event_202002.png");
        pic->setPosition(w / 2, 660);
        addChild(pic, 3);
        text(this, CommonUtils::getDateSlash(startDateDisp) + "~", 32, Vec2(390, 640), 4);
        text(this, CommonUtils::getDateSlash(endDate), 32, Vec2(437, 590), 4);
        items.push_back(popup::makeButton("eventDetailBtn.png", kTagDetail, Vec2(w / 2, 431), onPush));
    } else {
        const int start = eng::Store::get()->getInt(StoreKeys::kEventStartDate, 0);
        if (CommonUtils::getNowDate() < start) {
            text(this, "次回イベントは", 30, Vec2(w / 2, 710));
            text(this, "下記から開始となります。", 30, Vec2(w / 2, 670));
            text(this, CommonUtils::getDateSlash(start), 30, Vec2(w / 2, 610));
        } else {
            text(this, "現在開催中のイベントはありません。", 30, Vec2(w / 2, 710));
        }
    }
    // The package has no bitmap font with kana, so the caption is drawn in the popup font.
    text(this, "イベントソウル", 30, Vec2(210, 340), 2, Vec2(0.5f, 0.5f), eng::Color3B(255, 220, 120));
    eng::Sprite* icon = eng::Sprite::create("eventPtIcon.png");
    icon->setPosition(124, 291);
    addChild(icon, 1);
    // Anchored at its left edge so that a longer number grows to the right, away from the icon.
    // The tag lets afterEventShopLayer find the label and update it.
    eng::Label* count = text(this, std::to_string(eventPt), 30, Vec2(172, 291), 2, Vec2(0, 0.5f));
    count->setTag(kTagCount);
    eng::Label* note = text(this, "※イベント終了後、イベントソウルはリセットされます", 17, Vec2(105, 236), 2,
                            Vec2(0, 0.5f), eng::Color3B(255, 0, 0));
    note->setWidth(240);
    items.push_back(popup::makeButton("eventShopBtn.png", kTagShop, Vec2(456, 306), onPush));
    items.push_back(popup::makeButton("cmCloseBtn.png", kTagClose, Vec2(w / 2, 99), onPush));
    popup::addMenu(this, items, 2);
    (void)h;
}

// The sound plays for every press; a tag without a case does nothing more.
void EventLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    switch (popup::senderTag(sender)) {
        case kTagClose:
            if (getParent()) removeFromParent();
            break;
        case kTagShop:
            pushEventShopBtn();
            break;
        case kTagDetail:
            pushEventDetailBtn();
            break;
        default:
            break;
    }
}

void EventLayer::pushEventShopBtn() {
    // The shop and the detail popup share popupTag, so while one is open neither can be opened
    // again.
    if (getChildByTag(popupTag)) return;
    EventShopLayer* shop = EventShopLayer::create();
    if (!shop) return;
    // Hands the removal of the shop to this layer, which also has to refresh its balance at that
    // moment.
    shop->setOnClose([this] { afterEventShopLayer(); });
    // Passed on so that red crystals gained in the shop are reported to whoever opened this popup.
    shop->setOnCrystalsChanged(onCrystals_);
    addChild(shop, 5, popupTag);
}

// Lays out the event's story and its ways to earn souls on an alert panel, using the dates read in
// initSetup.
void EventLayer::pushEventDetailBtn() {
    if (getChildByTag(popupTag)) return;
    AlertLayer* a = AlertLayer::create();
    if (!a) return;
    const float w = visibleSize.width;
    a->changeBkSp("cmModalLayer.png");
    a->createCloseBtn(Vec2(w / 2, 99));
    const std::string period =
        "開催期間:" + CommonUtils::getDateSlash(startDateDisp) + "〜" + CommonUtils::getDateSlash(endDate);
    a->createOnlyTx("新たな力", Vec2(w / 2, 910), 25);
    a->createOnlyTx(period, Vec2(w / 2, 860), 25);
    // The story is made before the paper behind it, because the paper's centre depends on the
    // text's height. The text hangs from y 800, so a height of 120 puts the paper's centre at 740.
    eng::Label* story = a->createAutoNextLineTx(
        "「王国崩壊後、各地に広がったモンスター。その中、モンスターと心を通わせ、使役する力を得るものが出現し"
        "た・・。」",
        Vec2(w / 2, 800), 25, eng::Color3B(158, 8, 29), Vec2(0.5f, 1), 470);
    // The story's dark red reads on paper, not on the navy panel.
    eng::Sprite* paper =
        a->createSp("eventStoryBk.png", Vec2(w / 2, 800 - story->getContentSize().height / 2), 1);
    a->reorderChild(paper, 1);
    a->createOnlyTx("期間中に下記条件を満たした場合", Vec2(w / 2, 640), 21);
    a->createOnlyTx("ES(イベントソウル)がゲットできます。", Vec2(w / 2, 605), 21);
    a->createOnlyTx("※階到達系は、転生後初回の到達時のみ取得可能です。", Vec2(w / 2, 570), 18);
    a->createOnlyTx("※ESの取得にはネットワーク接続が必要です。", Vec2(w / 2, 540), 18);
    // Seven milestone rows and one row for defeated enemies, 40 apart from y 470 down to 190. The
    // milestones come from EventRules, but the 100 enemies and their 10 souls are written out
    // here, so a change to that rule has to be made here too.
    for (int k = 0; k < 8; ++k) {
        const float y = 470 - 40.0f * float(k);
        const std::string cond =
            k < 7 ? std::to_string(EventRules::kMilestones[k].first) + "階到達" : "敵100体撃破毎";
        const int souls = k < 7 ? EventRules::kMilestones[k].second : 10;
        a->createOnlyTx(cond, Vec2(182, y), 25, eng::Color3B::WHITE, Vec2(0, 0.5f));
        a->createOnlyTx(std::to_string(souls) + "ES", Vec2(390, y), 25, eng::Color3B::WHITE, Vec2(0, 0.5f));
    }
    addChild(a, 5, popupTag);
}

// Runs as the shop's close callback. The shop spends souls through the store and not through this
// layer's eventPt, so the balance is read again before the label is updated.
void EventLayer::afterEventShopLayer() {
    removeChildByTag(popupTag);
    eventPt = eng::Store::get()->getInt(StoreKeys::kStEventPt, 0);
    if (auto* l = getChildByTag<eng::Label>(kTagCount)) l->setString(std::to_string(eventPt));
}

// --- the event shop ---

bool EventShopLayer::init() {
    if (!ExLayer::init()) return false;
    initSetup();
    createBackground();
    createScroll();
    return true;
}

// Loads what createScroll and the detail popup need. The offers stay in items for the life of the
// layer, and a place in that list is what the tags, selectNo and the purchase refer to.
void EventShopLayer::initSetup() {
    visibleSize = eng::Director::get()->getVisibleSize();
    ExLayer::makeModal(this);
    eventPt = eng::Store::get()->getInt(StoreKeys::kStEventPt, 0);
    items = EventRules::loadOffers();
    // Keyed by character number, the same number that a character offer carries in detail, so the
    // popup can look up the skill's name and text directly.
    for (const auto& [chara, r] : CommonUtils::loadTable("charaSkillData.csv", kCharaMstCount, "charano"))
        passives[chara] = {CommonUtils::csvText(r, "name"), CommonUtils::csvText(r, "discript")};
}

void EventShopLayer::createBackground() {
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer.png", 1, eng::kNoTag);
    popup::addMenu(this,
                   {popup::makeButton("cmCloseBtn.png", kTagClose, Vec2(visibleSize.width / 2, 99),
                                      [this](eng::Ref* s) { pushBtn(s); })},
                   3);
}

// Places the rows from the top down, with frames and buttons in two separate lists that share the
// same y. The content height is fixed at 980 and does not follow the number of rows, so a longer
// list needs a larger value and a higher starting y.
void EventShopLayer::createScroll() {
    const float contentH = 980;
    const int today = CommonUtils::getNowDate();
    float y = 890;
    std::vector<eng::MenuItem*> buttons;
    std::vector<eng::Node*> frames;
    for (int i = 0; i < int(items.size()); ++i) {
        const eventItemInfo& e = items[i];
        // A skipped offer takes no room but keeps its index. If offer 1 is not listed today, offer
        // 2 moves up to the second row and still has the tag kFirstBtn + 2, so a press finds the
        // right entry in items.
        if (!EventRules::listedOn(e, today)) continue;
        eng::Sprite* frame = eng::Sprite::create("cmFrame_thin.png");
        frame->setPosition(253.5f, y);
        frame->setTag(kFirstFrame + i);
        const eng::Size fs = frame->getContentSize();
        eng::Sprite* box = eng::Sprite::create("cmSFrame.png");
        box->setPosition(70, fs.height / 2);
        // Kind 0 is a character, whose detail is the character number and picks the face; other
        // kinds bring their own picture file.
        eng::Sprite* pic = e.kbn == 0 ? face(e.detail) : eng::Sprite::create(e.file);
        pic->setPosition(box->getContentSize().width / 2, box->getContentSize().height / 2);
        box->addChild(pic, 1);
        frame->addChild(box, 1);
        if (e.kbn == 100)
            text(frame, "x " + std::to_string(e.cnt), 30, Vec2(118, 50), 2, Vec2(0, 0.5f))->setTag(102);
        eng::Label* name = text(frame, e.name, 30, Vec2(118, 103), 2, Vec2(0, 0.5f));
        name->setTag(101);
        // Shrinks a long name to fit 240 units: a width of 300 gives a scale of 0.8. Shorter names
        // keep their size.
        if (name->getContentSize().width > 240) name->setScale(240 / name->getContentSize().width);
        frames.push_back(frame);
        eng::MenuItemSprite* b = CommonUtils::createPushBtn("eventShopBtn.png", "eventShopBtn.png",
                                                            [this](eng::Ref* s) { pushScrollItemBtn(s); });
        b->setTag(kFirstBtn + i);
        // A quarter of the frame's height below its centre, which puts the button in the lower
        // half of the row.
        b->setPosition(405, y - fs.height / 4);
        buttons.push_back(b);
        // The step follows the frame's height plus a gap of 20: with frames 150 high, rows are
        // centred at 890, 720 and 550.
        y -= fs.height + 20;
    }
    ScrollMenuView* view = ScrollMenuView::createList(
        ScrollMenu::createWithArray(buttons), eng::Size(507, contentH), eng::Size(507, 817), Vec2(64, 141));
    // The frames are not menu items, so they are added to the view's container, where they scroll
    // along with the buttons.
    for (eng::Node* f : frames) view->getContainer()->addChild(f, 0, f->getTag());
    addChild(view, 4, kTagList);
}

// Gives null before the list exists and for an offer that is not listed today.
eng::MenuItem* EventShopLayer::offerButton(int place) const {
    auto* view = getChildByTag<ScrollMenuView>(kTagList);
    return view && view->getMenu()
               ? dynamic_cast<eng::MenuItem*>(view->getMenu()->getChildByTag(kFirstBtn + place))
               : nullptr;
}

void EventShopLayer::pushBtn(eng::Ref* sender) {
    // The callback removes this layer from its parent while the handler is still running, so a
    // reference is held until the end.
    eng::RefPtr<EventShopLayer> keep(this);
    if (popup::senderTag(sender) == kTagClose) {
        // With a callback set, the opener is in charge of the removal; the layer removes itself
        // only when there is none.
        if (onClose_) {
            onClose_();
        } else if (getParent()) {
            removeFromParent();
        }
    }
    CommonUtils::cmPlayEffect("commonSe");
}

void EventShopLayer::pushScrollItemBtn(eng::Ref* sender) {
    const int place = popup::senderTag(sender) - kFirstBtn;
    // Rejects tags outside the offers and ignores presses while a detail popup is open, so
    // selectNo cannot change underneath that popup.
    if (place < 0 || place >= int(items.size()) || getChildByTag(popupTag)) return;
    selectNo = place;
    const eventItemInfo& e = items[place];
    GeneralItemDetailLayer* g = GeneralItemDetailLayer::create();
    if (!g) return;
    const float w = visibleSize.width;
    if (e.kbn == 100) {
        g->createBackground(1, e.file);
        // Two lines of text sit at 570 and 530; a single line goes halfway between them, at 550.
        if (!e.discription2.empty()) {
            g->createItemDiscript(e.discription, Vec2(w / 2, 570));
            g->createItemDiscript(e.discription2, Vec2(w / 2, 530));
        } else {
            g->createItemDiscript(e.discription, Vec2(w / 2, 550));
        }
        g->createNeedPt(0, e.needpt, 450);
    } else {
        g->createBackground(1, face(e.detail));
        g->createText(e.name, Vec2(w / 2, 610), 27, eng::Color3B::WHITE, Vec2(0.5f, 1));
        // A character without an entry gets an empty name and text; calling at() without the check
        // would throw.
        const PassiveSkill p = passives.count(e.detail) ? passives.at(e.detail) : PassiveSkill{};
        g->createText("固有スキル:" + p.name, Vec2(w / 2, 570), 23, eng::Color3B::WHITE, Vec2(0.5f, 0.5f));
        g->createText(p.discript, Vec2(w / 2, 530), 23, eng::Color3B::WHITE, Vec2(0.5f, 0.5f));
        g->createNeedPt(0, e.needpt, 420);
    }
    // Judged by the balance last read into eventPt; generalItemDetailBuy decides again with the
    // stored one.
    g->createBtn(1, EventRules::exchangeable(e, eventPt));
    addChild(g, 5, popupTag);
    CommonUtils::cmPlayEffect("commonSe");
}

// Completes the exchange for the offer chosen in pushScrollItemBtn: reads the balance afresh,
// checks, deducts, grants, flushes, and only then reports. The offer is held by reference because
// haveFlg is changed in the list itself.
void EventShopLayer::generalItemDetailBuy() {
    const int place = selectNo;
    if (place < 0 || place >= int(items.size())) return;
    eventItemInfo& e = items[place];
    eng::Store* st = eng::Store::get();
    eventPt = st->getInt(StoreKeys::kStEventPt, 0);
    // Checked again here: the button may have been pressed on a stale popup.
    if (!EventRules::exchangeable(e, eventPt)) {
        eng::log("EventShopLayer: offer %d cannot be exchanged now", place);
        return;
    }
    // The check above has passed, so the price can be taken: 120 souls and a price of 50 leave 70.
    eventPt -= e.needpt;
    st->setInt(StoreKeys::kStEventPt, eventPt);
    bool crystals = false;
    if (e.kbn == 0) {
        st->setInt(StoreKeys::indexed(StoreKeys::kMemberStPre, e.detail), 1);
        // Updates the loaded offer along with the store, so a later check in this shop sees the
        // character as owned.
        e.haveFlg = 1;
    } else if (e.detail == 1) {
        // Here detail 1 means red crystals and any other value magic stones, unlike CaravanLayer,
        // where detail 1 of a material is magic stones. The sum is made in 64 bits so that it
        // cannot overflow before the cap is applied.
        st->setInt(StoreKeys::kStKoryujoTuka,
                   StoreKeys::capped(int64_t{st->getInt(StoreKeys::kStKoryujoTuka, 0)} + e.cnt,
                                     StoreKeys::kCurrencyCap));
        crystals = true;
    } else {
        st->setInt(StoreKeys::kStMagicStone,
                   StoreKeys::capped(int64_t{st->getInt(StoreKeys::kStMagicStone, 0)} + e.cnt,
                                     StoreKeys::kCurrencyCap));
    }
    st->flush();
    // Comes after the flush, so a listener that reads the store finds the new amount. Characters
    // and magic stones do not trigger it.
    if (crystals && onCrystals_) onCrystals_();
    if (AlertLayer* a = AlertLayer::create()) {
        a->createOnlyTx(e.name, Vec2(visibleSize.width / 2, visibleSize.height / 2 + 100));
        a->createOnlyTx("購入しました。", Vec2(visibleSize.width / 2, visibleSize.height / 2));
        a->createCloseBtn();
        addChild(a, 5);
    }
}
