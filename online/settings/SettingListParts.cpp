/*
 * Builds the scrolling button list and finds its rows again by tag. Rows are laid out from the top
 * of the content downwards.
 */
#include "online/settings/SettingListParts.h"

#include "core/CommonUtils.h"
#include "core/ui/PopupParts.h"

namespace settinglist {

namespace {

eng::Sprite* framedText(const std::string& text) {
    eng::Sprite* frame = eng::Sprite::create("cmFrame_more_thin.png");
    eng::Label* label = popup::makeLabel(text, 30);
    const eng::Size fs = frame->getContentSize();
    label->setPosition(fs.width / 2, fs.height / 2);
    frame->addChild(label, 1);
    return frame;
}

}  // namespace

ScrollMenuView* create(const std::vector<Row>& rows, const eng::MenuItem::Callback& onPush) {
    const float contentH = kRowPitch * float(rows.size());
    std::vector<eng::MenuItem*> items;
    // Positions count up from the content's bottom edge. Three rows give a height of 357 and put
    // the first row's centre at 292.5.
    float y = contentH - 64.5f;
    for (size_t i = 0; i < rows.size(); ++i) {
        // The normal and pressed pictures are separate nodes, so the framed text is built twice.
        eng::MenuItemSprite* b =
            CommonUtils::createPushBtnChangeColor(framedText(rows[i].text), framedText(rows[i].text), onPush);
        b->setTag(kFirstRowTag + int(i));
        b->setPosition(253.5f, y);
        popup::setButtonEnabled(b, rows[i].enabled);
        items.push_back(b);
        // The step comes from the button's height, while contentH uses kRowPitch. They agree when
        // the frame is 109 high.
        y -= b->getContentSize().height + 10;
    }
    return ScrollMenuView::createList(ScrollMenu::createWithArray(items), eng::Size(kViewW, contentH),
                                      eng::Size(kViewW, kViewH), eng::Vec2(kViewX, kViewY));
}

eng::MenuItem* rowButton(eng::Node* list, int tag) {
    auto* view = dynamic_cast<ScrollMenuView*>(list);
    if (!view || !view->getMenu()) return nullptr;
    return dynamic_cast<eng::MenuItem*>(view->getMenu()->getChildByTag(tag));
}

}  // namespace settinglist
