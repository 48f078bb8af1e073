/*
 * Builds the objects behind the play modes: the tap budget's manager, the clock, and the hazard
 * manager with the screen and rock shower it works through. AddGameModes is the entry point; it
 * copies HUD references into the managers, then builds the hazard screen and the shower before the
 * manager that refers to them. The screen is one animator whose clips are put together by small
 * helpers and address the screen's children by name. The hoop manager is looked up in the world
 * during the call, so the play field has to exist by then.
 */
#include "game/scenes/play/GameModes.hpp"

#include <array>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/particlecollision/ParticleCollision.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/gameplay/AsteroidCollision.hpp"
#include "game/gameplay/GameModeManager.hpp"
#include "game/gameplay/HazardManager.hpp"
#include "game/gameplay/HoopManager.hpp"
#include "game/gameplay/Timer.hpp"
#include "game/ui/Theme.hpp"

namespace game::scenes {
namespace {

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::AnimationTrack;
using engine::Color;
using engine::GameObject;
using engine::Keyframe;

// Built inactive and woken once its fields are set, as a scene file would have them.
template <class T, class Setup>
T& AddConfigured(engine::World& world, const std::string& name, Setup setup) {
  GameObject& object = world.CreateObject(name);
  object.SetActive(false);
  T& component = object.AddComponent<T>();
  // The setup runs here, once, and is not stored, so callers may capture their locals by
  // reference, as AddGameModes does.
  setup(component);
  object.SetActive(true);
  return component;
}

// Animation keys carry a vec4 whatever the property, so a colour goes in channel by channel.
glm::vec4 Rgba(Color c) { return {c.r, c.g, c.b, c.a}; }

// The path names a child of the animator's object, and an empty path means that object itself.
// Renaming "tint", "gravityPulse", "windLeft" or "windRight" in BuildHazardScreen therefore means
// changing the clips' paths too.
AnimationTrack Track(std::string path, AnimatedProperty property, std::vector<Keyframe> keys) {
  return AnimationTrack{.path = std::move(path), .property = property, .keys = std::move(keys)};
}

// One key at time 0, for a value that stays the same through the whole clip.
AnimationTrack Hold(std::string path, AnimatedProperty property, glm::vec4 value) { return Track(std::move(path), property, {{0.0F, value}}); }

// The look of one hazard: the screen tint, the pulse ring's colour, each arrow row's alpha.
struct HazardLook {
  Color tint;
  Color pulse;
  // Both alphas default to zero, so a gravity look hides both rows and a wind look sets its own
  // side alone.
  float leftArrows = 0.0F;
  float rightArrows = 0.0F;
};

// The tracks every hazard clip starts with. They also set what should be hidden, because one
// hazard can follow another directly: going from WindLeft to GravityLow has to bring the left row
// from 0.8 back to 0. The screen's own alpha is raised to 1 since Idle and Stabilize leave it at
// 0.
std::vector<AnimationTrack> LookTracks(const HazardLook& look) {
  return {
      Hold("", AnimatedProperty::Alpha, glm::vec4(1.0F)),
      Hold("tint", AnimatedProperty::Color, Rgba(look.tint)),
      Hold("gravityPulse", AnimatedProperty::Color, Rgba(look.pulse)),
      Hold("windLeft", AnimatedProperty::Alpha, glm::vec4(look.leftArrows)),
      Hold("windRight", AnimatedProperty::Alpha, glm::vec4(look.rightArrows)),
  };
}

// A ring that breathes out (light gravity) or is squeezed in (heavy gravity).
AnimationClip GravityClip(const HazardLook& look, float period, float from, float to) {
  AnimationClip clip{.length = period, .loop = true, .tracks = LookTracks(look)};
  // There is no key for the way back, so each loop jumps to the starting size. Light gravity takes
  // the 720-unit ring from 504 (0.7) to 972 (1.35) in 1.6 s; heavy gravity takes it from 972 down
  // to 432 (0.6) in 0.7 s.
  clip.tracks.push_back(Track("gravityPulse", AnimatedProperty::Scale,
                              {{0.0F, glm::vec4(from, from, 1.0F, 0.0F)}, {period, glm::vec4(to, to, 1.0F, 0.0F)}}));
  return clip;
}

// Rows of arrows drifting across the screen the way the wind blows.
AnimationClip WindClip(const HazardLook& look, float direction) {
  // The direction is a sign, -1 for left and 1 for right. With -1 a row runs from +260 to -260,
  // which is 520 units in 0.9 s.
  constexpr float kPeriod = 0.9F;
  constexpr float kDrift = 260.0F;
  AnimationClip clip{.length = kPeriod, .loop = true, .tracks = LookTracks(look)};
  // Both rows move in either clip; the look's alpha tracks decide which of them is seen.
  for (const char* row : {"windLeft", "windRight"}) {
    clip.tracks.push_back(Track(row, AnimatedProperty::Position,
                                {{0.0F, glm::vec4(-direction * kDrift, 0.0F, 0.0F, 0.0F)}, {kPeriod, glm::vec4(direction * kDrift, 0.0F, 0.0F, 0.0F)}}));
  }
  return clip;
}

}  // namespace

// Of the HUD references this reads the canvas alone. That canvas must already have its final match
// share and sorting order, since both are copied once here and not followed later.
engine::Animator& BuildHazardScreen(engine::World& world, const HudRefs& hud) {
  const Palette& palette = Theme::Game().palette;

  // Its own canvas, drawn under the HUD's, so the tint colours the play field and not the score.
  GameObject& canvasObject = world.CreateObject("HazardCanvas");
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  canvas.matchWidthOrHeight = hud.canvas->matchWidthOrHeight;
  canvas.sortingOrder = hud.canvas->sortingOrder - 1;
  GameObject& screen = world.CreateObject("hazardScreen", &canvasObject.transform());
  // Woken once its clips are in place, so the animator enters its idle state at once.
  screen.SetActive(false);
  screen.AddComponent<engine::RectTransform>().Stretch();
  auto& group = screen.AddComponent<engine::CanvasGroup>();
  // The screen stretches over its whole canvas, so it starts invisible and must never catch a tap.
  group.alpha = 0.0F;
  group.interactable = false;
  group.blocksRaycasts = false;

  const auto art = [&world, &screen](const std::string& name) -> GameObject& { return world.CreateObject(name, &screen.transform()); };
  GameObject& tint = art("tint");
  tint.AddComponent<engine::RectTransform>().Stretch();
  auto& tintImage = tint.AddComponent<engine::Image>();
  // Clear until a hazard clip writes the palette's tint; the pulse ring below starts the same way.
  tintImage.color = engine::kClear;
  tintImage.raycastTarget = false;

  GameObject& pulse = art("gravityPulse");
  pulse.AddComponent<engine::RectTransform>().Anchor({0.5F, 0.5F}, {720.0F, 720.0F});
  auto& ring = pulse.AddComponent<engine::Image>();
  ring.color = engine::kClear;
  // Half of the 720-unit side, which turns the square into a circle; the outline width then leaves
  // just a band of it.
  ring.cornerRadius = 360.0F;
  ring.outlineWidth = 26.0F;
  ring.raycastTarget = false;

  // Wind: a band of thin streaks of different lengths streaming across the whole field.
  struct Streak {
    glm::vec2 offset;
    float length;
  };
  constexpr std::array<Streak, 9> kStreaks{{{{-420.0F, 520.0F}, 380.0F},
                                            {{260.0F, 400.0F}, 260.0F},
                                            {{-120.0F, 250.0F}, 460.0F},
                                            {{480.0F, 90.0F}, 300.0F},
                                            {{-380.0F, -60.0F}, 240.0F},
                                            {{140.0F, -200.0F}, 420.0F},
                                            {{-200.0F, -360.0F}, 320.0F},
                                            {{420.0F, -480.0F}, 280.0F},
                                            {{-520.0F, -600.0F}, 360.0F}}};
  // Both rows use the same streak table, so left and right wind differ only in their drift. The
  // names are the paths the wind clips animate.
  for (const char* name : {"windLeft", "windRight"}) {
    GameObject& row = art(name);
    row.AddComponent<engine::RectTransform>().Anchor({0.5F, 0.5F}, {1400.0F, 1400.0F});
    // A group on the row lets a single alpha track fade all nine streaks together.
    row.AddComponent<engine::CanvasGroup>().alpha = 0.0F;
    for (const Streak& streak : kStreaks) {
      GameObject& line = world.CreateObject("streak", &row.transform());
      line.AddComponent<engine::RectTransform>().Anchor({0.5F, 0.5F}, {streak.length, 10.0F}, streak.offset);
      auto& image = line.AddComponent<engine::Image>();
      image.color = palette.guide;
      // Half of the streak's height of 10, for round ends.
      image.cornerRadius = 5.0F;
      image.raycastTarget = false;
    }
  }

  auto& animator = screen.AddComponent<engine::Animator>();
  // The two gravity looks share the ring's colour; the tint and the ring's movement tell them
  // apart.
  const HazardLook low{.tint = palette.lowGravityTint, .pulse = palette.hazardPulse};
  const HazardLook high{.tint = palette.highGravityTint, .pulse = palette.hazardPulse};
  // Fades the screen as a whole and touches nothing else, so it fits whichever hazard was showing.
  AnimationClip calm{.length = 0.5F, .loop = false, .tracks = {Track("", AnimatedProperty::Alpha, {{0.0F, glm::vec4(1.0F)}, {0.5F, glm::vec4(0.0F)}})}};
  animator.states = {
      {.name = "Idle", .clip = {.length = 1.0F, .loop = true, .tracks = {Hold("", AnimatedProperty::Alpha, glm::vec4(0.0F))}}},
      {.name = "GravityLow", .clip = GravityClip(low, 1.6F, 0.7F, 1.35F)},
      {.name = "GravityHigh", .clip = GravityClip(high, 0.7F, 1.35F, 0.6F)},
      {.name = "WindLeft", .clip = WindClip({.tint = palette.windTint, .pulse = engine::kClear, .leftArrows = 0.8F}, -1.0F)},
      {.name = "WindRight", .clip = WindClip({.tint = palette.windTint, .pulse = engine::kClear, .rightArrows = 0.8F}, 1.0F)},
      {.name = "Stabilize", .clip = std::move(calm)},
  };
  // The five triggered transitions name no source state, so one hazard can replace another without
  // passing through Idle. The last one has no trigger: Stabilize does not loop and moves on to
  // Idle by itself.
  animator.transitions = {
      {.to = "GravityLow", .trigger = HazardManager::kGravityLow},
      {.to = "GravityHigh", .trigger = HazardManager::kGravityHigh},
      {.to = "WindLeft", .trigger = HazardManager::kWindLeft},
      {.to = "WindRight", .trigger = HazardManager::kWindRight},
      {.to = "Stabilize", .trigger = HazardManager::kStabilize},
      {.from = "Stabilize", .to = "Idle"},
  };
  screen.SetActive(true);
  return animator;
}

namespace {

engine::ParticleSystem& BuildAsteroidShower(engine::World& world) {
  engine::ParticleSettings rocks;
  // A two-second cycle gives at most 7 rocks, 2 from the burst and 2.5 * 2 over time. With lives
  // of up to 4.5 s fewer than 20 are in flight at once, well under this cap.
  rocks.maxParticles = 48;
  // The shower is built silent and rains only once it is told to play.
  rocks.playOnAwake = false;
  rocks.looping = true;
  rocks.duration = 2.0F;
  rocks.rateOverTime = 2.5F;
  rocks.bursts = {{.time = 0.0F, .count = 2}};
  rocks.startLifetime = {3.5F, 4.5F};
  rocks.startSpeed = {3.5F, 5.0F};
  rocks.startSize = {0.35F, 0.65F};
  rocks.startRotation = {0.0F, 6.28F};
  rocks.angularVelocity = {-3.0F, 3.0F};
  rocks.startColor = Theme::Game().field.asteroid;
  // The keys are shares of a rock's life: one that lives 4 s keeps its full colour for 3.4 s and
  // fades out over the last 0.6 s.
  rocks.colorOverLifetime = {{{0.0F, engine::kWhite}, {0.85F, engine::kWhite}, {1.0F, engine::kClear}}};
  rocks.shape = engine::EmitterShape::Cone;
  rocks.coneDirection = kAsteroidHeading;
  rocks.coneAngleDegrees = 8.0F;
  rocks.shapeRadius = 2.0F;
  rocks.look = engine::ParticleLook::Square;

  GameObject& shower = world.CreateObject("asteroidEfx");
  shower.transform().localPosition = kAsteroidSpawn;
  // No depth: every rock starts and flies in the ball's plane, so under the camera, which looks along
  // z, a rock hits exactly what it is seen to cross.
  shower.transform().localScale = {1.0F, 1.0F, 0.0F};
  auto& system = shower.AddComponent<engine::ParticleSystem>(std::move(rocks));
  shower.AddComponent<engine::ParticleCollision>();
  shower.AddComponent<AsteroidCollision>();
  return system;
}

}  // namespace

void AddGameModes(engine::World& world, const HudRefs& hud) {
  AddConfigured<GameModeManager>(world, "GameModeManager", [&hud](GameModeManager& modes) {
    modes.cg_timer = hud.cg_timer;
    modes.cg_challengeCount = hud.cg_challengeCount;
    modes.tapLeftLabel = hud.tapLeftLabel;
    modes.tapCountCircle = hud.tapCountCircle;
  });
  // The clock holds the same cg_timer group as the GameModeManager, so a change to how one of them
  // uses it has to be checked against the other.
  AddConfigured<Timer>(world, "Timer", [&hud](Timer& timer) {
    timer.cg_timer = hud.cg_timer;
    timer.timerText = hud.timerText;
  });
  engine::Animator& animator = BuildHazardScreen(world, hud);
  engine::ParticleSystem& shower = BuildAsteroidShower(world);
  AddConfigured<HazardManager>(world, "HazardManager", [&](HazardManager& hazards) {
    hazards.hazardAnimator = world.MakeRef(animator);
    hazards.asteroidEfx = world.MakeRef(shower);
    // Looked up once, now: without a hoop manager both fields stay unset. The backboard data comes
    // from that manager instead of being loaded a second time.
    if (auto* hoops = world.FindFirst<HoopManager>()) {
      hazards.hoopManager = world.MakeRef(*hoops);
      hazards.backboardDataScriptableObj = hoops->backboardDataScriptableObj;
    }
  });
}

}  // namespace game::scenes
