// Node properties: z order, tags and names, geometry and transforms, cascading colour and opacity,
// bad values, and the drawing order handed to the renderer.
#include <cmath>
#include <thread>

#include "scene_fixture.h"

using namespace eng;
using enginetest::EngineTest;
using enginetest::LogCapture;
using enginetest::RecordingRenderer;
using enginetest::TraceNode;

// Everything of this file stays local to it (the test executable holds many files).
namespace {

// Checks a node tree through its public calls: child order, lookups, transforms, inherited colour
// and opacity, and what visit() hands to a renderer. Most tests build a small tree and compare
// getters, while the drawing tests read a trace filled by TraceNode or the call list of
// RecordingRenderer. The later tests go through the director and its scheduler, where a frame
// happens only when stepFrame() or stepFrames() is called, so timing is counted in frames. The
// expected sizes rest on a design area of 640 x 1136.
class NodeTest : public EngineTest {};

namespace {

// Joins the names in the order getChildren() gives them and sorts nothing itself, so with
// one-letter names the string is the child order: "dbeac" means d first and c last.
std::string names(const Node* parent) {
    std::string s;
    for (const Node* c : parent->getChildren()) s += c->getName();
    return s;
}

}  // namespace

TEST_F(NodeTest, ChildrenKeepZOrderWithStableArrival) {
    auto* p = Node::create();
    // The arrival order differs from the z order, and two z values occur twice. Sorted by z, then
    // by arrival, this gives d (-1), b and e (0), a and c (1).
    const std::pair<const char*, int> kids[] = {{"a", 1}, {"b", 0}, {"c", 1}, {"d", -1}, {"e", 0}};
    for (auto [name, z] : kids) {
        auto* c = Node::create();
        c->setName(name);
        p->addChild(c, z);
    }
    EXPECT_EQ(names(p), "dbeac");
    p->getChildByName("b")->setLocalZOrder(0);  // same z: nothing moves
    EXPECT_EQ(names(p), "dbeac");
    p->reorderChild(p->getChildByName("b"), 0);  // reordering counts as a new arrival
    EXPECT_EQ(names(p), "debac");
    // -5 lies below d's -1, so c moves from the last place to the first while the others keep
    // their order.
    p->getChildByName("c")->setLocalZOrder(-5);
    EXPECT_EQ(names(p), "cdeba");
    EXPECT_EQ(p->getChildByName("c")->getLocalZOrder(), -5);
}

TEST_F(NodeTest, VisitDrawsNegativeZChildrenBeforeTheParentAndSkipsHiddenSubtrees) {
    std::vector<std::string> trace;
    auto* root = TraceNode::create("root", &trace);
    // The children are added in an order that is neither their z order nor the expected trace, so
    // a visit that followed insertion order would fail.
    root->addChild(TraceNode::create("front", &trace), 2);
    root->addChild(TraceNode::create("back", &trace), -1);
    root->addChild(TraceNode::create("mid", &trace), 0);
    auto* hidden = TraceNode::create("hidden", &trace);
    hidden->addChild(TraceNode::create("hiddenChild", &trace));
    // With z 1 this node would draw between mid and front. Its child stays visible itself, so the
    // absence of both names shows that a hidden node cuts off its whole subtree.
    hidden->setVisible(false);
    root->addChild(hidden, 1);
    RecordingRenderer r;
    root->visit(r, DrawState());
    EXPECT_EQ(trace, (std::vector<std::string>{"back", "root", "mid", "front"}));
}

TEST_F(NodeTest, TagsNamesAndRemoval) {
    Scene* scene = runScene();
    auto* a = Node::create();
    auto* b = Node::create();
    scene->addChild(a, 0, 7);
    scene->addChild(b, 0, std::string("bee"));
    EXPECT_EQ(scene->getChildByTag(7), a);
    EXPECT_EQ(scene->getChildByTag<Node>(7), a);
    // The typed lookup also checks the class: tag 7 exists, but its node is a plain Node, so
    // asking for a Sprite gives null and not a wrongly typed pointer.
    EXPECT_EQ(scene->getChildByTag<Sprite>(7), nullptr);
    EXPECT_EQ(scene->getChildByName("bee"), b);
    EXPECT_EQ(scene->getChildByTag(8), nullptr);
    // b was added with a name and no tag, yet kNoTag must not work as a tag that finds such
    // children.
    EXPECT_EQ(scene->getChildByTag(kNoTag), nullptr);
    EXPECT_EQ(a->getScene(), scene);
    scene->removeChildByTag(7);
    scene->removeChildByName("bee");
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // Removal has to clear the child's own links as well as the parent's list. The scene is
    // reached through the parent, so both getters must give null.
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(a->getScene(), nullptr);
}

// A tag finds the first child in draw order that has it now, through retags, z changes and removals.
TEST_F(NodeTest, TagLookupFollowsRetagsReordersAndRemovals) {
    auto* p = Node::create();
    // Adds a named child with its z and tag and returns it, so that the steps below can change it
    // later.
    auto kid = [&](const char* name, int z, int tag) {
        auto* c = Node::create();
        c->setName(name);
        p->addChild(c, z, tag);
        return c;
    };
    // Gives the name of the child found, or "-" when the tag finds none, so that one string
    // comparison covers both outcomes.
    auto found = [&](int tag) {
        Node* n = p->getChildByTag(tag);
        return n ? n->getName() : std::string("-");
    };
    Node* a = kid("a", 1, 5);
    kid("b", 0, 5);
    Node* c = kid("c", 2, 9);
    Node* d = kid("d", -1, 3);
    EXPECT_EQ(found(5), "b");  // b draws before a
    // a goes from z 1 to -2 and passes b at 0. Both have tag 5, so the answer must change although
    // no tag did.
    a->setLocalZOrder(-2);
    EXPECT_EQ(found(5), "a");
    c->setTag(5);  // retagged after it was added
    EXPECT_EQ(found(9), "-");
    // Tag 5 is now left to b (z 0) and c (z 2), and b comes first. The old holder must be found
    // under its new tag at the same time.
    a->setTag(4);
    EXPECT_EQ(found(5), "b");
    EXPECT_EQ(found(4), "a");
    // Removes one match only, the first in draw order: b goes, and c, which has the same tag,
    // becomes the answer.
    p->removeChildByTag(5);
    EXPECT_EQ(found(5), "c");
    // d has z -1 and would come before c, so if the parent still counted it after the removal, the
    // lookup of tag 5 would give d.
    d->removeFromParent();
    d->setTag(5);  // no longer a child: the parent's lookups do not see it
    EXPECT_EQ(found(5), "c");
    EXPECT_EQ(found(3), "-");
    // Only a (-2) and c (-9) are left. After the explicit sort c leads, and a must still be found
    // by its tag from its new place.
    c->setLocalZOrder(-9);
    p->sortChildren();
    EXPECT_EQ(names(p), "ca");
    EXPECT_EQ(found(4), "a");
    p->removeAllChildren();
    EXPECT_EQ(found(4), "-");
    // Reuses the tag that a had before the children were cleared, so a remembered result for tag 4
    // would show here as a wrong name or a missing child.
    kid("e", 0, 4);
    EXPECT_EQ(found(4), "e");
}

TEST_F(NodeTest, BadTreeOperationsAreRefusedAndLogged) {
    LogCapture logs;
    auto* p = Node::create();
    auto* c = Node::create();
    p->addChild(c);
    auto* other = Node::create();
    // The first parent wins: a child must be removed before it can be added elsewhere, and a
    // refused add leaves its links as they were.
    other->addChild(c);  // already has a parent
    EXPECT_EQ(c->getParent(), p);
    // p already holds c, so accepting this would make each the ancestor of the other, and a walk
    // up or down the tree would not end.
    c->addChild(p);  // a cycle
    EXPECT_EQ(p->getParent(), nullptr);
    p->addChild(p);
    p->addChild(nullptr);
    EXPECT_EQ(p->getChildrenCount(), 1u);
    // Four adds were refused: a second parent, a cycle, a node under itself and null. At least one
    // line is expected for each.
    EXPECT_GE(logs.lines.size(), 4u);
    p->removeChild(other);  // not a child: nothing happens
    EXPECT_EQ(p->getChildrenCount(), 1u);
}

// One node setup with the results worked out by hand. The name also becomes part of the test name,
// and local and world are used in both directions.
struct TransformCase {
    const char* name;
    Size size;
    // The anchor is a fraction of the size, so {0.5, 0.5} is the centre, while pos is in the
    // parent's units.
    Vec2 anchor, pos;
    // The two scales are separate so that a case can mirror or squash one axis. The rotation is in
    // degrees, clockwise.
    float sx, sy, rot;
    bool ignoreAnchor;
    Rect box;           // expected bounding box in the parent
    Vec2 local, world;  // a local point and where it lands
};

// NodeTest brings the engine setup but no parameter, so the parameter interface is mixed in beside
// it.
class TransformTest : public NodeTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(TransformTest, BoundingBoxAndConversions) {
    const TransformCase& c = GetParam();
    auto* n = Node::create();
    n->setContentSize(c.size);
    n->setAnchorPoint(c.anchor);
    n->setPosition(c.pos);
    n->setScale(c.sx, c.sy);
    n->setRotation(c.rot);
    n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    // For "centred", the anchor lies 50, 25 into the 100 x 50 node and sits at 200, 300, so the
    // box starts at 150, 275. A quarter turn swaps the sides to 50 x 100 around the same point.
    Rect b = n->getBoundingBox();
    EXPECT_NEAR(b.origin.x, c.box.origin.x, 1e-3);
    EXPECT_NEAR(b.origin.y, c.box.origin.y, 1e-3);
    EXPECT_NEAR(b.size.width, c.box.size.width, 1e-3);
    EXPECT_NEAR(b.size.height, c.box.size.height, 1e-3);
    // The node has no parent, so world space equals the parent space of the box. For "scaled", the
    // local corner 100, 50 is 50, 25 from the anchor, which doubles to 100, 50 and lands on 300,
    // 350.
    Vec2 w = n->convertToWorldSpace(c.local);
    EXPECT_NEAR(w.x, c.world.x, 1e-3);
    EXPECT_NEAR(w.y, c.world.y, 1e-3);
    // Runs the inverse from the expected world point, not from w, so an error in the forward
    // conversion cannot cancel itself out here.
    Vec2 back = n->convertToNodeSpace(c.world);
    EXPECT_NEAR(back.x, c.local.x, 1e-3);
    EXPECT_NEAR(back.y, c.local.y, 1e-3);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, TransformTest,
    ::testing::Values(
        //           name                    size        anchor        pos         sx  sy   rot  ignore box                    local       world
        TransformCase{"centred",              {100, 50}, {0.5f, 0.5f}, {200, 300},  1, 1,    0, false, {150, 275, 100, 50},  {0, 0},    {150, 275}},
        TransformCase{"scaled",               {100, 50}, {0.5f, 0.5f}, {200, 300},  2, 2,    0, false, {100, 250, 200, 100}, {100, 50}, {300, 350}},
        // Clockwise: the local +x axis turns to point down.
        TransformCase{"rotated",              {100, 50}, {0.5f, 0.5f}, {200, 300},  1, 1,   90, false, {175, 250, 50, 100},  {100, 25}, {200, 250}},
        TransformCase{"origin anchor",        {100, 50}, {0, 0},       {10, 20},    1, 1,    0, false, {10, 20, 100, 50},    {5, 5},    {15, 25}},
        TransformCase{"ignore anchor",        {100, 50}, {0.5f, 0.5f}, {10, 20},    1, 1,    0, true,  {10, 20, 100, 50},    {0, 0},    {10, 20}},
        // Ignore-anchor nodes still scale about their anchor.
        TransformCase{"ignore anchor scaled", {100, 50}, {0.5f, 0.5f}, {0, 0},      2, 2,    0, true,  {-50, -25, 200, 100}, {0, 0},    {-50, -25}},
        TransformCase{"mirrored",             {100, 50}, {0.5f, 0.5f}, {200, 300}, -1, 1,    0, false, {150, 275, 100, 50},  {0, 0},    {250, 275}},
        TransformCase{"squashed",             {100, 50}, {0, 0},       {0, 0},      1, 0.5f, 0, false, {0, 0, 100, 25},      {100, 50}, {100, 25}}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "ignore anchor scaled"
        // becomes "ignore_anchor_scaled".
        std::string s = info.param.name;
        for (char& ch : s)
            if (ch == ' ') ch = '_';
        return s;
    });
// clang-format on

TEST_F(NodeTest, NestedTransformsCompose) {
    auto* parent = Node::create();
    parent->setPosition(Vec2(100, 100));
    parent->setScale(2);
    auto* child = Node::create();
    child->setPosition(Vec2(10, 10));
    child->setRotation(180);
    parent->addChild(child);
    // The half turn makes 5, 0 into -5, 0, and the child's position moves it to 5, 10. The parent
    // then doubles that to 10, 20 and adds 100 to each, giving 110, 120.
    Vec2 w = child->convertToWorldSpace(Vec2(5, 0));
    EXPECT_NEAR(w.x, 110, 1e-3);  // 100 + 2 * (10 - 5)
    EXPECT_NEAR(w.y, 120, 1e-3);
    Vec2 l = child->convertToNodeSpace(Vec2(110, 120));
    EXPECT_NEAR(l.x, 5, 1e-3);
    EXPECT_NEAR(l.y, 0, 1e-3);
}

TEST_F(NodeTest, ZeroScaleGivesFiniteConversions) {
    auto* n = Node::create();
    // A zero scale maps every local point to one place, so no true inverse exists. The test asks
    // only for finite numbers, because a division by the scale would give infinity or NaN.
    n->setScale(0);
    Vec2 l = n->convertToNodeSpace(Vec2(10, 10));
    EXPECT_TRUE(std::isfinite(l.x) && std::isfinite(l.y));
}

TEST_F(NodeTest, NonFiniteValuesKeepTheOldValueAndLogOnce) {
    LogCapture logs;
    auto* n = Node::create();
    // Good values that differ from the defaults come first, so falling back to a default would not
    // pass for keeping the old value.
    n->setPosition(Vec2(3, 4));
    n->setScale(2);
    n->setRotation(30);
    const float nan = std::nanf("");
    // One bad component refuses the whole vector: y must stay 4 and not become 1.
    n->setPosition(Vec2(nan, 1));
    n->setPositionY(INFINITY);
    n->setScale(nan);
    n->setScaleY(nan);
    n->setRotation(nan);
    n->setAnchorPoint(Vec2(nan, nan));
    n->setContentSize(Size(nan, 1));
    EXPECT_EQ(n->getPosition(), Vec2(3, 4));
    EXPECT_EQ(n->getScaleX(), 2);
    EXPECT_EQ(n->getScaleY(), 2);
    EXPECT_EQ(n->getRotation(), 30);
    EXPECT_EQ(n->getAnchorPoint(), Vec2(0, 0));
    // Two bad positions and two bad scales were set, by different setters, but each kind of value
    // is reported once.
    EXPECT_EQ(logs.count("position"), 1);
    EXPECT_EQ(logs.count("scale"), 1);
    // A negative size is finite, so it is not refused but cut to zero for that side, while the
    // good height is taken.
    n->setContentSize(Size(-5, 10));
    EXPECT_EQ(n->getContentSize(), Size(0, 10));
}

TEST_F(NodeTest, OpacityAndColourCascade) {
    auto* parent = Node::create();
    auto* child = TraceNode::create("child");
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(128);
    parent->setColor(Color3B(255, 128, 0));
    child->setColor(Color3B(128, 255, 255));
    // The two opacities multiply as fractions of 255: 128 * 128 / 255 is 64.25, stored as 64. Each
    // colour channel works alike, so red is 255 * 128 / 255 = 128 and blue is 0.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 128, 0));
    RecordingRenderer r;
    parent->visit(r, DrawState());
    // The state passed down during a visit must agree with the getters, as drawing uses the former
    // and callers the latter.
    EXPECT_EQ(child->lastState.opacity, 64);
    EXPECT_EQ(child->lastState.color, Color3B(128, 128, 0));

    // The switch belongs to the parent and stops what it passes down. The child then shows its own
    // values again, though the parent's opacity and colour are unchanged.
    parent->setCascadeOpacityEnabled(false);
    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 255, 255));
    parent->visit(r, DrawState());
    EXPECT_EQ(child->lastState.opacity, 128);
    EXPECT_EQ(child->lastState.color, Color3B(128, 255, 255));
}

