// Shared pieces of the battle-screen tests: an off-screen view, screenshots, finding and tapping
// buttons of the screen and its popups.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "battle/GameScene.h"
#include "support/BattleFixture.h"

namespace screen_test {

class BattleScreenTest : public battle_test::BattleFixture {
protected:
    // Draws every frame from now on into an off-screen software surface.
    static void useOffscreenView() {
        eng::View::setDefaultKind(eng::ViewKind::Offscreen);
        eng::View* v = eng::View::create("Tervolk");
        ASSERT_NE(v, nullptr);
        eng::Director::get()->setView(v);
        eng::View::setDefaultKind(eng::ViewKind::Headless);
    }

    // Writes the last drawn frame under the build folder's screenshots/; returns the pixels.
    static std::vector<uint32_t> shoot(const std::string& name) {
        eng::Director::get()->drawScene();
        eng::Renderer* r = eng::Director::get()->getView()->renderer();
        int w = 0, h = 0;
        std::vector<uint32_t> px;
        EXPECT_TRUE(r->readPixels(w, h, px));
        const std::string dir = std::string(TERVOLK_BUILD_DIR) + "/screenshots/";
        ::mkdir(dir.c_str(), 0755);
        EXPECT_TRUE(eng::writePng(dir + name, w, h, px));
        return px;
    }

    static size_t colours(const std::vector<uint32_t>& px) {
        return std::set<uint32_t>(px.begin(), px.end()).size();
    }

    // A battle on floor `floor` (the tutorial finished), its walk-ins done and its loop running.
    GameScene* battleOnFloor(int floor) {
        finishTutorial();
        store()->setInt("key_cr_clear_stage", std::max(floor, 1));
        store()->setInt("key_select_sortie_stage", floor);
        store()->flush();
        GameScene* g = startBattle();
        if (!g) return nullptr;
        EXPECT_TRUE(runUntilLoop(g));
        return g;
    }

    // The menu item with the tag inside the node (searched depth first), or null.
    static eng::MenuItem* findItem(eng::Node* root, int tag) {
        if (!root) return nullptr;
        for (eng::Node* c : root->getChildren()) {
            if (auto* item = dynamic_cast<eng::MenuItem*>(c); item && item->getTag() == tag) return item;
            if (eng::MenuItem* found = findItem(c, tag)) return found;
        }
        return nullptr;
    }

    // Taps the centre of the node on the screen, then lets one frame pass.
    static void tap(eng::Node* node) {
        ASSERT_NE(node, nullptr);
        eng::Director::get()->injectTapOnNode(node);
        stepFrames(1);
    }
    static void tapAt(float x, float y) {
        eng::Director::get()->injectTap(eng::Vec2(x, y));
        stepFrames(1);
    }

    // A piece of equipment for party slot `slot` of the battle, not yet in its box.
    static GetItemInfo piece(GameScene* g, int slot, int kind, int rank) {
        GetItemInfo item;
        item.dropItemNo = g->battle().box.getNextDropItemNo();
        item.itemKbn = kind;
        item.targetCharaNo = g->battle().charaNo[0][slot];
        item.targetPartyNo = slot;
        item.itemNo =
            kind == 0 ? g->battle().baseInfo[0][slot].weaponNo : g->battle().baseInfo[0][slot].armorNo;
        item.itemRank = rank;
        item.soldCoin = 25 * rank;
        item.itemGetDate = 20231114;
        item.itemGetTime = 221320;
        return item;
    }
};

}  // namespace screen_test
