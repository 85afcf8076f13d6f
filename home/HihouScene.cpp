/*
 * Shows the treasures as a scrolling list and lets the player level and awaken them. Stored values
 * are copied into members once, and the rows, amounts and buttons are drawn from those. A purchase
 * changes the members, writes the store in one flush and then refreshes the display. The index n
 * ties together a list entry, its row frame, its button and its store key. An awakening takes two
 * steps: pushRowBtn opens a popup and remembers the index, and afterKakusei pays.
 */
#include "home/HihouScene.h"

#include <algorithm>
#include <cstdio>

#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/ItemDetailLayer.h"
#include "core/ui/PopupParts.h"
#include "core/ui/ScrollMenuView.h"
#include "home/HihouRules.h"

using eng::Vec2;

namespace {

// The list fills the band from 154 up to 927, which is 773 high; the three numbers have to be
// changed together.
constexpr float kListTop = 927;
constexpr float kListMaxHeight = 773;
constexpr float kListBottom = 154;
constexpr int kTagContent = 1;
const Vec2 kMiddleLeft(0, 0.5f);
const Vec2 kMiddleRight(1, 0.5f);
const eng::Color3B kDark(85, 85, 85);
constexpr float kKakuseiScale = 0.9f;

// Text beyond 255 bytes is cut off. The arguments must match the format, as with printf.
template <class... A>
std::string fmt(const char* f, A... a) {
    char buf[256];
    std::snprintf(buf, sizeof buf, f, a...);
    return buf;
}

eng::Label* addLabel(eng::Node* parent, const std::string& text, float size, const Vec2& pos,
                     int tag = eng::kNoTag, const eng::Color3B& colour = eng::Color3B::WHITE) {
    eng::Label* l = popup::makeLabel(text, size, colour, kMiddleLeft);
    l->setPosition(pos);
    parent->addChild(l, 2, tag);
    return l;
}

// Replaces the normal and the pressed picture together, so a button does not flash its old face
// when touched. A null item is ignored, which lets callers pass a failed lookup.
void setPicture(eng::MenuItemSprite* item, const std::string& file) {
    if (!item) return;
    item->setNormalImage(eng::Sprite::create(file));
    item->setSelectedImage(CommonUtils::createPushBtnSp(file, file));
}

}  // namespace

// The order matters: the drawing reads what initSetup loaded, and updateBtnAble finds its buttons
// inside the scroll view. The tutorial starts only on the normal list, with at least one treasure
// owned and step 0.
bool HihouScene::init() {
    if (!ExLayer::init()) return false;
    initSetup();
    createBackground();
    createScrollView();
    updateBtnAble();
    GameManager* gm = GameManager::sharedGameManager();
    if (!isStory() && haveHihouCnt > 0 && gm->tutorialNo[2] == 0) showTutorial(1);
    return true;
}

void HihouScene::initSetup() {
    visibleSize_ = eng::Director::get()->getVisibleSize();
    haveHihouCnt = 0;
    dispKbn = GameManager::sharedGameManager()->hihouDispKbn;
    // Only this scene falls back to list 0; the number kept in GameManager is left as it is.
    if (dispKbn != 0 && dispKbn != kStoryMode) {
        eng::log("HihouScene: list %d unknown, the treasures are shown", dispKbn);
        dispKbn = 0;
    }
    soul = loadMValue(MValueKeys::soul());
    sphere = loadMValue(MValueKeys::sphere());
    // Must match the x1 picture that createBackground gives the button.
    lvUpTimes = 1;
    eng::Store* store = eng::Store::get();
    hihouList.clear();
    if (isStory()) {
        for (int n = 0; n < kStoryHihouCount; ++n) {
            hihouInfo h = CommonUtils::getStoryHihouData(n);
            // A missing entry reads as -1. Ownership is tested as a level above 0 throughout, so 0
            // counts as not owned too.
            h.lv = store->getInt(StoreKeys::indexed(StoreKeys::kStoryHihouKeyPre, n), -1);
            // Story treasures have no awakening, so no stage is read for them.
            h.kakuseiLv = 0;
            hihouList.push_back(h);
        }
    } else {
        for (int n = 0; n < kHihouCount; ++n) {
            hihouInfo h = CommonUtils::getHihouData(n);
            h.lv = store->getInt(StoreKeys::indexed(StoreKeys::kHihouKeyPre, n), -1);
            // Holding the stage within 0 to 3 keeps the level cap and the number of stars in range
            // whatever was stored.
            h.kakuseiLv = std::clamp(store->getInt(StoreKeys::indexed(StoreKeys::kHihouKakuseiPre, n), 0), 0,
                                     HihouRules::kStageTop);
            hihouList.push_back(h);
        }
    }
    dispCount = int(hihouList.size());
    for (const hihouInfo& h : hihouList)
        if (h.lv > 0) ++haveHihouCnt;
    for (int g = 0; g < 3; ++g) gem[g] = loadMValue(MValueKeys::gem(g));
}

