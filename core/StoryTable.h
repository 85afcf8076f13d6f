// The story episodes of "storyData.csv", which the battle and the replay list share, and the hook
// through which the replay list shows an episode without knowing the story overlay's class.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Records.h"

namespace eng {
class Node;
}

namespace StoryTable {

// One row of "storyData.csv".
struct StoryEntry {
    int32_t floor = 0;
    int32_t storyNo = 0;     // -1 ends the battle's list
    int32_t storyHihou = 0;  // 0-3, -1 none
    std::string title;
};

// The first maxRows rows of "storyData.csv" in file order; rows beyond them are left out and
// logged, and a story treasure outside 0-3 is read as none (logged).
std::vector<StoryEntry> readStoryTable(size_t maxRows);

// Builds the replay overlay of episode storyNo (1-based), not yet added; set by the story
// overlay's code at the launch. While null there is no replay (logged).
using ReplayMaker = eng::Node* (*)(int storyNo);
extern ReplayMaker replayMaker;
eng::Node* makeReplay(int storyNo);

}  // namespace StoryTable
