// LoadingScene: shows "ロード中..." for a fixed count of frames, then starts a new battle scene.
// The battle restarts itself through it after a wipe-out with automatic sortie on.
#pragma once

#include "core/ExLayer.h"

class LoadingScene : public ExLayer {
public:
    EX_CREATE_FUNC(LoadingScene)
    EX_CREATE_SCENE_FUNC(LoadingScene)

    // Frames counted down before the battle scene is started.
    static constexpr int kStartCount = 100;

    bool init() override;
    void update(float dt) override;
    int getCounter() const { return counter_; }

private:
    eng::Size size_;
    int counter_ = 0;
};