// Builds the fixed parts around the list. The amount labels are created empty and filled by
// updateDispMaterial at the end.
void HihouScene::createBackground() {
    const float w = visibleSize_.width, h = visibleSize_.height;
    eng::Sprite* bk = eng::Sprite::create("cmBk.png");
    bk->setPosition(w / 2, h / 2);
    addChild(bk, 0, kTagBackground);
    eng::Sprite* line = eng::Sprite::create("cmBkLine.png");
    line->setPosition(w / 2, kListTop);
    addChild(line, 6);

    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    // Only the width of this picture is wanted; the back button is placed two such widths left of
    // the centre, plus 20.
    const float bw = eng::Sprite::create("underBtnArvhive.png")->getContentSize().width;
    eng::MenuItemSprite* back = CommonUtils::createUnderBtn("underBtnBack.png", "underBtnBack.png", onPush);
    back->setTag(kBtnBack);
    back->setPosition(w / 2 - 2 * bw + 20, 55);
    eng::MenuItemSprite* normal =
        popup::makeButton("normalBtn.png", kBtnNormalTab, Vec2(w / 2 + 100, 980), onPush);
    eng::MenuItemSprite* story =
        popup::makeButton("storyBtn.png", kBtnStoryTab, Vec2(w / 2 - 100, 980), onPush);
    for (eng::MenuItemSprite* tab : {normal, story}) {
        // True for the story tab in story mode and for the normal tab otherwise. The current tab
        // is disabled, so it cannot reload its own list.
        const bool current = (tab == story) == isStory();
        tab->setEnabled(!current);
        tab->setColor(current ? eng::Color3B::YELLOW : eng::Color3B::WHITE);
    }
    std::vector<eng::MenuItem*> items = {back, normal, story};
    // Story treasures cannot be levelled, so the step button and its caption are left out there.
    if (!isStory()) {
        eng::Label* caption = popup::makeLabel("レベルアップ倍率", 20);
        caption->setPosition(230, 115);
        addChild(caption, 1);
        items.push_back(popup::makeButton("x1Btn.png", kBtnTimes, Vec2(230, 70), onPush));
    }
    popup::addMenu(this, items, 1, kTagMenu);

    for (int g = 0; g < 3; ++g) {
        // The gem lines stand at 110, 70 and 30; the sphere shares the top line, further left.
        const float y = 110 - 40.0f * g;
        eng::Sprite* bg = eng::Sprite::create("materialBk.png");
        bg->setPosition(538, y);
        addChild(bg, 2);
        eng::Sprite* icon = eng::Sprite::create(fmt("gem%d.png", g + 1));
        icon->setPosition(478, y);
        addChild(icon, 3);
        // Anchored on the right, so longer numbers grow to the left, towards the icon.
        eng::Label* amount = popup::makeLabel("", 20, eng::Color3B::WHITE, kMiddleRight);
        amount->setPosition(588, y);
        addChild(amount, 4, kTagGem0 + g);
    }
    eng::Sprite* bg = eng::Sprite::create("materialBk.png");
    bg->setPosition(398, 110);
    addChild(bg, 2);
    eng::Sprite* icon = eng::Sprite::create("crystalSphere.png");
    icon->setPosition(338, 110);
    addChild(icon, 3);
    eng::Label* amount = popup::makeLabel("", 20, eng::Color3B::WHITE, kMiddleRight);
    amount->setPosition(448, 110);
    addChild(amount, 4, kTagSphere);
    updateDispMaterial();
}

