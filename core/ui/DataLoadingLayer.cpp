/*
 * Builds a touch-swallowing overlay in two steps: init() stores the screen size and makes the
 * layer modal, then createBackground() uses that size to centre the caption.
 */
#include "core/ui/DataLoadingLayer.h"

#include "core/ui/PopupParts.h"

bool DataLoadingLayer::init() {
    if (!ExLayer::init()) return false;
    size_ = popup::visibleSize();
    ExLayer::makeModal(this);
    return true;
}

void DataLoadingLayer::createBackground(int updating) {
    popup::addDim(this);
    eng::Label* label = popup::makeLabel(updating != 0 ? "データ更新中" : "データ取得中", 40,
                                         eng::Color3B::WHITE, eng::Vec2(0.5f, 0.5f), "fonts/Jiyucho.ttf");
    label->setPosition(size_.width / 2, size_.height / 2);
    addChild(label, 2);
}
