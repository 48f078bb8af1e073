#pragma once
// The ball catalogue: its entries in shop order; the first is the free default ball.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.hpp"
#include "engine/core/World.hpp"

namespace game {

// How a ball is drawn; the renderer's surface patterns by name.
struct BallLook {
  engine::Color baseColor = engine::kWhite;
  std::string pattern = "None";  // "None", "Seams", "Stripes", "Segments"
  engine::Color patternColor = engine::kBlack;
  float patternWidth = 0.03F;
  int patternCount = 0;
};

struct BallsDatabase {
  std::string ballName;
  std::string ballDescription;
  std::int32_t ballCost = 0;
  // The playing ball's feel.
  float forceAmount = 5.0F;
  float bounceAmount = 7.0F;
  float torqueMultiplier = 1.0F;
  float gravityMultiplier = 1.5F;
  float windImpact = 1.0F;
  float gravityImpact = 1.0F;
  float mass = 1.0F;
  BallLook look;
  // Filled by the scene that uses the catalogue.
  engine::Prefab showcaseModel;
  engine::Prefab playingBall;
};

struct BallCatalogue {
  std::vector<BallsDatabase> ballsDatabase;

  // The first entry of that exact name, or nullptr.
  [[nodiscard]] const BallsDatabase* Find(std::string_view ballName) const;
};

}  // namespace game