void HihouScene::updateDispMaterial() {
    auto set = [this](int tag, const MValue& v) {
        if (auto* l = getChildByTag<eng::Label>(tag)) {
            l->setString(CommonUtils::formatNumber(v.mega, v.value));
            // Back to full size first, so the fitting does not start from the scale left by an
            // earlier, longer number.
            l->setScale(1);
            CommonUtils::ajastMaterialLabel(l);
        }
    };
    for (int g = 0; g < 3; ++g) set(kTagGem0 + g, gem[g]);
    set(kTagSphere, sphere);
}

// Guards the index into gem, which has three entries. To be asked before any use of
// gem[h.needKbn].
bool HihouScene::validGem(const hihouInfo& h, int n) const {
    if (h.needKbn >= 0 && h.needKbn < 3) return true;
    eng::log("HihouScene: treasure %d pays with gem %d, outside 0-2; refused", n, h.needKbn);
    return false;
}

void HihouScene::createScrollView() {
    removeChildByTag(kTagScrollView);
    const float w = visibleSize_.width;
    // Allows 149.5 per row plus 120. The rows themselves step down by the frame's height plus 10,
    // so a frame picture of another height needs a new number here.
    const float H = 120 + 149.5f * float(dispCount);
    eng::Node* content = eng::Node::create();
    std::vector<eng::MenuItem*> buttons;
    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    float y = H - 120;
    for (int n = 0; n < dispCount; ++n) {
        const hihouInfo& h = hihouList[size_t(n)];
        const bool owned = h.lv > 0;
        eng::Sprite* frame = eng::Sprite::create("cmFrame_thin_wide.png");
        frame->setPosition(w / 2, y);
        content->addChild(frame, 1, kTagRow0 + n);
        const eng::Size fs = frame->getContentSize();
        // The button is handed to the view's menu and is not a child of the frame, so it is placed
        // in content coordinates. It carries the same tag as the frame, kTagRow0 + n.
        eng::MenuItemSprite* button =
            popup::makeButton("lvUpBtn.png", kTagRow0 + n, Vec2(510, y - 15), onPush);
        buttons.push_back(button);

        eng::Sprite* box = eng::Sprite::create("cmSFrame.png");
        box->setPosition(50, fs.height / 2);
        frame->addChild(box, 1, kTagIconBox);
        eng::Sprite* pic = eng::Sprite::create(h.fileName);
        pic->setPosition(box->getContentSize().width / 2, box->getContentSize().height / 2);
        box->addChild(pic, 1);

        const bool shownAsOwned = owned;
        std::string name = shownAsOwned ? h.name : "???????";
        // An unowned treasure hides its name; in the story list its text shows noGetDiscript, in
        // the normal list only question marks.
        std::string text = shownAsOwned ? h.discript : (isStory() ? h.noGetDiscript : "??????");
        addLabel(frame, name, 23, Vec2(108, 108));
        addLabel(frame, text, 23, Vec2(108, 48));
        if (!owned) {
            pic->setColor(kDark);
            frame->setColor(popup::kDisabledTint);
        }
        // The button is still created, so each row has one, but it can be neither seen nor
        // pressed.
        if (isStory() || !owned) {
            button->setVisible(false);
            button->setEnabled(false);
        } else {
            addLabel(frame, fmt("Lv.%d", h.lv), 23, Vec2(108, 78), kTagLv);
            // Effect and bonus start empty at the same spot; updateRow fills them and placeBonus
            // moves the bonus to the right of the effect.
            addLabel(frame, "", 23, Vec2(108, 18), kTagEffect);
            addLabel(frame, "", 23, Vec2(108, 18), kTagBonus, eng::Color3B::GREEN);
            // Clamped for the picture name only, so a row with a wrong gem number still shows an
            // icon; validGem refuses its purchases.
            eng::Sprite* gemIcon = eng::Sprite::create(fmt("gem%d.png", std::clamp(h.needKbn, 0, 2) + 1));
            gemIcon->setPosition(416, 35 + fs.height / 2);
            frame->addChild(gemIcon, 2);
            eng::Label* cost = popup::makeLabel("", 28, eng::Color3B::WHITE, kMiddleLeft);
            cost->setPosition(416 + gemIcon->getContentSize().width / 2 + 12, 35 + fs.height / 2);
            frame->addChild(cost, 2, kTagCost);
            for (int k = 1; k <= h.kakuseiLv; ++k) addStar(box, k);
        }
        y -= fs.height + 10;
    }

    // A short list shrinks the view and hangs from the top: 4 rows need 718, so the bottom lies at
    // 209. Ten rows need 1615 and scroll within the full 773.
    const float viewH = std::min(H, kListMaxHeight);
    const float viewY = H < kListMaxHeight ? kListTop - H : kListBottom;
    ScrollMenuView* view = ScrollMenuView::createList(buttons, content, eng::Size(w, H), eng::Size(w, viewH),
                                                      Vec2(0, viewY), kTagContent);
    addChild(view, 5, kTagScrollView);
    // Only after the view has been added, because updateRow looks up its frame through the view's
    // tag.
    for (int n = 0; n < dispCount; ++n)
        if (!isStory() && hihouList[size_t(n)].lv > 0) updateRow(n);
}