TEST_F(NodeTest, LayerColorDrawsItsRectangleWithTheDisplayedColour) {
    auto* holder = Node::create();
    holder->setOpacity(255);
    holder->setPosition(Vec2(10, 20));
    auto* layer = LayerColor::create(Color4B(0, 0, 0, 150), 100, 50);
    holder->addChild(layer);
    RecordingRenderer r;
    holder->visit(r, DrawState());
    // The rectangle goes out as one call of two triangles with the layer's own alpha. ASSERT stops
    // here if nothing was drawn, since the bounds below would mean nothing.
    ASSERT_EQ(r.calls, (std::vector<std::string>{"tri 2 rgba=0,0,0,150"}));
    // The bounds start inside out, so the first vertex replaces them all.
    float minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const Vertex& v : r.vertices) {
        minX = std::min(minX, v.pos.x);
        maxX = std::max(maxX, v.pos.x);
        minY = std::min(minY, v.pos.y);
        maxY = std::max(maxY, v.pos.y);
    }
    // The holder's position must already be in the vertices: 10 + 100 gives 110 on the right and
    // 20 + 50 gives 70 at the top.
    EXPECT_EQ(Rect(minX, minY, maxX - minX, maxY - minY).origin, Vec2(10, 20));
    EXPECT_EQ(maxX, 110);
    EXPECT_EQ(maxY, 70);

    // A full-screen layer has the design size.
    EXPECT_EQ(LayerColor::create(Color4B(0, 0, 0, 150))->getContentSize(), Size(640, 1136));
    layer->setOpacity(0);
    // The recorder keeps adding to its list, so the earlier call has to go before an empty list
    // can show that a fully transparent layer draws nothing.
    r.calls.clear();
    holder->visit(r, DrawState());
    EXPECT_TRUE(r.calls.empty());
}

