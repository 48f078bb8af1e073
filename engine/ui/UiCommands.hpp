#pragma once
// What the automation console does to the UI: press a button or fill in an input field found by
// object name or path, as a player would, with a clear reason when it cannot be done.
#include <string>

namespace engine {

class World;

struct UiCommandResult {
  bool ok = false;
  std::string error;    // why not, when not ok
  std::string object;   // the path of the object acted on
  std::string text;     // for TypeText: the field's text afterwards
};

// Clicks the Button on the object; refused when it is missing, hidden or not interactable.
[[nodiscard]] UiCommandResult PressButton(World& world, const std::string& nameOrPath);
// Focuses the InputField, replaces its text (cleaned and cut to its limit) and ends the edit.
[[nodiscard]] UiCommandResult TypeText(World& world, const std::string& nameOrPath, const std::string& text);

}  // namespace engine
