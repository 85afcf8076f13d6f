// What the battle screen must fit: the treasure-box column inside the dungeon window, and every
// column of the item list inside its grid.
#include <functional>

#include "battle/GameGetItemListLayer.h"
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

}  // namespace
