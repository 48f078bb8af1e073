#pragma once
// Keyboard use of the buttons: Tab and the arrow keys move a focus between the buttons of the page
// on top (those a pointer could press at their centre, switched-off ones whose page answers a
// refused press among them), Enter and Space press the focused one; a
// game controller's D-pad or left stick moves it too, and its A presses. A
// pointer press drops the focus (not the taps the side arrows make), and so does its button
// leaving the top page. The game draws the
// mark; this only keeps which button has it.
#include <optional>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/core/System.hpp"
#include "engine/ui/UiLayout.hpp"

namespace engine {

class Button;
class Gamepad;
class World;

class KeyboardFocus final : public System {
 public:
  enum class Move { Next, Left, Right, Up, Down };

  struct Reachable {
    Button* button = nullptr;
    UiRect bounds;  // on screen, pixels (origin bottom-left)
  };

  explicit KeyboardFocus(World& world) : world_(&world) {}
  // The world's focus, added on first use.
  static KeyboardFocus& For(World& world);

  // Keys move and press only while a screen shows the mark (an unseen focus must not press).
  void SetActive(bool active);
  [[nodiscard]] bool active() const { return active_; }

  // After Update: this frame's keys, or its pointer press.
  void OnPostUpdate(float dt, float realDt) override;

  // Next is reading order (Tab); the arrows go to the nearest button that way, or on in reading
  // order when none lies that way. With no focus, any move takes the first button.
  void MoveFocus(Move move);
  // Clicks the focused button; false when none has the focus.
  bool PressFocused();
  void Clear() { focused_.Reset(); }
  // The focused button with its bounds, while it is still on the page on top.
  [[nodiscard]] std::optional<Reachable> focused() const;
  // Every button a key can reach, in reading order: top to bottom, rows left to right.
  [[nodiscard]] std::vector<Reachable> ReachableButtons() const;

 private:
  void FollowPad(const Gamepad& pad);
  [[nodiscard]] bool Reaches(const Button& button, const UiRect& bounds) const;

  World* world_;
  Ref<Button> focused_;
  bool active_ = false;
};

}  // namespace engine
