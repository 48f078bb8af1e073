#pragma once
// Sends the host's join code through the phone's share sheet, with the invitation text, and says on
// screen how it went (on a desktop the sheet copies the text to the clipboard).
#include <memory>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Label.hpp"
#include "sdk/share/ShareSheet.hpp"

namespace game {

class ShareJoinCode_Network : public engine::Component {
 public:
  static constexpr const char* kSubject = "Swishvale - Join Code";
  static constexpr const char* kInvitation = "To join me, Enter this Swishvale game code: ";

  engine::Ref<engine::InputField> joinCodeField;
  // Where the outcome is told to the player.
  engine::Ref<engine::Label> shareStatus;

  void ShareJoinCode();
  // The sheet in place: the desktop's clipboard sheet, or a stand-in.
  void UseShareSheet(std::unique_ptr<sdk::share::ShareSheet> sheet);

  void WriteState(nlohmann::ordered_json& state) const override;

 private:
  void OnShareResult(const sdk::share::ShareResult& result);

  std::unique_ptr<sdk::share::ShareSheet> sheet_;
  std::string lastText_;
  std::string lastOutcome_;
};

}  // namespace game
