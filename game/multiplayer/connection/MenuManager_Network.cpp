#include "game/multiplayer/connection/MenuManager_Network.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/UiTweens.hpp"
#include "game/core/SceneLoader.hpp"
#include "netcode/manager/NetworkManager.hpp"

namespace game {

namespace {

constexpr float kPanelFadeSeconds = 0.25F;

void ShowPanel(engine::CanvasGroup& panel) {
  panel.blocksRaycasts = true;
  engine::TweenSettings settings;
  settings.duration = kPanelFadeSeconds;
  engine::ui::FadeGroup(panel, 1.0F, std::move(settings));
}

}  // namespace

void MenuManager_Network::SetJoinCodeToHost(const std::string& joinCode) {
  if (engine::GameObject* indicator = world().Resolve(connecting)) indicator->SetActive(false);
  if (hostCodeField) hostCodeField->SetText(joinCode);
  EnableHostJoinCodePage();
}

void MenuManager_Network::EnableHostJoinCodePage() {
  if (cg_hostJoinCodePage) ShowPanel(*cg_hostJoinCodePage);
}

void MenuManager_Network::GoHome() {
  if (auto* net = world().FindSystem<netcode::NetworkManager>()) net->Shutdown();
  if (SceneLoader::instance != nullptr) SceneLoader::instance->LoadScene(kGameScene);
}

}  // namespace game
