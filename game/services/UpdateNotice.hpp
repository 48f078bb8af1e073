#pragma once
// The full-screen notice of a newer version: it names the version and offers to open its download
// address in the browser, or to carry on for now.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Label.hpp"
#include "sdk/services/AppUpdate.hpp"
#include "sdk/services/UrlOpener.hpp"

namespace game {

class UpdateNotice : public engine::Component {
 public:
  engine::Ref<engine::CanvasGroup> cg_updateNotice;
  engine::Ref<engine::Label> updateMessageLabel;
  engine::Ref<engine::Button> updateButton;
  engine::Ref<engine::Button> laterUpdateButton;

  bool isShown = false;

  void Show(const sdk::services::AppUpdateInfo& info);
  void Hide();
  void OpenDownload();
  void UseUrlOpener(sdk::services::UrlOpener* opener) { urlOpener_ = opener; }

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void OnEnable() override;

 private:
  sdk::services::AppUpdateInfo info_;
  sdk::services::UrlOpener* urlOpener_ = nullptr;
};

}  // namespace game
