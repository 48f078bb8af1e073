#pragma once
// The shared seeded random generator; one per world so a seeded run is reproducible. It counts its
// draws since it was seeded, so the pair (seed, draws) names its state exactly: a replay starts its
// level from that pair.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(std::uint32_t seed = 1) : seed_(seed), engine_(seed) {}

  void Seed(std::uint32_t seed);
  // Integers in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Floats in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  float Value() { return Range(0.0F, 1.0F); }

  [[nodiscard]] std::uint32_t seed() const { return seed_; }
  [[nodiscard]] std::uint64_t draws() const { return draws_; }
  // Seeds the generator and skips that many draws: the state it had after them.
  void SetPosition(std::uint32_t seed, std::uint64_t draws);

 private:
  // The engine as the distributions see it, counting every number they take.
  struct Counted {
    using result_type = std::mt19937::result_type;
    static constexpr result_type min() { return std::mt19937::min(); }
    static constexpr result_type max() { return std::mt19937::max(); }
    result_type operator()() {
      ++owner.draws_;
      return owner.engine_();
    }
    Random& owner;
  };

  std::uint32_t seed_;
  std::uint64_t draws_ = 0;
  std::mt19937 engine_;
};

}  // namespace engine
