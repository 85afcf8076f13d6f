// Random: the seeds of the game's chance and the display-only random source.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace eng {

class Random {
public:
    // A seed for a fresh mt19937 (from the device's random source, or the script).
    static uint32_t seed();
    static std::mt19937 fresh() { return std::mt19937(seed()); }
    // Display-only source (its own stream, never mixed with the game's).
    static uint32_t displayNext();
    static float displayFloat();  // [0, 1)
    // Tests: the next seeds come from this list in order (then from base + counter).
    static void script(const std::vector<uint32_t>& seeds);
    static void setDeterministic(uint32_t base);
    static void useDevice();
};

}  // namespace eng
