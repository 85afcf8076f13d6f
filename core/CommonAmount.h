// MValue arithmetic, number texts and the integer forms of the local date and time.
// Gathered by CommonUtils (see CommonUtils.h): call as CommonUtils::name.
#pragma once

#include <cstdint>
#include <string>

#include "core/MValue.h"

class CommonAmount {
public:
    // Every addition to a stored amount goes through addCapped, so that no amount wraps at its top.
    // An MValue stops at 999,999 millions and 999,999 (a negative n subtracts, with no floor).
    static MValue addCapped(const MValue& have, int64_t n);
    // A plain amount stops at cap and never goes below 0 (cap: one of StoreKeys' caps).
    static int32_t addCapped(int32_t have, int64_t n, int32_t cap);

    // Adds n (a negative n subtracts -n). Carries above 999,999 go into mega; past the top the
    // amount stays at the top (addCapped).
    static MValue getMValueAfterPlus(int mega, int value, int n);
    // Adds an amount given as a pair.
    static MValue getMValueAfterPlusM(int mega, int value, int addMega, int addValue);
    // Subtracts n (a negative n adds -n). No floor: taking more than there is leaves mega negative.
    static MValue getMValueAfterMinus(int mega, int value, int n);
    // Adds a signed change.
    static MValue getMValueAfterZobun(int mega, int value, int n);
    // True when the amount is at least n.
    static bool getHaveValue(int mega, int value, int n);
    // The amount as one 64-bit number, and the checks and subtraction of a cost that may exceed
    // the int range (a sum of prices).
    static int64_t getMValueTotal(const MValue& m);
    static bool getHaveValue64(const MValue& m, int64_t cost);
    static MValue getMValueAfterMinus64(const MValue& m, int64_t cost);

    // Digits in groups of three joined by ",", with the sign: 1234567 -> "1,234,567".
    static std::string formatNumber(int64_t n);
    // formatNumber(value) when mega <= 0, else the millions followed by "M" ("12M").
    static std::string formatNumber(int mega, int value);
    // 999 -> "999", 1500 -> "1.5K", 2500000 -> "2.5M".
    static std::string getKiroMegaSt(int n);

    // Local date as yyyymmdd and time of day as hhmmss (hour not zero-padded).
    static int getNowDate();
    static int getNowTime();
    // 20200405 -> "2020/04/05".
    static std::string getDateSlash(int yyyymmdd);
};
