#pragma once
// The two-player scene's one pop-up for connection messages: a backdrop that grows from nothing, then
// the message fades in with the home control after an error or the close control after a notice.
// A new message replaces the one on screen.
#include <functional>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Label.hpp"

namespace game {

class NotificationPopUp_Network : public engine::Component {
 public:
  static engine::WorldInstance<NotificationPopUp_Network> instance;

  bool isServerActive = false;
  bool isClientActive = false;
  engine::ObjectHandle popUpCircle;
  engine::Ref<engine::Label> popUpMessage;
  engine::Ref<engine::CanvasGroup> popUpCanvasGroup;
  engine::Ref<engine::Button> closeNotificationButton;
  engine::Ref<engine::Button> homeButton;
  float popUpScale = 1.0F;
  float popUpSpeed = 0.3F;
  engine::Ease popUpEase = engine::Ease::OutBack;

  void ShowNetworkMessagePopUp(bool isError, const std::string& message);
  void EnableMessage();
  void ClosePopUp();

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void HideContent();
  void ScaleCircle(float scale, std::function<void()> onComplete);

  std::string lastMessage_;
  bool lastIsError_ = false;
};

}  // namespace game
