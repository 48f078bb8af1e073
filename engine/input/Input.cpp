/*
 * Collects SDL events and scripted calls in one queue, then folds that queue into pointer, touch,
 * key and text state once per frame. HandleEvent and the Inject functions only append; BeginFrame
 * clears the per-frame state and then runs Apply over the waiting events in order. Window
 * positions are converted when an event is queued, so a mapping set later does not move events
 * already waiting. The mouse, the primary finger and the arrow keys share one pointer state
 * through PressPointer and ReleasePointer.
 */
#include "engine/input/Input.hpp"

#include <algorithm>

#include <glm/common.hpp>

namespace engine {

// Each side is at least 1 pixel. The window size starts equal to the screen size, so finger
// coordinates scale by the screen until SetWindowMapping is called.
Input::Input(glm::ivec2 screenSize, InputSettings settings)
    : screenSize_(glm::max(screenSize, glm::ivec2(1))), settings_(settings), windowSize_(screenSize_) {}

// An empty function brings back the plain y flip in WindowToScreen.
void Input::SetWindowMapping(glm::vec2 windowSize, std::function<glm::vec2(glm::vec2)> windowToScreen) {
  windowSize_ = windowSize;
  windowToScreen_ = std::move(windowToScreen);
}

void Input::SetScreenSize(glm::ivec2 screenSize) { screenSize_ = glm::max(screenSize, glm::ivec2(1)); }

glm::vec2 Input::WindowToScreen(glm::vec2 windowPoint) const {
  if (windowToScreen_) return windowToScreen_(windowPoint);
  // Without a mapping one window point counts as one screen pixel and only y turns over: at height
  // 960, window y 100 becomes 860.
  return {windowPoint.x, static_cast<float>(screenSize_.y) - windowPoint.y};
}

bool Input::OnScreen(glm::vec2 position) const {
  // Both edges count as on screen, so x = 540 passes on a screen 540 wide.
  return position.x >= 0.0F && position.y >= 0.0F && position.x <= static_cast<float>(screenSize_.x) &&
         position.y <= static_cast<float>(screenSize_.y);
}

void Input::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touch screens also report as a mouse; their fingers are read as touches instead.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
      const glm::vec2 position = WindowToScreen({static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        queue_.emplace_back(PointerDown{position});
      } else {
        queue_.emplace_back(PointerUp{position});
      }
      return;
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return;
      queue_.emplace_back(PointerMove{WindowToScreen({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)})});
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives finger positions as fractions of the window: (0.5, 0.25) in a 540 by 960 window
      // is the window point (270, 240).
      const glm::vec2 position = WindowToScreen(glm::vec2(event.tfinger.x, event.tfinger.y) * windowSize_);
      const TouchPhase phase = event.type == SDL_FINGERDOWN   ? TouchPhase::Began
                               : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                            : TouchPhase::Moved;
      queue_.emplace_back(TouchEvent{static_cast<std::int64_t>(event.tfinger.fingerId), phase, position});
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (event.key.repeat != 0) {
        // Repeats are dropped except for Backspace, which becomes an edit without touching the
        // held or pressed keys. A key that KeyFromSdl does not know gives an empty optional, which
        // never equals Backspace.
        if (event.type == SDL_KEYDOWN && KeyFromSdl(event.key.keysym.sym) == Key::Backspace) queue_.emplace_back(BackspaceRepeat{});
        return;
      }
      if (const auto key = KeyFromSdl(event.key.keysym.sym)) queue_.emplace_back(KeyEvent{*key, event.type == SDL_KEYDOWN});
      return;
    }
    case SDL_TEXTINPUT:
      queue_.emplace_back(TextEvent{event.text.text});
      return;
    default:
      return;
  }
}

// One BeginFrame applies both events, so that frame reads pressed and released while isPressed is
// already false again.
void Input::InjectTap(glm::vec2 screenPoint) {
  queue_.emplace_back(PointerDown{screenPoint});
  queue_.emplace_back(PointerUp{screenPoint});
}
void Input::InjectPointerDown(glm::vec2 screenPoint) { queue_.emplace_back(PointerDown{screenPoint}); }
void Input::InjectPointerMove(glm::vec2 screenPoint) { queue_.emplace_back(PointerMove{screenPoint}); }
void Input::InjectPointerUp(glm::vec2 screenPoint) { queue_.emplace_back(PointerUp{screenPoint}); }
void Input::InjectTouch(std::int64_t fingerId, TouchPhase phase, glm::vec2 screenPoint) {
  queue_.emplace_back(TouchEvent{fingerId, phase, screenPoint});
}
void Input::InjectKey(Key key, bool down) { queue_.emplace_back(KeyEvent{key, down}); }
void Input::InjectText(std::string utf8) { queue_.emplace_back(TextEvent{std::move(utf8)}); }

// The pointer leads into touches_, so it must not be kept past the next BeginFrame, which erases
// and appends entries.
const Touch* Input::FindTouch(std::int64_t fingerId) const {
  const auto found = std::find_if(touches_.begin(), touches_.end(), [fingerId](const Touch& t) { return t.fingerId == fingerId; });
  return found == touches_.end() ? nullptr : &*found;
}

