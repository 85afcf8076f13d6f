// The battle in versus mode, headless: both sides rebuilt on equal terms, the rival checked before
// it is fought, the 60-second clock, wipes, time up and escape, and the outcome handed to
// GameManager and the store before the lobby replaces the battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>

#include "battle/BattleRules.h"
#include "battle/BattleState.h"
#include "battle/GameScene.h"
#include "battle/VersusState.h"
#include "battle_helpers.h"
#include "core/CommonUtils.h"
#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"
#include "core/Versus.h"
#include "core/ui/AlertLayer.h"
#include "support/BattleFixture.h"
#include "support/FreshServices.h"
#include "support/TempDir.h"

namespace {

namespace SK = StoreKeys;
using battle_helpers::holdEveryone;

playerSt rival() {
    playerSt p;
    p.objId = "RIVAL";
    p.playerName = "ライバル";
    p.maxFloor = 120;
    p.pvpRate = 1300;
    const int chara[3] = {3, 5, 7}, classLv[3] = {2, 0, 1};
    for (int j = 0; j < 3; ++j) {
        p.partyCharaNo[j] = chara[j];
        p.partyClassLv[j] = classLv[j];
        p.partyLv[j] = 250;
        for (int& o : p.partyOrder[j]) o = -1;
    }
    p.partyOrder[0][0] = 20005007;  // target 2, condition 0, detail 50, action 7
    return p;
}

struct Ended {
    int result, reason;
    int64_t give, taken;
    int seconds;
    bool operator==(const Ended& o) const {
        return result == o.result && reason == o.reason && give == o.give && taken == o.taken &&
               seconds == o.seconds;
    }
};

class VersusBattleTest : public battle_test::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // The lobby stands in: what the battle hands over stays to be read.
        SceneRegistry::add("PvPScene", [] { return test_support::namedScene("PvPScene"); });
    }
    GameScene* startVersus(const playerSt& r = rival()) {
        finishTutorial();
        gm()->pvpBattleFlg = 1;
        gm()->pvpBattleResult = 0;
        gm()->pvpBattleEndKbn = 0;
        gm()->rivalInfo = r;
        return startBattle();
    }
    GameScene* runningVersus() {
        GameScene* g = startVersus();
        if (g) {
            EXPECT_TRUE(runUntilLoop(g));
        }
        return g;
    }
    static bool lobbyAsked() {
        const auto& r = SceneRegistry::requested();
        return std::find(r.begin(), r.end(), "PvPScene") != r.end();
    }
    // Steps until the battle has handed over to the lobby.
    static bool runUntilLobby(int limit = 8000) {
        for (int i = 0; i < limit && !lobbyAsked(); ++i) stepFrames(1);
        return lobbyAsked();
    }
    Ended ended() const {
        return {gm()->pvpBattleResult, gm()->pvpBattleEndKbn, gm()->pvpGiveDamage, gm()->pvpRivalDamage,
                gm()->pvpBattleTime};
    }
    static std::string clockText(GameScene* g) {
        auto* l = dynamic_cast<eng::Label*>(g->getChildByTag(5));
        return l ? l->getString() : "";
    }
};

