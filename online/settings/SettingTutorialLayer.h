// SettingTutorialLayer: the list of help topics ("how2play.csv") or hints ("hint.csv"); a topic
// opens SettingTutorialDetailLayer with its text.
#pragma once

#include <cstdint>
#include <string>

#include "core/ExLayer.h"

class SettingTutorialLayer : public ExLayer {
public:
    EX_CREATE_FUNC(SettingTutorialLayer)

    static constexpr int kMaxTopics = 39;
    enum Tag { kTagClose = 2, kTagList = 3 };

    struct Topic {
        std::string head;
        std::string content;
    };

    bool init() override;
    // 0 how to play, 1 hints: reads the file and builds the list.
    void setKbn(int kbn);
    void createScrollMenu();
    void pushBtn(eng::Ref* sender);
    void pushItem(int index);
    void pushCloseBtn();

    Topic entries[kMaxTopics];
    int32_t tutorialCnt;
};

// The text of one topic.
class SettingTutorialDetailLayer : public ExLayer {
public:
    EX_CREATE_FUNC(SettingTutorialDetailLayer)

    enum Tag { kTagClose = 2, kTagText = 10 };

    bool init() override;
    void createText(const std::string& text);
    void pushBtn(eng::Ref* sender);
};
