/*
 * Plays the prize reveal and then shows the list of what was won. setGatyaItem() follows init(),
 * stores the prizes, starts a box and icon sequence for them and sets a timer that opens the list.
 * The skip button cancels that timer, jumps the icons to their final look and sets a shorter one,
 * so both paths end in createItemDispLayer(), which listShown_ lets through once.
 * afterDetailLayerClose() then calls onClose_ and removes the layer.
 */
#include "home/GatyaEffectLayer.h"

#include "core/CommonUtils.h"
#include "core/ui/ItemDetailLayer.h"
#include "core/ui/PopupParts.h"

using eng::Vec2;

namespace {

// A sprite animated from a sheet of square cells: cell 0 as the still picture, then frames 1 to n.
eng::Sprite* getEffect(const std::string& file, int n, float c, int k, float d, unsigned r) {
    eng::Sprite* sp = eng::Sprite::create(file, eng::Rect(0, 0, c, c));
    std::vector<eng::SpriteFrame*> frames;
    // Cells are counted row by row with k to a row: for k = 5, cell 7 is column 2 of row 1, at x =
    // 2c and y = c.
    for (int i = 1; i <= n; ++i)
        frames.push_back(eng::SpriteFrame::create(file, eng::Rect(float(i % k) * c, float(i / k) * c, c, c)));
    sp->runAction(eng::Animate::create(eng::Animation::create(frames, d, r)));
    return sp;
}

}  // namespace

bool GatyaEffectLayer::init() {
    if (!ExLayer::init()) return false;
    visibleSize = eng::Director::get()->getVisibleSize();
    ExLayer::makeModal(this);
    popup::addDim(this);
    popup::addMenu(this,
                   {popup::makeButton("skipBtn.png", kTagSkip, Vec2(visibleSize.width / 2, 180),
                                      [this](eng::Ref* s) { pushBtn(s); })},
                   2, kTagSkip);
    CommonUtils::cmPlayEffect("gatyaStart");
    return true;
}

// Kinds 1 and 2 index the tables with a detail that counts from 1. For kind 3 the last two digits
// choose weapon (00) or armor (anything else), and the three digits before them are the character:
// 300 is the weapon of character 3, 301 its armor. Other values give an empty string, which
// callers test before making a picture.
std::string GatyaEffectLayer::getItemFile(int kbn, int detail) {
    static const char* materials[] = {"coinMoney.png", "gem1.png",      "gem2.png",
                                      "gem3.png",      "magicSand.png", "magicStone.png"};
    static const char* items[] = {"reinOp_1_1.png",        "reinOp_1_2.png",   "reinOp_2_1.png",
                                  "reinOp_2_2.png",        "reinOp_3_1.png",   "reinOp_3_2.png",
                                  "treasureBoxUpItem.png", "exp2TimesItem.png"};
    if (kbn == 1 && detail >= 1 && detail <= 6) return materials[detail - 1];
    if (kbn == 2 && detail >= 1 && detail <= 8) return items[detail - 1];
    if (kbn == 3) {
        const charaStatusInfo c = CommonUtils::getCharaMst(detail / 100 % 1000);
        return CommonUtils::getBuguName(detail % 100 != 0 ? 1 : 0,
                                        detail % 100 != 0 ? c.armorNo : c.weaponNo);
    }
    return "";
}

// Kinds 1 and 2 use the name that came with the prize, while for kind 3 it is built from the
// character's name and the same digits of detail that getItemFile() reads. An empty result makes a
// single draw report that nothing was won.
std::string GatyaEffectLayer::getItemName(const std::string& name, int kbn, int detail) {
    if (kbn == 1 || kbn == 2) return name;
    if (kbn == 3)
        return CommonUtils::getCharaMst(detail / 100 % 1000).name + "の" +
               (detail % 100 != 0 ? "防具" : "武器");
    return "";
}

