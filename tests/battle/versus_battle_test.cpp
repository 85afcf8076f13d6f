// The battle in versus mode, headless: both sides rebuilt on equal terms, the rival checked before
// it is fought, the 60-second clock, wipes, time up and escape, and the outcome handed to
// GameManager and the store before the lobby replaces the battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>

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

namespace {

namespace SK = StoreKeys;
using battle_helpers::holdEveryone;

// Fights whole versus battles against one fixed rival and reads what they leave behind.
// startVersus puts the rival and the cleared outcome fields into GameManager before the battle is
// built, and runningVersus goes on until the battle loop runs. Tests then either let the fight
// play out or hold the fighters and write the seconds and damage totals directly. The end is seen
// through the scene requests recorded by SceneRegistry, so a test that starts a second battle
// clears them first. Results are read from GameManager and from the stored pending outcome.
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
        // An order of -1 is an empty place; the battle turns it into an order whose target is -1.
        for (int& o : p.partyOrder[j]) o = -1;
    }
    p.partyOrder[0][0] = 20005007;  // target 2, condition 0, detail 50, action 7
    return p;
}

// One battle's outcome as plain values, so that two runs can be compared as a whole. The seconds
// are those used, not those left.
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
    // GameManager must be filled before startBattle, because the battle takes its mode and rival
    // from there while it is built. The result starts at 0, undecided, so any other value later
    // comes from this battle. The return value may be null, so callers check it.
    GameScene* startVersus(const playerSt& r = rival()) {
        finishTutorial();
        gm()->pvpBattleFlg = 1;
        gm()->pvpBattleResult = 0;
        gm()->pvpBattleEndKbn = 0;
        gm()->rivalInfo = r;
        return startBattle();
    }
    // Failing to reach the loop is recorded without stopping the test, and a null battle is passed
    // on for the caller's own assertion.
    GameScene* runningVersus() {
        GameScene* g = startVersus();
        if (g) {
            EXPECT_TRUE(runUntilLoop(g));
        }
        return g;
    }
    // Requests stay recorded until they are cleared, so an earlier battle's request would also
    // count here.
    static bool lobbyAsked() {
        const auto& r = SceneRegistry::requested();
        return std::find(r.begin(), r.end(), "PvPScene") != r.end();
    }
    // Steps until the battle has handed over to the lobby.
    static bool runUntilLobby(int limit = 8000) {
        // The request is checked before each step, so nothing is stepped once it is there. At 60
        // frames a second the default 8000 frames are about 133 seconds, more than twice the
        // battle's clock.
        for (int i = 0; i < limit && !lobbyAsked(); ++i) stepFrames(1);
        return lobbyAsked();
    }
    // Reads GameManager and not the battle, so it still works after the lobby has replaced the
    // battle scene.
    Ended ended() const {
        return {gm()->pvpBattleResult, gm()->pvpBattleEndKbn, gm()->pvpGiveDamage, gm()->pvpRivalDamage,
                gm()->pvpBattleTime};
    }
    static std::string clockText(GameScene* g) {
        // A missing child and a child that is no label both end as null here and give an empty
        // text.
        auto* l = dynamic_cast<eng::Label*>(g->getChildByTag(5));
        return l ? l->getString() : "";
    }
};