TEST_F(NodeTest, ClippingNodeClipsItsChildrenToItsRegionInWorldSpace) {
    auto* parent = Node::create();
    parent->setPosition(Vec2(100, 200));
    auto* clip = ClippingRectNode::create(Rect(0, 0, 50, 40));
    clip->setPosition(Vec2(10, 10));
    // The child is far larger than the 50 x 40 region and is still sent whole. The cut comes from
    // the region pushed before it, and the pop after it keeps the clip off later nodes.
    clip->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 500, 500));
    parent->addChild(clip);
    RecordingRenderer r;
    parent->visit(r, DrawState());
    // The region's origin is the sum of the positions: 100 + 10 and 200 + 10.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"push 110 210 50 40", "tri 2 rgba=255,0,0,255", "pop"}));
}

TEST_F(NodeTest, SceneAndLayerFillTheDesignArea) {
    EXPECT_EQ(dir()->getWinSize(), Size(640, 1136));
    EXPECT_EQ(dir()->getVisibleSize(), Size(640, 1136));
    EXPECT_EQ(dir()->getVisibleOrigin(), Vec2(0, 0));
    Scene* s = Scene::create();
    EXPECT_EQ(s->getContentSize(), Size(640, 1136));
    EXPECT_TRUE(s->isIgnoreAnchorPointForPosition());
    Layer* l = Layer::create();
    EXPECT_EQ(l->getBoundingBox().origin, Vec2(0, 0));
    EXPECT_EQ(l->getContentSize(), Size(640, 1136));
}

