// Touch dispatch and menus: top-most first, swallowing, the lifetime of listeners, and how a menu
// selects, activates and lets go of its items.
#include "scene_fixture.h"

using namespace eng;
using enginetest::EngineTest;

// Everything of this file stays local to it (the test executable holds many files).
namespace {

namespace {

// The callback keeps the raw pointer, so the counter has to outlive the item. The tests declare it
// as a local before the item is made.
MenuItem* button(const Vec2& pos, int* hits, int tag = kNoTag) {
    auto* item = MenuItem::create([hits](Ref*) { ++*hits; });
    item->setContentSize(Size(100, 60));
    item->setPosition(pos);
    item->setTag(tag);
    return item;
}

// At the origin an item's position is also its place in the scene. The default position of a menu
// would shift each item by half the design size.
Menu* menuAtOrigin(std::vector<MenuItem*> items) {
    Menu* m = Menu::createWithArray(items);
    m->setPosition(Vec2(0, 0));
    return m;
}

// A listener that claims every touch and records what it saw.
TouchListener* recorder(std::vector<std::string>& log, const std::string& name, bool claim, bool swallow) {
    // The callbacks hold the log by reference but copy the name, so the log must outlive the
    // listener. The claim flag is what began returns, and it decides whether the later events of
    // the touch arrive.
    auto* l = TouchListener::create();
    l->setSwallowTouches(swallow);
    l->onTouchBegan = [&log, name, claim](Touch*) {
        log.push_back(name + ".began");
        return claim;
    };
    l->onTouchMoved = [&log, name](Touch*) { log.push_back(name + ".moved"); };
    l->onTouchEnded = [&log, name](Touch*) { log.push_back(name + ".ended"); };
    l->onTouchCancelled = [&log, name](Touch*) { log.push_back(name + ".cancelled"); };
    return l;
}

}  // namespace

class TouchTest : public EngineTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, since runScene is called on what it prepares.
        EngineTest::SetUp();
        scene = runScene();
    }
    Scene* scene = nullptr;
};

TEST_F(TouchTest, SwallowingPopupAboveAMenuTakesEveryTouchWhileItsOwnButtonsWork) {
    int below = 0, ok = 0;
    scene->addChild(menuAtOrigin({button(Vec2(320, 568), &below)}), 0);

    auto* popup = Layer::create();
    auto* modal = TouchListener::create();
    modal->setSwallowTouches(true);
    int swallowed = 0;
    // Returning true claims the touch, and together with the swallow flag that keeps it from the
    // menu at order 0.
    modal->onTouchBegan = [&](Touch*) {
        ++swallowed;
        return true;
    };
    popup->addTouchListener(modal);
    popup->addChild(LayerColor::create(Color4B(0, 0, 0, 150)), 0);
    // At order 1 this menu lies above the popup that owns the swallowing listener, so it is
    // offered a touch first and can take it for its button.
    popup->addChild(menuAtOrigin({button(Vec2(320, 300), &ok)}), 1);
    scene->addChild(popup, 13);

    dir()->injectTap(Vec2(320, 568));  // on the button below the popup
    dir()->injectTap(Vec2(10, 10));    // on nothing
    dir()->injectTap(Vec2(320, 300));  // on the popup's own button
    EXPECT_EQ(below, 0);
    // The first two taps reached the modal listener; the third was taken by the popup's own menu
    // before it got there.
    EXPECT_EQ(swallowed, 2);
    EXPECT_EQ(ok, 1);

    popup->removeFromParent();
    dir()->stepFrame();
    dir()->injectTap(Vec2(320, 568));
    EXPECT_EQ(below, 1);
    // The count stands still because the listener left the scene with its popup.
    EXPECT_EQ(swallowed, 2);
}

