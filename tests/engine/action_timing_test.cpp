// Actions and timers under fixed 1/60 s steps: when they fire, that they fire once, that repeats
// do not drift, and what every action leaves its node at.
#include "scene_fixture.h"

using namespace eng;
using enginetest::EngineTest;
using enginetest::LogCapture;
using enginetest::TraceNode;

// Everything of this file stays local to it (the test executable holds many files).
namespace {

// Runs actions and timers on one traced node in a live scene. Time passes only through stepFrame
// and stepFrames, and callbacks note frameNo(), so an expected frame number is the count of 1/60 s
// steps needed to get there.
class ActionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
        node = TraceNode::create("n");
        scene->addChild(node);
    }
    Scene* scene = nullptr;
    TraceNode* node = nullptr;
};

TEST_F(ActionTest, DelayThenCallFiresOnFrameSixtyAndNeverAgain) {
    std::vector<int> fired;
    node->runAction(
        Sequence::create(DelayTime::create(1), CallFunc::create([&] { fired.push_back(frameNo()); })));
    // One second is sixty steps, and the call runs in the very frame the delay ends. The run goes
    // on to 300 so that a second firing would show.
    dir()->stepFrames(300);
    EXPECT_EQ(fired, std::vector<int>{60});
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ActionStartedInsideAFrameCountsItsTimeFromThatFrame) {
    std::vector<int> fired;
    node->scheduleUpdate();
    node->onUpdate = [&](TraceNode* n) {
        // Compared with == so that the action starts just once. Frame 10 itself adds no time to
        // it: sixty more steps end at 70, not 69.
        if (n->updates == 10)
            n->runAction(Sequence::create(DelayTime::create(1),
                                          CallFunc::create([&] { fired.push_back(frameNo()); })));
    };
    dir()->stepFrames(200);
    EXPECT_EQ(fired, std::vector<int>{70});
}

TEST_F(ActionTest, RepeatForeverOfATenthSecondMoveDoesNotDriftOverTenThousandFrames) {
    node->runAction(RepeatForever::create(MoveBy::create(0.1f, Vec2(10, 0))));
    // The time by which a round misses a whole number of frames must go to the next one; dropped
    // each time, it would add up over the 1666 rounds.
    for (int round = 1; round <= 1666; ++round) {
        dir()->stepFrames(6);
        // Every six frames the move has completed another round, exactly.
        if (round % 100 == 0 || round < 5) {
            ASSERT_NEAR(node->getPositionX(), 10.0 * round, 0.01) << "round " << round;
        }
    }
    dir()->stepFrames(4);  // frame 10000: two thirds into the next round
    // 1666 rounds are 16660 points, and four of the six frames of the next add 6.667.
    EXPECT_NEAR(node->getPositionX(), 16666.667, 0.01);
    EXPECT_EQ(node->getPositionY(), 0);
}

TEST_F(ActionTest, TimerWithASixtyOneFrameIntervalFiresOnFrames61And122And183) {
    std::vector<int> fired;
    // Sixty-one steps are just enough. If rounding left their sum a hair short, the firing would
    // slip to frame 62. A fourth would come at 244, past the end of the run.
    node->schedule([&](float) { fired.push_back(frameNo()); }, 61.f / 60.f, "t");
    dir()->stepFrames(200);
    EXPECT_EQ(fired, (std::vector<int>{61, 122, 183}));
}

TEST_F(ActionTest, TimersHonourDelayRepeatAndOneShots) {
    std::vector<int> repeated, once, everyFrame;
    // Interval 0.5 s, two repeats, first firing after 1 s. The delay stands in for the first
    // interval, and the repeats come on top of the first firing: 60, then 90 and 120.
    node->schedule([&](float) { repeated.push_back(frameNo()); }, 0.5f, 2, 1, "repeat");
    node->scheduleOnce([&](float) { once.push_back(frameNo()); }, 0.5f, "once");
    node->schedule(
        [&](float dt) {
            everyFrame.push_back(frameNo());
            EXPECT_NEAR(dt, 1.0 / 60, 1e-6);
        },
        0, 2, 0, "frames");
    EXPECT_TRUE(node->isScheduled("repeat"));
    dir()->stepFrames(300);
    EXPECT_EQ(repeated, (std::vector<int>{60, 90, 120}));
    EXPECT_EQ(once, std::vector<int>{30});
    EXPECT_EQ(everyFrame, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(node->isScheduled("repeat"));
    EXPECT_FALSE(node->isScheduled("once"));
}

TEST_F(ActionTest, TimerCanUnscheduleOrReplaceItselfFromItsCallback) {
    int a = 0, b = 0;
    node->schedule(
        [&](float) {
            if (++a == 2) node->unschedule("a");
        },
        0, "a");
    node->schedule(
        [&](float) {
            ++b;
            // The new callback starts on the next frame: frame 1 adds 1 and frames 2 to 5 add 100
            // each, 401 in all.
            node->schedule([&](float) { b += 100; }, 0, "b");  // replaces itself
        },
        0, "b");
    dir()->stepFrames(5);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1 + 4 * 100);
}

