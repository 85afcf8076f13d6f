/*
 * Plays sound and builds button and icon nodes, keeping no state of its own. Music runs through
 * the shared GameManager, whose bgmId links starting with stopping; -1 means none. The standard
 * pressed look comes from preparePressed, which alters the pressed node in place before it goes
 * into a menu item.
 */
#include "core/CommonWidget.h"

#include <cmath>

#include "core/GameManager.h"
#include "core/StoreKeys.h"

namespace {

const eng::Color3B kPressedGrey(180, 180, 180);

// The shift is added to the current x, so run this once per node: a node from createPushBtnSp
// handed on to createPushBtn would be scaled once but moved twice.
void preparePressed(eng::Node* normal, eng::Node* selected) {
    selected->setScale(0.95f);
    selected->setColor(kPressedGrey);
    // Half the width lost by scaling goes to the left side. With both images 101 wide, 95.95 is
    // cut to 95 and the shift is 3.
    float shift = (normal->getContentSize().width - std::trunc(selected->getContentSize().width * 0.95f)) / 2;
    selected->setPositionX(selected->getPositionX() + shift);
}

}  // namespace

// To change tracks, call cmStomBkMusic first. An id whose track has ended does not block a new
// start, and the name is stored only when a start is really tried.
void CommonWidget::cmPlayBkMusic(const std::string& name, bool loop) {
    GameManager* gm = GameManager::sharedGameManager();
    if (!gm->bgmFlg) return;
    if (gm->bgmId != -1 && eng::Audio::isPlaying(gm->bgmId)) return;
    eng::Store* store = eng::Store::get();
    store->setString(StoreKeys::kLastPlayBgm, name);
    store->flush(eng::Store::Sync::Later);  // a setting: kept by a kill, synced by the next save
    gm->bgmId = eng::Audio::play(name + ".mp3", loop, 1.0f);
}

// Ignores the music switch, so music can still be stopped after bgmFlg has been turned off.
void CommonWidget::cmStomBkMusic() {
    GameManager* gm = GameManager::sharedGameManager();
    if (gm->bgmId == -1) return;
    eng::Audio::stop(gm->bgmId);
    gm->bgmId = -1;
}

// The id is not kept in GameManager, so cmStomBkMusic does not reach effects.
int CommonWidget::cmPlayEffect(const std::string& name) {
    if (!GameManager::sharedGameManager()->seFlg) return -1;
    return eng::Audio::play(name + ".mp3", false, 1.0f);
}

eng::Sprite* CommonWidget::createPushBtnSp(const std::string& normal, const std::string& selected) {
    // The normal sprite is needed here only for its width.
    eng::Sprite* n = eng::Sprite::create(normal);
    eng::Sprite* s = eng::Sprite::create(selected);
    preparePressed(n, s);
    return s;
}

eng::Node* CommonWidget::createPushBtnSp(eng::Node* normal, eng::Node* selected) {
    preparePressed(normal, selected);
    return selected;
}

eng::MenuItemSprite* CommonWidget::createPushBtn(const std::string& normal, const std::string& selected,
                                                 const eng::MenuItem::Callback& callback) {
    return createPushBtn(eng::Sprite::create(normal), eng::Sprite::create(selected), callback);
}

eng::MenuItemSprite* CommonWidget::createPushBtn(eng::Node* normal, eng::Node* selected,
                                                 const eng::MenuItem::Callback& callback) {
    preparePressed(normal, selected);
    return eng::MenuItemSprite::create(normal, selected, callback);
}

eng::MenuItemSprite* CommonWidget::createPushBtnChangeColor(const std::string& normal,
                                                            const std::string& selected,
                                                            const eng::MenuItem::Callback& callback) {
    return createPushBtnChangeColor(eng::Sprite::create(normal), eng::Sprite::create(selected), callback);
}

eng::MenuItemSprite* CommonWidget::createPushBtnChangeColor(eng::Node* normal, eng::Node* selected,
                                                            const eng::MenuItem::Callback& callback) {
    selected->setColor(kPressedGrey);
    return eng::MenuItemSprite::create(normal, selected, callback);
}

eng::MenuItemSprite* CommonWidget::createUnderBtn(const std::string& normal, const std::string& selected,
                                                  const eng::MenuItem::Callback& callback) {
    eng::Sprite* n = eng::Sprite::create(normal);
    eng::Sprite* s = eng::Sprite::create(selected);
    s->setPositionY(s->getPositionY() + 20);
    return eng::MenuItemSprite::create(n, s, callback);
}

eng::Sprite* CommonWidget::getCmSFrameAddStar(const std::string& file, int rank) {
    eng::Sprite* frame = eng::Sprite::create("cmSFrame.png");
    const eng::Size fs = frame->getContentSize();

    eng::Sprite* picture = eng::Sprite::create(file);
    picture->setPosition(fs.width / 2, fs.height / 2);
    frame->addChild(picture, 10);

    // Hundreds of rank become stars: 350 gives three of the first icon, 599 five. From 600 the
    // second icon starts again at one, since 600 - 500 = 100. Below 100 there are none.
    std::string star = "starIcon_0.png";
    int m = rank;
    if (rank > 599) {
        star = "starIcon_1.png";
        m = rank - 500;
    }
    for (int i = 1; i <= m / 100; ++i) {
        eng::Sprite* s = eng::Sprite::create(star);
        s->setPosition(fs.width / 6 * i, 5);
        frame->addChild(s, 20);
    }

    eng::Label* label = eng::Label::createWithTTF(std::to_string(rank), "fonts/Kazesawa-Regular.ttf", 13);
    label->setColor(eng::Color3B::WHITE);
    // Anchored at its right edge, so longer numbers grow to the left from x 65.
    label->setAnchorPoint(eng::Vec2(1, 0.5f));
    label->setPosition(65, 63);
    frame->addChild(label, 15);
    return frame;
}

void CommonWidget::ajastMaterialLabel(eng::Node* label) {
    float w = label->getContentSize().width;
    // A label 125 wide gets scale 0.8; one of 100 or less keeps the scale it has.
    if (w > 100) label->setScale(100 / w);
}

std::string CommonWidget::getBuguName(int isArmor, int no) {
    return (isArmor ? "armor_" : "weapon_") + std::to_string(no) + ".png";
}
