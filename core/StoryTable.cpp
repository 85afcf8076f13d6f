/*
 * Turns the rows of storyData.csv into StoryEntry values and passes replay requests on to whatever
 * function is installed in replayMaker. Entries are built anew on each readStoryTable call;
 * replayMaker is the only state kept here.
 */
#include "core/StoryTable.h"

#include <algorithm>
#include <climits>

#include "core/CommonUtils.h"
#include "engine/Engine.h"

namespace StoryTable {

ReplayMaker replayMaker = nullptr;

std::vector<StoryEntry> readStoryTable(size_t maxRows) {
    std::vector<StoryEntry> out;
    // Capped before the cast, since a size_t above INT_MAX would not fit the int row limit.
    const int rows = int(std::min<size_t>(maxRows, INT_MAX));
    for (const auto& [n, row] : CommonUtils::loadTable("storyData.csv", rows, nullptr)) {
        StoryEntry e;
        e.floor = CommonUtils::csvInt(row, "floor");
        e.storyNo = CommonUtils::csvInt(row, "storyNo");
        e.storyHihou = CommonUtils::csvInt(row, "storyHihou");
        e.title = CommonUtils::csvText(row, "title");
        if (e.storyHihou < -1 || e.storyHihou >= kStoryHihouCount) {
            eng::log("csv storyData.csv line %d: story treasure %d does not exist, read as none", row.line(),
                     e.storyHihou);
            e.storyHihou = -1;
        }
        out.push_back(e);
    }
    return out;
}

eng::Node* makeReplay(int storyNo) {
    if (!replayMaker) {
        eng::log("StoryTable: no story overlay is installed; episode %d not shown", storyNo);
        return nullptr;
    }
    return replayMaker(storyNo);
}

}  // namespace StoryTable