TEST_F(VersusBattleTest, BothSidesAreRebuiltOnEqualTerms) {
    store()->setInt(SK::indexed(SK::kCharaLvPre, 0), 300);
    store()->setInt(SK::kSoulRank, 40);
    store()->flush();
    GameScene* g = startVersus();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->battle().pvpFlg, 1);
    for (int slot = 0; slot < kBattleSlots; ++slot) {
        const charaStatusInfo& mine = g->battle().baseInfo[0][slot];
        EXPECT_EQ(mine.lv, 1) << slot;
        EXPECT_EQ(mine.weaponAtk, 0);
        EXPECT_EQ(mine.armorDef, 0);
        const charaStatusInfo plain =
            CommonUtils::getCharaInfo(g->battle().charaNo[0][slot], 0, 1, 0, 0, 0, 0, 0, true);
        EXPECT_EQ(mine.hp, plain.hp * 10) << slot;

        const playerSt r = rival();
        const charaStatusInfo& theirs = g->battle().baseInfo[1][slot];
        EXPECT_EQ(g->battle().charaNo[1][slot], r.partyCharaNo[slot]);
        EXPECT_EQ(theirs.lv, 1);  // not the uploaded 250
        EXPECT_EQ(theirs.rank, r.partyClassLv[slot]);
        const charaStatusInfo ref =
            CommonUtils::getCharaInfo(r.partyCharaNo[slot], r.partyClassLv[slot], 1, 0, 0, 0, 0, 0, false);
        EXPECT_EQ(theirs.hp, ref.hp * 10);
        EXPECT_EQ(g->battle().nowInfo[1][slot].hp, theirs.hp);
        for (const orderInfo& o : g->battle().orders[1][slot]) EXPECT_TRUE(o.enable);
    }
    EXPECT_EQ(g->battle().orders[1][0][0].target, 2);
    EXPECT_EQ(g->battle().orders[1][0][0].action, 7);
    EXPECT_EQ(g->battle().orders[1][1][0].target, -1);
    EXPECT_TRUE(logged("rivalCsLv 2"));
    EXPECT_EQ(clockText(g), "01:00");
    // The item box and the battle items are out of reach.
    std::function<eng::MenuItem*(eng::Node*, int)> item = [&](eng::Node* n, int tag) -> eng::MenuItem* {
        if (auto* m = dynamic_cast<eng::MenuItem*>(n); m && m->getTag() == tag) return m;
        for (eng::Node* c : n->getChildren())
            if (eng::MenuItem* m = item(c, tag)) return m;
        return nullptr;
    };
    for (int tag : {41, 42}) {
        eng::MenuItem* m = item(g, tag);
        ASSERT_NE(m, nullptr) << tag;
        EXPECT_FALSE(m->isEnabled()) << tag;
    }
}

TEST_F(VersusBattleTest, TheSameTwoPartiesOnTheSameSeedsEndTheSame) {
    GameScene* g = runningVersus();
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(runUntilLobby());
    const Ended first = ended();
    ASSERT_NE(first.result, 0);
    EXPECT_GT(first.give + first.taken, 0);
    // The outcome agrees with how it ended.
    if (first.reason == Versus::kEndWipe) {
        EXPECT_LT(first.seconds, 60);
    } else {
        EXPECT_EQ(first.seconds, 60);
        EXPECT_EQ(first.result, first.give > first.taken ? 1 : first.give < first.taken ? 2 : 3);
    }

    SceneRegistry::clearRequested();
    eng::Random::setDeterministic(seedBase());
    gm()->pvpGiveDamage = gm()->pvpRivalDamage = 0;
    g = runningVersus();
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(runUntilLobby());
    EXPECT_TRUE(ended() == first) << ended().result << " " << ended().reason << " " << ended().give << " "
                                  << ended().taken << " " << ended().seconds;
}

// The clock on the screen and the time-up outcome handed over (the rule's cases: VersusState).
TEST_F(VersusBattleTest, TheClockShowsTheSecondsAndTimeUpHandsTheOutcomeOver) {
    GameScene* g = runningVersus();
    ASSERT_NE(g, nullptr);
    holdEveryone(g);
    // The first second passes: the clock shows zero minutes and 59 seconds.
    for (int i = 0; i < 70 && clockText(g) == "01:00"; ++i) stepFrames(1);
    EXPECT_EQ(clockText(g), "00:59");
    VersusState& v = g->battle().versus;
    v.sec = 1;
    v.giveDamage = 4999;
    v.rivalDamage = 5000;
    ASSERT_TRUE(runUntilLobby(400));
    EXPECT_EQ(clockText(g), "00:00");
    EXPECT_EQ(gm()->pvpBattleResult, 2);
    EXPECT_EQ(gm()->pvpBattleEndKbn, 2);
    EXPECT_EQ(gm()->pvpBattleTime, 60);
    EXPECT_EQ(gm()->pvpGiveDamage, 4999);
    EXPECT_EQ(gm()->pvpRivalDamage, 5000);
}

