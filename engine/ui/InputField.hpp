#pragma once
// A one-line text entry: focused by a press on it, it takes typed text, Backspace and Enter.
// The text never holds control characters and never passes the character limit; its label
// shows it as typed (no markup), with the placeholder standing in while it is empty.
#include <string>
#include <string_view>

#include "engine/core/Broadcast.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/ui/Label.hpp"

namespace engine {

class InputField final : public Component {
 public:
  Ref<Label> textComponent;
  Ref<Label> placeholder;
  int characterLimit = 0;  // characters, not bytes; 0 for no limit
  bool interactable = true;
  Broadcast<const std::string&> onValueChanged;
  Broadcast<const std::string&> onEndEdit;

  [[nodiscard]] const std::string& text() const { return text_; }
  // Replaces the text, cleaned and cut to the limit; raises onValueChanged when it changed.
  void SetText(std::string_view text);
  // Typed characters go after the text, as far as the limit allows.
  void Append(std::string_view typed);
  void Backspace();
  // Ends the edit: raises onEndEdit and gives up the focus.
  void Submit();

  [[nodiscard]] bool IsInteractable() const;
  [[nodiscard]] bool isFocused() const;
  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void LateUpdate() override;

 private:
  std::string text_;
};

}  // namespace engine