TEST_F(TouchTest, ListenersAreOfferedTouchesTopMostFirstInDrawOrder) {
    std::vector<std::string> log;
    auto* parent = Node::create();
    scene->addChild(parent, 1);
    auto* under = Node::create();
    parent->addChild(under, -1);  // drawn before its parent
    auto* over = Node::create();
    parent->addChild(over, 1);
    auto* sibling = Node::create();
    scene->addChild(sibling, 0);  // below the parent's subtree
    // The listeners are added in another order than the one expected below, so that order can only
    // come from the tree. All of them claim and none swallows, so each one sees the whole touch.
    under->addTouchListener(recorder(log, "under", true, false));
    parent->addTouchListener(recorder(log, "parent", true, false));
    over->addTouchListener(recorder(log, "over", true, false));
    sibling->addTouchListener(recorder(log, "sibling", true, false));

    dir()->injectTouchBegan(Vec2(5, 5));
    dir()->injectTouchMoved(Vec2(6, 6));
    dir()->injectTouchEnded(Vec2(6, 6));
    EXPECT_EQ(log, (std::vector<std::string>{"over.began", "parent.began", "under.began", "sibling.began",
                                             "over.moved", "parent.moved", "under.moved", "sibling.moved",
                                             "over.ended", "parent.ended", "under.ended", "sibling.ended"}));
}

TEST_F(TouchTest, OnlyClaimersGetTheRestOfATouchAndSwallowStopsTheOffer) {
    std::vector<std::string> log;
    auto* low = Node::create();
    auto* mid = Node::create();
    auto* top = Node::create();
    scene->addChild(low, 0);
    scene->addChild(mid, 1);
    scene->addChild(top, 2);
    low->addTouchListener(recorder(log, "low", true, false));
    mid->addTouchListener(recorder(log, "mid", true, true));
    top->addTouchListener(recorder(log, "top", false, true));  // swallows only what it claims

    dir()->injectTap(Vec2(1, 1));
    // The top listener refuses, so its swallow flag has no effect and it gets no end. The middle
    // one claims and swallows, so the low one is not even offered the touch.
    EXPECT_EQ(log, (std::vector<std::string>{"top.began", "mid.began", "mid.ended"}));
}

TEST_F(TouchTest, ListenersTakePartOnlyWhileRunningVisibleAndEnabled) {
    std::vector<std::string> log;
    auto* holder = Node::create();
    scene->addChild(holder);
    auto* n = Node::create();
    holder->addChild(n);
    TouchListener* l = recorder(log, "n", true, false);
    n->addTouchListener(l);

    holder->setVisible(false);
    // Each of the three taps is blocked by one condition alone: a hidden parent, a disabled
    // listener, a parent out of the scene. The earlier condition is undone before the next is
    // tried.
    dir()->injectTap(Vec2(1, 1));
    holder->setVisible(true);
    l->setEnabled(false);
    dir()->injectTap(Vec2(1, 1));
    l->setEnabled(true);
    // Without cleanup the listener stays attached, so adding the holder again is enough to bring
    // it back. No frame is stepped while the holder is detached, because that is when removed
    // nodes are freed.
    holder->removeFromParentAndCleanup(false);
    dir()->injectTap(Vec2(1, 1));
    EXPECT_TRUE(log.empty());

    scene->addChild(holder);
    dir()->injectTap(Vec2(1, 1));
    // One tap makes two entries, began and ended.
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(l->getNode(), n);

    n->removeTouchListeners();
    // Removal also clears the listener's link to its node, not just its place in the dispatch.
    EXPECT_EQ(l->getNode(), nullptr);
    dir()->injectTap(Vec2(1, 1));
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(TouchTest, TouchCarriesItsStartAndPreviousLocations) {
    auto* n = Node::create();
    scene->addChild(n);
    auto* l = TouchListener::create();
    Vec2 start, prev, delta;
    l->onTouchBegan = [](Touch*) { return true; };
    // Each move overwrites the three values, so the checks see the second move: its previous point
    // is (15, 20) and its delta is (18 - 15, 30 - 20) = (3, 10), while the start stays at (10,
    // 10).
    l->onTouchMoved = [&](Touch* t) {
        start = t->getStartLocation();
        prev = t->getPreviousLocation();
        delta = t->getDelta();
    };
    n->addTouchListener(l);
    dir()->injectTouchBegan(Vec2(10, 10));
    dir()->injectTouchMoved(Vec2(15, 20));
    dir()->injectTouchMoved(Vec2(18, 30));
    EXPECT_EQ(start, Vec2(10, 10));
    EXPECT_EQ(prev, Vec2(15, 20));
    EXPECT_EQ(delta, Vec2(3, 10));
}

TEST_F(TouchTest, MenuSelectsOnBeganActivatesOnEndedInsideAndLetsGoOffTheItem) {
    int hits = 0;
    MenuItem* item = button(Vec2(320, 568), &hits);
    Menu* menu = menuAtOrigin({item});
    scene->addChild(menu);

    dir()->injectTouchBegan(Vec2(320, 568));
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), item);
    // 180 to the right of the position of an item 100 wide. The menu keeps the touch, so coming
    // back can select the item again.
    dir()->injectTouchMoved(Vec2(500, 568));  // off the item
    EXPECT_FALSE(item->isSelected());
    dir()->injectTouchMoved(Vec2(330, 570));  // back on it
    EXPECT_TRUE(item->isSelected());
    dir()->injectTouchEnded(Vec2(330, 570));
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(hits, 1);

    dir()->injectTouchBegan(Vec2(320, 568));
    dir()->injectTouchMoved(Vec2(500, 568));
    dir()->injectTouchEnded(Vec2(500, 568));  // ended outside
    EXPECT_EQ(hits, 1);

    // A cancelled touch deselects like an ended one but must not activate, even though the finger
    // is still on the item.
    dir()->injectTouchBegan(Vec2(320, 568));
    dir()->getTouchDispatcher()->touchCancelled(0);
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(hits, 1);

    // A drag from this item onto another activates neither.
    int other = 0;
    menu->addChild(button(Vec2(320, 400), &other));
    // The touch ends right on the second button, but a touch can activate only the item it began
    // on.
    dir()->injectTouchBegan(Vec2(320, 568));
    dir()->injectTouchMoved(Vec2(320, 400));
    dir()->injectTouchEnded(Vec2(320, 400));
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(other, 0);
}

