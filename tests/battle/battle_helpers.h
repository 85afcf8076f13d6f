// Helpers shared by the battle tests: a running loop on an ordinary floor, a hold on every
// combatant, enemies felled at once, and the first seed whose draws a test needs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "battle/GameScene.h"
#include "support/BattleFixture.h"

namespace battle_helpers {

// Nobody acts for a long while (the gauges refill only after an action).
inline void holdEveryone(BattleState* g) {
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < kBattleSlots; ++i) g->gauge[s][i] = 1000000;
}
inline void holdEveryone(GameScene* g) {
    holdEveryone(&g->battle());
}

// Every enemy falls (the real death sequence: drops, counters, victory check).
inline void killEnemies(GameScene* g) {
    for (int j = 0; j < kBattleSlots; ++j)
        if (g->battle().baseInfo[1][j].lv > 0 && g->battle().nowInfo[1][j].battleSt != 2)
            g->battle().updateEnemyHp(j, -(g->battle().nowInfo[1][j].hp + 1));
}

// Member 0 of each side in counter stance and too strong to fall, then member 0 attacks: without
// a bound the strikes would never end. count(part) counts the log lines holding part since the
// attack (debug lines on).
template <class Count, class Clear>
void expectCounterChainEnds(BattleState* g, Count count, Clear clear) {
    holdEveryone(g);
    for (int s = 0; s < 2; ++s) {
        g->baseInfo[s][0].hp = g->nowInfo[s][0].hp = 1000000000;
        g->nowInfo[s][0].counterFlg = 1;
    }
    clear();
    EXPECT_TRUE(g->charaAction(orderActionAttack, {0, 0}, orderTargetOtherSide, 0, true));
    // The first strike and kMaxCounterChain counters, alternating.
    EXPECT_EQ(count("updateEnemyHp "), 1 + BattleState::kMaxCounterChain / 2);
    EXPECT_EQ(count("updateMyCharaHp "), (BattleState::kMaxCounterChain + 1) / 2);
    EXPECT_EQ(g->counterChain, 0);
}

// The first seed whose generator's draws satisfy pred.
template <class Pred>
uint32_t seedWhere(Pred pred) {
    for (uint32_t s = 1;; ++s) {
        std::mt19937 m(s);
        if (pred(m)) return s;
    }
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
