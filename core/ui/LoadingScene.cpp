/*
 * Covers the visible area with black and a centred label, then lets the per-frame update count
 * down and replace the running scene with the one registered as "GameScene".
 */
#include "core/ui/LoadingScene.h"

#include "core/SceneRegistry.h"
#include "core/ui/PopupParts.h"

bool LoadingScene::init() {
    if (!ExLayer::init()) return false;
    eng::log("LoadingScene Start");
    counter_ = kStartCount;
    size_ = popup::visibleSize();
    addChild(eng::LayerColor::create(eng::Color4B(0, 0, 0, 255), size_.width, size_.height), 0);
    eng::Label* label = popup::makeLabel("ロード中...", 50);
    label->setPosition(size_.width / 2, size_.height / 2);
    addChild(label, 1);
    scheduleUpdate();
    return true;
}

void LoadingScene::update(float dt) {
    (void)dt;
    if (counter_ >= 0) {
        --counter_;
        return;
    }
    // The counter has run from 100 down to -1: the 102nd update starts the battle, once.
    unscheduleUpdate();
    eng::log("LoadingScene End");
    // Updates are already stopped here, so a null scene leaves the loading screen up and the
    // lookup is not repeated.
    if (eng::Scene* battle = SceneRegistry::create("GameScene"))
        eng::Director::get()->replaceScene(battle);
    else
        eng::log("LoadingScene: no battle scene to start");
}
