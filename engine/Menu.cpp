// Menus and menu items.
#include "engine/Menu.h"

#include <algorithm>

#include "engine/Director.h"

namespace eng {

// --- items ---

MenuItem* MenuItem::create(Callback cb) {
    return makeRef<MenuItem>(std::move(cb));
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // A copy: the callback may replace itself, or remove this item and its menu.
    Callback cb = callback_;
    // This has to stay the last use of the item in the method, because the callback may leave it
    // destroyed.
    cb(this);
}

Rect MenuItem::rect() const {
    return getBoundingBox();
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Callback cb) {
    return create(normal, selected, nullptr, std::move(cb));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback cb) {
    return makeRef<MenuItemSprite>(normal, selected, disabled, std::move(cb));
}

// Null images are allowed and leave their slot empty; a missing normal image is logged and gives
// the item zero size.
bool MenuItemSprite::init(Node* normal, Node* selected, Node* disabled, Callback cb) {
    callback_ = std::move(cb);
    if (!normal) log("MenuItemSprite: no normal image");
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

namespace {

// Puts an image into an item in place of the old one; images sit at the item's origin.
void swapImage(Node* item, Node*& slot, Node* n) {
    if (n == slot) return;
    if (n) {
        item->addChild(n);
        n->setAnchorPoint(Vec2(0, 0));
    }
    if (slot) item->removeChild(slot, true);
    // The slot takes the new image only if addChild really made it a child of this item. If it was
    // refused, the slot becomes null, since the old image is already gone.
    slot = (n && n->getParent() == item) ? n : nullptr;
}

}  // namespace

void MenuItemSprite::setNormalImage(Node* n) {
    swapImage(this, normal_, n);
    // Only the normal image sets the item's size, and so the touch area; the selected and disabled
    // images never change it.
    setContentSize(normal_ ? normal_->getContentSize() : Size());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* n) {
    swapImage(this, selected_img_, n);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* n) {
    swapImage(this, disabled_, n);
    updateImagesVisibility();
}

// Shows one image per state, falling back to the normal one when the selected or disabled image is
// absent. Everything that changes the state or an image must end here.
void MenuItemSprite::updateImagesVisibility() {
    if (enabled_) {
        bool showSelected = selected_ && selected_img_;
        if (normal_) normal_->setVisible(!showSelected);
        if (selected_img_) selected_img_->setVisible(showSelected);
        if (disabled_) disabled_->setVisible(false);
    } else {
        if (normal_) normal_->setVisible(!disabled_);
        if (selected_img_) selected_img_->setVisible(false);
        if (disabled_) disabled_->setVisible(true);
    }
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool e) {
    MenuItem::setEnabled(e);
    updateImagesVisibility();
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, Callback cb) {
    return create(normal, selected, "", std::move(cb));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback cb) {
    Node* n = Sprite::create(normal);
    // An empty name becomes a null node, so that state uses the normal image.
    Node* s = selected.empty() ? nullptr : Sprite::create(selected);
    Node* d = disabled.empty() ? nullptr : Sprite::create(disabled);
    return makeRef<MenuItemImage>(n, s, d, std::move(cb));
}

MenuItemLabel* MenuItemLabel::create(Node* label, Callback cb) {
    return makeRef<MenuItemLabel>(label, std::move(cb));
}

bool MenuItemLabel::init(Node* label, Callback cb) {
    callback_ = std::move(cb);
    if (!label) {
        log("MenuItemLabel: no label");
        return true;
    }
    addChild(label);
    // A label that addChild did not accept is left alone and label_ is not set, so refreshSize
    // does nothing for this item.
    if (label->getParent() != this) return true;
    label_ = label;
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(Vec2(0, 0));
    refreshSize();
    return true;
}

// The label's text can change at any time without telling the item, so the size is copied again on
// demand; Menu::hits calls this before every test.
void MenuItemLabel::refreshSize() {
    if (label_) setContentSize(label_->getContentSize());
}

void MenuItemLabel::selected() {
    MenuItem::selected();
    // A second call must not save the darkened colour as the original, or unselected would restore
    // the wrong one.
    if (darkened_) return;
    // Darkened through the item's colour, which cascades into the label.
    savedColor_ = color_;
    darkened_ = true;
    // Seven tenths of each channel, computed as int so the product cannot overflow: 200 becomes
    // 140, and 255 becomes 178.
    setColor(Color3B(uint8_t(color_.r * 7 / 10), uint8_t(color_.g * 7 / 10), uint8_t(color_.b * 7 / 10)));
}

void MenuItemLabel::unselected() {
    MenuItem::unselected();
    if (!darkened_) return;
    darkened_ = false;
    setColor(savedColor_);
}

MenuItemToggle* MenuItemToggle::create(const std::vector<MenuItem*>& items, Callback cb) {
    return makeRef<MenuItemToggle>(items, std::move(cb));
}

bool MenuItemToggle::init(const std::vector<MenuItem*>& items, Callback cb) {
    callback_ = std::move(cb);
    for (MenuItem* i : items) {
        if (!i) continue;
        addChild(i);
        if (i->getParent() == this) items_.push_back(i);
    }
    if (items_.empty()) log("MenuItemToggle: no items");
    setSelectedIndex(0);
    return true;
}

// An index out of range keeps the current choice. The callback is not run from here, only from
// activate.
void MenuItemToggle::setSelectedIndex(unsigned i) {
    if (i >= items_.size()) {
        if (!items_.empty()) log("MenuItemToggle: index %u out of range (%zu items)", i, items_.size());
        return;
    }
    index_ = i;
    for (size_t k = 0; k < items_.size(); ++k) items_[k]->setVisible(k == i);
    refreshSize();
}

// The toggle takes the size of the shown item, refreshed first, and puts all items at its middle:
// a 100 x 40 item places them at (50, 20).
void MenuItemToggle::refreshSize() {
    if (items_.empty()) return;
    MenuItem* cur = items_[index_];
    cur->refreshSize();
    Size s = cur->getContentSize();
    setContentSize(s);
    for (MenuItem* item : items_) item->setPosition(Vec2(s.width / 2, s.height / 2));
}

void MenuItemToggle::activate() {
    if (!enabled_) return;
    // Advances before the callback runs, so the callback sees the new choice. It wraps round: with
    // three items, index 2 goes to (2 + 1) % 3 = 0.
    if (!items_.empty()) setSelectedIndex(unsigned((index_ + 1) % items_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (index_ < items_.size()) items_[index_]->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (index_ < items_.size()) items_[index_]->unselected();
}

void MenuItemToggle::setEnabled(bool e) {
    MenuItem::setEnabled(e);
    // Hidden items are switched too, so a later change of index shows one in the right state.
    for (MenuItem* item : items_) item->setEnabled(e);
}

// --- menu ---

Menu* Menu::create() {
    return makeRef<Menu>();
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* m = new Menu();
    if (!m->initWithArray(items)) {
        delete m;
        return nullptr;
    }
    m->autorelease();
    return m;
}

bool Menu::init() {
    return initWithArray({});
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    Size d = Director::get()->getWinSize();
    setPosition(Vec2(d.width / 2, d.height / 2));
    // Null entries use up no z value: {a, null, b} gives a 0 and b 1.
    int z = 0;
    for (MenuItem* item : items)
        if (item) addChild(item, z++);

    auto* l = TouchListener::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
    l->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
    l->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
    l->onTouchCancelled = [this](Touch* t) { onTouchCancelled(t); };
    listener_.reset(l);
    addTouchListener(l);
    return true;
}

bool Menu::onTouchBegan(Touch* t) {
    // One touch at a time: activeTouch_ is -1 when idle, and a second finger is refused until
    // resetTouch.
    if (!enabled_ || activeTouch_ != -1) return false;
    MenuItem* item = itemForTouch(t->getLocation());
    if (!item) return false;
    activeTouch_ = t->id;
    touchItem_ = selectedItem_ = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* t) {
    if (t->id != activeTouch_) return;
    // The item may have been removed during the touch, so it is looked up among the children
    // before it is used.
    if (!hasItem(touchItem_)) {
        resetTouch();
        return;
    }
    // touchItem_ stays fixed for the whole touch, while selectedItem_ is null whenever the finger
    // is outside it. Sliding onto another item does not select that one.
    bool inside = hits(touchItem_, t->getLocation());
    if (inside && !selectedItem_) {
        selectedItem_ = touchItem_;
        selectedItem_->selected();
    } else if (!inside && selectedItem_) {
        selectedItem_->unselected();
        selectedItem_ = nullptr;
    }
}

void Menu::onTouchEnded(Touch* t) {
    if (t->id != activeTouch_) return;
    MenuItem* item = hasItem(touchItem_) ? touchItem_ : nullptr;
    // Reset comes before activate. A toggle passes unselected to its shown item, so advancing
    // first would leave the old item selected. The callback may also remove this menu, so no menu
    // state is used afterwards.
    resetTouch();
    if (item && hits(item, t->getLocation())) item->activate();
}

void Menu::onTouchCancelled(Touch* t) {
    if (t->id == activeTouch_) resetTouch();
}

void Menu::setSwallowTouches(bool swallow) {
    if (listener_) listener_->setSwallowTouches(swallow);
}

void Menu::onEnter() {
    Layer::onEnter();
    // A removal with cleanup drops touch listeners; a menu added again must still work.
    if (listener_ && !listener_->getNode()) addTouchListener(listener_.get());
}

// Compares pointers only and never reads through item, so a pointer to a removed item can be
// passed.
bool Menu::hasItem(const MenuItem* item) const {
    return item && std::find(children_.begin(), children_.end(), item) != children_.end();
}

bool Menu::hits(MenuItem* item, const Vec2& designPt) {
    if (!item->isVisible() || !item->isEnabled()) return false;
    item->refreshSize();
    const Size& s = item->getContentSize();
    // Written as !(x > 0) so that a NaN size is rejected as well.
    if (!(s.width > 0) || !(s.height > 0)) return false;  // nothing to touch
    return Rect(0, 0, s.width, s.height).containsPoint(item->convertToNodeSpace(designPt));
}

MenuItem* Menu::itemForTouch(const Vec2& designPt) const {
    // Goes from the last child to the first, so where items overlap the later one wins. Children
    // that are not menu items are skipped.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && hits(item, designPt)) return item;
    }
    return nullptr;
}

void Menu::resetTouch() {
    // The selected item is only touched while it is still ours (it may have been removed).
    if (selectedItem_ && hasItem(selectedItem_)) selectedItem_->unselected();
    selectedItem_ = nullptr;
    touchItem_ = nullptr;
    activeTouch_ = -1;
}

void Menu::onExit() {
    // Without this, a menu that leaves in the middle of a touch would keep activeTouch_ set and
    // refuse new touches when it returns.
    resetTouch();
    Layer::onExit();
}

void Menu::alignItemsVertically(float padding) {
    // Starts at -padding because each child adds one padding, though n children have only n - 1
    // gaps. Heights 40 and 20 with padding 10 give 70, so y starts at 35 and the children land at
    // 15 and -25. Hidden children take up space too.
    float height = -padding;
    for (Node* c : children_) height += c->getContentSize().height * c->getScaleY() + padding;
    float y = height / 2;
    for (Node* c : children_) {
        float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(Vec2(0, y - h / 2));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    // Same scheme from left to right: widths 30 and 50 with padding 10 give 90, so x starts at -45
    // and the children land at -30 and 20.
    float width = -padding;
    for (Node* c : children_) width += c->getContentSize().width * c->getScaleX() + padding;
    float x = -width / 2;
    for (Node* c : children_) {
        float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(Vec2(x + w / 2, 0));
        x += w + padding;
    }
}

}  // namespace eng
