/*
 * Sells study levels for magic sand from a scrolling list. init loads the balance, the levels and
 * the price table first, because the background and the list are drawn from them. A tap reaches
 * pushBtn, which turns the button's tag into a study index for pushStudyBtn; that pays, raises the
 * level, saves both and then refreshes the labels and buttons in place. The index k ties
 * everything together: it is the position in sandItem, the tag of the row's frame and the offset
 * of the button's tag from kBtnStudy0.
 */
#include "home/MagicSandUseLayer.h"

#include <cstdio>

#include "core/CommonUtils.h"
#include "core/StoreKeys.h"
#include "core/ui/PopupParts.h"
#include "core/ui/ScrollMenuView.h"

using eng::Vec2;

namespace {

constexpr float kContentHeight = 1062;
constexpr int kTagContent = 1;
const Vec2 kMiddleLeft(0, 0.5f);

eng::Label* addLabel(eng::Node* parent, const std::string& text, float size, const Vec2& pos, int z,
                     int tag) {
    eng::Label* l = popup::makeLabel(text, size, eng::Color3B::WHITE, kMiddleLeft);
    l->setPosition(pos);
    parent->addChild(l, z, tag);
    return l;
}

// Level 3 gives "+3" and a percent sign, ASCII or full-width as asked. The ASCII sign is doubled
// because it is special to snprintf; the full-width one is not.
std::string levelText(int level, bool asciiPercent) {
    char buf[32];
    std::snprintf(buf, sizeof buf, asciiPercent ? "+%d%%" : "+%d％", level);
    return buf;
}

}  // namespace

bool MagicSandUseLayer::init() {
    if (!ExLayer::init()) return false;
    initSetup();
    createBackground();
    createList();
    return true;
}

void MagicSandUseLayer::initSetup() {
    visibleSize_ = eng::Director::get()->getVisibleSize();
    magicSand = loadMValue(MValueKeys::magicSand());
    ExLayer::makeModal(this);
    eng::Store* store = eng::Store::get();
    // The numbers are set before the table is read, so a study whose row is absent still has the
    // right store key and book picture, only without a description.
    for (int k = 0; k < SandRules::kStudyCount; ++k) sandItem[size_t(k)].no = k;
    for (const auto& [no, r] : CommonUtils::loadTable("sandItemData.csv", SandRules::kStudyCount))
        sandItem[size_t(no)].discript = r["discript"];
    for (SandItem& s : sandItem) {
        // A study never raised has no stored level and starts at 0. A level out of range is logged
        // but kept as read, not clamped.
        s.level = store->getInt(StoreKeys::indexed(StoreKeys::kSandItemPre, s.no), 0);
        if (s.level < 0 || s.level > SandRules::kLvTop)
            eng::log("MagicSandUseLayer: study %d at level %d outside 0-%d; it cannot be raised", s.no,
                     s.level, SandRules::kLvTop);
    }
    sandLvTable = SandRules::priceTableFromRows(CommonUtils::getCsvData("sandLv.csv"), "sandLv.csv");
}

void MagicSandUseLayer::createBackground() {
    const float w = visibleSize_.width;
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer.png", 1, eng::kNoTag);
    popup::addMenu(this,
                   {popup::makeButton("cmCloseBtn.png", kBtnClose, Vec2(w / 2, 99),
                                      [this](eng::Ref* s) { pushBtn(s); })},
                   2);
    eng::Sprite* bg = eng::Sprite::create("materialBk.png");
    bg->setPosition(497, 981);
    addChild(bg, 4);
    eng::Sprite* icon = eng::Sprite::create("magicSand.png");
    icon->setPosition(437, 981);
    addChild(icon, 5);
    eng::Label* amount = popup::makeLabel("", 20, eng::Color3B::WHITE, Vec2(1, 0.5f));
    amount->setPosition(547, 981);
    addChild(amount, 6, kTagSand);
    // The label is created empty and found again by tag, so this must follow its addChild.
    rewriteSand();
}

void MagicSandUseLayer::rewriteSand() {
    if (auto* l = getChildByTag<eng::Label>(kTagSand)) {
        l->setString(CommonUtils::formatNumber(magicSand.mega, magicSand.value));
        // The scale set for the previous amount is dropped first, so that the new text is fitted
        // from full size.
        l->setScale(1);
        CommonUtils::ajastMaterialLabel(l);
    }
}