// A draw has no end reason: the lobby's own value stays.
TEST_F(VersusBattleTest, ADrawAtTimeUpKeepsTheLobbysEndReason) {
    GameScene* g = runningVersus();
    ASSERT_NE(g, nullptr);
    holdEveryone(g);
    gm()->pvpBattleEndKbn = 0;
    g->battle().versus.sec = 1;
    g->battle().versus.giveDamage = g->battle().versus.rivalDamage = 5000;
    ASSERT_TRUE(runUntilLobby(400));
    EXPECT_EQ(gm()->pvpBattleResult, 3);
    EXPECT_EQ(gm()->pvpBattleEndKbn, 0);
    EXPECT_EQ(Versus::loadPending().result, 3);
}

TEST_F(VersusBattleTest, AWipedSideLosesOnTheScreen) {
    for (int side : {1, 0}) {
        SceneRegistry::clearRequested();
        GameScene* g = runningVersus();
        ASSERT_NE(g, nullptr);
        holdEveryone(g);
        g->battle().versus.sec = 37;
        for (int k = 0; k < kBattleSlots; ++k)
            g->battle().updateCharaHp({side, k}, -(g->battle().nowInfo[side][k].hp + 1));
        EXPECT_FALSE(g->updateScheduled);
        EXPECT_EQ(gm()->pvpBattleResult, side == 1 ? 1 : 2);
        EXPECT_EQ(gm()->pvpBattleEndKbn, 1);
        EXPECT_EQ(gm()->pvpBattleTime, 23);
        // An escape after the result changes nothing.
        g->afterEscapeConfirmYes();
        EXPECT_EQ(gm()->pvpBattleResult, side == 1 ? 1 : 2);
        EXPECT_EQ(gm()->pvpBattleEndKbn, 1);
        ASSERT_TRUE(runUntilLobby(200));
    }
}

TEST_F(VersusBattleTest, EscapeAsksFirstAndIsALoss) {
    GameScene* g = runningVersus();
    ASSERT_NE(g, nullptr);
    holdEveryone(g);
    g->battle().versus.sec = 48;
    g->pushBackBtn();
    auto* alert = dynamic_cast<AlertLayer*>(g->getChildByTag(battleAlertTag));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getLocalZOrder(), 18);
    EXPECT_FALSE(lobbyAsked());
    EXPECT_EQ(gm()->pvpBattleResult, 0);
    eng::Node* escape = nullptr;
    std::function<void(eng::Node*)> find = [&](eng::Node* n) {
        if (n->getTag() == AlertLayer::kTagEscape && dynamic_cast<eng::MenuItem*>(n)) escape = n;
        for (eng::Node* c : n->getChildren()) find(c);
    };
    find(alert);
    ASSERT_NE(escape, nullptr);
    eng::Director::get()->injectTapOnNode(escape);
    stepFrames(1);
    EXPECT_EQ(gm()->pvpBattleResult, 2);
    EXPECT_EQ(gm()->pvpBattleEndKbn, 3);
    EXPECT_EQ(gm()->pvpBattleTime, 12);
    // Stored before the lobby replaces the battle.
    EXPECT_FALSE(lobbyAsked());
    const Versus::Outcome stored = Versus::loadPending();
    EXPECT_EQ(stored.result, 2);
    EXPECT_EQ(stored.endKbn, 3);
    EXPECT_EQ(stored.seconds, 12);
    EXPECT_EQ(stored.rivalRate, 1300);
    EXPECT_EQ(stored.rivalName, "ライバル");
    ASSERT_TRUE(runUntilLobby(60));
    // Nothing of the party was saved by the versus battle.
    EXPECT_EQ(store()->getInt("key_chara_lv_pre_0", -7), -7);
}

// Totals past the 32-bit range (the hits that make them: VersusModelTest) reach the lobby whole.
TEST_F(VersusBattleTest, DamageTotalsPastTheThirtyTwoBitRangeAreHandedOverWhole) {
    GameScene* g = runningVersus();
    ASSERT_NE(g, nullptr);
    holdEveryone(g);
    const int64_t three = 3 * int64_t{999999999};
    g->battle().versus.giveDamage = g->battle().versus.rivalDamage = three;
    g->afterEscapeConfirmYes();
    EXPECT_EQ(gm()->pvpGiveDamage, three);
    EXPECT_EQ(gm()->pvpRivalDamage, three);
    EXPECT_EQ(Versus::loadPending().giveDamage, three);
    EXPECT_EQ(store()->getString(SK::kPvpPendingRivalDamage, ""), "2999999997");
}

