// The first tutorial's sortie: the training monsters, the wipe they are meant to deal the level-1
// party, the page that explains it and its way back to the hub; and the battle's tutorial pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/GameScene.h"
#include "core/CommonUtils.h"
#include "core/SceneRegistry.h"
#include "core/Tags.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/PopupParts.h"
#include "support/BattleFixture.h"

namespace {

using battle_test::BattleFixture;

class TutorialBattleTest : public BattleFixture {
protected:
    // The tutorial page over the battle (the alert with the tutorial's OK button), or null.
    static AlertLayer* tutorialPage(GameScene* g) {
        AlertLayer* page = nullptr;
        for (eng::Node* c : g->getChildren())
            if (auto* a = dynamic_cast<AlertLayer*>(c); a && c->getTag() == battleAlertTag && okOf(a))
                page = a;
        return page;  // the last added is the top-most
    }
    static eng::MenuItem* okOf(eng::Node* n) {
        for (eng::Node* c : n->getChildren()) {
            if (auto* item = dynamic_cast<eng::MenuItem*>(c);
                item && item->getTag() == AlertLayer::kTagTutorialOk)
                return item;
            if (eng::MenuItem* found = okOf(c)) return found;
        }
        return nullptr;
    }
    static std::vector<std::string> linesOf(eng::Node* n) {
        std::vector<std::string> lines;
        for (eng::Node* c : n->getChildren())
            if (auto* l = dynamic_cast<eng::Label*>(c)) lines.push_back(l->getString());
        return lines;
    }
    static std::vector<std::string> pageFile(int page) {
        const std::string name = "tutorial_1_" + std::to_string(page) + "_0.txt";
        return popup::splitLines(eng::Files::get()->getStringFromFile(name));
    }
    static int partyOut(GameScene* g) {
        int n = 0;
        for (int i = 0; i < kBattleSlots; ++i) n += g->battle().nowInfo[0][i].battleSt != 0;
        return n;
    }
    static std::string runningName() {
        eng::Scene* s = eng::Director::get()->getRunningScene();
        return s ? s->getName() : "";
    }
};

TEST_F(TutorialBattleTest, FirstSortieIsWipedAndItsPageLeadsBackToTheHub) {
    // The hub's first two pages leave the tutorial at step 2 when the player sorties.
    gm()->tutorialNo[0] = 2;
    store()->setInt("key_tutorial_1_no", 2);
    store()->flush();
    GameScene* g = startBattle();
    ASSERT_NE(g, nullptr);

    // The training monsters, each at its floor level + 40.
    ASSERT_EQ(g->battle().floor.stageNo, 1);
    for (int j = 0; j < kBattleSlots; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(g->battle().enemySlot[j].no, 54 + j);
        EXPECT_GE(g->battle().enemySlot[j].lv, 41);
        EXPECT_LE(g->battle().enemySlot[j].lv, 45);
        const charaStatusInfo m = CommonUtils::getMonsterInfoForLv(54 + j, g->battle().enemySlot[j].lv, 1, 0);
        EXPECT_EQ(g->battle().baseInfo[1][j].hp, m.hp);
        EXPECT_EQ(g->battle().baseInfo[1][j].attack, m.attack);
    }
    const int32_t enemyHp[3] = {g->battle().baseInfo[1][0].hp, g->battle().baseInfo[1][1].hp,
                                g->battle().baseInfo[1][2].hp};

    // Page (1, 3) a moment after the set-up; its OK leaves the battle running.
    stepFrames(10);
    AlertLayer* page = tutorialPage(g);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(linesOf(page), pageFile(3));
    EXPECT_EQ(gm()->tutorialNo[0], 3);
    EXPECT_EQ(store()->getInt("key_tutorial_1_no", 0), 3);
    eng::Director::get()->injectTapOnNode(okOf(page));
    stepFrames(1);
    EXPECT_EQ(tutorialPage(g), nullptr);
    EXPECT_EQ(runningBattle(), g);

    // The party is wiped within a minute of play; the training monsters barely notice.
    ASSERT_TRUE(runUntilLoop(g));
    int frames = 0;
    for (; frames < 60 * 60 && !logged("zenmetuProc1"); ++frames) stepFrames(1);
    ASSERT_TRUE(logged("zenmetuProc1")) << partyOut(g) << " members out after a minute";
    EXPECT_EQ(partyOut(g), 3);
    for (int j = 0; j < kBattleSlots; ++j) {
        EXPECT_EQ(g->battle().nowInfo[1][j].battleSt, 0) << j;
        EXPECT_GT(g->battle().nowInfo[1][j].hp, enemyHp[j] / 2) << j;
    }
    EXPECT_FALSE(logged("zenmetuProc2"));  // no restart in the tutorial

    // Page (1, 4) after 0.1 s; the battle waits for its OK.
    stepFrames(10);
    page = tutorialPage(g);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(linesOf(page), pageFile(4));
    EXPECT_EQ(gm()->tutorialNo[0], 4);
    stepFrames(300);
    EXPECT_EQ(runningBattle(), g);
    SceneRegistry::clearRequested();
    eng::Director::get()->injectTapOnNode(okOf(page));
    stepFrames(2);
    EXPECT_EQ(runningName(), "HomeScene");
    EXPECT_EQ(SceneRegistry::requested(), std::vector<std::string>{"HomeScene"});
    EXPECT_EQ(store()->getInt("key_tutorial_1_no", 0), 4);
    EXPECT_EQ(store()->getInt("key_select_sortie_stage", 0), 1);
}

// Every page the battle can show is in the package and fits the small panel: a few lines, each
// narrower than the panel at the page's size 35.
TEST_F(TutorialBattleTest, EveryBattlePageFitsThePanel) {
    for (int page : {3, 4, 12, 13, 14, 15, 16, 17, 18, 19}) {
        SCOPED_TRACE(page);
        const std::vector<std::string> lines = pageFile(page);
        ASSERT_FALSE(lines.empty());
        EXPECT_LE(lines.size(), 6u);  // the sixth line still clears the OK button
        for (const std::string& line : lines) {
            EXPECT_FALSE(line.empty());
            eng::Label* l = eng::Label::createWithTTF(line, "fonts/Kazesawa-Regular.ttf", 35);
            EXPECT_LE(l->getContentSize().width, 540) << line;
        }
    }
}

}  // namespace
