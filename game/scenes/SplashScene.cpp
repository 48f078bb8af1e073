/*
 * Builds the boot screen: the init managers go in first, then one canvas object that holds a dark
 * panel with the logo and a black fade image. SplashManager sits on the same root and is handed
 * references to the panel's group, the fade image and the canvas. The dressing step comes last,
 * when the whole hierarchy exists and is active.
 */
#include "game/scenes/SplashScene.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "game/core/SplashManager.hpp"
#include "game/scenes/look/SplashDressing.hpp"
#include "game/scenes/Managers.hpp"
#include "game/ui/Theme.hpp"

namespace game::scenes {

void BuildSplashScene(engine::World& world) {
  AddInitManagers(world);

  engine::GameObject& root = world.CreateObject("SplashManager");
  // Stays inactive until SplashManager has its three references, so it is never active with them
  // unset.
  root.SetActive(false);
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.sortingOrder = 100;

  engine::GameObject& panel = world.CreateObject("cg_splash", &root.transform());
  auto& group = panel.AddComponent<engine::CanvasGroup>();
  panel.AddComponent<engine::Image>().color = Theme::Game().palette.night;
  engine::GameObject& logo = world.CreateObject("splashLogo", &panel.transform());
  logo.AddComponent<engine::Image>().sprite = "splash_logo";

  engine::GameObject& black = world.CreateObject("blackScreen", &root.transform());
  auto& blackImage = black.AddComponent<engine::Image>();
  // Only a fade; the splash panel blocks input while it shows, and once faded this must let taps through.
  blackImage.raycastTarget = false;

  auto& splash = root.AddComponent<SplashManager>();
  splash.cg_splash = world.MakeRef(group);
  splash.blackScreen = world.MakeRef(blackImage);
  splash.canvas = world.MakeRef(canvas);
  root.SetActive(true);
  DressSplashScene(world);
}

}  // namespace game::scenes
