#pragma once
// Routes the pointer and typed text to the UI: a press and release over one button clicks it,
// a press on an input field focuses it, typed text and Backspace/Enter go to the focused field.
// It also answers the question the tap rules ask: is the pointer over a UI element that takes it
// (a raycast target under no group that lets the pointer through)?
#include <cstdint>
#include <optional>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/core/Handle.hpp"
#include "engine/core/System.hpp"
#include "engine/ui/UiScreen.hpp"

namespace engine {

class Button;
class GameObject;
class InputField;
class PointerTarget;
class World;

class EventSystem final : public System {
 public:
  explicit EventSystem(World& world) : world_(&world) {}
  // The world's event system, added on first use.
  static EventSystem& For(World& world);

  // The screen the pointer is measured on; the renderer's screen when there is one.
  void SetScreen(const UiScreen& screen) {
    screen_ = screen;
    lastRaycast_.reset();
  }
  [[nodiscard]] const UiScreen& screen() const { return screen_; }

  // The topmost element under the point that takes the pointer, or none. Within a frame, a point asked
  // again gets the first answer: a press lands on one thing, whether the game or the UI asks first.
  [[nodiscard]] GameObject* Raycast(glm::vec2 screenPoint) const;
  [[nodiscard]] bool IsPointerOverGameObject(glm::vec2 screenPoint) const { return Raycast(screenPoint) != nullptr; }
  // At the pointer's last known position.
  [[nodiscard]] bool IsPointerOverGameObject() const;

  // Takes the frame's pointer, typed text, Backspace and Enter from the world's Input, when it has one:
  // after Update, so a click's handlers run before LateUpdate.
  void OnPostUpdate(float dt, float realDt) override;

  void PointerDown(glm::vec2 screenPoint);
  void PointerMove(glm::vec2 screenPoint);
  void PointerUp(glm::vec2 screenPoint);
  void TextTyped(std::string_view utf8);
  void BackspacePressed();
  void EnterPressed();

  [[nodiscard]] bool IsPressed(const Button& button) const;
  [[nodiscard]] InputField* focused() const;
  void Focus(InputField* field);

 private:
  // The button or input field that handles a press on this element: itself or its nearest ancestor.
  template <class T>
  [[nodiscard]] T* Handler(GameObject* hit) const;

  // The nearest PointerTarget at or above the element hit; stopAtButton: none when a button is nearer.
  [[nodiscard]] ObjectHandle TargetOf(GameObject* hit, bool stopAtButton) const;
  [[nodiscard]] PointerTarget* Target(ObjectHandle owner) const;

  struct RaycastAnswer {
    std::uint64_t frame;
    std::uint64_t structure;
    glm::vec2 point;
    GameObject* hit;
  };

  World* world_;
  UiScreen screen_;
  mutable std::optional<RaycastAnswer> lastRaycast_;
  std::optional<glm::vec2> pointer_;
  // The press being followed: where it began, who takes its press and release, who takes its drags.
  std::optional<glm::vec2> pressStart_;
  ObjectHandle pressTarget_;
  ObjectHandle dragTarget_;
  bool dragging_ = false;
  Ref<Button> pressed_;
  Ref<InputField> focused_;
};

}  // namespace engine
