/*
 * Builds the shared pieces of the guild screens from the popup helpers, so that those screens
 * place and tag things alike. The functions keep no state: they create nodes and either return
 * them for the caller to add or attach them to the node passed in. A list made by rowList can be
 * searched afterwards with listRow, using the tags its rows were given.
 */
#include "online/OfficeParts.h"

#include <algorithm>

#include "core/CommonUtils.h"
#include "core/ui/DataLoadingLayer.h"
#include "core/ui/PopupParts.h"
#include "core/ui/ScrollMenuView.h"

using eng::Vec2;

namespace officeui {

// Place 2 falls on the screen centre whatever the picture width, and pictures of width b overlap
// their neighbours by 10 points. With w 640 and b 120, places 0, 1 and 2 give 100, 210 and 320.
float underBtnX(int k) {
    const float w = popup::visibleSize().width;
    const float b = eng::Sprite::create("underBtnArvhive.png")->getContentSize().width;
    return w / 2 - 2 * b + 20 + k * (b - 10);
}

eng::MenuItemSprite* underBtn(const std::string& picture, int place, int tag,
                              const eng::MenuItem::Callback& cb) {
    eng::MenuItemSprite* item = CommonUtils::createUnderBtn(picture, picture, cb);
    item->setTag(tag);
    item->setPosition(underBtnX(place), 55);
    return item;
}

void addBackground(eng::Node* layer) {
    const eng::Size vs = popup::visibleSize();
    eng::Sprite* bk = eng::Sprite::create("cmBk.png");
    bk->setPosition(vs.width / 2, vs.height / 2);
    layer->addChild(bk, 0, 1);
}

eng::Label* bmLabel(const std::string& text, float scale, const std::string& font) {
    if (eng::Files::get()->isFileExist(font)) {
        eng::Label* l = eng::Label::createWithBMFont(font, text, eng::TextHAlign::Center);
        l->setBMFontScale(scale);
        return l;
    }
    // The fallback size follows the scale as well: 0.7 gives 28 points.
    eng::Label* l = popup::makeLabel(text, 40 * scale);
    l->enableOutline(eng::Color4B(60, 30, 0, 255), 2);
    return l;
}

eng::Label* leftLabel(const std::string& text, float size, const eng::Color3B& color) {
    return popup::makeLabel(text, size, color, Vec2(0, 0.5f));
}

eng::Node* rowList(int count, float V, int tagBase, const std::function<void(eng::Node*, int)>& fill,
                   const eng::MenuItem::Callback& onPress) {
    const float w = popup::visibleSize().width;
    const float H = 150.0f * count;
    std::vector<eng::MenuItem*> rows;
    for (int i = 0; i < count; ++i) {
        eng::Sprite* normal = eng::Sprite::create(kRowFrame);
        eng::Sprite* selected = eng::Sprite::create(kRowFrame);
        // fill runs once per state picture and must create new labels each time, because a node
        // can have only one parent.
        fill(normal, i);
        fill(selected, i);
        eng::MenuItemSprite* row = CommonUtils::createPushBtnChangeColor(normal, selected, onPress);
        row->setAnchorPoint(Vec2(0.5f, 1));
        // The anchor is the row's top edge, so three rows have their tops at 440, 290 and 140.
        row->setPosition(w / 2, H - 10 - 150.0f * i);
        row->setTag(tagBase + i);
        rows.push_back(row);
    }
    const float viewH = std::min(H, V);
    // A short list hangs from the top: 3 rows with V 696 give a viewH of 450 and a y of 400, so
    // the top stays at 850 as it does for a full list.
    const Vec2 pos(0, 154 + V - viewH);
    ScrollMenu* menu = ScrollMenu::createWithArray(rows);
    menu->setName("menu");
    ScrollMenuView* view = ScrollMenuView::createList(menu, eng::Size(w, H), eng::Size(w, viewH), pos);
    return view;
}

void addAt(eng::Node* parent, eng::Node* n, const Vec2& pos, int z) {
    n->setPosition(pos);
    parent->addChild(n, z);
}

eng::Node* loadingOverlay(int updating) {
    DataLoadingLayer* l = DataLoadingLayer::create();
    l->createBackground(updating);
    return l;
}

void addButtonPair(eng::Node* popup, const std::string& left, int leftTag, const std::string& right,
                   int rightTag, const eng::MenuItem::Callback& cb) {
    const float w = popup::visibleSize().width;
    eng::MenuItemSprite* l = popup::makeButton(left, leftTag, Vec2(w / 2 - 120, 270), cb);
    eng::MenuItemSprite* r = popup::makeButton(right, rightTag, Vec2(w / 2 + 120, 270), cb);
    l->setScale(0.95f);
    r->setScale(0.95f);
    popup::addMenu(popup, {l, r}, 2);
}

eng::MenuItem* listRow(eng::Node* list, int tag) {
    auto* view = dynamic_cast<ScrollMenuView*>(list);
    // A null list ends here too, since dynamic_cast of null gives null.
    if (!view || !view->getMenu()) return nullptr;
    return dynamic_cast<eng::MenuItem*>(view->getMenu()->getChildByTag(tag));
}

}  // namespace officeui