TEST_F(NodeTest, FrameOrderIsTasksUpdatesTimersActionsThenDraw) {
    std::vector<std::string> trace;
    Scene* scene = runScene();
    auto* n = TraceNode::create("draw", &trace);
    scene->addChild(n);
    n->scheduleUpdate();
    // With an interval of 0 the timer is due in the measured frame, whatever the frame's length.
    n->schedule([&](float) { trace.push_back("timer"); }, 0, "t");
    n->runAction(RepeatForever::create(CallFunc::create([&] { trace.push_back("action"); })));
    dir()->setView(View::create("test"));
    // The view and its renderer are checked first, so that a missing "draw" entry points to the
    // frame order and not to the setup.
    ASSERT_NE(dir()->getView(), nullptr);
    ASSERT_NE(dir()->getView()->renderer(), nullptr);
    dir()->stepFrame();
    // The first frame only gets the timer and the action going. Its entries are dropped so that
    // the order is read from a frame where all of them already run.
    trace.clear();
    dir()->getScheduler()->performInMainThread([&] { trace.push_back("task"); });
    dir()->stepFrame();
    EXPECT_EQ(trace, (std::vector<std::string>{"task", "draw.update", "timer", "action", "draw"}));
}

TEST_F(NodeTest, StoppedAnimationRunsOnlyMainThreadTasks) {
    Scene* scene = runScene();
    auto* n = TraceNode::create("n");
    scene->addChild(n);
    n->scheduleUpdate();
    n->runAction(MoveBy::create(1, Vec2(60, 0)));
    dir()->stopAnimation();
    int tasks = 0;
    dir()->getScheduler()->performInMainThread([&] { ++tasks; });
    // Posted tasks still run while stopped, and once only, but updates, actions and the frame
    // count all stand still.
    dir()->stepFrames(10);
    EXPECT_EQ(tasks, 1);
    EXPECT_EQ(n->updates, 0);
    EXPECT_EQ(n->getPositionX(), 0);
    EXPECT_EQ(dir()->getTotalFrames(), 0u);
    dir()->startAnimation();
    dir()->stepFrames(10);
    EXPECT_EQ(n->updates, 10);
    // Ten frames of 1/60 s are a sixth of the one-second move, so 60 units give 10. The stopped
    // frames must not count towards it.
    EXPECT_NEAR(n->getPositionX(), 10, 1e-3);
}