void Input::BeginFrame() {
  pointer_.wasPressedThisFrame = false;
  pointer_.wasReleasedThisFrame = false;
  pressed_.clear();
  released_.clear();
  text_.clear();
  edits_.clear();
  // Touches that ended in the previous frame have been visible for that whole frame and leave now,
  // before new events are applied.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& touch : touches_) {
    touch.phase = TouchPhase::Stationary;
    touch.delta = glm::vec2(0.0F);
  }
  // The buffers trade places, so the frame's events need no new memory.
  applying_.clear();
  // Held-back touch ends go ahead of the newer events. Their touches were set to Stationary just
  // above, so ApplyTouch now lets them end.
  applying_.swap(nextFrame_);
  applying_.insert(applying_.end(), std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
  queue_.clear();
  // Apply may append to nextFrame_, which is a different vector from the one being walked, so the
  // loop stays valid.
  for (const Event& event : applying_) Apply(event);
}

void Input::Apply(const Event& event) {
  if (const auto* down = std::get_if<PointerDown>(&event)) {
    // A click on the bars beside the letterboxed image is not a tap on the screen.
    if (OnScreen(down->position)) PressPointer(down->position);
  } else if (const auto* move = std::get_if<PointerMove>(&event)) {
    // Moves are not tested against the screen, so a drag can continue past its edge.
    pointer_.position = move->position;
  } else if (const auto* up = std::get_if<PointerUp>(&event)) {
    // A release counts wherever it happens; otherwise a drag that ends off screen would leave the
    // pointer pressed.
    ReleasePointer(up->position);
  } else if (const auto* touch = std::get_if<TouchEvent>(&event)) {
    ApplyTouch(*touch);
  } else if (const auto* key = std::get_if<KeyEvent>(&event)) {
    ApplyKey(*key);
  } else if (const auto* text = std::get_if<TextEvent>(&event)) {
    text_ += text->utf8;
    edits_.push_back({TextEdit::Kind::Text, text->utf8});
  } else if (std::holds_alternative<BackspaceRepeat>(event)) {
    edits_.push_back({TextEdit::Kind::Backspace, {}});
  }
}

void Input::PressPointer(glm::vec2 position) {
  pointer_.position = position;
  // A second press while the pointer is down moves it but does not report a new press.
  if (pointer_.isPressed) return;
  pointer_.isPressed = true;
  pointer_.wasPressedThisFrame = true;
}

void Input::ReleasePointer(glm::vec2 position) {
  pointer_.position = position;
  if (!pointer_.isPressed) return;
  pointer_.isPressed = false;
  pointer_.wasReleasedThisFrame = true;
}

void Input::ApplyTouch(const TouchEvent& event) {
  auto found = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == event.fingerId; });
  if (event.phase == TouchPhase::Began) {
    // A finger that lands off screen gets no entry, so its later moves and its end are dropped by
    // the lookup below.
    if (found != touches_.end() || !OnScreen(event.position)) return;
    touches_.push_back({event.fingerId, event.position, glm::vec2(0.0F), TouchPhase::Began});
    // Only a new touch can become primary. When the primary finger lifts, fingers already down do
    // not take over.
    if (!primaryFinger_) {
      primaryFinger_ = event.fingerId;
      PressPointer(event.position);
    }
    return;
  }
  if (found == touches_.end()) return;
  const bool isPrimary = primaryFinger_ == event.fingerId;
  if (event.phase == TouchPhase::Moved || event.phase == TouchPhase::Stationary) {
    // Several moves in one frame add up: x going 10, 14, 20 gives a delta of 4 + 6 = 10.
    found->delta += event.position - found->position;
    found->position = event.position;
    // A touch that began this frame keeps Began even if it also moved, so readers do not miss its
    // start.
    if (found->phase != TouchPhase::Began) found->phase = TouchPhase::Moved;
    if (isPrimary) pointer_.position = event.position;
    return;
  }
  // Began and Ended cannot both show in one frame, so the end waits for the next one. The primary
  // pointer's release waits with it.
  if (found->phase == TouchPhase::Began) {
    nextFrame_.emplace_back(event);
    return;
  }
  found->position = event.position;
  found->phase = event.phase;
  if (isPrimary) {
    primaryFinger_.reset();
    ReleasePointer(event.position);
  }
}

void Input::ApplyKey(const KeyEvent& event) {
  if (!event.down) {
    // A key up without a matching key down reports nothing.
    if (held_.erase(event.key) > 0) released_.insert(event.key);
    return;
  }
  // Insertion fails when the key is already held, so a repeated down event is not a new press.
  if (!held_.insert(event.key).second) return;
  pressed_.insert(event.key);
  if (event.key == Key::Backspace) edits_.push_back({TextEdit::Kind::Backspace, {}});
  if (event.key == Key::Enter) edits_.push_back({TextEdit::Kind::Enter, {}});
  if (event.key != Key::Left && event.key != Key::Right) return;
  const glm::vec2 fraction = event.key == Key::Left ? settings_.leftArrowTap : settings_.rightArrowTap;
  // With the default settings on a 540 by 960 screen, Left taps (33.75, 480) and Right taps
  // (506.25, 480).
  const glm::vec2 point = fraction * glm::vec2(screenSize_);
  PressPointer(point);
  ReleasePointer(point);
}

}  // namespace engine
