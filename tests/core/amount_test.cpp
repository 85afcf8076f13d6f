// MValue arithmetic, number texts and the integer date and time.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>

#include "core/CommonUtils.h"
#include "core/MValue.h"
#include "core/StoreKeys.h"
#include "engine/Services.h"
#include "support/TempDir.h"

namespace {

// One sum on an amount kept in two halves, worth mega * 1,000,000 + value. Plus adds n and
// MinusAndZobun takes it away, so both share this row type.
struct PlusCase {
    // n is signed, so a row can also turn the operation round.
    int mega, value, n;
    // The result comes back normalised: value is 0 to 999999 even when the amount is negative, and
    // mega carries the sign.
    MValue expected;
};

TEST(AmountTest, Plus) {
    // Rows cover the carry, the borrow and the top. 3,500,000 + 2,600,000 is 6,100,000, so {6,
    // 100000}. INT_MIN gives {-2148, 516352}, because -2,148,000,000 + 516,352 is -2,147,483,648:
    // mega rounds down, not towards zero.
    const PlusCase cases[] = {
        {0, 0, 5, {0, 5}},
        {0, 999999, 1, {1, 0}},
        {3, 500000, 2600000, {6, 100000}},
        {999999, 999998, 1, {999999, 999999}},        // the top
        {999999, 999999, 1, {999999, 999999}},        // stays at the top, no wrap
        {999998, 999999, 5000001, {999999, 999999}},  // a carry past the top
        {999999, 999999, INT_MAX, {999999, 999999}},  // no 32-bit overflow near the caps
        {INT_MAX, 0, 2146, {999999, 999999}},         // a stored count of millions past the top
        {5, 10, -20, {4, 999990}},                    // a negative n subtracts
        {0, 0, INT_MIN, {-2148, 516352}},             // -INT_MIN has no int
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommonUtils::getMValueAfterPlus(c.mega, c.value, c.n), c.expected)
            << c.mega << " " << c.value << " + " << c.n;
    }
}

// Adds one pair to another. Past the top both halves go to 999999, not just mega.
TEST(AmountTest, PlusM) {
    struct Case {
        int mega, value, addMega, addValue;
        MValue expected;
    };
    // The halves coming in need not be normalised: INT_MAX twice in value is 4,294,967,294, which
    // must be summed in 64 bits and then split into {4294, 967294}.
    const Case cases[] = {
        {1, 600000, 2, 500000, {4, 100000}},
        {999000, 0, 5000, 0, {999999, 999999}},
        {999999, 999999, 999999, 999999, {999999, 999999}},
        {INT_MAX, 0, INT_MAX, 0, {999999, 999999}},
        {0, INT_MAX, 0, INT_MAX, {4294, 967294}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommonUtils::getMValueAfterPlusM(c.mega, c.value, c.addMega, c.addValue), c.expected)
            << c.mega << " " << c.value << " + " << c.addMega << " " << c.addValue;
    }
}

TEST(AmountTest, MinusAndZobun) {
    // Taking away may leave a debt: 10 - 20 is -10, kept as {-1, 999990}. Callers that must not
    // overspend have to ask getHaveValue first.
    const PlusCase minus[] = {
        {5, 10, 20, {4, 999990}},         {0, 10, 20, {-1, 999990}},  // no floor
        {3, 500000, 2500000, {1, 0}},     {3, 500000, 500000, {3, 0}},
        {2, 0, 1, {1, 999999}},           {1, 0, 1000000, {0, 0}},
        {0, 0, INT_MAX, {-2148, 516353}}, {0, 999990, -20, {1, 10}},  // a negative n adds
        {0, 0, INT_MIN, {2147, 483648}},                              // -INT_MIN has no int
    };
    for (const auto& c : minus) {
        EXPECT_EQ(CommonUtils::getMValueAfterMinus(c.mega, c.value, c.n), c.expected)
            << c.mega << " " << c.value << " - " << c.n;
    }
    // This one adds its signed argument: -20 lowers 5,000,010 to 4,999,990, as Plus does and
    // unlike Minus. Swapping it for Minus would turn costs into gains.
    EXPECT_EQ(CommonUtils::getMValueAfterZobun(5, 10, -20), (MValue{4, 999990}));
    EXPECT_EQ(CommonUtils::getMValueAfterZobun(0, 999999, 1), (MValue{1, 0}));
    EXPECT_EQ(CommonUtils::getMValueAfterZobun(0, 0, INT_MIN), (MValue{-2148, 516352}));
    EXPECT_EQ(CommonUtils::getMValueAfterZobun(999999, 999999, INT_MAX), (MValue{999999, 999999}));
}

