#pragma once
// Pointer, touches and keys as the game reads them during a frame. Events (from SDL or from a script)
// queue up between frames and are applied at the start of the next one, so "pressed this frame" holds
// for exactly that frame. Positions are screen pixels, origin bottom-left, y up.
// The mouse is the primary pointer; a touch screen's first finger drives it as well.
// On desktop the Left and Right arrow keys tap the outer quarter of the left and right half.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include <SDL_events.h>
#include <glm/vec2.hpp>

#include "engine/core/System.hpp"
#include "engine/input/Key.hpp"

namespace engine {

struct PointerState {
  glm::vec2 position{0.0F};
  bool isPressed = false;
  bool wasPressedThisFrame = false;
  bool wasReleasedThisFrame = false;
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  std::int64_t fingerId = 0;
  glm::vec2 position{0.0F};
  glm::vec2 delta{0.0F};  // movement this frame
  TouchPhase phase = TouchPhase::Began;
};

// One step of typing, in the order it happened: text, or a Backspace or Enter press.
struct TextEdit {
  enum class Kind { Text, Backspace, Enter };
  Kind kind = Kind::Text;
  std::string text;  // for Text
};

struct InputSettings {
  // Where the arrow keys tap, as fractions of the screen: the middle of the outer quarter of each half.
  glm::vec2 leftArrowTap{1.0F / 16.0F, 0.5F};
  glm::vec2 rightArrowTap{15.0F / 16.0F, 0.5F};
};

class Input final : public System {
 public:
  explicit Input(glm::ivec2 screenSize = {540, 960}, InputSettings settings = {});

  void OnPreFrame() override { BeginFrame(); }
  // Applies the events queued since the last frame; OnPreFrame calls it.
  void BeginFrame();

  // Window geometry: window points (origin top-left, as SDL reports them) become screen points through
  // windowToScreen; windowSize turns a touch's 0..1 coordinates into window points.
  void SetWindowMapping(glm::vec2 windowSize, std::function<glm::vec2(glm::vec2)> windowToScreen);
  void SetScreenSize(glm::ivec2 screenSize);
  [[nodiscard]] glm::ivec2 screenSize() const { return screenSize_; }

  // Queues what an SDL event means for input; other events are ignored.
  void HandleEvent(const SDL_Event& event);

  // Scripted input, in screen pixels; it takes effect at the next frame like real input.
  void InjectTap(glm::vec2 screenPoint);  // press and release within one frame
  void InjectPointerDown(glm::vec2 screenPoint);
  void InjectPointerMove(glm::vec2 screenPoint);
  void InjectPointerUp(glm::vec2 screenPoint);
  void InjectTouch(std::int64_t fingerId, TouchPhase phase, glm::vec2 screenPoint);
  void InjectKey(Key key, bool down);
  void InjectText(std::string utf8);

  [[nodiscard]] const PointerState& pointer() const { return pointer_; }
  // Touches in the order they began; an ended touch stays listed for the frame it ended in.
  [[nodiscard]] std::span<const Touch> touches() const { return touches_; }
  [[nodiscard]] int touchCount() const { return static_cast<int>(touches_.size()); }
  [[nodiscard]] const Touch* FindTouch(std::int64_t fingerId) const;

  [[nodiscard]] bool GetKey(Key key) const { return held_.contains(key); }
  [[nodiscard]] bool GetKeyDown(Key key) const { return pressed_.contains(key); }
  [[nodiscard]] bool GetKeyUp(Key key) const { return released_.contains(key); }
  [[nodiscard]] const std::string& textThisFrame() const { return text_; }
  // This frame's typing with Backspace and Enter in their places, for text fields.
  [[nodiscard]] const std::vector<TextEdit>& textEditsThisFrame() const { return edits_; }

  [[nodiscard]] bool screenshotRequested() const { return GetKeyDown(Key::F12); }
  [[nodiscard]] bool fullscreenToggleRequested() const { return GetKeyDown(Key::F11); }

 private:
  struct PointerDown { glm::vec2 position; };
  struct PointerMove { glm::vec2 position; };
  struct PointerUp { glm::vec2 position; };
  struct TouchEvent { std::int64_t fingerId; TouchPhase phase; glm::vec2 position; };
  struct KeyEvent { Key key; bool down; };
  struct TextEvent { std::string utf8; };
  struct BackspaceRepeat {};  // a held Backspace keeps deleting, though it is no new press
  using Event = std::variant<PointerDown, PointerMove, PointerUp, TouchEvent, KeyEvent, TextEvent, BackspaceRepeat>;

  void Apply(const Event& event);
  void ApplyTouch(const TouchEvent& event);
  void ApplyKey(const KeyEvent& event);
  void PressPointer(glm::vec2 position);
  void ReleasePointer(glm::vec2 position);
  [[nodiscard]] bool OnScreen(glm::vec2 position) const;
  [[nodiscard]] glm::vec2 WindowToScreen(glm::vec2 windowPoint) const;

  glm::ivec2 screenSize_;
  InputSettings settings_;
  glm::vec2 windowSize_;
  std::function<glm::vec2(glm::vec2)> windowToScreen_;

  std::vector<Event> queue_;
  std::vector<Event> nextFrame_;  // touch ends held back so a touch that began this frame reads as began
  std::vector<Event> applying_;   // the events BeginFrame is applying
  PointerState pointer_;
  std::vector<Touch> touches_;
  std::optional<std::int64_t> primaryFinger_;
  std::set<Key> held_;
  std::set<Key> pressed_;
  std::set<Key> released_;
  std::string text_;
  std::vector<TextEdit> edits_;
};

}  // namespace engine
