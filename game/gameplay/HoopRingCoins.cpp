/*
 * Runs one bonus coin that is reused for the whole scene. A goal broadcast leads to ActivateCoin,
 * which may place the coin at a random point and show it; the ball's touch then adds one to the
 * total and hides it again. The isActivate flag ties the two together, so a touch counts only
 * between a showing and the next hiding. Start caches the view's edges, and GetRandomPosition
 * picks inside them.
 */
#include "game/gameplay/HoopRingCoins.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "game/core/GameManager.hpp"
#include "game/gameplay/Hoop.hpp"
#include "game/gameplay/ScoreManager.hpp"

namespace game {

void HoopRingCoins::OnEnable() {
  Bind(Hoop::GoalSuccessBroadcast, [this](std::int32_t scoreValue) { ActivateCoin(scoreValue); });
  // A coin still showing when the level ends is withdrawn without being paid.
  Bind(GameManager::LevelEndedBroadcast, [this] { DisableCoin(); });
  Bind(GameManager::LevelStartedBroadcast, [this] { OnGameStarted(); });
}

void HoopRingCoins::Start() {
  if (auto* source = gameObject().GetComponent<engine::AudioSource>()) audioSource = world().MakeRef(*source);
  // Looks for a renderer in the children only when none was assigned beforehand.
  if (!coinRenderer) {
    if (auto* renderer = gameObject().GetComponentInChildren<engine::MeshRenderer>(true)) coinRenderer = world().MakeRef(*renderer);
  }
  DisableCoin();
  transform().SetWorldPosition(glm::vec3(0.0F));
  const engine::Camera* camera = engine::Camera::Main(world());
  if (camera == nullptr) return;
  const glm::vec2 screen = camera->pixelSize();
  screenWidth = screen.x;
  screenHeight = screen.y;
  leftEdgePosition = camera->ScreenToWorldPoint({0.0F, 0.0F, 0.0F}).x;
  rightEdgePosition = camera->ScreenToWorldPoint({screenWidth, 0.0F, 0.0F}).x;
  topEdgePosition = camera->ScreenToWorldPoint({0.0F, screenHeight, 0.0F}).y;
  bottomEdgePosition = camera->ScreenToWorldPoint({0.0F, 0.0F, 0.0F}).y;
}

void HoopRingCoins::OnGameStarted() {}

void HoopRingCoins::ActivateCoin(std::int32_t /*scoreValue*/) {
  const GameManager* game = GameManager::instance;
  if (game == nullptr || game->gameModes == GameModes::Practice || game->isGameOver) return;
  const std::int32_t score = ScoreManager::instance != nullptr ? ScoreManager::instance->currentSessionScore : 0;
  // The running total decides, not the value of this goal: 0, 5 and 10 let the coin appear, while
  // 7 leaves things as they are. Without a ScoreManager the total counts as 0, which passes.
  if (score != 0 && score % 5 != 0) return;
  isActivate = true;
  // Undoes the doubled speed that the last pickup left on the animator.
  if (anim) anim->speed = 1.0F;
  const glm::vec2 position = GetRandomPosition();
  transform().SetWorldPosition({position.x, position.y, 0.0F});
  ShowCoin(true);
}

// Insets keep the coin off the border: with side edges at -3 and 3, x falls between -2.5 and 2.5.
// Each call takes x first, then y, from the world's generator, so changing that order changes the
// places a given seed yields.
glm::vec2 HoopRingCoins::GetRandomPosition() {
  engine::Random& random = world().random();
  const float x = random.Range(leftEdgePosition + 0.5F, rightEdgePosition - 0.5F);
  const float y = random.Range(bottomEdgePosition + 1.0F, topEdgePosition - 1.0F);
  return {x, y};
}

void HoopRingCoins::OnTriggerEnter(engine::Collider& other) {
  if (!isActivate || other.gameObject().tag != "Ball") return;
  // Cleared before anything else, so one showing pays at most one coin.
  isActivate = false;
  if (anim) anim->speed = 2.0F;
  if (disappearEfx) disappearEfx->Play();
  PlayCoinColectSound();
  if (GameManager::instance != nullptr) GameManager::instance->TotalCoinsCollected(GameManager::instance->TotalCoinsCollected() + 1);
  ShowCoin(false);
}

void HoopRingCoins::PlayCoinColectSound() {
  if (audioSource) audioSource->Play();
}

void HoopRingCoins::DisableCoin() {
  isActivate = false;
  ShowCoin(false);
}

void HoopRingCoins::ShowCoin(bool shown) {
  if (coinRenderer) coinRenderer->SetEnabled(shown);
  if (coinCollider) coinCollider->SetEnabled(shown);
}

void HoopRingCoins::WriteState(nlohmann::ordered_json& state) const {
  const glm::vec3 position = transform().WorldPosition();
  state["isActivate"] = isActivate;
  state["position"] = {position.x, position.y};
}

}  // namespace game
