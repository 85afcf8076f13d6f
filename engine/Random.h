// Random: the seeds of the game's chance and the display-only random source.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace eng {

// The outputs of std::mt19937 freshly seeded with a seed, in the same order, computed only as far
// as they are read: output k (k < 227) needs words k, k + 1 and k + 397 of the seeded state, so a
// few draws cost about 400 steps instead of seeding and twisting all 624 words. From draw 227 on
// it is the real engine, advanced past what was drawn.
class FreshDraws {
public:
    using result_type = std::mt19937::result_type;
    static constexpr result_type min() { return std::mt19937::min(); }
    static constexpr result_type max() { return std::mt19937::max(); }
    explicit FreshDraws(uint32_t seed) {
        words_[0] = seed;
        filled_ = 1;
    }
    result_type operator()() {
        constexpr int kN = 624, kM = 397;
        if (drawn_ >= kN - kM) {
            if (!full_) {
                full_ = std::make_unique<std::mt19937>(words_[0]);
                full_->discard(static_cast<unsigned long long>(drawn_));
            }
            return (*full_)();
        }
        const int k = drawn_++;
        while (filled_ <= k + kM) {
            const uint32_t prev = words_[filled_ - 1];
            words_[filled_] = 1812433253u * (prev ^ (prev >> 30)) + uint32_t(filled_);
            ++filled_;
        }
        const uint32_t y = (words_[k] & 0x80000000u) | (words_[k + 1] & 0x7fffffffu);
        uint32_t z = words_[k + kM] ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
        z ^= z >> 11;
        z ^= (z << 7) & 0x9d2c5680u;
        z ^= (z << 15) & 0xefc60000u;
        z ^= z >> 18;
        return z;
    }

private:
    uint32_t words_[624];
    int filled_ = 0, drawn_ = 0;
    std::unique_ptr<std::mt19937> full_;
};

class Random {
public:
    // A seed for a fresh mt19937 (from the device's random source, or the script).
    static uint32_t seed();
    static std::mt19937 fresh() { return std::mt19937(seed()); }
    // The same draws, cheaper when only a few are read.
    static FreshDraws freshDraws() { return FreshDraws(seed()); }
    // Display-only source (its own stream, never mixed with the game's).
    static uint32_t displayNext();
    static float displayFloat();  // [0, 1)
    // Tests: the next seeds come from this list in order (then from the deterministic stream).
    static void script(const std::vector<uint32_t>& seeds);
    // Seeds from a SplitMix64 stream started at base: the same base repeats exactly, and
    // neighbouring bases share nothing.
    static void setDeterministic(uint32_t base);
    static void useDevice();
};

// Fresh draws for one operation that may draw nothing: the seed is taken at the first draw.
class LazyDraws {
public:
    uint32_t operator()() {
        if (!gen_) gen_.emplace(Random::seed());
        return static_cast<uint32_t>((*gen_)());
    }

private:
    std::optional<FreshDraws> gen_;
};

}  // namespace eng