TEST_F(TouchTest, MenuLetsTouchesOffItsItemsThroughToNodesBelow) {
    std::vector<std::string> log;
    auto* back = Node::create();
    back->addTouchListener(recorder(log, "back", true, true));
    scene->addChild(back, 0);
    int hits = 0;
    // The three buttons share one counter, so a single hit at the end shows that neither the
    // disabled nor the hidden one ran its callback.
    MenuItem* disabled = button(Vec2(100, 100), &hits);
    disabled->setEnabled(false);
    MenuItem* hidden = button(Vec2(300, 100), &hits);
    hidden->setVisible(false);
    Menu* menu = menuAtOrigin({button(Vec2(500, 100), &hits), disabled, hidden});
    scene->addChild(menu, 1);

    dir()->injectTap(Vec2(100, 100));
    dir()->injectTap(Vec2(300, 100));
    dir()->injectTap(Vec2(320, 900));
    // Three taps with two entries each: on a disabled item, on a hidden one and beside them all,
    // the menu does not claim the touch and the node below gets it.
    EXPECT_EQ(log.size(), 6u);
    dir()->injectTap(Vec2(500, 100));
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(log.size(), 6u);  // the menu swallowed it

    menu->setEnabled(false);
    dir()->injectTap(Vec2(500, 100));
    EXPECT_EQ(hits, 1);
    // A disabled menu claims nothing, so the tap that was swallowed before now adds its two
    // entries to the log.
    EXPECT_EQ(log.size(), 8u);
}

TEST_F(TouchTest, MenuMovedWithCleanupStillTakesTouches) {
    int hits = 0;
    Menu* menu = menuAtOrigin({button(Vec2(320, 568), &hits)});
    // Keeps the menu alive through the frame below, which would otherwise free it once it has no
    // parent. The release at the end balances this.
    menu->retain();
    scene->addChild(menu);
    // Cleanup must not take away the menu's own touch listener for good: the menu has to work
    // again under its new parent.
    menu->removeFromParent();  // with cleanup
    dir()->stepFrame();
    auto* holder = Node::create();
    scene->addChild(holder);
    holder->addChild(menu);
    dir()->injectTap(Vec2(320, 568));
    EXPECT_EQ(hits, 1);
    menu->release();
}

