/*
 * Builds the small sprites and bars the screens place themselves, and updates stored split
 * amounts.
 */
#include "home/EnseiParts.h"

#include "core/CommonUtils.h"

namespace ensei {

eng::Sprite* charaIcon(int charaNo, const eng::Vec2& pos) {
    eng::Sprite* icon =
        eng::Sprite::create("chara_" + std::to_string(charaNo) + ".png", eng::Rect(50, 0, 50, 75));
    icon->setScale(0.8f);
    icon->setPosition(pos);
    return icon;
}

eng::ProgressBar* makeBar(const std::string& picture, const eng::Vec2& pos) {
    eng::ProgressBar* bar = eng::ProgressBar::create(eng::Sprite::create(picture));
    bar->setType(eng::ProgressBar::Type::Bar);
    // The midpoint at the left edge and a change rate in x alone make the bar grow rightwards at
    // full height.
    bar->setMidpoint(eng::Vec2(0, 0.5f));
    bar->setBarChangeRate(eng::Vec2(1, 0));
    bar->setAnchorPoint(eng::Vec2(0, 0));
    bar->setPosition(pos);
    bar->setPercentage(0);
    return bar;
}

// Loads, adds and stores in one go; the caller has to flush.
void addMValue(const MValueKeys& keys, int n) {
    const MValue v = loadMValue(keys);
    storeMValue(keys, CommonUtils::getMValueAfterPlus(v.mega, v.value, n));
}

}  // namespace ensei