TEST_F(ActionTest, UpdatesRunInSchedulingOrderAndOnlyWhileRunning) {
    std::vector<std::string> trace;
    auto* x = TraceNode::create("x", &trace);
    auto* y = TraceNode::create("y", &trace);
    auto* z = TraceNode::create("z", &trace);
    z->retain();  // kept outside the scene for a frame
    // Scheduled as y, x, z but added to the scene as x, y, so the trace tells scheduling order
    // from child order.
    y->scheduleUpdate();
    x->scheduleUpdate();
    z->scheduleUpdate();
    scene->addChild(x);
    scene->addChild(y);
    dir()->stepFrame();
    EXPECT_EQ(trace, (std::vector<std::string>{"y.update", "x.update"}));  // z is not in the scene
    trace.clear();
    // Scheduled before it had a scene, z joins in without a second scheduleUpdate.
    scene->addChild(z);
    y->unscheduleUpdate();
    dir()->stepFrame();
    EXPECT_EQ(trace, (std::vector<std::string>{"x.update", "z.update"}));
    EXPECT_NEAR(x->lastDt, 1.0 / 60, 1e-7);
    z->release();
}

TEST_F(ActionTest, PausedTargetsStandStill) {
    node->scheduleUpdate();
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    // Updates and actions are driven by separate managers, so pausing the node takes both calls,
    // and so does resuming it.
    dir()->getScheduler()->pauseTarget(node);
    dir()->getActionManager()->pauseTarget(node);
    dir()->stepFrames(10);
    EXPECT_EQ(node->updates, 0);
    EXPECT_EQ(node->getPositionX(), 0);
    dir()->getScheduler()->resumeTarget(node);
    dir()->getActionManager()->resumeTarget(node);
    dir()->stepFrames(10);
    EXPECT_EQ(node->updates, 10);
    // Ten of sixty frames move 10 of 60 points: the paused time is not made up.
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3);
}

// Final state of every action after its duration, and a midway state where it is telling.
struct ActionCase {
    // Becomes the last part of the test's name, so it has to be unique and hold only letters and
    // digits.
    const char* name;
    // A factory rather than a ready action, because the list of cases is built before any SetUp
    // has run.
    std::function<Action*()> make;
    std::function<void(Node*)> checkMid;  // after half the time (may be empty)
    std::function<void(Node*)> checkEnd;
};

