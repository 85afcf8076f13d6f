// Menus: a Menu is a touch-swallowing node whose children are MenuItems. An item is selected when
// a touch begins on it, activated when the touch ends inside it, unselected on cancel or when the
// touch leaves it.
#pragma once

#include "Label.h"

namespace eng {

struct Touch;

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;
    MenuItem() { anchor_ = Vec2(0.5f, 0.5f); }  // items are placed by their centre
    static MenuItem* create(Callback cb = nullptr);
    bool init() override { return true; }
    bool init(Callback cb) {
        callback_ = std::move(cb);
        return true;
    }
    void setCallback(Callback cb) { callback_ = std::move(cb); }
    virtual void activate();  // calls the callback when enabled
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    Rect rect() const;  // in the parent's (menu's) space
    // Brings the content size in step with the node shown (menus call it before hit tests).
    virtual void refreshSize() {}

protected:
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

// Shows a normal node, a selected node while pressed, and a disabled node when disabled (the
// normal one when there is none). Content size = the normal node's.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Callback cb);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Callback cb);
    bool init() override { return true; }
    bool init(Node* normal, Node* selected, Node* disabled, Callback cb);
    void setNormalImage(Node* n);
    void setSelectedImage(Node* n);
    void setDisabledImage(Node* n);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selected_img_; }
    Node* getDisabledImage() const { return disabled_; }
    void selected() override;
    void unselected() override;
    void setEnabled(bool e) override;

protected:
    void updateImagesVisibility();
    Node* normal_ = nullptr;
    Node* selected_img_ = nullptr;
    Node* disabled_ = nullptr;
};

class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected, Callback cb);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, Callback cb);
};

// A label as a button; darkens while pressed.
class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label, Callback cb);
    bool init() override { return true; }
    bool init(Node* label, Callback cb);
    Node* getLabel() const { return label_; }
    void selected() override;
    void unselected() override;
    void refreshSize() override;

private:
    Node* label_ = nullptr;
    Color3B savedColor_;
    bool darkened_ = false;
};

// Cycles through sub-items on each activation (switches).
class MenuItemToggle : public MenuItem {
public:
    static MenuItemToggle* create(const std::vector<MenuItem*>& items, Callback cb);
    bool init() override { return true; }
    bool init(const std::vector<MenuItem*>& items, Callback cb);
    void setSelectedIndex(unsigned i);
    unsigned getSelectedIndex() const { return index_; }
    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool e) override;
    void refreshSize() override;

private:
    std::vector<MenuItem*> items_;
    unsigned index_ = 0;
};

class Menu : public Layer {
public:
    static Menu* create();
    template <class... Items>
    static Menu* create(MenuItem* first, Items*... rest) {
        return createWithArray(std::vector<MenuItem*>{first, rest...});
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool init() override;
    bool initWithArray(const std::vector<MenuItem*>& items);
    // Menus sit at the design centre by default and are full-screen; a position of (0, 0) puts
    // item positions in design space.
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);
    MenuItem* getSelectedItem() const { return selectedItem_; }
    void onEnter() override;  // brings its touch listener back after a cleanup
    void onExit() override;

protected:
    // The menu's touch handling; a special menu refines it and calls these for the rest.
    virtual bool onTouchBegan(Touch* t);
    virtual void onTouchMoved(Touch* t);
    virtual void onTouchEnded(Touch* t);
    virtual void onTouchCancelled(Touch* t);
    // Menus swallow the touches they claim; a menu inside a scroll view lets them through.
    void setSwallowTouches(bool swallow);
    int activeTouchId() const { return activeTouch_; }
    // Drops the touch under way without pressing anything.
    void cancelTouch() { resetTouch(); }

private:
    MenuItem* itemForTouch(const Vec2& designPt) const;
    bool hasItem(const MenuItem* item) const;
    static bool hits(MenuItem* item, const Vec2& designPt);
    void resetTouch();
    bool enabled_ = true;
    MenuItem* selectedItem_ = nullptr;
    MenuItem* touchItem_ = nullptr;  // the item the claimed touch began on
    int activeTouch_ = -1;
    RefPtr<TouchListener> listener_;
};

}  // namespace eng
