// The pattern engine's random numbers: splitmix64 over a 64-bit counter.
// Every draw depends only on the seed and the number of draws before it, so
// a run gives the same numbers on every machine, build and core count.
#pragma once

#include <cstdint>

namespace shell_pattern {

class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // Uniform in [0, 1), from the top 53 bits: exact in a double.
  double uniform() { return double(next() >> 11) / double(1ull << 53); }

 private:
  std::uint64_t state_;
};

}  // namespace shell_pattern
