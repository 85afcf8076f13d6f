/*
 * Lists the story episodes and starts the replay of one that has been seen. The stored story floor
 * is compared with each episode's floor once, in init, and the result in entries decides both the
 * title shown and whether a tap is accepted. Taps come in through pushBtn, which turns a row tag
 * into an index for pushItem.
 */
#include "online/settings/StorySelectLayer.h"

#include "core/CommonUtils.h"
#include "core/StoreKeys.h"
#include "core/ui/PopupParts.h"
#include "online/settings/SettingListParts.h"

using eng::Vec2;

bool StorySelectLayer::init() {
    if (!ExLayer::init()) return false;
    const float w = popup::visibleSize().width;
    ExLayer::makeModal(this);
    // Must run before createScrollMenu, which builds its rows from entries.
    initSetup();
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer.png", 1, eng::kNoTag);
    popup::addMenu(this,
                   {popup::makeButton("cmCloseBtn.png", kTagClose, Vec2(w / 2, 99),
                                      [this](eng::Ref* s) { pushBtn(s); })},
                   3);
    createScrollMenu();
    return true;
}

void StorySelectLayer::initSetup() {
    latestStoryFloor = eng::Store::get()->getInt(StoreKeys::kLatestStoryFloor, 0);
    const auto table = StoryTable::readStoryTable(kEpisodes);
    for (int i = 0; i < kEpisodes; ++i) {
        entries[i] = Episode{};  // a row missing from the file stays unseen
        if (i < int(table.size())) {
            entries[i].row = table[i];
            // An episode counts as seen from its own floor on: with 30 stored, floor 30 is seen
            // and floor 31 is not.
            entries[i].seen = table[i].floor <= latestStoryFloor;
        }
    }
}

void StorySelectLayer::createScrollMenu() {
    removeChildByTag(kTagList);
    std::vector<settinglist::Row> rows;
    for (const Episode& e : entries) rows.push_back({e.seen ? e.row.title : "?????", e.seen});
    addChild(settinglist::create(rows, [this](eng::Ref* s) { pushBtn(s); }), 2, kTagList);
}

void StorySelectLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    const int tag = popup::senderTag(sender);
    if (tag > 100) {
        pushItem(tag - 101);
    } else if (tag == kTagClose && getParent()) {
        removeFromParent();
    }
}

void StorySelectLayer::pushItem(int index) {
    // Unseen rows are refused here too, whatever the list does with them. Indices count from 0 but
    // makeReplay from 1, so the first row asks for episode 1.
    if (index < 0 || index >= kEpisodes || !entries[index].seen || getChildByTag(kTagReplay)) return;
    // The replay never hands over a story treasure and reports nothing back.
    if (eng::Node* overlay = StoryTable::makeReplay(index + 1)) addChild(overlay, 4, kTagReplay);
}
