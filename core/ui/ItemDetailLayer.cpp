/*
 * Builds a modal item popup from a base made in init() plus whatever pictures, texts, costs and
 * buttons the opener adds. The builders share child tags: later calls use them to find, move,
 * replace or remove what earlier calls added. Presses go through pushBtn(), which closes the
 * popup, calls back into the parent or main layer, or hands over to dropItemAction_. Awakening is
 * the one staged path: kakusei() plays the animation and clears the costs, and two seconds later
 * showKakuseiResult() shows the values stored by setKakuseiInfo().
 */
#include "core/ui/ItemDetailLayer.h"

#include <cstdio>

#include "core/CommonUtils.h"

using eng::Color3B;
using eng::Vec2;

namespace {

const Vec2 kMiddle(0.5f, 0.5f);
const Vec2 kMiddleLeft(0.0f, 0.5f);
const Vec2 kMiddleRight(1.0f, 0.5f);
constexpr float kDescriptionWidth = 545;

// Returns null for a kind without a logo, 5 and 6 among them. setTitleSp() deals with kind 0
// before it asks here.
const char* titleLogoFile(int kind) {
    switch (kind) {
        case 1:
            return "shopTitleLogo.png";
        case 2:
            return "weaponLogo.png";
        case 3:
            return "armorLogo.png";
        case 4:
            return "kakuseiTitle.png";
        case 7:
            return "itemGetLogo.png";
        case 8:
            return "caravanLogo.png";
        default:
            return nullptr;
    }
}

// The format must take exactly one int. Results are cut at 63 characters: fmt("x %d", 5) gives "x
// 5".
std::string fmt(const char* format, int v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

}  // namespace

bool ItemDetailLayer::init() {
    if (!ExLayer::init()) return false;
    size_ = popup::visibleSize();
    percent_ = false;
    ExLayer::makeModal(this);
    popup::addDim(this);
    // The panel and the logo below carry tags because changeBkSp() and setTitleSp() swap them
    // later.
    popup::addPanel(this, "cmModalLayer_s.png", 1, kFrameTag);
    eng::Sprite* logo = eng::Sprite::create("drillHoshuLogo.png");
    logo->setPosition(size_.width / 2, 732);
    addChild(logo, 2, kTitleLogoTag);
    return true;
}

// Returns the label so that a caller can tag it, as the cost builders do; without that it cannot
// be looked up by tag afterwards.
eng::Label* ItemDetailLayer::addLabel(const std::string& text, const Vec2& pos, float size,
                                      const Color3B& color, const Vec2& anchor, int z) {
    eng::Label* label = popup::makeLabel(text, size, color, anchor);
    label->setPosition(pos);
    addChild(label, z);
    return label;
}

eng::MenuItemSprite* ItemDetailLayer::button(const std::string& file, int tag, const Vec2& pos) {
    return popup::makeButton(file, tag, pos, [this](eng::Ref* sender) { pushBtn(sender); });
}

// --- the item ---

void ItemDetailLayer::createItemSp(const std::string& file, const Vec2& pos, int particle, bool isChara,
                                   bool percent) {
    // These fields must be set before makeItemPicture() reads them. They also stay for later:
    // kakusei() draws its glowing copies from them, and showKakuseiResult() picks its layout and
    // bonus format by them.
    itemFile_ = file;
    isChara_ = isChara;
    percent_ = percent;
    eng::Sprite* frame = eng::Sprite::create("cmSFrame.png");
    frame->setPosition(pos);
    addChild(frame, 4, kItemFrameTag);
    eng::Sprite* pic = makeItemPicture();
    pic->setPosition(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
    // The panel uses the same tag, but as a child of the layer. This one belongs to the item
    // frame, and kakusei() looks it up through that frame.
    frame->addChild(pic, 2, kFrameTag);
    if (particle >= 1) popup::addStarParticle(this, pos, 3);
}

void ItemDetailLayer::createItemSp(const std::string& file, const Vec2& pos, int particle) {
    createItemSp(file, pos, particle, false, false);
}

void ItemDetailLayer::createItemSp(const std::string& file, int particle) {
    createItemSp(file, Vec2(size_.width / 2, size_.height / 2), particle);
}

void ItemDetailLayer::createItemSp(const std::string& file) {
    createItemSp(file, 0);
}

eng::Sprite* ItemDetailLayer::makeItemPicture() const {
    // A character is the front-facing cell of its sheet.
    if (isChara_) {
        // The cell is the second 50-wide column of the top row. At scale 0.8 it shows as 40 x 60.
        eng::Sprite* sp = eng::Sprite::create(itemFile_, eng::Rect(50, 0, 50, 75));
        sp->setScale(0.8f);
        return sp;
    }
    return eng::Sprite::create(itemFile_);
}

// Leaves itemFile_ untouched, so a popup filled only through here plays no glowing copies in
// kakusei().
void ItemDetailLayer::createWeaponAndArmor(const GetItemInfo& item, const Vec2& pos) {
    eng::Node* frame =
        CommonUtils::getCmSFrameAddStar(CommonUtils::getBuguName(item.itemKbn, item.itemNo), item.itemRank);
    frame->setPosition(pos);
    addChild(frame, 4, kItemFrameTag);
    popup::addStarParticle(this, pos, 3);
}

void ItemDetailLayer::createWeaponAndArmor(const GetItemInfo& item) {
    createWeaponAndArmor(item, Vec2(size_.width / 2, size_.height / 2));
}

void ItemDetailLayer::createWeaponAndArmorGatya(const std::string& file, int rank, const Vec2& pos,
                                                int particle) {
    eng::Node* frame = CommonUtils::getCmSFrameAddStar(file, rank);
    frame->setPosition(pos);
    addChild(frame, 4, kItemFrameTag);
    if (particle >= 1) popup::addStarParticle(this, pos, 3);
}

void ItemDetailLayer::addStarForChara(int classLv, int kakuLv) {
    // Stored even when the frame is missing, because showKakuseiResult() derives the new star icon
    // from it. The item frame must exist before the stars can be added.
    kakuLv_ = kakuLv;
    eng::Node* frame = getChildByTag(kItemFrameTag);
    if (!frame) {
        eng::log("ItemDetailLayer::addStarForChara: no item frame");
        return;
    }
    int n = CommonUtils::getStarCntForChara(classLv, kakuLv);
    std::string star = fmt("starIcon_%d.png", kakuLv);
    float fw = frame->getContentSize().width;
    for (int i = 1; i <= n; ++i) {
        eng::Sprite* sp = eng::Sprite::create(star);
        // Stars stand a sixth of the frame width apart: in a frame 120 wide they sit at x 20, 40,
        // 60 and so on. Their tags run up from kItemFrameTag, and showKakuseiResult() clears the
        // first five of these.
        sp->setPosition(fw / 6 * i, 5);
        frame->addChild(sp, 3, kItemFrameTag + i - 1);
    }
}

// Kind 0 removes the logo, and an unknown kind leaves the current one in place. A known kind
// reuses the sprite if there is one, and otherwise creates it at the position init() uses, so a
// title can be set again after kind 0.
void ItemDetailLayer::setTitleSp(int kind) {
    eng::Sprite* logo = getChildByTag<eng::Sprite>(kTitleLogoTag);
    if (kind == 0) {
        if (logo) logo->removeFromParent();
        return;
    }
    const char* file = titleLogoFile(kind);
    if (!file) {
        eng::log("ItemDetailLayer::setTitleSp: unknown title kind %d", kind);
        return;
    }
    if (logo) {
        logo->setTexture(file);
        return;
    }
    logo = eng::Sprite::create(file);
    logo->setPosition(size_.width / 2, 732);
    addChild(logo, 2, kTitleLogoTag);
}

// --- texts ---

void ItemDetailLayer::createItemTitle(const std::string& text) {
    addLabel(text, Vec2(size_.width / 2, 650), 30, Color3B::WHITE, kMiddle, 2);
}

// The shorter overloads end up here, filling in a centred anchor, white, size 30 and y 450 as
// needed. The text wraps at 545, and its tag lets createTimesBtn(-10) move it.
void ItemDetailLayer::createItemDiscription(const std::string& text, const Vec2& pos, float size,
                                            const Color3B& color, const Vec2& anchor) {
    eng::Label* label = popup::makeLabel(text, size, color, anchor);
    if (label->getContentSize().width > kDescriptionWidth) label->setWidth(kDescriptionWidth);
    label->setPosition(pos);
    addChild(label, 2, kDescriptionTag);
}

void ItemDetailLayer::createItemDiscription(const std::string& text, const Vec2& pos, float size,
                                            const Color3B& color) {
    createItemDiscription(text, pos, size, color, kMiddle);
}

void ItemDetailLayer::createItemDiscription(const std::string& text, const Vec2& pos, float size) {
    createItemDiscription(text, pos, size, Color3B::WHITE);
}

void ItemDetailLayer::createItemDiscription(const std::string& text, const Vec2& pos) {
    createItemDiscription(text, pos, 30);
}

void ItemDetailLayer::createItemDiscription(const std::string& text) {
    createItemDiscription(text, Vec2(size_.width / 2, 450));
}

// Differs from the other overloads in more than argument order: the text is neither wrapped nor
// tagged, so createTimesBtn(-10) does not move it.
void ItemDetailLayer::createItemDiscription(const std::string& text, const Vec2& pos, const Color3B& color,
                                            const Vec2& anchor, float size) {
    addLabel(text, pos, size, color, anchor, 2);
}

void ItemDetailLayer::createText(const std::string& text, const Vec2& pos, float size, const Vec2& anchor) {
    addLabel(text, pos, size, Color3B::WHITE, anchor, 2);
}

void ItemDetailLayer::createNeedCube(int amount, int currency) {
    // Checked first so that an unknown currency draws neither icon nor amount.
    if (currency != 0 && currency != 1) {
        eng::log("ItemDetailLayer::createNeedCube: unknown currency %d", currency);
        return;
    }
    eng::Sprite* icon = eng::Sprite::create(currency == 0 ? "crystalCube.png" : "redCrystal.png");
    icon->setPosition(276, 425);
    addChild(icon, 2, kCostIconTag);
    eng::Label* label =
        addLabel(fmt("x %d", amount), Vec2(276 + 40, 425), 30, Color3B::WHITE, kMiddleLeft, 2);
    // Tagged like the icon so that createTimesBtn(-10) can move both together.
    label->setTag(kCostLabelTag);
}

void ItemDetailLayer::addCostRows(const std::vector<std::pair<std::string, int>>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
        // Rows go down in steps of 40: four rows sit at y 540, 500, 460 and 420. Their tags count
        // up with the row, and kakusei() removes four of them, so a longer list needs that loop
        // extended too.
        float y = 540 - 40.0f * i;
        eng::Sprite* icon = eng::Sprite::create(rows[i].first);
        icon->setPosition(270, y);
        addChild(icon, 2, kCostRowIconTag + int(i));
        eng::Label* label = addLabel("x " + CommonUtils::formatNumber(rows[i].second), Vec2(300, y), 30,
                                     Color3B::WHITE, kMiddleLeft, 2);
        label->setTag(kCostRowLabelTag + int(i));
    }
}

void ItemDetailLayer::dispNeedGemForHihouKakusei(int spheres, int gem1, int gem2, int gem3) {
    addCostRows({{"crystalSphere.png", spheres}, {"gem1.png", gem1}, {"gem2.png", gem2}, {"gem3.png", gem3}});
}

void ItemDetailLayer::dispNeedMaterialForCharaKakusei(int spheres, int magicStones) {
    addCostRows({{"crystalSphere.png", spheres}, {"magicStone.png", magicStones}});
}

void ItemDetailLayer::dispNeedMaterialForEquipKakusei(int gold, int magicStones) {
    addCostRows({{"coinMoney.png", gold}, {"magicStone.png", magicStones}});
}

// --- state ---

void ItemDetailLayer::setKakuseiInfo(int oldLimit, int newLimit, float oldBonus, float newBonus) {
    oldLimit_ = oldLimit;
    newLimit_ = newLimit;
    oldBonus_ = oldBonus;
    newBonus_ = newBonus;
}

void ItemDetailLayer::setDropItem(const GetItemInfo& item) {
    dropItem_ = item;
}

void ItemDetailLayer::changeBkSp(const std::string& file) {
    Vec2 pos(size_.width / 2, size_.height / 2 - popup::kPanelDrop);
    int z = 1;
    if (eng::Node* old = getChildByTag(kFrameTag)) {
        // Position and depth are read before the old panel is removed, since it may be gone
        // afterwards. The new panel takes over the tag, so the background can be changed
        // repeatedly. Without an old panel, the defaults above apply.
        pos = old->getPosition();
        z = old->getLocalZOrder();
        old->removeFromParent();
    }
    eng::Sprite* frame = eng::Sprite::create(file);
    frame->setPosition(pos);
    addChild(frame, z, kFrameTag);
}

void ItemDetailLayer::autoCloseSet(float seconds) {
    scheduleOnce(
        [this](float) {
            // The popup may have been taken off its parent before the time is up. This closing
            // path does not notify the parent.
            if (getParent()) removeFromParent();
        },
        seconds, "itemDetailAutoClose");
}

// --- buttons ---

void ItemDetailLayer::createBtn(int kind, float y) {
    float cx = size_.width / 2;
    if (kind == 0) {
        popup::addMenu(this,
                       {button("cmBuyBtn.png", kTagBuy, Vec2(cx + 120, y)),
                        button("cmCloseBtn.png", kTagClose, Vec2(cx - 120, y))},
                       2, kMainMenuTag);
    } else if (kind == 1) {
        popup::addMenu(this, {button("cmCloseBtn.png", kTagClose, Vec2(cx, y))}, 2, kMainMenuTag);
    }
}

// Reaches the buy button through the tagged menu, so it belongs after createBtn(0, y). Before a
// menu exists it does nothing.
void ItemDetailLayer::updateBuyBtn(bool enabled) {
    eng::Node* menu = getChildByTag(kMainMenuTag);
    if (!menu) return;
    popup::setButtonEnabled(menu->getChildByTag<eng::MenuItem>(kTagBuy), enabled);
}

void ItemDetailLayer::createTimesBtn(int kind) {
    static const struct {
        const char* file;
        int tag;
    } kTimes[] = {{"cm10TimesBtn.png", kTagTimes10},
                  {"cm100TimesBtn.png", kTagTimes100},
                  {"cm1000TimesBtn.png", kTagTimes1000}};
    // -10 adds no button but makes room by moving what is already there, so the cost and
    // description must be created first. A cost at y 425 goes to 375, a description at 450 to 425.
    // The shift is relative: a second call moves them again.
    if (kind == -10) {
        for (int tag : {int(kCostIconTag), int(kCostLabelTag)})
            if (eng::Node* n = getChildByTag(tag)) n->setPositionY(n->getPositionY() - 50);
        if (eng::Node* n = getChildByTag(kDescriptionTag)) n->setPositionY(n->getPositionY() - 25);
        return;
    }
    // Keeps the index inside the three entries of kTimes.
    if (kind < 0 || kind > 2) return;
    popup::addMenu(this, {button(kTimes[kind].file, kTimes[kind].tag, Vec2(size_.width / 2, 360))}, 2,
                   kTimes[kind].tag);
}

void ItemDetailLayer::createDropItemBtn(int kind) {
    float cx = size_.width / 2;
    eng::MenuItemSprite* gosei = button("getItemGoseiBtn.png", kTagGosei, Vec2(cx - 100, 450));
    popup::addMenu(this,
                   {button("getItemSoldBtn.png", kTagSold, Vec2(cx, 370)), gosei,
                    button("getItemEquipBtn.png", kTagEquip, Vec2(cx + 100, 450))},
                   2);
    // Kind 1 greys out only this button; the other two stay usable.
    if (kind == 1) popup::setButtonEnabled(gosei, false);
}

void ItemDetailLayer::createCommonConfirmBtn() {
    float cx = size_.width / 2;
    popup::addMenu(this,
                   {button("cmYesBtn.png", kTagYes, Vec2(cx + 120, 360)),
                    button("cmNoBtn.png", kTagNo, Vec2(cx - 120, 360))},
                   2);
}

void ItemDetailLayer::createKakuseiBtn(bool enabled) {
    eng::MenuItemSprite* item = button("kakuseiBtn.png", kTagKakusei, Vec2(size_.width / 2, 360));
    // The menu has its own tag so that kakusei() can disable and later remove it without touching
    // other menus.
    popup::addMenu(this, {item}, 2, kKakuseiMenuTag);
    if (!enabled) popup::setButtonEnabled(item, false);
}

void ItemDetailLayer::createGatyaCloseBtn(float y) {
    popup::addMenu(this, {button("cmCloseBtn.png", kTagGatyaClose, Vec2(size_.width / 2, y))}, 2,
                   kMainMenuTag);
}

// Awakening is handled first because it has its own sound and does not go through hold_. Close and
// no also skip hold_, so they work whatever its state; the remaining actions run only if
// hold_.take() returns true.
void ItemDetailLayer::pushBtn(eng::Ref* sender) {
    const int tag = popup::senderTag(sender);
    if (tag == kTagKakusei) {
        CommonUtils::cmPlayEffect("rein");
        kakusei();
        return;
    }
    popup::playPressSound();
    eng::RefPtr<ExLayer> parent(dynamic_cast<ExLayer*>(getParent()));
    switch (tag) {
        case kTagClose:
        case kTagNo:
            if (getParent()) removeFromParent();
            break;
        case kTagBuy:
            // The hold is taken before the parent is checked, so it is taken even when there is no
            // ExLayer parent to call.
            if (hold_.take(this) && parent) parent->itemDetailBuy();
            break;
        case kTagYes:
            if (hold_.take(this)) {
                // The answer goes to the main layer, not to the parent as with the other
                // callbacks. The popup is not removed here.
                eng::RefPtr<ExLayer> main(ExLayer::getMainLayer());
                if (main) main->afterConfirmYes();
            }
            break;
        case kTagTimes10:
        case kTagTimes100:
        case kTagTimes1000:
            if (hold_.take(this) && parent)
                parent->setItemCntTimes(tag == kTagTimes10 ? 10 : tag == kTagTimes100 ? 100 : 1000);
            break;
        case kTagSold:
        case kTagGosei:
        case kTagEquip:
            if (hold_.take(this)) openDropItemScreen(tag);
            break;
        case kTagGatyaClose:
            if (!hold_.take(this)) break;
            // Unlike kTagClose, this leaves the popup in place and only tells the parent.
            if (parent) parent->afterDetailLayerClose();
            break;
        default:
            break;
    }
}

void ItemDetailLayer::openDropItemScreen(int tag) {
    if (!dropItemAction_) {
        eng::log("ItemDetailLayer: no screen for the drop item's button %d", tag);
        return;
    }
    // Keeps the popup alive until the handler returns, even if the handler removes it from its
    // parent.
    eng::RefPtr<ItemDetailLayer> keep(this);
    dropItemAction_(this, tag);
}

// The order matters: the button is disabled, the parent is told, the animation starts, then the
// costs and the menu go and the result is scheduled.
void ItemDetailLayer::kakusei() {
    // The awaken menu goes at once, so the button cannot be pressed again.
    if (eng::Node* menu = getChildByTag(kKakuseiMenuTag)) {
        auto* m = dynamic_cast<eng::Menu*>(menu);
        if (m) m->setEnabled(false);
    }
    {
        eng::RefPtr<ExLayer> parent(dynamic_cast<ExLayer*>(getParent()));
        if (parent) parent->afterKakusei();
    }

    // Three glowing copies of the picture swell and fade in turn.
    eng::Node* frame = getChildByTag(kItemFrameTag);
    eng::Node* pic = frame ? frame->getChildByTag(kFrameTag) : nullptr;
    // Needs a picture made by createItemSp(); otherwise the animation is skipped and the result
    // still follows.
    if (pic && !itemFile_.empty()) {
        for (int i = 1; i <= 3; ++i) {
            eng::Sprite* copy = makeItemPicture();
            copy->setPosition(pic->getPosition());
            // Replaces the 0.8 that makeItemPicture() sets for characters. Their copies grow from
            // 1.0 to 1.3, others from 1.8 to 2.0.
            copy->setScale(isChara_ ? 1.0f : 1.8f);
            copy->setOpacity(0);
            copy->setBlendMode(eng::BlendMode::Additive);
            frame->addChild(copy, pic->getLocalZOrder() + 1);
            // Copy i waits 0.2 x i seconds, brightens for one second, fades for one and removes
            // itself. The first ends at 2.2 seconds and the third at 2.6, so the result at 2.0
            // appears while they are still fading.
            copy->runAction(
                eng::Sequence::create(eng::DelayTime::create(0.2f * i),
                                      eng::Spawn::create(eng::ScaleTo::create(1.0f, isChara_ ? 1.3f : 2.0f),
                                                         eng::FadeTo::create(1.0f, 200)),
                                      eng::FadeTo::create(1.0f, 0), eng::RemoveSelf::create()));
        }
    }

    // Four covers the longest cost list, the one from dispNeedGemForHihouKakusei().
    for (int i = 0; i < 4; ++i) {
        removeChildByTag(kCostRowIconTag + i);
        removeChildByTag(kCostRowLabelTag + i);
    }
    removeChildByTag(kKakuseiMenuTag);
    scheduleOnce([this](float) { showKakuseiResult(); }, 2.0f, "itemDetailKakuseiResult");
}

void ItemDetailLayer::showKakuseiResult() {
    eng::Node* frame = getChildByTag(kItemFrameTag);
    if (frame) popup::addStarParticle(this, frame->getPosition(), 3);
    const float size = 23;
    // Caption and value meet at x: the caption is right-aligned to end there and the value starts
    // there. Only the value takes the given colour.
    auto pair = [&](const std::string& caption, const std::string& value, float x, float y,
                    const Color3B& color) {
        addLabel(caption, Vec2(x, y), size, Color3B::WHITE, kMiddleRight, 2);
        addLabel(value, Vec2(x, y), size, color, kMiddleLeft, 2);
    };

    if (isChara_) {
        pair("ランク上限：", fmt("%d", oldLimit_), 220, 460, Color3B::WHITE);
        pair("ランク上限：", fmt("%d", newLimit_), 500, 460, Color3B::GREEN);
        if (frame) {
            // The old stars give way to a single one of the next level in the first star's place:
            // kakuLv_ 2 shows starIcon_3.png.
            for (int t = kItemFrameTag; t < kItemFrameTag + 5; ++t) frame->removeChildByTag(t);
            eng::Sprite* star = eng::Sprite::create(fmt("starIcon_%d.png", kakuLv_ + 1));
            star->setPosition(frame->getContentSize().width / 6, 5);
            frame->addChild(star, 3, kItemFrameTag);
        }
    } else {
        auto bonusText = [this](float bonus) {
            char buf[32];
            if (percent_) {
                // The cast drops the fraction: 0.25 becomes "+25％" and 0.125 becomes "+12％".
                // Without percent_, 1.5 becomes "+1.50". The full-width sign is ordinary text to
                // snprintf, so it needs no doubling.
                float pct = bonus * 100.0f;  // single precision, as shown elsewhere
                std::snprintf(buf, sizeof buf, "+%d％", int(pct));
            } else {
                std::snprintf(buf, sizeof buf, "+%.2f", double(bonus));
            }
            return std::string(buf);
        };
        pair("Lv上限：", fmt("%d", oldLimit_), 200, 480, Color3B::WHITE);
        pair("Lv上限：", fmt("%d", newLimit_), 480, 480, Color3B::GREEN);
        pair("ボーナス：", bonusText(oldBonus_), 200, 440, Color3B::WHITE);
        pair("ボーナス：", bonusText(newBonus_), 480, 440, Color3B::GREEN);
    }
    eng::Sprite* arrow = eng::Sprite::create("rightArrow.png");
    // Stands between old values on the left and new ones on the right. Height 460 is level with
    // the character row and midway between the equipment rows at 480 and 440.
    arrow->setPosition(size_.width / 2, 460);
    addChild(arrow, 5);
}
