// Clock: every wall-clock read goes through it; tests set and advance it.
#pragma once

#include <cstdint>
#include <ctime>

namespace eng {

class Clock {
public:
    static int64_t now();  // epoch seconds
    static int64_t nowMillis();
    static int localDate();  // yyyymmdd (local time zone)
    static int localTime();  // hhmmss
    static std::tm localTm();
    static void set(int64_t epochSeconds);  // freezes the clock at this second
    static void advance(int64_t seconds);   // moves a frozen (or real) clock
    static void useReal();                  // back to the system clock
};

}  // namespace eng