TEST_F(VersusBattleTest, TheRivalIsCheckedAndOneWithoutAFighterIsRefused) {
    playerSt mended = rival();
    mended.partyClassLv[0] = 5000;
    mended.partyCharaNo[1] = 77;
    mended.partyOrder[2][3] = 123;  // condition 0, detail 1, action 23: no such action
    GameScene* g = startVersus(mended);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->battle().baseInfo[1][0].rank, Versus::kClassLvMax);
    EXPECT_EQ(g->battle().baseInfo[1][1].lv, 0);
    EXPECT_NE(g->battle().nowInfo[1][1].battleSt, 0);
    EXPECT_EQ(g->battle().orders[1][2][3].target, -1);
    EXPECT_TRUE(logged("class level of slot 0 was 5000, now 200"));
    EXPECT_TRUE(logged("character of slot 1 was 77, now -1"));
    EXPECT_TRUE(logged("order of slot 2 was 123, now -1"));
    // The two left fight; the walk-in still ends.
    EXPECT_TRUE(runUntilLoop(g));

    SceneRegistry::clearRequested();
    playerSt empty = rival();
    for (int& no : empty.partyCharaNo) no = -1;
    g = startVersus(empty);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(logged("has no fighter and is refused"));
    ASSERT_TRUE(runUntilLobby(10));
    EXPECT_EQ(gm()->pvpBattleResult, 0);
    EXPECT_EQ(gm()->pvpBattleFlg, 0);
    EXPECT_EQ(Versus::loadPending().result, 0);
}

// --- the versus model, without a screen ---

// The clock: a second passes on the frame after the accumulator has run past 60 speed-frames
// (62 frames at speed 1, 17 at speed 4), and the fight ends when it reaches 0.
TEST(VersusState, TheClockCountsSpeedFramesAndRunsOut) {
    struct Case {
        int32_t S, framesPerSecond;
    } const cases[] = {{1, 62}, {2, 32}, {4, 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.S);
        VersusState v{};
        v.start();
        EXPECT_EQ(v.sec, 60);
        int frames = 0, seconds = 0;
        bool ended = false;
        while (!ended && frames < 10000) {
            const VersusState::ClockStep step = v.stepClock(c.S);
            ++frames;
            if (step.second) {
                ++seconds;
                EXPECT_EQ(frames, seconds * c.framesPerSecond);
                EXPECT_EQ(v.sec, 60 - seconds);
            }
            EXPECT_EQ(step.out, v.sec == 0);
            ended = step.ended;
        }
        EXPECT_EQ(seconds, 60);
        EXPECT_TRUE(v.ended);
        EXPECT_EQ(v.seconds(), 60);
        // The clock stays out and ends nothing again.
        for (int i = 0; i < 100; ++i) EXPECT_FALSE(v.stepClock(c.S).ended);
        EXPECT_EQ(v.sec, 0);
    }
}

TEST(VersusState, TimeUpDecidesByDamageAndEqualDamageIsADraw) {
    struct Case {
        int64_t give, taken;
        int32_t result, reason;
    } const cases[] = {
        {5001, 5000, Versus::kWin, Versus::kEndTimeUp},
        {4999, 5000, Versus::kLoss, Versus::kEndTimeUp},
        {5000, 5000, Versus::kDraw, Versus::kEndNone},
        {0, 0, Versus::kDraw, Versus::kEndNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.give);
        VersusState v{};
        v.start();
        v.sec = 1;
        v.hit(1, c.give);
        v.hit(0, c.taken);
        VersusState::ClockStep step;
        for (int i = 0; i < 62 && !step.ended; ++i) step = v.stepClock(1);
        ASSERT_TRUE(step.ended);
        const Versus::Outcome o = v.outcome();
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(o.endKbn, c.reason);
        EXPECT_EQ(o.seconds, 60);
        EXPECT_EQ(o.giveDamage, c.give);
        EXPECT_EQ(o.rivalDamage, c.taken);
    }
}

