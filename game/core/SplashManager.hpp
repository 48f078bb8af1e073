#pragma once
// Shows the splash screen, loads "Game" behind it, then fades itself away; lives for the whole run.
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"

namespace game {

class SplashManager : public engine::Component {
 public:
  engine::Ref<engine::CanvasGroup> cg_splash;
  engine::Ref<engine::Image> blackScreen;
  engine::Ref<engine::Canvas> canvas;

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;

 private:
  engine::Sequence SplashSequence();
  void OnSceneLoaded();
};

}  // namespace game
