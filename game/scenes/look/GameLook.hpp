#pragma once
// The look of the play field: the sky behind it, the court floor, the walls at the screen's edges, the
// equipped ball and backboard as their catalogue entries describe them, the post, the bonus coin, and the
// tap and goal effects. The scene builds the objects that play; this dresses them (FieldLooks) and
// re-dresses a ball or backboard that an equip swaps in.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/World.hpp"
#include "game/shop/BackboardDatabase.hpp"
#include "game/shop/BallsDatabase.hpp"

namespace game {
class HoopRingCoins;
}

namespace game::scenes {

// Adds the object that dresses the "Game" scene; call once its objects are built.
void DressGameScene(engine::World& world);

class GameLook final : public engine::Component {
 public:
  BallCatalogue balls;
  BackboardCatalogue backboards;

  // The sky, light, grade and scenery, the court, walls, post and coin: everything built with the scene.
  void DressStage();

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void DressBall();
  void DressBackboard();
  void DressAsteroids();
  void OnGoal();

  engine::ObjectHandle dressedBall_;
  engine::ObjectHandle dressedBackboard_;
  engine::ObjectHandle coinSparkle_;
  engine::ObjectHandle ground_;
  engine::Ref<HoopRingCoins> coins_;
  std::string ballLookName_;
  std::string backboardLookName_;
  bool asteroidsDressed_ = false;
};

}  // namespace game::scenes