// Every kind of stored amount at its top: one more stays at the top, a big gain too.
TEST(AmountTest, AdditionsStopAtTheTopOfEachKind) {
    // The top is 999,999,999,999, the largest amount two six-digit halves can hold.
    const MValue top{999999, 999999};
    struct MCase {
        MValue have;
        int64_t n;
        MValue expected;
    };
    // 999,999,999,999 added to nothing lands exactly on the top and 1,000,000,000,000 is one past
    // it, so the pair of rows pins the limit from both sides. Taking 1 from the top still works.
    const MCase mvalues[] = {
        {top, 1, top},
        {top, 0, top},
        {{999999, 999990}, 9, top},
        {{999999, 999990}, 11, top},
        {top, int64_t{1} << 62, top},  // no 64-bit overflow either
        {{0, 0}, 999999999999, top},
        {{0, 0}, 1000000000000, top},
        {top, -1, {999999, 999998}},
    };
    for (const auto& c : mvalues) {
        EXPECT_EQ(CommonUtils::addCapped(c.have, c.n), c.expected)
            << c.have.mega << " " << c.have.value << " + " << c.n;
    }

    // Rows for the overload on a plain int, where the caller passes the cap that belongs to the
    // kind of amount.
    struct Case {
        int32_t have;
        int64_t n;
        int32_t cap, expected;
    };
    // The result is held between 0 and cap. From cap - 2, adding 1 gives cap - 1, adding 2 meets
    // the cap and adding 5 is cut to it. A stored amount already above the cap comes down to it on
    // the next addition.
    const Case plain[] = {
        {StoreKeys::kCurrencyCap, 1, StoreKeys::kCurrencyCap, StoreKeys::kCurrencyCap},  // cubes, crystals
        {StoreKeys::kCurrencyCap - 2, 5, StoreKeys::kCurrencyCap, StoreKeys::kCurrencyCap},
        {StoreKeys::kCurrencyCap - 2, 2, StoreKeys::kCurrencyCap, StoreKeys::kCurrencyCap},
        {StoreKeys::kCurrencyCap - 2, 1, StoreKeys::kCurrencyCap, StoreKeys::kCurrencyCap - 1},
        {INT_MAX, 1, StoreKeys::kCurrencyCap, StoreKeys::kCurrencyCap},  // stored past its top
        {StoreKeys::kCounterCap, 1, StoreKeys::kCounterCap, StoreKeys::kCounterCap},
        {StoreKeys::kBigCounterCap - 1, INT_MAX, StoreKeys::kBigCounterCap, StoreKeys::kBigCounterCap},
        {StoreKeys::kRenshoCap, 1, StoreKeys::kRenshoCap, StoreKeys::kRenshoCap},
        {StoreKeys::kShopItemCap, 1, StoreKeys::kShopItemCap, StoreKeys::kShopItemCap},
        {StoreKeys::kShopItemCapKind20, 1, StoreKeys::kShopItemCapKind20, StoreKeys::kShopItemCapKind20},
        {INT_MAX, INT64_MAX / 2, INT_MAX, INT_MAX},
        {5, -7, StoreKeys::kCurrencyCap, 0},  // never below 0
    };
    for (const auto& c : plain) {
        EXPECT_EQ(CommonUtils::addCapped(c.have, c.n, c.cap), c.expected)
            << c.have << " + " << c.n << " cap " << c.cap;
    }
}

TEST(AmountTest, HaveValue) {
    struct Case {
        int mega, value, n;
        bool have;
    };
    // Equality counts as having enough: {2147, 483647} is exactly INT_MAX, and one less is not
    // enough. {-1, 999990} is worth -10, so it can't pay 1 although its value half looks large.
    const Case cases[] = {
        {1, 0, 1000000, true},           {0, 999999, 1000000, false},
        {0, 999999, 999999, true},       {0, 0, 0, true},
        {2, 5, 2000005, true},           {2, 5, 2000006, false},
        {2147, 483647, INT_MAX, true},   {2147, 483646, INT_MAX, false},
        {999999, 999999, INT_MAX, true}, {-1, 999990, 1, false},  // after taking too much
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommonUtils::getHaveValue(c.mega, c.value, c.n), c.have)
            << c.mega << " " << c.value << " >= " << c.n;
    }
}

TEST(AmountTest, NumberTexts) {
    struct Case {
        int n;
        const char* text;
    };
    // INT_MIN is here because its magnitude doesn't fit an int, so the sign can't be removed by
    // negating in 32 bits.
    const Case cases[] = {
        {0, "0"},
        {-5, "-5"},
        {999, "999"},
        {1000, "1,000"},
        {-1234, "-1,234"},
        {1000001, "1,000,001"},
        {1234567, "1,234,567"},
        {INT_MAX, "2,147,483,647"},
        {INT_MIN, "-2,147,483,648"},
    };
    for (const auto& c : cases) EXPECT_EQ(CommonUtils::formatNumber(c.n), c.text) << c.n;

    // The overload for pairs shows the value half alone when mega is 0 or -1. With millions
    // present it shows those and drops the rest without rounding, so 12,345,678 reads 12M.
    EXPECT_EQ(CommonUtils::formatNumber(0, 123456), "123,456");
    EXPECT_EQ(CommonUtils::formatNumber(12, 345678), "12M");
    EXPECT_EQ(CommonUtils::formatNumber(999999, 999999), "999,999M");
    EXPECT_EQ(CommonUtils::formatNumber(-1, 999990), "999,990");

    // One decimal is kept, and the unit is chosen before rounding: 999,999 is still in thousands,
    // 999.999 rounds up, and the text is 1000.0K, not 1.0M.
    const Case kiro[] = {
        {999, "999"},        {0, "0"},          {-5, "-5"},        {1000, "1.0K"},       {1500, "1.5K"},
        {999999, "1000.0K"}, {1000000, "1.0M"}, {2500000, "2.5M"}, {INT_MAX, "2147.5M"},
    };
    for (const auto& c : kiro) EXPECT_EQ(CommonUtils::getKiroMegaSt(c.n), c.text) << c.n;
}