TEST_F(VersusBattleTest, BothSidesAreRebuiltOnEqualTerms) {
    // A grown party is stored on purpose: if level 300 or the soul rank leaked into versus mode,
    // the level 1 and HP checks below would fail.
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
        // Versus HP is ten times that of a plain level 1 character, on both sides.
        EXPECT_EQ(mine.hp, plain.hp * 10) << slot;

        const playerSt r = rival();
        const charaStatusInfo& theirs = g->battle().baseInfo[1][slot];
        EXPECT_EQ(g->battle().charaNo[1][slot], r.partyCharaNo[slot]);
        EXPECT_EQ(theirs.lv, 1);  // not the uploaded 250
        // The class level is the one kind of growth kept from the rival: 2, 0 and 1 for the three
        // slots.
        EXPECT_EQ(theirs.rank, r.partyClassLv[slot]);
        const charaStatusInfo ref =
            CommonUtils::getCharaInfo(r.partyCharaNo[slot], r.partyClassLv[slot], 1, 0, 0, 0, 0, 0, false);
        EXPECT_EQ(theirs.hp, ref.hp * 10);
        EXPECT_EQ(g->battle().nowInfo[1][slot].hp, theirs.hp);
        for (const orderInfo& o : g->battle().orders[1][slot]) EXPECT_TRUE(o.enable);
    }
    // The rival's packed order 20005007 arrives unpacked: its last two digits, 07, are the action
    // and its leading 2 is the target.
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
    // Without this, two battles that both ended undecided would compare as equal and prove
    // nothing.
    ASSERT_NE(first.result, 0);
    EXPECT_GT(first.give + first.taken, 0);
    // The outcome agrees with how it ended.
    if (first.reason == Versus::kEndWipe) {
        EXPECT_LT(first.seconds, 60);
    } else {
        EXPECT_EQ(first.seconds, 60);
        // At time up the higher total wins: more given than taken is 1, less is 2 and equal is 3.
        EXPECT_EQ(first.result, first.give > first.taken ? 1 : first.give < first.taken ? 2 : 3);
    }

    // With the first battle's request still recorded, the next runUntilLobby would return at once
    // without playing the fight.
    SceneRegistry::clearRequested();
    // The generator goes back to the same seed, since the first fight has already drawn numbers
    // from it.
    eng::Random::setDeterministic(seedBase());
    // startVersus leaves these totals alone, so they are zeroed here to keep the first run's
    // figures from passing as the second's.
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
    // sec counts down, so 1 leaves a single second to play. The totals differ by one point, the
    // narrowest loss: 4999 given against 5000 taken.
    v.sec = 1;
    v.giveDamage = 4999;
    v.rivalDamage = 5000;
    ASSERT_TRUE(runUntilLobby(400));
    EXPECT_EQ(clockText(g), "00:00");
    EXPECT_EQ(gm()->pvpBattleResult, 2);
    // End reason 2 stands for time up; a wipe gives 1 and an escape 3.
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
    // The draw is also in the stored outcome, not just in GameManager.
    EXPECT_EQ(Versus::loadPending().result, 3);
}

TEST_F(VersusBattleTest, AWipedSideLosesOnTheScreen) {
    for (int side : {1, 0}) {
        SceneRegistry::clearRequested();
        GameScene* g = runningVersus();
        ASSERT_NE(g, nullptr);
        holdEveryone(g);
        // 37 seconds left means 60 - 37 = 23 used, the time expected below.
        g->battle().versus.sec = 37;
        // Each fighter loses one point more than its current HP, so none can be left standing.
        for (int k = 0; k < kBattleSlots; ++k)
            g->battle().updateCharaHp({side, k}, -(g->battle().nowInfo[side][k].hp + 1));
        // No frame is stepped before these checks: the last fighter's HP change itself settles the
        // result and stops the updates.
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
    // 48 seconds left gives 60 - 48 = 12 seconds used.
    g->battle().versus.sec = 48;
    g->pushBackBtn();
    auto* alert = dynamic_cast<AlertLayer*>(g->getChildByTag(battleAlertTag));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getLocalZOrder(), 18);
    // Opening the question decides nothing: no lobby request and no result until the escape button
    // is tapped.
    EXPECT_FALSE(lobbyAsked());
    EXPECT_EQ(gm()->pvpBattleResult, 0);
    eng::Node* escape = nullptr;
    std::function<void(eng::Node*)> find = [&](eng::Node* n) {
        // The tag alone is not enough, the node must also be a menu item to take the tap.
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
    // The int64_t factor makes the product 64-bit: 2999999997 is above the 32-bit maximum of
    // 2147483647.
    const int64_t three = 3 * int64_t{999999999};
    g->battle().versus.giveDamage = g->battle().versus.rivalDamage = three;
    g->afterEscapeConfirmYes();
    EXPECT_EQ(gm()->pvpGiveDamage, three);
    EXPECT_EQ(gm()->pvpRivalDamage, three);
    EXPECT_EQ(Versus::loadPending().giveDamage, three);
    // The store holds this total as decimal text, which keeps every digit.
    EXPECT_EQ(store()->getString(SK::kPvpPendingRivalDamage, ""), "2999999997");
}

TEST_F(VersusBattleTest, TheRivalIsCheckedAndOneWithoutAFighterIsRefused) {
    // One fault per slot: a class level above the maximum, an unknown character and an impossible
    // order. Each is mended alone and the battle still starts.
    playerSt mended = rival();
    mended.partyClassLv[0] = 5000;
    mended.partyCharaNo[1] = 77;
    mended.partyOrder[2][3] = 123;  // condition 0, detail 1, action 23: no such action
    GameScene* g = startVersus(mended);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->battle().baseInfo[1][0].rank, Versus::kClassLvMax);
    // A slot without a character has level 0 and counts as out from the start.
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
    // Ten frames are enough because a refused battle goes to the lobby without being fought.
    ASSERT_TRUE(runUntilLobby(10));
    EXPECT_EQ(gm()->pvpBattleResult, 0);
    // Refusal also clears the versus flag and leaves no result, neither in GameManager nor in the
    // store.
    EXPECT_EQ(gm()->pvpBattleFlg, 0);
    EXPECT_EQ(Versus::loadPending().result, 0);
}

}  // namespace
