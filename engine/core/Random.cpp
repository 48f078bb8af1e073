/*
 * Moves the engine to a counted position and draws numbers through the Counted wrapper, so draws_
 * follows what the distributions consume.
 */
#include "engine/core/Random.hpp"

namespace engine {

void Random::Seed(std::uint32_t seed) { SetPosition(seed, 0); }

void Random::SetPosition(std::uint32_t seed, std::uint64_t draws) {
  seed_ = seed;
  draws_ = draws;
  engine_.seed(seed);
  engine_.discard(draws);
}

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty range costs no draw; otherwise Range(0, 3) asks the inclusive distribution for 0 to
  // 2.
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
  Counted counted{*this};
  return dist(counted);
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  std::uniform_real_distribution<float> dist(minInclusive, maxInclusive);
  Counted counted{*this};
  return dist(counted);
}

}  // namespace engine