TEST(AmountTest, DateTexts) {
    // The eight digits are cut as year, month and day, and the zeros of 04 and 05 must survive.
    EXPECT_EQ(CommonUtils::getDateSlash(20200405), "2020/04/05");
    EXPECT_EQ(CommonUtils::getDateSlash(19991231), "1999/12/31");
    EXPECT_EQ(CommonUtils::getDateSlash(123), "123");  // not a date: left as it is
}

TEST(AmountTest, NowDateAndTimeAreLocal) {
    // The expected values depend on the zone, so it is fixed here. tzset makes the C library read
    // the changed TZ.
    setenv("TZ", "UTC0", 1);
    tzset();
    eng::Clock::set(1586044807);  // 2020-04-05 00:00:07 UTC
    EXPECT_EQ(CommonUtils::getNowDate(), 20200405);
    // The time is packed as hhmmss in an int, so leading zeros vanish: 00:00:07 is 7, and 09:05:03
    // is 9 * 10000 + 5 * 100 + 3 = 90503.
    EXPECT_EQ(CommonUtils::getNowTime(), 7);
    eng::Clock::set(1586077503);  // 09:05:03 UTC
    EXPECT_EQ(CommonUtils::getNowTime(), 90503);
    eng::Clock::set(1586131199);  // 23:59:59 UTC
    EXPECT_EQ(CommonUtils::getNowTime(), 235959);

    // POSIX zone texts count westwards, so -9 means nine hours ahead of UTC.
    setenv("TZ", "JST-9", 1);
    tzset();
    eng::Clock::set(1586044807);  // 09:00:07 in Tokyo
    EXPECT_EQ(CommonUtils::getNowDate(), 20200405);
    EXPECT_EQ(CommonUtils::getNowTime(), 90007);
    eng::Clock::set(1586131199);  // 08:59:59 the next day
    // The same instant was still 5 April in UTC, so the date must come from local time.
    EXPECT_EQ(CommonUtils::getNowDate(), 20200406);
    // The set clock is shared by the whole process; without this, later tests would run at the
    // fixed instant.
    eng::Clock::useReal();
}

TEST(AmountTest, StoreKeysOfThePairs) {
    // Saved amounts are found by these exact texts, so a changed spelling would lose them. The
    // patterns differ: a gem's number follows mega, and soulForDay marks its mega half with an m
    // inside the word.
    EXPECT_EQ(MValueKeys::money().value, "key_st_money");
    EXPECT_EQ(MValueKeys::money().mega, "key_st_money_mega");
    EXPECT_EQ(MValueKeys::gem(2).value, "key_st_gem_2");
    EXPECT_EQ(MValueKeys::gem(2).mega, "key_st_gem_mega_2");
    EXPECT_EQ(MValueKeys::magicSand().mega, "key_st_magic_sand_mega");
    EXPECT_EQ(MValueKeys::sphere().value, "key_st_sphere");
    EXPECT_EQ(MValueKeys::soul().mega, "key_st_soul_mega");
    EXPECT_EQ(MValueKeys::soulForDay().value, "key_new_getsoul_for_day");
    EXPECT_EQ(MValueKeys::soulForDay().mega, "key_new_getsoulm_for_day");

    test_support::TempDir tmp("tervolk-amount");
    ASSERT_FALSE(tmp.path.empty());
    const std::string dir = tmp.dir();
    ASSERT_TRUE(eng::Store::get()->open(dir + "/store.db"));
    // Keys not yet in the store read as zero.
    EXPECT_EQ(loadMValue(MValueKeys::money()), (MValue{0, 0}));
    storeMValue(MValueKeys::gem(1), {12, 345});
    // The halves are read by raw key as well, since a round trip alone would also pass with the
    // two keys swapped.
    EXPECT_EQ(eng::Store::get()->getInt("key_st_gem_1", 0), 345);
    EXPECT_EQ(eng::Store::get()->getInt("key_st_gem_mega_1", 0), 12);
    EXPECT_EQ(loadMValue(MValueKeys::gem(1)), (MValue{12, 345}));
    // The store is a shared singleton, so it is closed before its file is removed.
    eng::Store::get()->close();
    std::filesystem::remove_all(dir);
}

}  // namespace