TEST_F(NodeTest, TaskPostedFromAnotherThreadRunsOnTheMainThreadAtTheNextFrame) {
    runScene();
    const std::thread::id mainId = std::this_thread::get_id();
    std::thread::id ranOn;
    int runs = 0;
    std::thread worker([&] {
        dir()->getScheduler()->performInMainThread([&] {
            ranOn = std::this_thread::get_id();
            ++runs;
        });
    });
    // Joining first means the post is complete and nothing else touches the counters, so a zero
    // below shows that posting does not run the task itself.
    worker.join();
    EXPECT_EQ(runs, 0);  // not before the next frame
    dir()->stepFrame();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, mainId);
    // Further frames must not run the task again: it leaves the queue once it has run.
    dir()->stepFrames(3);
    EXPECT_EQ(runs, 1);
}

TEST_F(NodeTest, TasksFromManyThreadsAllRunInTheirPostingOrderPerThread) {
    runScene();
    // Needs no lock although four threads post, because the tasks that fill it run on the main
    // thread inside stepFrame().
    std::vector<int> seen;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&, t] {
            // Each value carries its thread and its place: 2003 is item 3 of thread 2.
            for (int i = 0; i < 100; ++i)
                dir()->getScheduler()->performInMainThread([&seen, t, i] { seen.push_back(t * 1000 + i); });
        });
    for (auto& w : workers) w.join();
    dir()->stepFrame();
    ASSERT_EQ(seen.size(), 400u);
    // Starts below the first item, 0. Threads may interleave freely, so only the order within each
    // thread is compared.
    int last[4] = {-1, -1, -1, -1};
    for (int v : seen) {
        EXPECT_GT(v % 1000, last[v / 1000]);
        last[v / 1000] = v % 1000;
    }
}

TEST_F(NodeTest, DirectorRefusesBadSettings) {
    LogCapture logs;
    // Zero and NaN are both refused, and the interval keeps its default of 1/60.
    dir()->setAnimationInterval(0);
    dir()->setAnimationInterval(std::nan(""));
    EXPECT_DOUBLE_EQ(dir()->getAnimationInterval(), 1.0 / 60);
    dir()->setDesignResolutionSize(-1, 100, ResolutionPolicy::ShowAll);
    EXPECT_EQ(dir()->getWinSize(), Size(640, 1136));
    dir()->replaceScene(nullptr);
    dir()->runWithScene(nullptr);
    // Exactly one line for each of the five refused calls: two intervals, one resolution and two
    // null scenes.
    EXPECT_EQ(logs.lines.size(), 5u);
}

}  // namespace
