// BattleStoryLayer: one story page over the battle (or over the story replay list). The page's
// lines type themselves letter by letter; the skip button shows the whole page at once, and the
// close button that replaces it (or the page's own timer, 3 s later) closes the overlay. An
// episode that carries a story treasure shows it in a small popup on the page.
//
// Timeline of a page of T letters, from the moment it is built (setStoryNo):
//   letter i (counting through every line) shows at 1 + 0.15 * i s;
//   the close button replaces the skip button at 1 + 0.15 * T s;
//   the overlay closes itself at 4 + 0.15 * T s.
// Nothing here is scaled by the combat speed.
//
// The story table "storyData.csv" (columns no, floor, storyNo, storyHihou, title; one row per
// episode in ascending floor order, row i is episode i + 1, page "story_<i + 1>.txt") is read by
// readStoryTable, which the battle and the replay list share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ExLayer.h"
#include "core/StoryTable.h"

class BattleStoryLayer : public ExLayer {
public:
    EX_CREATE_FUNC(BattleStoryLayer)

    // Button and child tags.
    enum Tag {
        kTagCloseBtn = 2,     // the close button and its menu
        kTagSkipBtn = 3,      // the skip button and its menu
        kTagHihouTimer = 51,  // the delayed treasure popup (an action on the overlay)
        kTagFirstLine = 201,  // line j of the page is tag 201 + j
    };
    // Who opened the page.
    enum CallScreen { kCallBattle = 0, kCallReplay = 1 };

    // Seconds of the page's timeline.
    static constexpr float kTypeStart = 1.0f;       // the first letter
    static constexpr float kLetterSeconds = 0.15f;  // one letter after the other
    static constexpr float kCloseWait = 3.0f;       // close button shown -> overlay closes

    // Dim background, skip button, a listener that swallows every touch.
    bool init() override;

    // 1 (the replay list) also adds the opaque backdrop "cmBk.png". Called before setStoryNo.
    void setCallScreen(int screen);
    // Builds page "story_<no>.txt" at once; its timeline starts now.
    void setStoryNo(int no);
    // The episode's story treasure (0-3): its popup comes after the treasure's delay. Another
    // number is refused with a log line.
    void setStoryHihou(int no);

    void pushBtn(eng::Ref* sender);
    void createText();
    void createCloseBtn();
    void pushCloseBtn();
    void pushSkipBtn();
    void createGetHihouLayer();

    // The page's file name and its lines (split at line feeds, empty lines kept).
    static std::string storyFileName(int no);
    static std::vector<std::string> readStoryLines(int no);
    // Seconds from setStoryHihou to the treasure popup: 9.7 for treasure 2, 2.0 for 3, 6.0 else.
    static float hihouDelay(int no);
    // Seconds from the page being built to it closing itself: 4 + 0.15 * letters.
    float closeTime() const { return kTypeStart + kLetterSeconds * float(letterCnt) + kCloseWait; }

    // The overlay for an episode in battle, not yet added: setStoryNo, and setStoryHihou when the
    // episode has a treasure (-1 none). The battle builds its pages with it.
    static eng::Node* createForBattle(int storyNo, int storyHihou);
    // The overlay replaying an episode from the story list (call screen 1, no treasure).
    static eng::Node* createForReplay(int storyNo);
    // How a page closed in battle tells the battle (set by installBattleStoryLayer); the argument
    // is the running scene's main layer. While null the close tells nobody.
    static void (*battleCloseCall)(ExLayer* mainLayer);

    // One row of "storyData.csv" (see core/StoryTable.h).
    using StoryEntry = StoryTable::StoryEntry;
    static std::vector<StoryEntry> readStoryTable(size_t maxRows) {
        return StoryTable::readStoryTable(maxRows);
    }

    // --- state (every member starts at zero) ---
    int32_t storyNo;
    int32_t storyHihou;  // -1 when the episode gives no treasure
    int32_t lineCnt;
    int32_t hihouDispFlg;  // 1 once the treasure popup was shown
    int32_t callScreen;    // 0 battle, 1 replay list
    int32_t letterCnt;     // letters on the page
    uint8_t closedFlg;     // the overlay has been closed
    eng::Size visibleSize;
};

// Connects the story pages to the battle: the battle builds its pages with
// BattleStoryLayer::createForBattle, and a page closed in battle calls afterBattleStoryLayer on the
// battle. The launch's scene list runs it as installBattleStoryLayer<GameScene>(), so that the
// overlay itself (and the replay list that shows it) needs nothing of the battle.
template <class Battle>
void installBattleStoryLayer() {
    Battle::storyLayerMaker = &BattleStoryLayer::createForBattle;
    StoryTable::replayMaker = &BattleStoryLayer::createForReplay;
    BattleStoryLayer::battleCloseCall = [](ExLayer* mainLayer) {
        if (auto* battle = dynamic_cast<Battle*>(mainLayer)) {
            battle->afterBattleStoryLayer();
        } else {
            eng::log("BattleStoryLayer: closed in battle, but the running screen is no battle");
        }
    };
}