TEST_F(TouchTest, MenuSitsAtTheDesignCentreByDefault) {
    int hits = 0;
    // Made without menuAtOrigin to keep the default position. The item at (0, 0) in the menu then
    // lies at (320, 568), half of 640 by 1136, where the tap goes.
    Menu* menu = Menu::create(button(Vec2(0, 0), &hits));
    scene->addChild(menu);
    EXPECT_EQ(menu->getPosition(), Vec2(320, 568));
    EXPECT_EQ(menu->getContentSize(), Size(640, 1136));
    dir()->injectTap(Vec2(320, 568));
    EXPECT_EQ(hits, 1);
}

TEST_F(TouchTest, TapOnNodeHitsTransformedItems) {
    int hits = 0;
    MenuItem* item = button(Vec2(200, 300), &hits);
    item->setRotation(45);
    item->setScale(0.5f);
    auto* holder = Node::create();
    holder->setPosition(Vec2(50, 70));
    holder->setScale(1.5f);
    Menu* menu = menuAtOrigin({item});
    holder->addChild(menu);
    scene->addChild(holder);
    // The tap point has to go through every parent: (200, 300) scaled by 1.5 and moved by (50, 70)
    // gives (350, 520) in the scene.
    dir()->injectTapOnNode(item);
    EXPECT_EQ(hits, 1);
}

TEST_F(TouchTest, MenuRemovedWhileATouchIsDownIsNotActivatedAndDoesNotCrash) {
    int hits = 0;
    MenuItem* item = button(Vec2(320, 568), &hits);
    Menu* menu = menuAtOrigin({item});
    scene->addChild(menu);
    dir()->injectTouchBegan(Vec2(320, 568));
    menu->removeFromParent();
    dir()->stepFrame();  // the menu and its item are freed here
    // The touch was claimed by a menu that no longer exists, so the dispatcher must have dropped
    // it rather than pass these events on.
    dir()->injectTouchMoved(Vec2(321, 568));
    dir()->injectTouchEnded(Vec2(320, 568));
    EXPECT_EQ(hits, 0);
}

TEST_F(TouchTest, ItemRemovedFromItsMenuMidTouchIsLetGo) {
    int hits = 0;
    MenuItem* item = button(Vec2(320, 568), &hits);
    Menu* menu = menuAtOrigin({item});
    scene->addChild(menu);
    dir()->injectTouchBegan(Vec2(320, 568));
    // Here the menu lives on and only the item goes, so the menu itself must forget its selected
    // item before the touch ends.
    menu->removeAllChildren();
    dir()->stepFrame();
    dir()->injectTouchEnded(Vec2(320, 568));
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
}

TEST_F(TouchTest, SceneChangeCancelsTouchesInProgress) {
    std::vector<std::string> log;
    auto* n = Node::create();
    scene->addChild(n);
    n->addTouchListener(recorder(log, "n", true, false));
    dir()->injectTouchBegan(Vec2(1, 1));
    dir()->replaceScene(Scene::create());
    dir()->stepFrame();
    // The touch was already closed by the cancel, so this end is not delivered and the log holds
    // no third entry.
    dir()->injectTouchEnded(Vec2(1, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"n.began", "n.cancelled"}));
}

TEST_F(TouchTest, ToggleCyclesOnEachTapAndReportsItself) {
    std::vector<unsigned> seen;
    auto* on = MenuItem::create();
    on->setContentSize(Size(80, 40));
    auto* off = MenuItem::create();
    off->setContentSize(Size(80, 40));
    MenuItemToggle* toggle = MenuItemToggle::create({on, off}, [&](Ref* sender) {
        // The index has already advanced when the callback runs. It starts at 0 and wraps after
        // two items, so three taps report 1, 0, 1.
        seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex());
    });
    toggle->setPosition(Vec2(100, 100));
    scene->addChild(menuAtOrigin({toggle}));
    EXPECT_EQ(toggle->getContentSize(), Size(80, 40));
    EXPECT_TRUE(on->isVisible());
    EXPECT_FALSE(off->isVisible());
    dir()->injectTap(Vec2(100, 100));
    dir()->injectTap(Vec2(100, 100));
    dir()->injectTap(Vec2(100, 100));
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 0, 1}));
    EXPECT_TRUE(off->isVisible());
    toggle->setSelectedIndex(7);  // out of range: ignored
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
}