class ActionEndTest : public ActionTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ActionEndTest, ReachesItsEndState) {
    const ActionCase& c = GetParam();
    // Starts away from the origin and the other defaults, so that relative and absolute actions
    // end apart: from (100, 100), MoveBy(-50, 20) ends at (50, 120), while MoveTo ends at its own
    // target.
    node->setPosition(Vec2(100, 100));
    node->setOpacity(200);
    node->setColor(Color3B(100, 100, 100));
    node->setScale(2);
    node->setRotation(350);
    node->runAction(c.make());
    dir()->stepFrames(30);  // 0.5 s
    if (c.checkMid) c.checkMid(node);
    dir()->stepFrames(30);  // 1 s: every case ends here
    c.checkEnd(node);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

namespace {

void expectPos(Node* n, float x, float y) {
    EXPECT_NEAR(n->getPositionX(), x, 1e-3);
    EXPECT_NEAR(n->getPositionY(), y, 1e-3);
}

}  // namespace

// Each case gives a name, a factory, a check at frame 30 (or null) and one at frame 60, all
// counted from the start state set above. JumpBy peaks halfway, 40 above its line, at (150, 140).
// EaseIn with rate 2 has covered 0.5 squared, a quarter, at half time, so x is 125. Repeat has
// done two of its four rounds by then and stands at 120. RotateTo ends at 370, since the angle is
// not wrapped back to 10.
INSTANTIATE_TEST_SUITE_P(
    All, ActionEndTest,
    ::testing::Values(
        ActionCase{"MoveTo", [] { return MoveTo::create(1, Vec2(300, 0)); },
                   [](Node* n) { expectPos(n, 200, 50); }, [](Node* n) { expectPos(n, 300, 0); }},
        ActionCase{"MoveBy", [] { return MoveBy::create(1, Vec2(-50, 20)); },
                   [](Node* n) { expectPos(n, 75, 110); }, [](Node* n) { expectPos(n, 50, 120); }},
        ActionCase{"JumpBy", [] { return JumpBy::create(1, Vec2(100, 0), 40, 1); },
                   [](Node* n) { expectPos(n, 150, 140); }, [](Node* n) { expectPos(n, 200, 100); }},
        ActionCase{"JumpTo", [] { return JumpTo::create(1, Vec2(0, 0), 10, 2); }, nullptr,
                   [](Node* n) { expectPos(n, 0, 0); }},
        ActionCase{"BezierBy",
                   [] {
                       // The points are offsets from the start. At half time x has moved (3*100 +
                       // 100) / 8 = 50 and y (3*100 + 3*100) / 8 = 75, which gives (150, 175).
                       return BezierBy::create(1, {{0, 100}, {100, 100}, {100, 0}});
                   },
                   [](Node* n) { expectPos(n, 150, 175); }, [](Node* n) { expectPos(n, 200, 100); }},
        ActionCase{"BezierTo",
                   [] {
                       // These points are absolute, so the end does not depend on the start.
                       return BezierTo::create(1, {{0, 0}, {10, 10}, {20, 30}});
                   },
                   nullptr, [](Node* n) { expectPos(n, 20, 30); }},
        ActionCase{"FadeTo", [] { return FadeTo::create(1, 100); },
                   [](Node* n) { EXPECT_EQ(n->getOpacity(), 150); },
                   [](Node* n) { EXPECT_EQ(n->getOpacity(), 100); }},
        ActionCase{"FadeIn", [] { return FadeIn::create(1); }, nullptr,
                   [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        ActionCase{"FadeOut", [] { return FadeOut::create(1); },
                   [](Node* n) { EXPECT_EQ(n->getOpacity(), 100); },
                   [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        ActionCase{"TintTo", [] { return TintTo::create(1, 200, 0, 100); },
                   [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(150, 50, 100)); },
                   [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(200, 0, 100)); }},
        ActionCase{"TintBy", [] { return TintBy::create(1, 200, -50, 0); }, nullptr,
                   [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(255, 50, 100)); }},  // clamped
        ActionCase{"ScaleTo", [] { return ScaleTo::create(1, 1, 3); },
                   [](Node* n) { EXPECT_NEAR(n->getScaleX(), 1.5, 1e-5); },
                   [](Node* n) {
                       EXPECT_FLOAT_EQ(n->getScaleX(), 1);
                       EXPECT_FLOAT_EQ(n->getScaleY(), 3);
                   }},
        ActionCase{"ScaleBy", [] { return ScaleBy::create(1, 0.5f); }, nullptr,
                   [](Node* n) { EXPECT_FLOAT_EQ(n->getScale(), 1); }},
        // The short way: from 350 to 10 through 0.
        ActionCase{"RotateTo", [] { return RotateTo::create(1, 10); },
                   [](Node* n) { EXPECT_NEAR(n->getRotation(), 360, 1e-3); },
                   [](Node* n) { EXPECT_NEAR(n->getRotation(), 370, 1e-3); }},
        ActionCase{"RotateBy", [] { return RotateBy::create(1, -90); }, nullptr,
                   [](Node* n) { EXPECT_NEAR(n->getRotation(), 260, 1e-3); }},
        ActionCase{"Spawn",
                   [] { return Spawn::create(MoveBy::create(0.5f, Vec2(10, 0)), FadeOut::create(1)); },
                   [](Node* n) { expectPos(n, 110, 100); },
                   [](Node* n) {
                       // The move was over at half time and must hold its end while the longer
                       // fade runs on.
                       expectPos(n, 110, 100);
                       EXPECT_EQ(n->getOpacity(), 0);
                   }},
        ActionCase{"Repeat", [] { return Repeat::create(MoveBy::create(0.25f, Vec2(10, 0)), 4); },
                   [](Node* n) { expectPos(n, 120, 100); }, [](Node* n) { expectPos(n, 140, 100); }},
        ActionCase{"EaseIn",
                   [] { return EaseRate::create(MoveBy::create(1, Vec2(100, 0)), EaseRate::Kind::In, 2); },
                   [](Node* n) { expectPos(n, 125, 100); }, [](Node* n) { expectPos(n, 200, 100); }},
        ActionCase{"EaseOutOfASequence",
                   [] {
                       // The easing bends the time of the whole sequence, so the full second must
                       // still finish both moves.
                       return EaseRate::create(Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)),
                                                                MoveBy::create(0.5f, Vec2(0, 10))),
                                               EaseRate::Kind::SineOut);
                   },
                   nullptr, [](Node* n) { expectPos(n, 110, 110); }},
        ActionCase{"PlaceHideShow",
                   [] {
                       // Place and Hide take no time and act in the first frame. The 0.9 s end at
                       // frame 54, so the check at frame 30 finds the node hidden and the one at
                       // 60 finds it shown.
                       return Sequence::create(Place::create(Vec2(1, 2)), Hide::create(),
                                               DelayTime::create(0.9f), Show::create());
                   },
                   [](Node* n) {
                       expectPos(n, 1, 2);
                       EXPECT_FALSE(n->isVisible());
                   },
                   [](Node* n) { EXPECT_TRUE(n->isVisible()); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Zero, negative and NaN lengths all count as no length: the end state is there after one frame.
TEST_F(ActionTest, ZeroAndInvalidDurationsFinishOnTheFirstFrame) {
    LogCapture logs;
    node->runAction(MoveTo::create(0, Vec2(5, 5)));
    auto* other = Node::create();
    scene->addChild(other);
    other->runAction(FadeOut::create(-3));
    auto* third = Node::create();
    scene->addChild(third);
    // NaN fails every ordered comparison, so a check such as d < 0 alone would let it through.
    third->runAction(ScaleTo::create(std::nanf(""), 4));
    dir()->stepFrame();
    expectPos(node, 5, 5);
    EXPECT_EQ(other->getOpacity(), 0);
    EXPECT_EQ(third->getScale(), 4);
    EXPECT_EQ(logs.count("duration"), 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, TagsFindAndStopActions) {
    Action* a = MoveBy::create(1, Vec2(10, 0));
    a->setTag(5);
    Action* b = FadeOut::create(1);
    b->setTag(5);
    Action* c = RotateBy::create(1, 90);
    c->setTag(6);
    node->runAction(a);
    node->runAction(b);
    node->runAction(c);
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    // Two actions carry tag 5. Lookup and stopActionByTag both take the one started first, so b is
    // left after the stop.
    EXPECT_EQ(node->getActionByTag(5), a);
    node->stopActionByTag(5);
    EXPECT_EQ(node->getActionByTag(5), b);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopAllActionsByTag(5);
    EXPECT_EQ(node->getActionByTag(5), nullptr);
    node->stopAction(c);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    node->runAction(MoveBy::create(1, Vec2(10, 0)));
    node->runAction(FadeOut::create(1));
    // Stopped before any frame ran, so neither action may leave a trace, though sixty frames would
    // have finished both.
    node->stopAllActions();
    dir()->stepFrames(60);
    expectPos(node, 0, 0);
    EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(ActionTest, StoppingFromInsideAnActionIsSafeAndFinal) {
    // The sequence is stopped while it is being stepped, and its move must not start even in that
    // frame.
    node->runAction(Sequence::create(CallFunc::create([&] { node->stopAllActions(); }),
                                     MoveBy::create(0.1f, Vec2(10, 0))));
    auto* other = TraceNode::create("other");
    scene->addChild(other);
    int after = 0;
    // The delay ends after three frames; the node then removes itself, and the call behind it must
    // not run.
    other->runAction(
        Sequence::create(DelayTime::create(0.05f), RemoveSelf::create(), CallFunc::create([&] { ++after; })));
    dir()->stepFrames(30);
    expectPos(node, 0, 0);
    EXPECT_EQ(after, 0);             // removal with cleanup stopped the rest
    EXPECT_EQ(TraceNode::alive, 1);  // the removed node went at the end of its frame
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(ActionTest, CallbacksSeeTheirNodeAndRepeatsCountExactly) {
    Node* seen = nullptr;
    int calls = 0, forever = 0;
    node->runAction(Repeat::create(CallFuncN::create([&](Node* n) {
                                       seen = n;
                                       ++calls;
                                   }),
                                   5));
    // An endless repeat of something without length does one round a frame; looping for as long as
    // time is left would never end the frame.
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++forever; })));
    dir()->stepFrame();
    EXPECT_EQ(seen, node);
    EXPECT_EQ(calls, 5);  // no length: all in one frame
    dir()->stepFrames(9);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(forever, 10);  // once a frame
}

TEST_F(ActionTest, ClonesRunOnTheirOwn) {
    auto* seq = Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(0, 10)));
    seq->retain();
    auto* other = Node::create();
    scene->addChild(other);
    node->runAction(seq);
    // Clones, because one action object cannot run twice at once. Each MoveBy adds its own share
    // of the way, so two copies on one node reach (20, 20).
    other->runAction(seq->clone());
    other->runAction(seq->clone());  // two copies add up
    dir()->stepFrames(60);
    expectPos(node, 10, 10);
    expectPos(other, 20, 20);
    seq->release();
}

