// Helpers of the victory, drop and save tests: a battle on a chosen floor, enemies felled at once,
// and the two property lists the battle writes.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "battle/GameScene.h"
#include "battle/VictoryRules.h"
#include "battle_helpers.h"
#include "core/ItemBox.h"
#include "core/SceneRegistry.h"
#include "support/BattleFixture.h"

namespace victory_test {

// The shared battle helpers, for the tests on this fixture.
using battle_helpers::holdEveryone;
using battle_helpers::killEnemies;

class VictoryFixture : public battle_test::BattleFixture {
protected:
    // A battle on `floor` (the tutorial done, the floor reachable), the loop running.
    GameScene* battleAt(int floor, int maxFloor = -1) {
        finishTutorial();
        store()->setInt("key_select_sortie_stage", floor);
        store()->setInt("key_cr_clear_stage", std::max(floor, store()->getInt("key_cr_clear_stage", 1)));
        store()->setInt("key_max_floor", maxFloor > 0 ? maxFloor : floor);
        store()->flush();
        SceneRegistry::clearRequested();  // the launch asked for its own first screen
        GameScene* g = startBattle();
        if (!g) return nullptr;
        EXPECT_TRUE(runUntilLoop(g));
        return g;
    }
    // Steps frames until the battle has moved past `floor`; false after the limit.
    static bool runUntilPast(GameScene* g, int floor, int limit = 600) {
        for (int i = 0; i < limit && g->battle().floor.stageNo == floor; ++i) stepFrames(1);
        return g->battle().floor.stageNo != floor;
    }
    // Steps frames until pred() holds; false after the limit. pred must not touch a battle that
    // may have been replaced (check requested() instead).
    template <class F>
    static bool runUntil(F pred, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (pred()) return true;
            stepFrames(1);
        }
        return pred();
    }
    // Every member is knocked out (a revive passive may hold one up for a while).
    static void wipeParty(GameScene* g) {
        for (int round = 0; round < 200; ++round) {
            bool standing = false;
            for (int i = 0; i < kBattleSlots; ++i) {
                if (g->battle().baseInfo[0][i].lv <= 0 || g->battle().nowInfo[0][i].battleSt != 0) continue;
                standing = true;
                g->battle().updateMyCharaHp(i, -(g->battle().nowInfo[0][i].hp + 1));
            }
            if (!standing) return;
        }
    }
    bool fileExists(const std::string& name) const {
        struct stat s;
        return ::stat((dir_ + "/" + name).c_str(), &s) == 0;
    }
    static bool requested(const std::string& name) {
        const auto& r = SceneRegistry::requested();
        return std::find(r.begin(), r.end(), name) != r.end();
    }
    static std::string runningName() {
        eng::Scene* s = eng::Director::get()->getRunningScene();
        return s ? s->getName() : std::string();
    }
    static GetItemInfo piece(int owner, int kind, int rank) {
        GetItemInfo g;
        g.targetCharaNo = owner;
        g.itemKbn = kind;
        g.itemRank = rank;
        g.soldCoin = 25 * rank;
        g.itemGetDate = 20240101;
        g.itemGetTime = 120000;
        return g;
    }
};

}  // namespace victory_test
