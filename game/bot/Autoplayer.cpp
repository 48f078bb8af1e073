#include "game/bot/Autoplayer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/input/Gamepad.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/render/Camera.hpp"
#include "game/gameplay/BallController.hpp"
#include "game/gameplay/Hoop.hpp"
#include "game/scenes/play/Playfield.hpp"

namespace game::bot {
namespace {

using Tuning = game::PlayfieldTuning;

// Height above the ring at which the ball's bottom clears the rim.
constexpr float kClearAbove = Tuning::kBallRadius + Tuning::kRimTube + 0.05F;
// How far beside the ring's centre the ball may rise without touching the rim from below.
constexpr float kBesideRing = Tuning::kRingRadius + Tuning::kBallRadius + 0.15F;
// Where the bot waits beside the hoop while it climbs.
constexpr float kStagingOffset = kBesideRing + 0.3F;
// A drop that lands this close to the ring's centre goes in without touching the rim.
constexpr float kDropTolerance = 0.18F;
constexpr int kRestingFramesBeforeTap = 20;
constexpr float kReaimHeight = 0.35F;
constexpr float kLidBelowRing = 0.15F;

// Time until a body at height y moving up at vy under gravity g comes down to height target; none
// when it never gets that high.
std::optional<float> TimeDownTo(float y, float vy, float g, float target) {
  const float disc = vy * vy + 2.0F * g * (y - target);
  if (disc < 0.0F) return std::nullopt;
  return (vy + std::sqrt(disc)) / g;
}

}  // namespace

Autoplayer::Autoplayer(engine::World& world, std::optional<HumanTouch> touch, BotHands hands)
    : world_(&world), touch_(touch), hands_(hands), random_(touch ? touch->seed : 1U) {}

std::optional<glm::vec2> Autoplayer::Think() { return Think(SinglePlayerView()); }

std::optional<glm::vec2> Autoplayer::Think(const std::optional<ShotView>& view) {
  if (pendingTap_) {
    if (--framesUntilTap_ > 0) return std::nullopt;
    const glm::vec2 point = *pendingTap_;
    pendingTap_.reset();
    return Tap(point);
  }
  if (!view) return std::nullopt;
  const auto wanted = ChooseTap(*view);
  if (!wanted) return std::nullopt;
  restingFrames_ = 0;
  if (!touch_) return Tap(*wanted);
  const float error = random_.Range(-touch_->tapErrorPixels, touch_->tapErrorPixels);
  const glm::vec2 point{wanted->x + error, wanted->y};
  if (touch_->reactionFrames <= 0) return Tap(point);
  pendingTap_ = point;
  framesUntilTap_ = touch_->reactionFrames;
  return std::nullopt;
}

std::optional<glm::vec2> Autoplayer::Tap(glm::vec2 point) {
  if (hands_ == BotHands::Pad) return Kick(point);
  auto* input = world_->FindSystem<engine::Input>();
  if (input == nullptr) return std::nullopt;
  const glm::vec2 screen(input->screenSize());
  const glm::vec2 tap{std::clamp(point.x, 0.0F, screen.x - 1.0F), point.y};
  input->InjectTap(tap);
  return tap;
}

std::optional<glm::vec2> Autoplayer::Kick(glm::vec2 point) {
  auto* input = world_->FindSystem<engine::Input>();
  auto* pad = world_->FindSystem<engine::Gamepad>();
  if (input == nullptr || pad == nullptr) return std::nullopt;
  const auto width = static_cast<float>(input->screenSize().x);
  const bool leftSide = point.x < width * 0.5F;
  const float strength = std::min(std::abs((0.5F - point.x / width) * 4.0F), 1.0F);
  const engine::PadButton shoulder = leftSide ? engine::PadButton::LeftShoulder : engine::PadButton::RightShoulder;
  pad->InjectAxis(engine::PadAxis::LeftX, pad->StickForKick(leftSide, std::max(strength, pad->settings().softestKickShare)));
  pad->InjectButton(shoulder, true);
  pad->InjectButton(shoulder, false);
  return point;
}

std::optional<ShotView> Autoplayer::SinglePlayerView() const {
  const game::BallController* ball = game::BallController::instance;
  const game::Hoop* hoop = game::Hoop::instance;
  if (ball == nullptr || hoop == nullptr || !ball->rb || !ball->isBallInputActive || hoop->isHoopMoving) return std::nullopt;
  if (!hoop->gameObject().activeInHierarchy()) return std::nullopt;
  return ShotView{.ballPosition = ball->transform().WorldPosition(),
                  .ballVelocity = ball->rb->velocity(),
                  .mass = ball->rb->mass(),
                  .bounceAmount = ball->bounceAmount,
                  .forceAmount = ball->forceAmount,
                  .inputDirection = ball->inputDirection,
                  .hoopPosition = hoop->transform().WorldPosition()};
}

std::optional<glm::vec2> Autoplayer::ChooseTap(const ShotView& view) {
  auto* input = world_->FindSystem<engine::Input>();
  if (input == nullptr) return std::nullopt;
  const glm::vec3 p = view.ballPosition;
  const glm::vec3 v = view.ballVelocity;
  const glm::vec3 h = view.hoopPosition;
  const float g = std::max(-engine::PhysicsWorld::For(*world_).gravity().y, 0.1F);
  const float vy0 = view.bounceAmount / view.mass;
  const float vxMax = view.forceAmount / view.mass;

  restingFrames_ = glm::length(v) < 0.05F ? restingFrames_ + 1 : 0;
  const bool resting = restingFrames_ > kRestingFramesBeforeTap;
  if (v.y > 0.0F && !resting) return std::nullopt;  // still rising: a tap now would waste height

  const bool above = p.y > h.y + kClearAbove;
  // Coming down into the ring already: leave it be.
  if (p.y > h.y - Tuning::kBallRadius) {
    if (const auto t = TimeDownTo(p.y, v.y, g, h.y - Tuning::kBallRadius); t && std::abs(p.x + v.x * *t - h.x) < kDropTolerance) return std::nullopt;
  }
  // High above and off target: let it come down to just over the ring, then aim from there, rather
  // than hop ever higher (up to the roof).
  if (above && p.y > h.y + kClearAbove + kReaimHeight) return std::nullopt;

  // Just under the ring a tap only knocks the ball into the lid: let it drop clear first.
  const float rise = vy0 * vy0 / (2.0F * g);
  const bool underRing = std::abs(p.x - h.x) < kBesideRing && p.y < h.y;
  if (underRing && !resting && p.y + rise + Tuning::kBallRadius > h.y - kLidBelowRing) return std::nullopt;

  float wantedX = 0.0F;
  const float apex = p.y + rise;
  const auto downTime = TimeDownTo(p.y, vy0, g, h.y);
  bool aimAtRing = apex > h.y + kClearAbove + 0.2F && downTime.has_value();
  if (aimAtRing && !above) {
    // The ball passes the ring's height on the way up too; it must be clear of the rim then.
    const float up = (vy0 - std::sqrt(std::max(vy0 * vy0 - 2.0F * g * (h.y + kClearAbove - p.y), 0.0F))) / g;
    const float dx = h.x - p.x;
    aimAtRing = std::abs(dx) * (1.0F - up / *downTime) > kBesideRing;
  }
  if (aimAtRing) {
    wantedX = (h.x - p.x) / *downTime;
  } else {
    const engine::Camera* camera = engine::Camera::Main(*world_);
    const float rightEdge = camera != nullptr ? camera->ScreenToWorldPoint({camera->pixelSize().x, 0.0F, 0.0F}).x : 3.0F;
    const float halfWidth = rightEdge - Tuning::kBallRadius - 0.1F;
    float side = p.x >= h.x ? 1.0F : -1.0F;
    if (std::abs(h.x + side * kStagingOffset) > halfWidth) side = -side;
    wantedX = (h.x + side * kStagingOffset - p.x) / (vy0 / g);
  }

  const float strength = std::clamp(std::abs(wantedX) / vxMax, 0.0F, 1.0F);
  const float direction = (wantedX >= 0.0F ? 1.0F : -1.0F) * (view.inputDirection < 0 ? -1.0F : 1.0F);
  const glm::vec2 screen(input->screenSize());
  float x = screen.x * 0.5F;
  if (strength > 0.01F) x = screen.x * (0.5F + direction * strength * 0.25F);
  if (direction < 0.0F) x = std::min(x, screen.x * 0.5F - 0.5F);
  return glm::vec2{x, screen.y * 0.45F};
}

}  // namespace game::bot
