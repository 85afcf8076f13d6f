// StorySelectLayer: the eleven story episodes; those the battle has shown can be replayed in the
// story overlay, the others read "?????".
#pragma once

#include <cstdint>
#include <string>

#include "core/ExLayer.h"
#include "core/StoryTable.h"

class StorySelectLayer : public ExLayer {
public:
    EX_CREATE_FUNC(StorySelectLayer)

    static constexpr int kEpisodes = 11;
    enum Tag { kTagClose = 2, kTagList = 3, kTagReplay = 50 };

    struct Episode {
        StoryTable::StoryEntry row;
        bool seen = false;
    };

    bool init() override;
    void initSetup();
    void createScrollMenu();
    void pushBtn(eng::Ref* sender);
    void pushItem(int index);

    Episode entries[kEpisodes];
    int32_t latestStoryFloor;
};
