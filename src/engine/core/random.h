// Seedable uniform random source.
//
// Contract: the same seed gives the same sequence on every platform (the conversion from raw bits
// to floats and ranges is our own, not the standard library's distributions).
#pragma once

#include <cstdint>
#include <random>

namespace vek::engine {

class Random {
public:
    explicit Random(uint32_t seed = 0) : engine_(seed) {}
    void Seed(uint32_t seed) { engine_.seed(seed); }

    /// Uniform in [0, 1).
    float Value() { return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f); }
    /// Uniform in [min, max] for floats.
    float Range(float min, float max) { return min + (max - min) * Value(); }
    /// Uniform in [min, max) for integers; returns min when max <= min.
    int Range(int min, int max) {
        if (max <= min) return min;
        uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
        return static_cast<int>(min + static_cast<int64_t>(engine_() % span));
    }

private:
    std::mt19937 engine_;
};

}  // namespace vek::engine
