// PrologueScene: the full-screen text roll of the opening (first run) and of the ending (first
// clear of floor 10000). The lines rise half a point a frame over the darkened village, fading
// in near the bottom and out near the top.
//   GameManager::prologueKbn 0: "introduction.txt", music "opning"; the skip button (tag 2) or
//     the roll's end goes on to the home hub.
//   GameManager::prologueKbn 1: "ending.txt", music "ending"; the roll never moves on by itself:
//     its button (tag 6) opens EndingReviewLayer, which goes on to the home hub.
// The scene holds its layer without mainLayerTag: callbacks that need a main layer skip it.
// Opened by the launch on a first start and by the battle at the first clear of floor 10000.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ExLayer.h"

class PrologueScene : public ExLayer {
public:
    EX_CREATE_FUNC(PrologueScene)
    // A new scene holding one PrologueScene at the default z-order, without a tag.
    static eng::Scene* createScene();

    enum Tag {
        kTagSkipBtn = 2,    // the opening's skip button and its menu
        kTagBlack = 4,      // the dark veil over the village
        kTagEndingBtn = 6,  // the ending's button and its menu
        kTagFirstLine = 1000,
    };

    // Roll geometry, in design points and frames.
    static constexpr float kFirstLineY = 250;
    static constexpr float kLineSpacing = 17;
    static constexpr float kRisePerFrame = 0.5f;
    static constexpr float kFadeInFrom = 260, kFadeInTo = 390;
    static constexpr float kFadeOutFrom = 700, kFadeOutTo = 955;
    static constexpr uint8_t kFullOpacity = 250;

    bool init() override;
    void initSetup();
    void createBackground();
    // 0 opening, 1 ending: the lines, the button and the music.
    void createText(int mode);
    void update(float dt) override;
    void pushBtn(eng::Ref* sender);
    void pushSkipBtn();
    void moveNextScene();
    void endingProc();

    // The roll's text file of a mode.
    static std::string textFileName(int mode);

    // --- state (every member starts at zero) ---
    int32_t firstTag;  // the lowest line still on the screen
    int32_t lastTag;   // the last line: 1000 + lines - 1
    bool endFlg;       // the roll has ended (moved on, or the review popup is open)
    int32_t prologueKbn;
    eng::Size visibleSize;
};
