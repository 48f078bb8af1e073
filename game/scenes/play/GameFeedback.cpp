/*
 * Attaches sound, vibration, cheer prompts and the tutorial to objects that already exist.
 * AddGameFeedback serves a whole scene and needs the HUD and the stage built first, because it
 * resolves a HUD handle and finds stage parts by path. AddBallFeedback and AddHoopFeedback serve
 * one ball or hoop while it is being assembled. Clips are fetched by name from the world's audio
 * system; without one, the components are still added but hold no clips. A missing banner or stage
 * part is logged and skipped, so the rest of the setup goes on.
 */
#include "game/scenes/play/GameFeedback.hpp"

#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "game/gameplay/AudioManager.hpp"
#include "game/gameplay/BallAudioPlayer.hpp"
#include "game/gameplay/CheerPrompts.hpp"
#include "game/gameplay/CheerPromptsMusic.hpp"
#include "game/gameplay/DynamicRenderScale.hpp"
#include "game/gameplay/SettingsManager.hpp"
#include "game/gameplay/HoopAudio.hpp"
#include "game/gameplay/TutorialManager.hpp"
#include "game/gameplay/VibrationTrigger.hpp"
#include "game/services/VibrationIOS_Init.hpp"

namespace game::scenes {
namespace {

using engine::GameObject;

// A synthesised clip by name; none when the world plays no sound (some tests).
std::shared_ptr<const engine::AudioClip> Clip(const engine::World& world, const char* name) {
  const auto* audio = world.FindSystem<engine::AudioSystem>();
  return audio != nullptr ? audio->Clip(name) : nullptr;
}

std::vector<std::shared_ptr<const engine::AudioClip>> Clips(const engine::World& world, std::initializer_list<const char*> names) {
  std::vector<std::shared_ptr<const engine::AudioClip>> clips;
  for (const char* name : names) {
    // A name without a clip is left out, so the list holds no null entries but can be shorter than
    // the names or empty. Later clips then move up: if "tap" were missing, "bounce" would sit at
    // index 0.
    if (auto clip = Clip(world, name)) clips.push_back(std::move(clip));
  }
  return clips;
}

void AddCheerPrompts(engine::World& world, const HudRefs& hud) {
  GameObject* banner = world.Resolve(hud.cheerPrompt);
  if (banner == nullptr) {
    engine::log::Error("AddGameFeedback: the HUD has no cheer banner, cheer prompts will not show");
    return;
  }
  const bool wasActive = banner->activeSelf();
  // Inactive while it is put together, so the components wake with their references in place.
  banner->SetActive(false);
  // As a child of the banner, the sting is inactive along with it until the banner's state is
  // restored.
  GameObject& sting = world.CreateObject("cheerPromptsMusic", &banner->transform());
  auto& source = sting.AddComponent<engine::AudioSource>();
  source.clip = Clip(world, "cheerSting");
  source.volume = 0.8F;
  auto& music = sting.AddComponent<CheerPromptsMusic>();
  auto& prompts = banner->AddComponent<CheerPrompts>();
  prompts.cheerWordsLabel = hud.cheerWordsLabel;
  prompts.bannerImage = hud.cheerBanner;
  prompts.streakLook.colors = BannerStreakColors();
  prompts.cheerPromptsMusic = world.MakeRef(music);
  // Puts back the state found at the start, so a banner that was hidden stays hidden.
  banner->SetActive(wasActive);
}

void AddTutorial(engine::World& world, const HudRefs& hud) {
  GameObject& holder = world.CreateObject("TutorialManager");
  // Held inactive until the HUD references below are set, so the tutorial does not wake with them
  // empty.
  holder.SetActive(false);
  auto& tutorial = holder.AddComponent<TutorialManager>();
  tutorial.tutorialObj = hud.tutorialObj;
  tutorial.leftPanel = hud.leftPanel;
  tutorial.rightPanel = hud.rightPanel;
  tutorial.dashedLine = hud.dashedLine;
  tutorial.leftHint = hud.leftHint;
  tutorial.rightHint = hud.rightHint;
  tutorial.leftHintCount = hud.leftHintCount;
  tutorial.rightHintCount = hud.rightHintCount;
  tutorial.leftHintControl = hud.leftHintControl;
  tutorial.rightHintControl = hud.rightHintControl;
  tutorial.stepLine = hud.tutorialStepLine;
  holder.SetActive(true);
}

// Everything of the stage the ball can hit buzzes the phone.
void AddStageVibration(engine::World& world) {
  // These paths must match the stage's object names; renaming a part there costs it its vibration,
  // with only the log to show it.
  for (const char* part : {"Stage/ground", "Stage/wall_LT", "Stage/wall_RT", "Stage/roof"}) {
    GameObject* object = world.Find(part);
    if (object == nullptr) {
      engine::log::Error("AddGameFeedback: no {} in the scene, it will not vibrate", part);
      continue;
    }
    object->AddComponent<VibrationTrigger>();
  }
}

}  // namespace

void AddBallFeedback(GameObject& ball) {
  ball.AddComponent<engine::AudioSource>();
  // The order sets the indices when both clips exist: 0 is the tap, 1 the bounce.
  ball.AddComponent<BallAudioPlayer>().audioClips = Clips(ball.world(), {"tap", "bounce"});
}

void AddHoopFeedback(GameObject& hoop) {
  hoop.AddComponent<engine::AudioSource>();
  hoop.AddComponent<HoopAudio>().hoopHitAudioClips = Clips(hoop.world(), {"rimHit"});
  hoop.AddComponent<VibrationTrigger>();
}

void AddGameFeedback(engine::World& world, const HudRefs& hud) {
  AddCheerPrompts(world, hud);
  AddTutorial(world, hud);
  AddStageVibration(world);
  world.CreateObject("AudioManager").AddComponent<AudioManager>();
  world.CreateObject("DynamicRenderScale").AddComponent<DynamicRenderScale>();
  world.CreateObject("VibrationIOS_Init").AddComponent<VibrationIOS_Init>();
}

}  // namespace game::scenes