// Searches by tag on each call instead of keeping a pointer, since createScrollView replaces the
// view. Null when the view, its content or the row is not there; callers test for it.
eng::Node* HihouScene::rowFrame(int n) const {
    auto* view = dynamic_cast<ScrollMenuView*>(getChildByTag(kTagScrollView));
    eng::Node* content = view ? view->getContent(kTagContent) : nullptr;
    return content ? content->getChildByTag(kTagRow0 + n) : nullptr;
}

eng::MenuItemSprite* HihouScene::rowButton(int n) const {
    auto* view = dynamic_cast<ScrollMenuView*>(getChildByTag(kTagScrollView));
    return view ? dynamic_cast<eng::MenuItemSprite*>(view->getButton(kTagRow0 + n)) : nullptr;
}

void HihouScene::addStar(eng::Node* box, int k) {
    eng::Sprite* star = eng::Sprite::create("starIcon_0.png");
    // Stars 1 to 3 stand at a quarter, half and three quarters of the box's width.
    star->setPosition(box->getContentSize().width * 0.25f * float(k), 5);
    box->addChild(star, 2);
}

// Reads the width of the effect label, so the effect text must be set before this call.
void HihouScene::placeBonus(eng::Node* frame, const hihouInfo& h) {
    auto* effect = frame->getChildByTag<eng::Label>(kTagEffect);
    auto* bonus = frame->getChildByTag<eng::Label>(kTagBonus);
    if (!effect || !bonus) return;
    bonus->setString(fmt("+%.2f%%", double(CommonUtils::getHihouKakuseiBonus(h.baseEffect, h.kakuseiLv))));
    bonus->setPosition(effect->getPositionX() + effect->getContentSize().width + 10, effect->getPositionY());
    // At stage 0 the label keeps its text but is hidden.
    bonus->setVisible(h.kakuseiLv > 0);
}

// The level, effect, bonus and next cost of an owned row.
void HihouScene::updateRow(int n) {
    eng::Node* frame = rowFrame(n);
    if (!frame) return;
    const hihouInfo& h = hihouList[size_t(n)];
    if (auto* l = frame->getChildByTag<eng::Label>(kTagLv)) l->setString(fmt("Lv.%d", h.lv));
    if (auto* l = frame->getChildByTag<eng::Label>(kTagEffect))
        l->setString(fmt("+%.2f%%", double(CommonUtils::getHihouEffectValue(h.baseEffect, h.lv))));
    // Must follow the effect text above, whose width sets the place of the bonus.
    placeBonus(frame, h);
    if (auto* l = frame->getChildByTag<eng::Label>(kTagCost))
        l->setString(HihouRules::nextCostText(h.lv, h.kakuseiLv, lvUpTimes, h.rank));
}

// Sets each owned row's button from its level, stage, step size and gems. Needed after any change
// of these, and for all rows, because several treasures can draw on the same gem.
void HihouScene::updateBtnAble() {
    if (isStory()) return;
    for (int n = 0; n < dispCount; ++n) {
        const hihouInfo& h = hihouList[size_t(n)];
        eng::MenuItemSprite* b = rowButton(n);
        if (!b || h.lv <= 0) continue;
        // The gem is looked up only when validGem has passed; otherwise the row is grey.
        const HihouRules::RowButton s =
            validGem(h, n) ? HihouRules::rowButton(h.lv, h.kakuseiLv, lvUpTimes, h.rank, gem[h.needKbn])
                           : HihouRules::RowButton::Grey;
        // Only the change to the awakening picture happens here. The way back to the level-up
        // picture is in afterKakusei.
        if (s == HihouRules::RowButton::Kakusei) {
            setPicture(b, "kakuseiBtn.png");
            b->setScale(kKakuseiScale);  // the awakening picture is larger than the row's button
        }
        popup::setButtonEnabled(b, s != HihouRules::RowButton::Grey);
    }
}

