#pragma once
// The look of the play field: the sky behind it, the court floor, the walls at the screen's edges, the
// equipped ball and backboard as their catalogue entries describe them, the post, the bonus coin, and the
// tap and goal effects. The scene builds the objects that play; this dresses them with meshes, materials
// and particles (as child objects, sized from their colliders) and re-dresses a ball or backboard that an
// equip swaps in.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/World.hpp"
#include "engine/render/ParticleEmitter.hpp"
#include "game/shop/BackboardDatabase.hpp"
#include "game/shop/BallsDatabase.hpp"

namespace engine {
class GameObject;
}

namespace game {
class HoopRingCoins;
}

namespace game::scenes {

// Adds the object that dresses the "Game" scene; call once its objects are built.
void DressGameScene(engine::World& world);
// Paints the splash's logo (a basketball over the game's name) when the game is drawn; call once the
// "Splash" scene is built.
void DressSplashScene(engine::World& world);

// Meshes and materials for a ball of the given radius as a child "BallLook" of ball, with its shadow.
engine::GameObject& AddBallLook(engine::World& world, engine::GameObject& ball, const BallLook& look, float radius);
// Board, frame, square, rim and net as a child "BackboardLook" of the backboard model; positions are
// in the model's own axes, the ring lying in its x-z plane.
engine::GameObject& AddBackboardLook(engine::World& world, engine::GameObject& model, const BackboardLook& look,
                                     const glm::vec3& ringCenter, float ringRadius, const glm::vec3& boardCenter);
// The post under the hoop: a unit length hanging below the leg's origin, so its y scale is its length.
engine::GameObject& AddPostLook(engine::World& world, engine::GameObject& leg, float radius);

// The coin: a gold disc facing the camera with a raised face, turning and bobbing, with a sparkle.
engine::GameObject& AddCoinLook(engine::World& world, engine::GameObject& coin, float radius);
// The court under a ground collider, and a wall's pillar at a wall collider.
void AddGroundLook(engine::World& world, engine::GameObject& ground);
void AddWallLook(engine::World& world, engine::GameObject& wall);
// The soft shadow on the floor at floorHeight (world y) under a ball of that radius.
void AddBallShadow(engine::GameObject& ballLook, float radius, float floorHeight);

// The burst at the struck side of the ball on a tap; a one-shot that removes its object when done.
[[nodiscard]] engine::ParticleSettings TapEffectSettings();
// The coin's golden burst when the ball collects it.
[[nodiscard]] engine::ParticleSettings CoinBurstSettings();
// The goal's confetti; variants 0, 1, 2 differ in colour and shape so several can play together.
[[nodiscard]] engine::ParticleSettings GoalEffectSettings(int variant);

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
  void OnGoal();

  engine::ObjectHandle dressedBall_;
  engine::ObjectHandle dressedBackboard_;
  engine::ObjectHandle coinSparkle_;
  engine::ObjectHandle ground_;
  engine::Ref<HoopRingCoins> coins_;
  std::string ballLookName_;
  std::string backboardLookName_;
};

}  // namespace game::scenes