void MagicSandUseLayer::createList() {
    const float W = 507, viewH = 817;
    eng::Node* content = eng::Node::create();
    std::vector<eng::MenuItem*> buttons;
    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    float y = 972;
    for (int k = 0; k < SandRules::kStudyCount; ++k) {
        const SandItem& s = sandItem[size_t(k)];
        eng::Sprite* frame = eng::Sprite::create("cmFrame_thin.png");
        frame->setPosition(253.5f, y);
        content->addChild(frame, 1, k);
        const eng::Size fs = frame->getContentSize();
        // The button is a child of the scroll view's menu, not of the frame, so its position is in
        // content coordinates: a quarter of the frame's height below the row's centre.
        eng::MenuItemSprite* button =
            popup::makeButton("cmStudyBtn.png", kBtnStudy0 + k, Vec2(405, y - fs.height / 4), onPush);
        buttons.push_back(button);
        eng::Sprite* box = eng::Sprite::create("cmSFrame.png");
        box->setPosition(70, fs.height / 2);
        frame->addChild(box, 1);
        eng::Sprite* book = eng::Sprite::create("magicBook_" + std::to_string(s.no) + ".png");
        book->setPosition(box->getContentSize().width / 2, box->getContentSize().height / 2);
        box->addChild(book);
        addLabel(frame, s.discript, 20, Vec2(118, 113), 2, eng::kNoTag);
        // kTagLevel has the same value as kTagScrollView. They do not clash, because one is looked
        // up in a row's frame and the other in the layer.
        addLabel(frame, levelText(s.level, false), 30, Vec2(118, 50), 2, kTagLevel);
        eng::Sprite* sandIcon = eng::Sprite::create("magicSand.png");
        sandIcon->setPosition(340, 85);
        frame->addChild(sandIcon, 2);
        addLabel(frame, SandRules::priceText(sandLvTable, s.level), 28, Vec2(360, 85), 2, kTagPrice);
        popup::setButtonEnabled(button, SandRules::canStudy(sandLvTable, s.level, magicSand));
        // Rows step by the frame's real height plus 20, while kContentHeight is fixed; a change of
        // frame picture or study count means changing both it and the starting y.
        y -= fs.height + 20;
    }
    ScrollMenuView* view = ScrollMenuView::createList(buttons, content, eng::Size(W, kContentHeight),
                                                      eng::Size(W, viewH), Vec2(65, 141), kTagContent);
    addChild(view, 7, kTagScrollView);
}

// Gives null when the view, its content or the row is not there, so callers have to check.
eng::Node* MagicSandUseLayer::rowFrame(int k) const {
    auto* view = dynamic_cast<ScrollMenuView*>(getChildByTag(kTagScrollView));
    eng::Node* content = view ? view->getContent(kTagContent) : nullptr;
    return content ? content->getChildByTag(k) : nullptr;
}

eng::MenuItem* MagicSandUseLayer::studyButton(int k) const {
    auto* view = dynamic_cast<ScrollMenuView*>(getChildByTag(kTagScrollView));
    return view ? view->getButton(kBtnStudy0 + k) : nullptr;
}

void MagicSandUseLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    // Taps that arrive after closing has begun do nothing beyond the sound.
    if (closed_) return;
    const int tag = popup::senderTag(sender);
    if (tag == kBtnClose) {
        pushCloseBtn();
    } else if (tag >= kBtnStudy0) {
        pushStudyBtn(tag - kBtnStudy0);
    }
}

void MagicSandUseLayer::pushStudyBtn(int k) {
    if (k < 0 || k >= SandRules::kStudyCount) {
        eng::log("MagicSandUseLayer: study %d outside 0-%d; refused", k, SandRules::kStudyCount - 1);
        return;
    }
    SandItem& s = sandItem[size_t(k)];
    const int64_t price = SandRules::nextPrice(sandLvTable, s.level);
    // The balance is read again at the tap, so the price is checked against and taken from the
    // stored amount, not the one loaded when the popup opened.
    magicSand = loadMValue(MValueKeys::magicSand());
    // A negative price means there is no level to buy. It is tested first so that it never reaches
    // the balance check or the subtraction, where it would add sand.
    if (price < 0 || !CommonUtils::getHaveValue64(magicSand, price)) return;
    magicSand = CommonUtils::getMValueAfterMinus64(magicSand, price);
    s.level += 1;
    // The price and the new level go in one flush.
    eng::Store* store = eng::Store::get();
    storeMValue(MValueKeys::magicSand(), magicSand);
    store->setInt(StoreKeys::indexed(StoreKeys::kSandItemPre, s.no), s.level);
    store->flush();
    rewriteSand();
    if (eng::Node* frame = rowFrame(k)) {
        if (auto* l = frame->getChildByTag<eng::Label>(kTagLevel)) l->setString(levelText(s.level, true));
        if (auto* l = frame->getChildByTag<eng::Label>(kTagPrice))
            l->setString(SandRules::priceText(sandLvTable, s.level));
    }
    // One purchase can put other studies out of reach: with 500 sand and a price of 300, a study
    // costing 250 is disabled as well. This loop only disables buttons, it never enables one.
    for (int j = 0; j < SandRules::kStudyCount; ++j)
        if (!SandRules::canStudy(sandLvTable, sandItem[size_t(j)].level, magicSand))
            popup::setButtonEnabled(studyButton(j), false);
}

void MagicSandUseLayer::pushCloseBtn() {
    closed_ = true;
    // afterShopLayer may drop the last reference to this popup, so it is held until the method
    // ends.
    eng::RefPtr<MagicSandUseLayer> keep(this);
    if (eng::RefPtr<ExLayer> main{ExLayer::getMainLayer()}) main->afterShopLayer();
    // The call above may already have detached the layer.
    if (getParent()) removeFromParent();
}