void GatyaEffectLayer::setGatyaItem(int count, const std::vector<gatyaItem>& prizes, int kind) {
    // The count is limited to the prizes actually supplied, so the later loops can index
    // gatyaItemList up to gatyaCnt.
    gatyaCnt = std::clamp(count, 0, int(prizes.size()));
    gatyaItemList.assign(prizes.begin(), prizes.begin() + gatyaCnt);
    gatyaKind = kind;
    const float cx = visibleSize.width / 2, cy = visibleSize.height / 2;
    if (gatyaCnt == 1) {
        createBaggage(Vec2(cx, cy), 0.05f, 0.5f, 0, kind);
    } else {
        // Ten boxes form two rows of five, 118 apart; index 7 lands in the middle of the lower
        // row. An eleventh goes to the centre and starts at 2.0 s, one 0.2 s step after the tenth
        // at 1.8 s.
        for (int i = 0; i < gatyaCnt && i < 10; ++i)
            createBaggage(Vec2(cx - 236 + float(i % 5) * 118, i < 5 ? cy + 220 : cy - 220), 0.2f * float(i),
                          3.2f, i, kind);
        if (gatyaCnt > 10) createBaggage(Vec2(cx, cy), 2.0f, 3.2f, 10, kind);
    }
    auto* timer = eng::Sequence::create(eng::DelayTime::create(listDelay(gatyaCnt)),
                                        eng::CallFunc::create([this] { createItemDispLayer(); }));
    // The tag lets pushSkipBtn() cancel this timer without holding a pointer to it.
    timer->setTag(kTagListTimer);
    runAction(timer);
}

// The box waits a, flies in for 0.3 s and rests for b + 0.5 + 3a before fading. The term 3a
// spreads the openings wider than the arrivals: with a growing by 0.2 s per box, the boxes arrive
// 0.2 s apart but open 0.8 s apart.
void GatyaEffectLayer::createBaggage(const Vec2& pos, float a, float b, int i, int kind) {
    const float cy = visibleSize.height / 2;
    const gatyaItem& g = gatyaItemList[i];
    eng::Sprite* box = eng::Sprite::create(kind == 1 ? "gatyaBox_1.png" : "gatyaBox_0.png");
    // Starts half a screen width beyond the right edge, so the box flies in from outside.
    box->setPosition(1.5f * visibleSize.width, cy);
    addChild(box, 3, kFirstBox + i);
    box->runAction(eng::Sequence::create({eng::DelayTime::create(a), eng::MoveTo::create(0.3f, pos),
                                          eng::DelayTime::create(b + 0.5f + 3 * a),
                                          eng::FadeOut::create(0.3f), eng::RemoveSelf::create()}));
    eng::Sprite* icon;
    const std::string file = getItemFile(g.kbn, g.detail);
    if (g.kbn == 3) {
        icon = CommonUtils::getCmSFrameAddStar(file, g.cnt);
    } else {
        icon = eng::Sprite::create("cmSFrame.png");
        if (!file.empty()) {
            eng::Sprite* pic = eng::Sprite::create(file);
            pic->setPosition(icon->getContentSize().width / 2, icon->getContentSize().height / 2);
            icon->addChild(pic, 1);
        }
    }
    icon->setPosition(pos);
    // Passes the frame's opacity on to the picture inside it; without this the picture would show
    // before its box has opened.
    icon->setCascadeOpacityEnabled(true);
    icon->setOpacity(0);
    icon->setScale(2.25f);
    addChild(icon, 4, kFirstIcon + i);
    // Must equal the time at which the box begins to fade, so a change to one sequence needs the
    // same change in the other. For index 2, a = 0.4 and b = 3.2 give 0.4 + 0.3 + 3.2 + 0.5 + 1.2
    // = 5.6 s.
    const float wait = a + 0.3f + b + 0.5f + 3 * a;
    icon->runAction(eng::Sequence::create(
        {eng::DelayTime::create(wait), eng::CallFunc::create([this, pos] {
             eng::Sprite* flash = getEffect("openEffect.png", 20, 192, 5, 0.05f, 1);
             flash->setPosition(pos);
             flash->setScale(1.5f);
             addChild(flash, 5);
             // The 20 frames of 0.05 s last 1 s, so the flash is removed just after its last
             // frame.
             flash->runAction(
                 eng::Sequence::create(eng::DelayTime::create(1.05f), eng::RemoveSelf::create()));
             CommonUtils::cmPlayEffect("shine1");
         }),
         eng::FadeIn::create(0.07f), eng::ScaleTo::create(0.2f, 1.05f), eng::ScaleTo::create(0.1f, 1.65f),
         eng::ScaleTo::create(0.1f, 1.35f), eng::ScaleTo::create(0.1f, 1.5f)}));
}

void GatyaEffectLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    if (popup::senderTag(sender) == kTagSkip) pushSkipBtn();
}

void GatyaEffectLayer::pushSkipBtn() {
    // The long timer has to go first, or it could open the list before the short pause below is
    // over.
    stopAllActionsByTag(kTagListTimer);
    for (int i = 0; i < gatyaCnt; ++i) {
        // Boxes that have already opened have removed themselves, hence the check.
        if (eng::Node* box = getChildByTag(kFirstBox + i)) {
            box->stopAllActions();
            box->removeFromParent();
        }
        if (eng::Node* icon = getChildByTag(kFirstIcon + i)) {
            // Stopping the actions also drops a flash that has not fired yet. Scale 1.5 and full
            // opacity are the values the icon's sequence ends on.
            icon->stopAllActions();
            icon->setScale(1.5f);
            icon->setOpacity(255);
        }
    }
    auto* timer = eng::Sequence::create(eng::DelayTime::create(0.5f),
                                        eng::CallFunc::create([this] { createItemDispLayer(); }));
    timer->setTag(kTagListTimer);
    runAction(timer);
    // Takes away the whole menu, which carries the same tag as its button, so skip cannot be
    // pressed again during the pause.
    removeChildByTag(kTagSkip);
}

void GatyaEffectLayer::createItemDispLayer() {
    if (listShown_) return;
    listShown_ = true;
    // Needed when the list opens by itself; after a skip the menu is already gone.
    removeChildByTag(kTagSkip);
    ItemDetailLayer* d = ItemDetailLayer::create();
    if (!d) return;
    d->setTitleSp(0);
    const float w = visibleSize.width, cx = w / 2, cy = visibleSize.height / 2;
    if (gatyaCnt == 1) {
        const gatyaItem& g = gatyaItemList[0];
        const std::string file = getItemFile(g.kbn, g.detail);
        if (g.kbn == 3) {
            d->createWeaponAndArmorGatya(file, g.cnt, Vec2(cx, cy), 1);
        } else if (!file.empty()) {
            d->createItemSp(file, 1);
        }
        const std::string name = getItemName(g.name, g.kbn, g.detail);
        d->createItemDiscription(name.empty() ? "何も入手できませんでした。" : name + "を入手しました。");
        d->createGatyaCloseBtn(270);
    } else {
        d->changeBkSp("cmModalLayer.png");
        d->createGatyaCloseBtn(99);
        for (int i = 0; i < gatyaCnt; ++i) {
            const gatyaItem& g = gatyaItemList[i];
            // Six entries to a column, 110 apart: index 5 is the last on the left at y 320, and
            // index 7 is second on the right at x 374, y 760.
            const float x = i <= 5 ? 120 : 374, y = 870 - float(i % 6) * 110;
            const std::string file = getItemFile(g.kbn, g.detail);
            if (g.kbn == 3) {
                d->createWeaponAndArmorGatya(file, g.cnt, Vec2(x, y), 0);
            } else if (!file.empty()) {
                d->createItemSp(file, Vec2(x, y), 0);
            }
            d->createItemDiscription(getItemName(g.name, g.kbn, g.detail), Vec2(x + 45, y),
                                     eng::Color3B::WHITE, Vec2(0, 0.5f), 18);
        }
        d->createText("上記のアイテムを入手しました。", Vec2(w / 2, 210), 28, Vec2(0.5f, 0.5f));
    }
    addChild(d, 6, popupTag);
}

void GatyaEffectLayer::afterDetailLayerClose() {
    // The handler or the removal may drop the last outside reference, so keep holds the layer
    // until the function ends. The parent is checked because the handler may have removed the
    // layer already.
    eng::RefPtr<GatyaEffectLayer> keep(this);
    if (onClose_) onClose_();
    if (getParent()) removeFromParent();
}