// A wipe or an escape ends the fight once: the clock's end and a later wipe or escape change nothing.
TEST(VersusState, TheFirstEndStandsAndTheSecondsAreTheClocks) {
    struct Case {
        const char* first;
        int32_t result, reason;
    } const cases[] = {
        {"wipe1", Versus::kWin, Versus::kEndWipe},
        {"wipe0", Versus::kLoss, Versus::kEndWipe},
        {"escape", Versus::kLoss, Versus::kEndEscape},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        VersusState v{};
        v.start();
        v.sec = 37;
        const std::string first = c.first;
        EXPECT_TRUE(first == "escape" ? v.escape() : v.wipe(first == "wipe1" ? 1 : 0));
        EXPECT_TRUE(v.ended);
        EXPECT_EQ(v.seconds(), 23);
        EXPECT_FALSE(v.wipe(0));
        EXPECT_FALSE(v.wipe(1));
        EXPECT_FALSE(v.escape());
        v.sec = 1;
        v.frameAcc = 61;
        const VersusState::ClockStep step = v.stepClock(1);
        EXPECT_TRUE(step.out);
        EXPECT_FALSE(step.ended);
        EXPECT_EQ(v.result, c.result);
        EXPECT_EQ(v.endKbn, c.reason);
    }
}

TEST(VersusState, DamageTotalsPassTheThirtyTwoBitRangeAndHealsCountNothing) {
    VersusState v{};
    v.start();
    for (int i = 0; i < 3; ++i) {
        v.hit(1, 999999999);
        v.hit(0, 999999999);
    }
    v.hit(1, 0);
    v.hit(0, -500);
    EXPECT_EQ(v.giveDamage, 3 * int64_t{999999999});
    EXPECT_EQ(v.rivalDamage, 3 * int64_t{999999999});
    EXPECT_TRUE(v.escape());
    EXPECT_EQ(v.outcome().giveDamage, 3 * int64_t{999999999});
}

// A battle state alone plays a versus fight to its end through its own step: the clock runs, the
// hits count, a side with nobody left in the line loses, else time up decides by damage.
TEST(VersusState, ABattleStateAlonePlaysAFightToItsEnd) {
    struct Case {
        int32_t hp0, hp1, atk0, atk1;
        int32_t result, reason;
    } const cases[] = {
        {4000, 4000, 900, 100, Versus::kWin, Versus::kEndWipe},
        {4000, 4000, 100, 900, Versus::kLoss, Versus::kEndWipe},
        {2000000, 2000000, 110, 100, Versus::kWin, Versus::kEndTimeUp},
        {2000000, 2000000, 100, 110, Versus::kLoss, Versus::kEndTimeUp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atk0 * 10000 + c.hp0);
        BattleState s{};
        s.pvpFlg = 1;
        s.resetSides();
        s.versus.start();
        const int32_t hp[2] = {c.hp0, c.hp1}, atk[2] = {c.atk0, c.atk1};
        for (int side = 0; side < 2; ++side)
            for (int slot = 0; slot < kBattleSlots; ++slot) {
                charaStatusInfo& b = s.baseInfo[side][slot];
                b.lv = 1;
                b.hp = hp[side];
                b.attack = atk[side];
                b.attackSpeed = 1.5f;
                s.nowInfo[side][slot] = b;
                s.gauge[side][slot] = BattleRules::firstGauge(s.getWaitTimeForChara({side, slot}), 0);
            }
        int frames = 0;
        int64_t hits = 0;
        while (!s.versus.ended && frames < 10000) {
            s.step(1);
            hits += static_cast<int64_t>(s.events.hits.size());
            ++frames;
        }
        ASSERT_TRUE(s.versus.ended);
        EXPECT_GT(hits, 0);
        EXPECT_EQ(s.versus.result, c.result);
        EXPECT_EQ(s.versus.endKbn, c.reason);
        EXPECT_GT(s.versus.giveDamage, 0);
        EXPECT_GT(s.versus.rivalDamage, 0);
        if (c.reason == Versus::kEndWipe) {
            EXPECT_LT(s.versus.seconds(), 60);
            const int loser = c.result == Versus::kWin ? 1 : 0;
            for (int k = 0; k < kBattleSlots; ++k) EXPECT_NE(s.nowInfo[loser][k].battleSt, 0) << k;
        } else {
            EXPECT_EQ(s.versus.seconds(), 60);
            EXPECT_EQ(frames, 60 * 62);
        }
        // An ended fight steps no further.
        const int64_t give = s.versus.giveDamage;
        for (int i = 0; i < 200; ++i) EXPECT_TRUE(s.step(1).stopped);
        EXPECT_EQ(s.versus.giveDamage, give);
    }
}

}  // namespace

