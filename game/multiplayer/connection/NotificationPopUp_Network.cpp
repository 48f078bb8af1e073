#include "game/multiplayer/connection/NotificationPopUp_Network.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/UiTweens.hpp"

namespace game {

namespace {
constexpr const char* kTweenId = "networkNotification";
constexpr float kMessageFadeSeconds = 0.5F;
}  // namespace

engine::WorldInstance<NotificationPopUp_Network> NotificationPopUp_Network::instance;

void NotificationPopUp_Network::Awake() {
  if (instance == nullptr) instance = this;
  if (engine::GameObject* circle = world().Resolve(popUpCircle)) circle->transform().localScale = glm::vec3(0.0F);
  HideContent();
}

void NotificationPopUp_Network::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void NotificationPopUp_Network::HideContent() {
  if (!popUpCanvasGroup) return;
  popUpCanvasGroup->alpha = 0.0F;
  popUpCanvasGroup->blocksRaycasts = false;
}

void NotificationPopUp_Network::ScaleCircle(float scale, std::function<void()> onComplete) {
  engine::GameObject* circle = world().Resolve(popUpCircle);
  if (circle == nullptr) {
    if (onComplete) onComplete();
    return;
  }
  engine::TweenSettings settings;
  settings.duration = popUpSpeed;
  settings.ease = popUpEase;
  settings.id = kTweenId;
  settings.onComplete = std::move(onComplete);
  engine::TweenManager::For(world()).LocalScale(circle->transform(), glm::vec3(scale), std::move(settings));
}

void NotificationPopUp_Network::ShowNetworkMessagePopUp(bool isError, const std::string& message) {
  HideContent();
  engine::TweenManager::For(world()).Kill(kTweenId);
  if (engine::GameObject* circle = world().Resolve(popUpCircle)) circle->transform().localScale = glm::vec3(0.0F);
  if (popUpMessage) popUpMessage->text = message;
  lastMessage_ = message;
  lastIsError_ = isError;
  ScaleCircle(popUpScale, [this] { EnableMessage(); });
  if (closeNotificationButton) closeNotificationButton->gameObject().SetActive(!isError);
  if (homeButton) homeButton->gameObject().SetActive(isError);
}

void NotificationPopUp_Network::EnableMessage() {
  if (!popUpCanvasGroup) return;
  popUpCanvasGroup->blocksRaycasts = true;
  engine::TweenSettings settings;
  settings.duration = kMessageFadeSeconds;
  settings.ease = popUpEase;
  settings.id = kTweenId;
  engine::ui::FadeGroup(*popUpCanvasGroup, 1.0F, std::move(settings));
}

void NotificationPopUp_Network::ClosePopUp() {
  HideContent();
  ScaleCircle(0.0F, nullptr);
}

void NotificationPopUp_Network::WriteState(nlohmann::ordered_json& state) const {
  state["isServerActive"] = isServerActive;
  state["isClientActive"] = isClientActive;
  state["popUpMessage"] = lastMessage_;
  state["isError"] = lastIsError_;
  state["isShown"] = popUpCanvasGroup && popUpCanvasGroup->blocksRaycasts;
}

}  // namespace game
