#include "party/MemberCard.h"

#include <string>

namespace MemberCard {

eng::Sprite* charaFrame(int charaNo) {
    eng::Sprite* frame = eng::Sprite::create("cmSFrame.png");
    const eng::Size fs = frame->getContentSize();
    eng::Sprite* pic = eng::Sprite::create("chara_" + std::to_string(charaNo) + ".png", eng::Rect(50, 0, 50, 75));
    pic->setScale(0.8f);
    pic->setPosition(fs.width / 2, fs.height / 2);
    frame->addChild(pic, 1, kPictureTag);
    return frame;
}

void addStars(eng::Node* frame, int n, int kakuLv) {
    const float w = frame->getContentSize().width;
    for (int k = 1; k <= n; ++k) {
        eng::Sprite* star = eng::Sprite::create("starIcon_" + std::to_string(kakuLv) + ".png");
        star->setPosition(w / 6 * static_cast<float>(k), 5);
        frame->addChild(star, 2, kStarTag0 + k);
    }
}

void removeStars(eng::Node* frame, int n) {
    for (int k = 1; k <= n; ++k) frame->removeChildByTag(kStarTag0 + k);
}

}  // namespace MemberCard
