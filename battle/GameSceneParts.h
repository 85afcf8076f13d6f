// Small pieces shared by the GameScene*.cpp files: node tags used by more than one of them, store
// keys with a number, and short text formatting.
#pragma once

#include <cstdio>
#include <string>

#include "battle/BattleState.h"
#include "core/StoreKeys.h"

namespace gamescene {

// Nodes of the screen.
constexpr int kDungeonBkTag = 3;
constexpr int kFloorLabelTag = 5;
constexpr int kBossBandTag = 7;
constexpr int kItemIconTag = 5001;    // the icon of a running battle item
constexpr int kCooldownDialTag = 91;  // + skill slot: a party skill's cooldown dial

// Bars on a combatant's sprite.
constexpr int kHpBar = 50;
constexpr int kTurnBar = 51;

// The sprite of a combatant: kPartyTag + slot for the party (side 0), kEnemyTag + slot for the
// enemies.
constexpr int kPartyTag = 101;
constexpr int kEnemyTag = 201;
inline int spriteTag(int side, int slot) {
    return (side == 0 ? kPartyTag : kEnemyTag) + slot;
}

// A store key with its number: key(StoreKeys::kStGemPre, 2) is the key of gem kind 2.
inline std::string key(const char* prefix, int n) {
    return StoreKeys::indexed(prefix, n);
}

// printf-style formatting of short texts (file names, counts).
inline std::string fmt(const char* f, int a) {
    char buf[96];
    std::snprintf(buf, sizeof buf, f, a);
    return buf;
}
inline std::string fmt(const char* f, int a, int b) {
    char buf[96];
    std::snprintf(buf, sizeof buf, f, a, b);
    return buf;
}

}  // namespace gamescene
