// Clock, random source and device.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

#include "engine/Services.h"
#include "files_tempdir.h"

using eng::Clock;
using eng::Device;
using eng::Random;

// Covers both modes of the clock: set freezes it at a given second, advance moves it whether
// frozen or running, and useReal returns to system time.
TEST(Clock, SetAdvanceAndBackToReal) {
    Clock::set(1700000000);
    EXPECT_EQ(Clock::now(), 1700000000);
    EXPECT_EQ(Clock::nowMillis(), 1700000000000);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(Clock::now(), 1700000000);  // frozen
    Clock::advance(61);
    EXPECT_EQ(Clock::now(), 1700000061);
    Clock::useReal();
    auto sys =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // A difference of one is allowed because the second may turn over between the two readings.
    EXPECT_LE(std::llabs(Clock::now() - sys), 1);
    Clock::advance(3600);  // a running clock moves too
    // The system time was read before the advance, so taking 3600 off compares the shifted clock
    // with that older reading, again within a second.
    EXPECT_LE(std::llabs(Clock::now() - sys - 3600), 1);
    // Drops the hour added above, so the shared clock does not stay shifted for later users.
    Clock::useReal();
}

// Dates and times are packed into decimal integers, yyyymmdd and hhmmss. Leading zeros vanish:
// 07:13:20 in Tokyo is 71320, and midnight is 0.
TEST(Clock, LocalDateAndTimeFollowTheTimeZone) {
    struct Case {
        const char* tz;
        int64_t t;
        int date, time;
    } cases[] = {
        {"UTC", 1700000000, 20231114, 221320},
        {"Asia/Tokyo", 1700000000, 20231115, 71320},  // next day in Japan
        {"JST-9", 1704034800, 20240101, 0},           // midnight, POSIX zone form
        {"UTC", 1709164800, 20240229, 0},             // leap day
        {"America/New_York", 1700000000, 20231114, 171320},
    };
    // The guard puts the old zone back when the test ends, so the loop may overwrite TZ freely.
    // The loop makes no tzset call, so the clock has to pick up each change by itself.
    eng_test::EnvGuard tz("TZ", "UTC");
    for (const auto& c : cases) {
        ::setenv("TZ", c.tz, 1);
        Clock::set(c.t);
        EXPECT_EQ(Clock::localDate(), c.date) << c.tz;
        EXPECT_EQ(Clock::localTime(), c.time) << c.tz;
        // tm_year counts from 1900, and dividing by 10000 leaves the year: 20231114 gives 2023.
        EXPECT_EQ(Clock::localTm().tm_year + 1900, c.date / 10000) << c.tz;
    }
    Clock::useReal();
}

// The seeds of a base, in order.
static std::vector<uint32_t> seedsOf(uint32_t base, int n) {
    // This restarts the one shared stream, so a call wipes any earlier base and leaves the stream
    // n seeds in. Callers that need the stream from its start must set the base again.
    Random::setDeterministic(base);
    std::vector<uint32_t> v;
    for (int i = 0; i < n; ++i) v.push_back(Random::seed());
    return v;
}

TEST(Random, SeedsAreMixedFromTheBaseAndRepeat) {
    // SplitMix64 from 0 first gives 0xe220a8397b1dcdaf; a seed is its upper half.
    EXPECT_EQ(seedsOf(0, 1)[0], 0xe220a839u);
    const std::vector<uint32_t> seven = seedsOf(7, 1000), eight = seedsOf(8, 1000);
    // Asking for base 7 again, after base 8 was used, must give the same thousand seeds.
    EXPECT_EQ(seedsOf(7, 1000), seven);
    // Neighbouring bases share no seed: 8 is not 7 shifted by a draw.
    const std::set<uint32_t> sevens(seven.begin(), seven.end());
    int shared = 0;
    // A set's count is 0 or 1, so this adds one for each seed of base 8 that base 7 also drew.
    for (uint32_t s : eight) shared += int(sevens.count(s));
    EXPECT_EQ(shared, 0);
    // A script comes first, then the stream goes on where it stood.
    const std::vector<uint32_t> hundred = seedsOf(100, 2);
    // Collecting the two expected seeds has already used them up, so the base is set again.
    Random::setDeterministic(100);
    EXPECT_EQ(Random::seed(), hundred[0]);
    Random::script({7, 9});
    EXPECT_EQ(Random::seed(), 7u);
    EXPECT_EQ(Random::seed(), 9u);
    // The two scripted values did not use up the stream: the next seed is the second of base 100,
    // not the fourth.
    EXPECT_EQ(Random::seed(), hundred[1]);
    Random::setDeterministic(5);
    std::mt19937 a = Random::fresh();
    // A fresh engine takes one seed from the stream. It was seeded on the line above, so the reset
    // inside seedsOf cannot change its first draw.
    EXPECT_EQ(a(), std::mt19937(seedsOf(5, 1)[0])());
}

TEST(Random, DisplayStreamNeverMovesTheGameSeeds) {
    Random::setDeterministic(1);
    uint32_t first = Random::seed();
    Random::setDeterministic(1);
    // Fifty display draws lie between setting the base and taking the seed. If both shared one
    // stream, the seed would be the fifty-first.
    for (int i = 0; i < 50; ++i) {
        float f = Random::displayFloat();
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 1.0f);
    }
    EXPECT_EQ(Random::seed(), first);
    // A deterministic run repeats its display stream too.
    Random::setDeterministic(3);
    uint32_t d1 = Random::displayNext();
    Random::setDeterministic(3);
    EXPECT_EQ(Random::displayNext(), d1);
}

