// Which log lines the play-through counts as errors.
#include <gtest/gtest.h>

#include "ErrorLines.h"

namespace {

TEST(ErrorLines, ToldByTheirWording) {
    struct Case {
        const char* line;
        bool error;
    };
    const Case cases[] = {
        {"Files: cannot read property list /d/tacticsData.plist", true},
        {"image not found: gatyaruBtn.png", true},
        {"csv shopData.csv line 4: row 31 outside 0-29, skipped", true},
        {"SceneRegistry: no scene \"PvPScene\" registered, showing an empty screen", true},
        {"HomeScene: RankingScene is not available yet", true},
        {"ClassUpLayer: awakening refused (class level 3, cap 2)", true},
        {"Store: flush of 3 keys failed: database is locked", true},
        {"restoreItemBox: entry 2 is not a dictionary, dropped", true},
        {"Audio: sound file not found: commonSe.mp3", true},
        {"saveItemBox error!", true},
        {"bitmap font not found: fonts/damageFont.fnt", true},
        {"Node: position (nan, 3) is not a finite number; kept (0, 0)", true},
        // Ordinary lines.
        {"LoadingScene Start", false},
        {"saveItemBox: 3 pieces", false},
        {"timecheckresult allOk", false},
        {"DesktopHost: reward movie", false},
        {"MessageBox: キューブをゲットしました。", false},
        {"victoryProc treasureBoxCreate", false},
        {"screenshot /tmp/a.png (640 x 1136)", false},
        // The system's Japanese font stands in for the package's fonts.
        {"font fonts/Jiyucho.ttf not found, using /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", false},
        {"bitmap font not found: fonts/rankingFont.fnt", false},
    };
    for (const Case& c : cases) EXPECT_EQ(play::isErrorLine(c.line), c.error) << c.line;
}

TEST(ErrorLines, OnlyTheLinesFromTheStartGiven) {
    const std::vector<std::string> log = {"image not found: a.png", "LoadingScene Start", "cannot open b"};
    EXPECT_EQ(play::errorLines(log), (std::vector<std::string>{"image not found: a.png", "cannot open b"}));
    EXPECT_EQ(play::errorLines(log, 1), std::vector<std::string>{"cannot open b"});
    EXPECT_TRUE(play::errorLines(log, 3).empty());
}

}  // namespace
