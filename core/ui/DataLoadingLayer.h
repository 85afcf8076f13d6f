// DataLoadingLayer: the overlay a screen shows while it waits for the backend. It dims the screen,
// says what is happening and swallows every touch until the screen removes it by its tag.
#pragma once

#include "core/ExLayer.h"

class DataLoadingLayer : public ExLayer {
public:
    EX_CREATE_FUNC(DataLoadingLayer)

    bool init() override;
    // updating non-zero: a write to the backend ("データ更新中"); zero: a read ("データ取得中").
    void createBackground(int updating);

private:
    eng::Size size_;
};
