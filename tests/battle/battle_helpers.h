// Helpers shared by the battle scene tests: a running loop on an ordinary floor, a hold on every
// combatant, and enemies felled at once.
#pragma once

#include "battle/GameScene.h"
#include "support/BattleFixture.h"

namespace battle_helpers {

// Nobody acts for a long while (the gauges refill only after an action).
inline void holdEveryone(GameScene* g) {
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < kBattleSlots; ++i) g->gauge[s][i] = 1000000;
}

// Every enemy falls (the real death sequence: drops, counters, victory check).
inline void killEnemies(GameScene* g) {
    for (int j = 0; j < kBattleSlots; ++j)
        if (g->baseInfo[1][j].lv > 0 && g->nowInfo[1][j].battleSt != 2)
            g->updateEnemyHp(j, -(g->nowInfo[1][j].hp + 1));
}

// The battle fixture with a battle whose loop runs, on a floor of ordinary enemies (the tutorial
// finished).
class LoopFixture : public battle_test::BattleFixture {
protected:
    GameScene* runningLoop() {
        finishTutorial();
        GameScene* g = startBattle();
        if (!g) return nullptr;
        EXPECT_TRUE(runUntilLoop(g));
        return g;
    }
};

}  // namespace battle_helpers
