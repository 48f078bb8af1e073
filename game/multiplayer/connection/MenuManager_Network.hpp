#pragma once
// The two-player lobby. So far it takes the host's join code when hosting has produced one (the busy
// indicator goes, the code shows in its field and the host's code page opens) and leads home.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/InputField.hpp"

namespace game {

class MenuManager_Network : public engine::Component {
 public:
  engine::Ref<engine::CanvasGroup> cg_hostJoinCodePage;
  engine::ObjectHandle connecting;
  engine::Ref<engine::InputField> hostCodeField;

  void SetJoinCodeToHost(const std::string& joinCode);
  void EnableHostJoinCodePage();
  // Shuts the networking layer down (its pending messages still go out), then loads the menu scene.
  void GoHome();
};

}  // namespace game