TEST_F(TouchTest, SpriteItemShowsItsImagesByState) {
    // Plain nodes serve as images, since only size and visibility are checked. The widths differ
    // so that the item's size tells which image it came from.
    auto img = [](float w) {
        auto* n = Node::create();
        n->setContentSize(Size(w, 50));
        return n;
    };
    Node* normal = img(120);
    Node* pressed = img(110);
    Node* disabled = img(100);
    int hits = 0;
    auto* item = MenuItemSprite::create(normal, pressed, disabled, [&](Ref*) { ++hits; });
    item->setPosition(Vec2(300, 300));
    scene->addChild(menuAtOrigin({item}));
    EXPECT_EQ(item->getContentSize(), Size(120, 50));
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());
    EXPECT_FALSE(disabled->isVisible());
    dir()->injectTouchBegan(Vec2(300, 300));
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(pressed->isVisible());
    dir()->injectTouchEnded(Vec2(300, 300));
    EXPECT_TRUE(normal->isVisible());
    EXPECT_EQ(hits, 1);
    item->setEnabled(false);
    // Disabling swaps the image at once, without a touch or a frame in between.
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(disabled->isVisible());
    dir()->injectTap(Vec2(300, 300));
    EXPECT_EQ(hits, 1);
}

TEST_F(TouchTest, ImageItemWithMissingFilesIsEmptyButSafe) {
    int hits = 0;
    MenuItemImage* item =
        MenuItemImage::create("no-such-button.png", "no-such-button-on.png", [&](Ref*) { ++hits; });
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(0, 0));
    // The item has an image node even when its file cannot be found, so callers can use it without
    // a null check.
    EXPECT_NE(item->getNormalImage(), nullptr);
    scene->addChild(menuAtOrigin({item}));
    // Only getting through the tap and the frame matters here; whether an item of size zero counts
    // a hit is left open.
    dir()->injectTapOnNode(item);
    dir()->stepFrame();
}

TEST_F(TouchTest, LabelItemDarkensWhilePressed) {
    auto* text = Node::create();
    text->setContentSize(Size(200, 40));
    int hits = 0;
    MenuItemLabel* item = MenuItemLabel::create(text, [&](Ref*) { ++hits; });
    item->setPosition(Vec2(320, 200));
    scene->addChild(menuAtOrigin({item}));
    EXPECT_EQ(item->getContentSize(), Size(200, 40));
    dir()->injectTouchBegan(Vec2(320, 200));
    // The darkening is read from the colour the label displays, which has to be back to full white
    // after the touch ends.
    EXPECT_LT(text->getDisplayedColor().r, 255);
    dir()->injectTouchEnded(Vec2(320, 200));
    EXPECT_EQ(text->getDisplayedColor(), Color3B::WHITE);
    EXPECT_EQ(hits, 1);
}

TEST_F(TouchTest, MenuAlignsItsItems) {
    int hits = 0;
    MenuItem* a = button(Vec2(), &hits);
    MenuItem* b = button(Vec2(), &hits);
    Menu* menu = Menu::create(a, b);
    menu->alignItemsVertically(10);
    // Two heights of 60 and a gap of 10 make 130, centred on the menu: the top edge is at 65 and
    // the first item's middle at 65 - 30 = 35. The first item is the upper one.
    EXPECT_EQ(a->getPosition(), Vec2(0, 35));
    EXPECT_EQ(b->getPosition(), Vec2(0, -35));
    menu->alignItemsHorizontally(20);
    // Two widths of 100 and a gap of 20 make 220, so the first item's middle is at -110 + 50 =
    // -60. The height from the vertical layout is reset to 0.
    EXPECT_EQ(a->getPosition(), Vec2(-60, 0));
    EXPECT_EQ(b->getPosition(), Vec2(60, 0));
}

}  // namespace