TEST(Random, DeviceSeedsDiffer) {
    Random::useDevice();
    std::set<uint32_t> seen;
    for (int i = 0; i < 16; ++i) seen.insert(Random::seed());
    // The set drops duplicates. More than 12 of 16 leaves room for a few chance repeats but fails
    // for a constant or a short cycle.
    EXPECT_GT(seen.size(), 12u);
}

// LC_ALL wins over LC_MESSAGES, which wins over LANG, and an empty value counts as not set. The
// result is the language part alone, and names without one, such as C, POSIX or 12_34, fall back
// to en.
TEST(Device, LanguageFromOverrideThenEnvironment) {
    struct Case {
        const char *all, *messages, *lang, *expect;
    } cases[] = {
        {"", "", "ja_JP.UTF-8", "ja"},
        {"", "", "en_US.UTF-8", "en"},
        {"", "", "C", "en"},
        {"", "", "C.UTF-8", "en"},
        {"", "", "POSIX", "en"},
        {"", "", "", "en"},
        {"", "fr_FR", "ja_JP.UTF-8", "fr"},
        {"de_DE@euro", "fr_FR", "ja_JP", "de"},
        {"", "", "zh-Hant", "zh"},
        {"", "", "12_34", "en"},
    };
    // The guards remember the three variables as they were, so the test may change and even unset
    // them.
    eng_test::EnvGuard all("LC_ALL", ""), messages("LC_MESSAGES", ""), lang("LANG", "");
    Device::setLanguage("");
    for (const auto& c : cases) {
        ::setenv("LC_ALL", c.all, 1);
        ::setenv("LC_MESSAGES", c.messages, 1);
        ::setenv("LANG", c.lang, 1);
        EXPECT_EQ(Device::language(), c.expect) << c.all << "|" << c.messages << "|" << c.lang;
    }
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::unsetenv("LANG");
    EXPECT_EQ(Device::language(), "en");
    Device::setLanguage("ja");
    ::setenv("LANG", "en_US.UTF-8", 1);
    EXPECT_EQ(Device::language(), "ja");
    // An empty override means none, so the answer comes from LANG again, which is now en_US.
    Device::setLanguage("");
    EXPECT_EQ(Device::language(), "en");
}

TEST(Device, KeepScreenOn) {
    EXPECT_FALSE(Device::isKeepScreenOn());
    Device::setKeepScreenOn(true);
    EXPECT_TRUE(Device::isKeepScreenOn());
    // The flag is shared state and the test expects it off at the start, so it is switched off
    // again here.
    Device::setKeepScreenOn(false);
    EXPECT_FALSE(Device::isKeepScreenOn());
}

TEST(Device, OpenUrlPassesTheUrlAsOneArgumentWithoutAShell) {
    eng_test::TempDir dir;
    // A stand-in opener that records its arguments, one per line.
    const std::string out = dir / "args";
    // The script writes to a side file and renames it when done, so the wait below cannot see a
    // half-written list.
    eng_test::writeFile(dir / "xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                              out + ".part'\nmv '" + out + ".part' '" + out + "'\n");
    ::chmod((dir / "xdg-open").c_str(), 0755);
    eng_test::EnvGuard path("PATH", dir.path + ":/usr/bin:/bin");

    // Spaces, quotes, the ampersand and the command forms would each split or change the text in a
    // shell, and the touch would leave a file behind.
    const std::string url = "https://example.com/a b?q=1&r=$(touch " + dir.path + "pwned);`id` 'x' \"y\"|z";
    ASSERT_TRUE(Device::openUrl(url));
    // The opener may still be at work when openUrl returns, so its output is awaited for up to 500
    // times 10 ms, or 5 s.
    for (int i = 0; i < 500 && !eng_test::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // One line stands for one argument, so this also shows that the URL was not split.
    EXPECT_EQ(eng_test::readFile(out), url + "\n");
    EXPECT_FALSE(eng_test::exists(dir / "pwned"));
}

TEST(Device, OpenUrlRefusesOtherSchemesAndMissingOpener) {
    eng_test::TempDir dir;
    eng_test::EnvGuard path("PATH", dir.path);  // no opener here
    eng_test::LogCapture logs;
    EXPECT_FALSE(Device::openUrl("https://example.com/"));
    EXPECT_TRUE(logs.contains("xdg-open"));
    // An empty string, two other schemes, something that looks like an option, and an https
    // address with a line break in it must each be refused.
    for (const char* bad : {"", "file:///etc/passwd", "--help", "javascript:alert(1)", "https://a/\nb"})
        EXPECT_FALSE(Device::openUrl(bad)) << bad;
    EXPECT_TRUE(logs.contains("refusing"));
}

// A fresh engine's draws, lazily: the same numbers as std::mt19937 with that seed, also past the
// first 227 (where the state would be twisted) and through a distribution.
TEST(Random, FreshDrawsAreThoseOfAFreshMt19937) {
    for (uint32_t seed : {0u, 1u, 5489u, 2024u, 0x80000000u, 0xffffffffu, 123456789u}) {
        SCOPED_TRACE(seed);
        std::mt19937 real(seed);
        eng::FreshDraws lazy(seed);
        // The generator keeps 624 words of state, so 700 draws run past the first full renewal.
        for (int k = 0; k < 700; ++k) ASSERT_EQ(lazy(), real()) << "draw " << k;
        // A new pair is needed because the first one is already 700 draws in.
        std::mt19937 real2(seed);
        eng::FreshDraws lazy2(seed);
        std::uniform_int_distribution<int> d(0, 2);
        for (int k = 0; k < 20; ++k) ASSERT_EQ(d(lazy2), d(real2)) << "draw " << k;
    }
}
