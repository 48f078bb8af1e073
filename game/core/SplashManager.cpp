/*
 * Plays a timed sequence that starts in Awake and spans a scene change, so the object is kept
 * across loads. The black image clears first, its completion requests the game scene, and the
 * splash group fades later. A scene load also gives the canvas the camera found in that scene.
 */
#include "game/core/SplashManager.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/UiTweens.hpp"
#include "game/core/SceneLoader.hpp"

namespace game {

void SplashManager::Awake() {
  world().DontDestroyOnLoad(gameObject());
  Bind(world().sceneLoaded, [this](const std::string&) { OnSceneLoaded(); });
  StartSequence(SplashSequence(), "Splash");
}

engine::Sequence SplashManager::SplashSequence() {
  cg_splash->alpha = 1.0F;
  cg_splash->interactable = true;
  cg_splash->blocksRaycasts = true;
  blackScreen->color = engine::kBlack;

  co_await engine::Seconds(1.0);
  // This fade runs from about 1.0 s to 1.5 s, then requests the load; the splash fade starts at
  // about 3.0 s, by the clock alone.
  engine::ui::FadeImage(*blackScreen, 0.0F, {.duration = 0.5F, .onComplete = [] { SceneLoader::instance->LoadScene(kGameScene); }});
  co_await engine::Seconds(2.0);
  engine::ui::FadeGroup(*cg_splash, 0.0F, {.duration = 0.5F});
  cg_splash->interactable = false;
  cg_splash->blocksRaycasts = false;
  co_await engine::Seconds(0.65);
}

void SplashManager::OnSceneLoaded() {
  if (!canvas) return;
  if (const engine::GameObject* camera = world().Find("Main Camera")) canvas->worldCamera = camera->handle();
}

void SplashManager::WriteState(nlohmann::ordered_json& state) const {
  state["splashAlpha"] = cg_splash ? cg_splash->alpha : 0.0F;
  state["blackScreenAlpha"] = blackScreen ? blackScreen->color.a : 0.0F;
  state["blocksInput"] = cg_splash && cg_splash->blocksRaycasts;
}

}  // namespace game
