#pragma once
// The shared seeded random generator; one per world so a seeded run is reproducible.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(std::uint32_t seed = 1) : engine_(seed) {}

  void Seed(std::uint32_t seed) { engine_.seed(seed); }
  // Integers in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Floats in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  float Value() { return Range(0.0F, 1.0F); }

 private:
  std::mt19937 engine_;
};

}  // namespace engine