// --- buttons ---

void HihouScene::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    // Once a scene change has been asked for, further presses do nothing but play the sound.
    if (leaving_) return;
    const int tag = popup::senderTag(sender);
    switch (tag) {
        case kBtnBack:
            // When the home scene is not registered, leaving_ stays false and the screen remains
            // usable.
            if (SceneRegistry::has("HomeScene")) {
                leaving_ = true;
                eng::Director::get()->replaceScene(SceneRegistry::create("HomeScene"));
            }
            break;
        case kBtnNormalTab:
            changeTab(0);
            break;
        case kBtnStoryTab:
            changeTab(kStoryMode);
            break;
        case kBtnTimes:
            pushTimesBtn();
            break;
        default:
            // Row buttons carry kTagRow0 + n, so subtracting gives the index; pushRowBtn checks
            // its range.
            if (tag >= kTagRow0) pushRowBtn(tag - kTagRow0);
            break;
    }
}

// The list is chosen through GameManager, because the new scene reads it in initSetup; it has to
// be set before createScene.
void HihouScene::changeTab(int kbn) {
    GameManager::sharedGameManager()->hihouDispKbn = kbn;
    leaving_ = true;
    eng::Director::get()->replaceScene(HihouScene::createScene());
}

// Switches between steps of 1 and 10. Costs and buttons both depend on it: a treasure whose next
// level can be paid may turn grey when ten are asked for.
void HihouScene::pushTimesBtn() {
    lvUpTimes = lvUpTimes == 1 ? 10 : 1;
    eng::Node* menu = getChildByTag(kTagMenu);
    setPicture(menu ? menu->getChildByTag<eng::MenuItemSprite>(kBtnTimes) : nullptr,
               lvUpTimes == 10 ? "x10Btn.png" : "x1Btn.png");
    for (int n = 0; n < dispCount; ++n)
        if (hihouList[size_t(n)].lv > 0) updateRow(n);
    updateBtnAble();
}

// Below the cap a press buys levels at once; at the cap it opens the awakening popup, which takes
// nothing yet.
void HihouScene::pushRowBtn(int n) {
    if (isStory() || n < 0 || n >= dispCount) {
        eng::log("HihouScene: treasure %d outside the list; refused", n);
        return;
    }
    // A reference, so the new level lands in the list that updateRow and updateBtnAble read.
    hihouInfo& h = hihouList[size_t(n)];
    if (h.lv <= 0 || !validGem(h, n)) return;
    const int cap = HihouRules::getLvLimit(h.kakuseiLv);
    const float w = visibleSize_.width, hh = visibleSize_.height;
    if (h.lv < cap) {
        // Worked out before the level is raised, since it counts from the current one. At 195 with
        // a step of ten and a cap of 200, five levels are paid and five are gained.
        const int64_t cost = HihouRules::getNextLvUpGem(h.lv, lvUpTimes, cap, h.rank);
        MValue& g = gem[h.needKbn];
        if (!CommonUtils::getHaveValue64(g, cost)) {
            eng::MessageBox::show("宝石が足りません", "");
            return;
        }
        h.lv = HihouRules::levelAfter(h.lv, lvUpTimes, cap);
        g = CommonUtils::getMValueAfterMinus64(g, cost);
        // The gems and the level go in one flush.
        eng::Store* store = eng::Store::get();
        store->setInt(StoreKeys::indexed(StoreKeys::kHihouKeyPre, n), h.lv);
        storeMValue(MValueKeys::gem(h.needKbn), g);
        store->flush();
        updateRow(n);
        updateDispMaterial();
        // The gems just spent may have greyed other rows, so all buttons are set again.
        updateBtnAble();
        return;
    }
    const int s = h.kakuseiLv;
    if (s > 2) return;
    // The soul total is only a condition, not a price. The alert names the rank, while the test
    // uses the number of souls.
    const HihouRules::KakuseiGate gate = HihouRules::kakuseiNeedSoul(s);
    if (!CommonUtils::getHaveValue64(soul, gate.souls)) {
        AlertLayer* alert = AlertLayer::create();
        alert->createOnlyTx(fmt("第%d段階の秘宝の覚醒は", s + 1), Vec2(w / 2, hh / 2), 35);
        alert->createAlertTx(fmt("ソウルランク%d以上で可能です。", gate.soulRank), Vec2(w / 2, hh / 2 - 50));
        addChild(alert, 9, innerPopupTag);
        return;
    }
    // Remembered for afterKakusei, which is given no index.
    selectHihou = n;
    const int64_t x = HihouRules::getNeedMaterial(s);
    ItemDetailLayer* detail = ItemDetailLayer::create();
    detail->createBtn(1);
    detail->setTitleSp(4);
    detail->createItemSp(h.fileName, Vec2(w / 2, hh / 2 + 50), 0, false, true);
    detail->createKakuseiBtn(HihouRules::kakuseiAffordable(s, sphere, gem));
    // The largest amounts are 10000000 spheres and 30000000 of each gem, so the narrowing to int
    // loses nothing.
    detail->dispNeedGemForHihouKakusei(int(x), int(3 * x), int(3 * x), int(3 * x));
    // Old and new level cap, for stage 1 300 and 400. They are written out here and must agree
    // with getLvLimit for s and s + 1.
    detail->setKakuseiInfo(200 + 100 * s, 300 + 100 * s, CommonUtils::getHihouKakuseiBonus(h.baseEffect, s),
                           CommonUtils::getHihouKakuseiBonus(h.baseEffect, s + 1));
    addChild(detail, 9, innerPopupTag);
}