TEST_F(ActionTest, SequenceCarriesTimeAcrossItsParts) {
    std::vector<int> fired;
    auto mark = [&] { return CallFunc::create([&] { fired.push_back(frameNo()); }); };
    // 0.1 s is 6 frames and 0.25 s is 15: marks fall at 6 and 12, then at 27, 42 and 57 from the
    // three rounds.
    node->runAction(Sequence::create(DelayTime::create(0.1f), mark(), DelayTime::create(0.1f), mark(),
                                     Repeat::create(Sequence::create(DelayTime::create(0.25f), mark()), 3)));
    dir()->stepFrames(120);
    EXPECT_EQ(fired, (std::vector<int>{6, 12, 27, 42, 57}));
}

// Delays that end inside a frame: the time left over in that frame belongs to the next part, so
// marks fall on the frames of the summed times, not on rounded-up parts.
TEST_F(ActionTest, SequenceHandsTheOvershootOfAFractionalDelayOn) {
    struct Case {
        std::vector<float> delays;
        std::vector<int> frames;
    };
    // Rounding each part up by itself would put the second mark of the first row at 14 instead of
    // 13. In the last row the marks due at 15.3 and 15.6 frames both fall in frame 16.
    const Case cases[] = {
        {{0.105f, 0.105f}, {7, 13}},           // 6.3 and 12.6 frames
        {{0.11f, 0.11f, 0.11f}, {7, 14, 20}},  // 6.6, 13.2, 19.8
        {{0.25f, 0.005f, 0.005f}, {15, 16, 16}},
    };
    for (const Case& c : cases) {
        TraceNode* n = TraceNode::create("seq");
        scene->addChild(n);
        std::vector<int> fired;
        // Between frames frameNo() already gives the number of the next one, hence the minus one.
        const int start = frameNo() - 1;  // the action's first frame counts as frame 1
        std::vector<FiniteTimeAction*> parts;
        for (float d : c.delays) {
            parts.push_back(DelayTime::create(d));
            parts.push_back(CallFunc::create([&, start] { fired.push_back(frameNo() - start); }));
        }
        n->runAction(Sequence::create(parts));
        dir()->stepFrames(40);
        EXPECT_EQ(fired, c.frames) << c.delays.size() << " delays of " << c.delays[0];
        n->removeFromParent();
    }
}

TEST_F(ActionTest, RunningTheSameActionTwiceIsRefused) {
    LogCapture logs;
    auto* move = MoveBy::create(1, Vec2(60, 0));
    node->runAction(move);
    // The second run is refused and leaves the first going; the null below just hands back null.
    // Each adds one log line, two in all.
    node->runAction(move);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(node->runAction(nullptr), nullptr);
    EXPECT_EQ(logs.lines.size(), 2u);
}

}  // namespace
