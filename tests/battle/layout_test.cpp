// What the battle screen must fit: the treasure-box column inside the dungeon window, every
// column of the item list inside its grid, and the enemies' level labels clear of the two item
// buttons above them.
#include <functional>
#include <sstream>

#include "battle/GameGetItemListLayer.h"
#include "battle/GameSceneParts.h"
#include "core/CommonData.h"
#include "core/Records.h"
#include "support/SceneProbe.h"
#include "victory_support.h"

namespace {

using victory_test::holdEveryone;
using victory_test::VictoryFixture;

class BattleLayoutTest : public VictoryFixture {};

// The dungeon window: its picture from (0, 544), 640 x 392; its painted frame is a 24th of its
// height wide.
constexpr float kWindowX = 0, kWindowY = 544, kWindowW = 640, kWindowH = 392, kFrame = kWindowH / 24;

bool inside(const eng::Rect& inner, const eng::Rect& outer) {
    return inner.getMinX() >= outer.getMinX() && inner.getMaxX() <= outer.getMaxX() &&
           inner.getMinY() >= outer.getMinY() && inner.getMaxY() <= outer.getMaxY();
}

bool overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

TEST_F(BattleLayoutTest, TheTreasureColumnStaysInsideTheDungeonWindow) {
    GameScene* g = battleAt(43);
    ASSERT_NE(g, nullptr);
    holdEveryone(g);
    for (int i = 0; i < 6; ++i) {
        g->moveTreasureBoxes();
        g->createTreasureBox();
    }
    stepFrames(200);  // five in the column, the floor's own box arrived
    const eng::Rect window(kWindowX + kFrame, kWindowY + kFrame, kWindowW - 2 * kFrame,
                           kWindowH - 2 * kFrame);
    std::vector<eng::Rect> boxes;
    for (int k = 0; k < 6; ++k) {
        eng::Node* n = g->getChildByTag(g->treasureBoxTag[k]);
        ASSERT_NE(n, nullptr) << k;
        boxes.push_back(n->getBoundingBox());
        EXPECT_TRUE(inside(boxes.back(), window))
            << "box " << k << " at " << boxes.back().getMinX() << "," << boxes.back().getMinY() << " size "
            << boxes.back().size.width;
    }
    for (size_t a = 0; a < boxes.size(); ++a)
        for (size_t b = a + 1; b < boxes.size(); ++b)
            EXPECT_FALSE(overlap(boxes[a], boxes[b])) << a << " " << b;
}

TEST_F(BattleLayoutTest, EverySixthColumnOfTheItemListFitsItsGrid) {
    GameScene* g = battleAt(43);
    ASSERT_NE(g, nullptr);
    for (int i = 0; i < 14; ++i) g->dropItemProc(eng::Vec2(300, 600), 10 + i, false);
    g->pushItemListBtn();
    auto* list = dynamic_cast<GameGetItemListLayer*>(g->getChildByTag(popupTag));
    ASSERT_NE(list, nullptr);
    eng::Node* view = list->getChildByTag(GameGetItemListLayer::kGridTag);
    ASSERT_NE(view, nullptr);
    int tiles = 0;
    std::function<void(eng::Node*)> visit = [&](eng::Node* n) {
        if (auto* item = dynamic_cast<eng::MenuItem*>(n)) {
            const eng::Size area = item->getParent()->getContentSize();
            const eng::Rect box = item->getBoundingBox();
            EXPECT_TRUE(inside(box, eng::Rect(0, 0, area.width, area.height)))
                << "tile " << tiles << " spans x " << box.getMinX() << ".." << box.getMaxX() << " of "
                << area.width;
            ++tiles;
            return;
        }
        for (eng::Node* c : n->getChildren()) visit(c);
    };
    visit(view);
    EXPECT_EQ(tiles, GameGetItemListLayer::kTiles);
}

// The item buttons of the battle's top corner: what each one draws.
constexpr int kCornerButtons[] = {41, 42};

// Every text the enemies carry (level and plus) that touches the ink of a corner button.
std::vector<std::string> labelsOnCornerButtons(GameScene* g, const std::string& who) {
    std::vector<std::string> out;
    for (int tag : kCornerButtons) {
        auto* b = dynamic_cast<eng::MenuItemSprite*>(scene_probe::findButton(g, tag));
        auto* pic = b ? dynamic_cast<eng::Sprite*>(b->getNormalImage()) : nullptr;
        if (!pic) {
            out.push_back("no button " + std::to_string(tag));
            continue;
        }
        const eng::Rect ink = scene_probe::opaqueBox(pic);
        for (int j = 0; j < kBattleSlots; ++j)
            scene_probe::collect(g->getChildByTag(gamescene::spriteTag(1, j)), [&](eng::Node* n) {
                auto* l = dynamic_cast<eng::Label*>(n);
                if (l && scene_probe::boxOf(l).intersectsRect(ink))
                    out.push_back(who + " slot " + std::to_string(j) + ": \"" + l->getString() +
                                  "\" touches button " + std::to_string(tag) +
                                  scene_probe::boxText(scene_probe::boxOf(l), 1) + " on" +
                                  scene_probe::boxText(ink, 1));
            });
    }
    return out;
}

// The package's monster table with the draw left only row `only` (every other rank out of reach),
// read again from a folder searched first.
void onlyMonsterDrawn(const std::string& dir, const std::string& package, int only) {
    std::istringstream in(package);
    std::string out, line;
    for (int row = -1; std::getline(in, line); ++row) {
        if (row >= 0 && row != only) {
            // The fourth column is the rank.
            size_t c = 0;
            for (int k = 0; k < 3 && c != std::string::npos; ++k) c = line.find(',', c + 1);
            const size_t end = line.find(',', c + 1);
            if (c != std::string::npos && end != std::string::npos) line.replace(c + 1, end - c - 1, "99");
        }
        out += line + "\n";
    }
    test_support::writeFile(dir + "monsterData.csv", out);
    CommonData::initSetupMonsterMst();
}

// Every monster the draw can place stands in all three places, at the widest level and plus; the
// floor bosses stand in their own place.
TEST_F(BattleLayoutTest, NoEnemyLevelTouchesTheItemButtons) {
    const std::string package = eng::Files::get()->getStringFromFile("monsterData.csv");
    ASSERT_FALSE(package.empty());
    test_support::TempDir dir;
    std::vector<std::string> paths = eng::Files::get()->getSearchPaths();
    paths.insert(paths.begin(), dir.dir());
    eng::Files::get()->setSearchPaths(paths);
    constexpr int kPlusFloor = 159981;  // levels 9999, plus 59 and more
    int rank[kMonsterMstCount];
    for (int n = 0; n < kMonsterMstCount; ++n) rank[n] = CommonData::getMonsterInfo(n).rank;
    std::vector<std::string> found;
    int drawn = 0;
    for (int n = 0; n < kMonsterMstCount; ++n) {
        if (rank[n] > 14) continue;  // a boss: below
        onlyMonsterDrawn(dir.path, package, n);
        GameScene* g = battleAt(kPlusFloor);
        ASSERT_NE(g, nullptr);
        holdEveryone(g);
        EXPECT_EQ(g->battle().enemySlot[0].no, n);
        const auto f = labelsOnCornerButtons(g, "monster " + std::to_string(n));
        found.insert(found.end(), f.begin(), f.end());
        ++drawn;
    }
    EXPECT_GT(drawn, 100);
    // A boss floor with the whole table: the boss of the largest picture in the middle place.
    test_support::writeFile(dir / "monsterData.csv", package);
    CommonData::initSetupMonsterMst();
    GameScene* g = battleAt(kPlusFloor - 1);
    ASSERT_NE(g, nullptr);
    holdEveryone(g);
    EXPECT_GE(g->battle().enemySlot[1].no, 118);
    const auto f = labelsOnCornerButtons(g, "boss");
    found.insert(found.end(), f.begin(), f.end());
    EXPECT_TRUE(found.empty()) << found.size() << " cases, the first: " << (found.empty() ? "" : found[0]);
}

// A rival's party stands where the monsters do, drawn from the character sheets at the versus
// level.
TEST_F(BattleLayoutTest, NoRivalLevelTouchesTheItemButtons) {
    finishTutorial();
    playerSt r;
    r.objId = "RIVAL";
    r.playerName = "ライバル";
    for (int j = 0; j < kBattleSlots; ++j) {
        r.partyCharaNo[j] = 3 + 2 * j;
        r.partyLv[j] = 250;
        for (int& o : r.partyOrder[j]) o = -1;
    }
    gm()->pvpBattleFlg = 1;
    gm()->rivalInfo = r;
    GameScene* g = startBattle();
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(runUntilLoop(g));
    holdEveryone(g);
    for (const std::string& f : labelsOnCornerButtons(g, "rival")) ADD_FAILURE() << f;
}

}  // namespace