// Pays for the awakening and raises the stage of the treasure chosen in pushRowBtn. The index,
// level, stage and materials are tested against the current members before anything changes.
void HihouScene::afterKakusei() {
    const int n = selectHihou;
    if (isStory() || n < 0 || n >= dispCount) {
        eng::log("HihouScene: awakening of treasure %d outside the list; refused", n);
        return;
    }
    hihouInfo& h = hihouList[size_t(n)];
    const int s = h.kakuseiLv;
    if (h.lv < HihouRules::getLvLimit(s) || s > 2 || !HihouRules::kakuseiAffordable(s, sphere, gem)) {
        eng::log("HihouScene: awakening of treasure %d refused", n);
        return;
    }
    // The price belongs to the stage being left, so it is read with the old s: from stage 0, 10000
    // spheres and 30000 of each gem.
    const int64_t x = HihouRules::getNeedMaterial(s);
    sphere = CommonUtils::getMValueAfterMinus64(sphere, x);
    for (MValue& g : gem) g = CommonUtils::getMValueAfterMinus64(g, 3 * x);
    h.kakuseiLv = s + 1;
    // The price and the new stage go in one flush.
    eng::Store* store = eng::Store::get();
    storeMValue(MValueKeys::sphere(), sphere);
    for (int g = 0; g < 3; ++g) storeMValue(MValueKeys::gem(g), gem[g]);
    store->setInt(StoreKeys::indexed(StoreKeys::kHihouKakuseiPre, n), h.kakuseiLv);
    store->flush();
    updateDispMaterial();
    if (eng::Node* frame = rowFrame(n)) {
        // The earlier stars are still in the box, so only the new one is added.
        if (eng::Node* box = frame->getChildByTag(kTagIconBox)) addStar(box, h.kakuseiLv);
    }
    if (eng::MenuItemSprite* b = rowButton(n)) {
        // The cap has moved up by 100, so the row sells levels again. Picture and scale are both
        // put back here, because updateBtnAble does not do it.
        setPicture(b, "lvUpBtn.png");
        b->setScale(1);
    }
    updateRow(n);
    updateBtnAble();
}

// --- tutorial 3 ---

void HihouScene::showTutorial(int page) {
    // The page opens a tenth of a second later, from a callback; page is copied into it because
    // this function has returned by then.
    runAction(eng::Sequence::create(eng::DelayTime::create(0.1f), eng::CallFunc::create([this, page] {
                                        AlertLayer* a = AlertLayer::create();
                                        a->createTutorialText(3, page, 0);
                                        addChild(a, 10);
                                    })));
}

// Steps 1 to 3 lead to pages 2 to 4, after page 1 from init; any other step ends the series. The
// step is only read here, not advanced.
void HihouScene::afterTutorialOk() {
    const int step = GameManager::sharedGameManager()->tutorialNo[2];
    if (step >= 1 && step <= 3) showTutorial(step + 1);
}
