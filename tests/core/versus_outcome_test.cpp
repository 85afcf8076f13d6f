// The outcome a versus battle leaves for the lobby: written whole, read back checked, and marked
// settled with the lobby's own flush.
#include <gtest/gtest.h>

#include "core/StoreKeys.h"
#include "core/Versus.h"
#include "engine/Store.h"
#include "support/TempDir.h"

namespace {

namespace SK = StoreKeys;
using test_support::LogCapture;
using test_support::TempDir;

// Runs each test against the shared store, opened on a file in the fixture's own temporary
// directory. TearDown closes the store before dir_ goes with the fixture, so no open file is left
// behind in a removed directory.
class VersusOutcomeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(eng::Store::get()->open(dir_ / "store.db")); }
    void TearDown() override { eng::Store::get()->close(); }
    // What a restarted app reads.
    void reopen() {
        // Closing drops whatever was not flushed, so values read after this can come only from the
        // file.
        eng::Store::get()->close();
        ASSERT_TRUE(eng::Store::get()->open(dir_ / "store.db"));
    }
    TempDir dir_{"tervolk-versus"};
};

TEST_F(VersusOutcomeTest, StoredWholeAndClearedOnlyWithTheSettlingFlush) {
    Versus::Outcome o;
    o.result = Versus::kLoss;
    o.endKbn = Versus::kEndEscape;
    // Too big for 32 bits: cut down to an int it would come back as 705032705.
    o.giveDamage = 5000000001LL;
    o.rivalDamage = 3;
    o.seconds = 17;
    o.rivalRate = 2345;
    o.rivalName = "ライバル";
    // No flush follows, so storePending has to write the record through by itself, unlike
    // clearPending.
    Versus::storePending(o);
    reopen();
    const Versus::Outcome back = Versus::loadPending();
    EXPECT_EQ(back.result, Versus::kLoss);
    EXPECT_EQ(back.endKbn, Versus::kEndEscape);
    EXPECT_EQ(back.giveDamage, 5000000001LL);
    EXPECT_EQ(back.rivalDamage, 3);
    EXPECT_EQ(back.seconds, 17);
    EXPECT_EQ(back.rivalRate, 2345);
    EXPECT_EQ(back.rivalName, "ライバル");
    // Cleared but not flushed: an app ended now still finds it.
    Versus::clearPending();
    EXPECT_EQ(Versus::loadPending().result, Versus::kNone);
    reopen();
    EXPECT_EQ(Versus::loadPending().result, Versus::kLoss);
    // The reopen brought the old record back, so it is cleared again before the flush.
    Versus::clearPending();
    eng::Store::get()->flush();
    reopen();
    EXPECT_EQ(Versus::loadPending().result, Versus::kNone);
}

TEST_F(VersusOutcomeTest, BadStoredValuesAreLoggedAndNeverSettleAWrongRecord) {
    // A row holds the raw stored values, then what loadPending must make of them. A bad result
    // voids the whole record; a bad end reason or damage text becomes 0. Seconds are pulled into 0
    // to 60 and the rate into 1 to 999999, so 99 seconds read as 60 and a rate of 5000000 as
    // 999999.
    struct Case {
        int result, endKbn, seconds, rate;
        const char* damage;
        int wantResult, wantEnd, wantSeconds, wantRate;
        long long wantDamage;
        const char* logPart;
    } cases[] = {
        {7, 1, 10, 1000, "5", 0, 0, 0, 0, 0, "stored result 7 is not a result"},
        {-1, 1, 10, 1000, "5", 0, 0, 0, 0, 0, "stored result -1 is not a result"},
        {1, 9, 10, 1000, "5", 1, 0, 10, 1000, 5, "stored end reason 9"},
        {1, 1, 99, 1000, "5", 1, 1, 60, 1000, 5, nullptr},
        {1, 1, -4, 0, "5", 1, 1, 0, 1, 5, nullptr},
        {2, 2, 60, 5000000, "12x", 2, 2, 60, 999999, 0, "is not a damage total"},
        {2, 2, 60, 1000, "-40", 2, 2, 60, 1000, 0, "is not a damage total"},
        {3, 0, 60, 1000, "99999999999999999999", 3, 0, 60, 1000, 0, "is not a damage total"},
    };
    for (const Case& c : cases) {
        eng::Store* s = eng::Store::get();
        // Every key is rewritten for each row, because the store keeps the values of the row
        // before.
        s->setInt(SK::kPvpPendingResult, c.result);
        s->setInt(SK::kPvpPendingEndKbn, c.endKbn);
        s->setInt(SK::kPvpPendingTime, c.seconds);
        s->setInt(SK::kPvpPendingRivalRate, c.rate);
        s->setString(SK::kPvpPendingGiveDamage, c.damage);
        s->setString(SK::kPvpPendingRivalDamage, "0");
        LogCapture log;
        const Versus::Outcome o = Versus::loadPending();
        EXPECT_EQ(o.result, c.wantResult) << c.result << " " << c.damage;
        // A row without a usable result checks no more fields, so its other wanted values are only
        // fillers.
        if (c.wantResult != Versus::kNone) {
            EXPECT_EQ(o.endKbn, c.wantEnd) << c.endKbn;
            EXPECT_EQ(o.seconds, c.wantSeconds) << c.seconds;
            EXPECT_EQ(o.rivalRate, c.wantRate) << c.rate;
            EXPECT_EQ(o.giveDamage, c.wantDamage) << c.damage;
        }
        // A null logPart asks for no message but does not demand silence.
        if (c.logPart) {
            EXPECT_TRUE(log.contains(c.logPart)) << c.logPart;
        }
    }
}

TEST(VersusTimeUp, MoreDamageWinsAndEqualDamageIsADrawWithoutAReason) {
    struct Case {
        // 4000000000 against 3999999999 checks that totals are compared exactly: as floats both
        // would be 4000000000 and the battle a draw.
        long long give, taken;
        int result, reason;
    } cases[] = {{1, 0, 1, 2}, {0, 1, 2, 2}, {0, 0, 3, 0}, {4000000000LL, 3999999999LL, 1, 2}, {7, 7, 3, 0}};
    for (const Case& c : cases) {
        const Versus::Outcome o = Versus::timeUp(c.give, c.taken);
        EXPECT_EQ(o.result, c.result) << c.give << " " << c.taken;
        EXPECT_EQ(o.endKbn, c.reason) << c.give << " " << c.taken;
        EXPECT_EQ(o.seconds, 60);
    }
}

}  // namespace
