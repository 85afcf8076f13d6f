/*
 * Shows one growing monster and offers two ways to shorten its wait, each of which ends by closing
 * the popup. init builds the buttons and labels under tags, and createMonster then fills them in,
 * so it must be called after init. A movie reward arrives by one of two paths: at once from
 * offer() in pushBtn, or later through the movie callbacks, whose result update polls for. Both
 * paths go through grant. closed_ stops later presses and frames from acting again.
 */
#include "home/DrillDetailLayer.h"

#include "core/CommonUtils.h"
#include "core/StoreKeys.h"
#include "core/ui/PopupParts.h"
#include "home/DrillRules.h"
#include "home/EnseiRules.h"

using eng::Vec2;

namespace {

eng::Label* addText(eng::Node* parent, const std::string& text, const Vec2& pos, float size,
                    const Vec2& anchor, int tag = eng::kNoTag) {
    eng::Label* l = popup::makeLabel(text, size, eng::Color3B::WHITE, anchor);
    l->setPosition(pos);
    parent->addChild(l, 2, tag);
    return l;
}

}  // namespace

bool DrillDetailLayer::init() {
    if (!ExLayer::init()) return false;
    const eng::Size vs = eng::Director::get()->getVisibleSize();
    const float w = vs.width;
    makeModal(this);
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer_s.png", 1, eng::kNoTag);
    const Vec2 left(0, 0.5f);
    addText(this, "動画を見て時間短縮", Vec2(80, 510), 30, left);
    addText(this, "(半分)", Vec2(80, 475), 30, left);
    addText(this, "クリスタルで即時生成", Vec2(80, 377), 30, left);
    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    eng::MenuItemSprite* movie = popup::makeButton("movieWatchBtn.png", kBtnMovie, Vec2(483, 500), onPush);
    eng::MenuItemSprite* cube = popup::makeButton("cmUseBtn.png", kBtnCube, Vec2(483, 377), onPush);
    eng::Sprite* icon = eng::Sprite::create("crystalCube.png");
    icon->setPosition(460, 427);
    addChild(icon, 2);
    // createMonster finds this label by its tag and writes the price into it.
    addText(this, "", Vec2(506, 427), 25, Vec2(0.5f, 0.5f), kPriceLabel);
    // The price is not known yet at this point, so this is only a first check; pushBtn compares
    // the stored cubes with needCube again when the button is pressed.
    if (eng::Store::get()->getInt(StoreKeys::kStCrystal, 0) < 10) popup::setButtonEnabled(cube, false);
    eng::MenuItemSprite* closeBtn = popup::makeButton("cmCloseBtn.png", kBtnClose, Vec2(w / 2, 270), onPush);
    popup::addMenu(this, {movie, cube, closeBtn}, 2, kMenu);
    scheduleUpdate();
    return true;
}

// Relies on the menu and price label made by init. needTime sets the cube price, while secondsLeft
// is only the first text shown; update refreshes it from the hub.
void DrillDetailLayer::createMonster(int enemyNo, int needTime, int secondsLeft, int tanshukuKbn) {
    const float w = eng::Director::get()->getVisibleSize().width;
    const charaStatusInfo m = CommonUtils::getMonsterInfo(enemyNo);
    addText(this, m.name, Vec2(w / 2, 750), 30, Vec2(0.5f, 0.5f));
    eng::Sprite* pic = eng::Sprite::create(m.file);
    pic->setPosition(w / 2, 640);
    addChild(pic, 2);
    addText(this, "残り時間 : " + ensei::timeText(secondsLeft), Vec2(w / 2, 570), 30, Vec2(0.5f, 0.5f),
            kTimeLabel);
    needCube = drill::needCube(needTime);
    if (auto* price = getChildByTag<eng::Label>(kPriceLabel))
        price->setString("x " + std::to_string(needCube));
    eng::Node* menu = getChildByTag(kMenu);
    // With tanshukuKbn 1 only the movie button is turned off, with 2 both are. Any other value
    // leaves the buttons as init set them.
    if (tanshukuKbn == 1 || tanshukuKbn == 2)
        popup::setButtonEnabled(menu->getChildByTag<eng::MenuItem>(kBtnMovie), false);
    if (tanshukuKbn == 2) popup::setButtonEnabled(menu->getChildByTag<eng::MenuItem>(kBtnCube), false);
}

void DrillDetailLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    if (closed_) return;
    switch (popup::senderTag(sender)) {
        case kBtnClose:
            close();
            break;
        case kBtnMovie:
            // For any other answer the popup stays open, and update finishes the job once the
            // movie reports that it has closed.
            if (movie_.offer() == RewardMovie::Offer::GrantNow) {
                grant();
                close();
            }
            break;
        case kBtnCube: {
            eng::Store* store = eng::Store::get();
            const int cubes = store->getInt(StoreKeys::kStCrystal, 0);
            // The balance is read afresh at the press. With 25 cubes and a price of 30 the message
            // appears, nothing is written and the popup stays open; with 30 the purchase goes
            // through and leaves 0.
            if (cubes < needCube) {
                eng::MessageBox::show("必要なクリスタルキューブを持っていません", "");
                break;
            }
            // Flushed with the finished circle (the hub's save).
            store->setInt(StoreKeys::kStCrystal, cubes - needCube);
            if (hub_.finish)
                hub_.finish();
            else
                store->flush();
            close();
            break;
        }
        default:
            break;
    }
}

// Counts the watched movie and flushes that count before the hub is told to halve the time.
void DrillDetailLayer::grant() {
    StoreKeys::addCapped(StoreKeys::kMovieAd, 1, StoreKeys::kCounterCap);
    eng::Store::get()->flush();
    if (hub_.halve) hub_.halve();
}

void DrillDetailLayer::update(float) {
    if (closed_) return;
    // Counts frames, not time: at 60 frames a second the text is renewed about every 1.03 seconds.
    if (++updateFrameCnt >= 62) {
        updateFrameCnt = 0;
        if (auto* l = getChildByTag<eng::Label>(kTimeLabel))
            l->setString("残り時間 : " + ensei::timeText(hub_.secondsLeft ? hub_.secondsLeft() : 0));
    }
    // The reward waits until the movie has closed. The popup then closes either way, but the time
    // is halved only if takeGrant returns true.
    if (!movie_.closedFlag()) return;
    if (movie_.takeGrant()) grant();
    close();
}

// Removal can release the last reference to this popup, so the callers touch no member after
// calling this.
void DrillDetailLayer::close() {
    if (closed_) return;
    closed_ = true;
    removeFromParent();
}