// --- the versus fight on a battle state without a screen ---

namespace {

// Three a side in versus mode, the clock started, nobody acting until a test lets them.
class VersusModelTest : public testing::Test {
protected:
    void SetUp() override { fresh(); }
    void fresh() {
        b = std::make_unique<BattleState>();
        BattleState& s = *b;
        s.pvpFlg = 1;
        s.resetSides();
        s.versus.start();
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < kBattleSlots; ++i) {
                charaStatusInfo c;
                c.lv = 1;
                c.hp = 1000 + 10 * i;
                c.attack = 120 + 7 * i;
                c.deffence = 25;
                c.attackSpeed = 1.5f;
                c.tyohatuTarget = c.tyohatuFrom = -1;
                s.baseInfo[side][i] = s.nowInfo[side][i] = c;
                s.charaNo[side][i] = 3 + i;
            }
        for (int& k : s.setSkill) k = -1;
        s.restartCount = -1;
        holdEveryone(b.get());
    }
    void TearDown() override { eng::setDebugLog(false); }

    std::unique_ptr<BattleState> b;
    test_support::LogCapture log;
};

TEST_F(VersusModelTest, CountersBetweenTheTwoPartiesEnd) {
    eng::setDebugLog(true);
    battle_helpers::expectCounterChainEnds(
        b.get(), [this](const std::string& part) { return log.count(part); }, [this] { log.lines.clear(); });
}

// The hits of both sides add up past the 32-bit range.
TEST_F(VersusModelTest, HitsAddUpPastTheThirtyTwoBitRange) {
    BattleState& s = *b;
    s.baseInfo[1][0].hp = s.nowInfo[1][0].hp = 2000000000;
    s.baseInfo[0][0].hp = s.nowInfo[0][0].hp = 2000000000;
    for (int i = 0; i < 3; ++i) s.updateEnemyHp(0, -999999999);
    for (int i = 0; i < 3; ++i) s.updateMyCharaHp(0, -999999999);
    const int64_t three = 3 * int64_t{999999999};
    EXPECT_EQ(s.versus.giveDamage, three);
    EXPECT_EQ(s.versus.rivalDamage, three);
    EXPECT_FALSE(s.versus.ended);
}

// The last of a side to fall ends the fight at once, without a step: the rival wiped is a win, the
// party a loss; the seconds are the clock's; an escape after it changes nothing.
TEST_F(VersusModelTest, AWipedSideEndsTheFightAtOnce) {
    for (int side : {1, 0}) {
        SCOPED_TRACE(side);
        fresh();
        BattleState& s = *b;
        s.versus.sec = 37;
        for (int k = 0; k < kBattleSlots; ++k) {
            EXPECT_FALSE(s.versus.ended) << k;
            s.updateCharaHp({side, k}, -(s.nowInfo[side][k].hp + 1));
        }
        EXPECT_TRUE(s.versus.ended);
        EXPECT_EQ(s.versus.result, side == 1 ? Versus::kWin : Versus::kLoss);
        EXPECT_EQ(s.versus.endKbn, Versus::kEndWipe);
        EXPECT_EQ(s.versus.seconds(), 23);
        EXPECT_FALSE(s.versus.escape());
        EXPECT_EQ(s.versus.result, side == 1 ? Versus::kWin : Versus::kLoss);
        EXPECT_EQ(s.versus.endKbn, Versus::kEndWipe);
        EXPECT_TRUE(s.step(1).stopped);
    }
}

}  // namespace
