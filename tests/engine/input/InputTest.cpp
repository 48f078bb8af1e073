/*
 * Feeds SDL events and injected touches into an Input and checks the pointer, touch, key and text
 * state that comes out. Events gather until BeginFrame, which publishes them for one frame and
 * clears what was reported for the frame before, so each test alternates between feeding and
 * BeginFrame. Arrow keys, mouse, scripted taps and the first finger all end up in the same pointer
 * state. Positions are in screen pixels with the origin at the bottom left.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include <SDL_events.h>

#include "engine/input/Input.hpp"

namespace {

// Builds a key event from a zeroed union, setting only the type, key code and repeat flag. SDL
// marks auto-repeat by a nonzero repeat on a further key-down.
SDL_Event KeyEvent(SDL_Keycode code, bool down, bool repeat = false) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.keysym.sym = code;
  event.key.repeat = repeat ? 1 : 0;
  return event;
}

// Left button only, with x and y in window coordinates as SDL reports them, y down. Passing
// SDL_TOUCH_MOUSEID as which marks the event as made from a touch.
SDL_Event MouseButton(bool down, int x, int y, Uint32 which = 0) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.which = which;
  event.button.x = x;
  event.button.y = y;
  return event;
}

// The tap rule the game applies: full strength in the outer quarter of the screen on each side.
float TapStrength(float x, float width) { return std::min(std::abs((0.5F - x / width) * 4.0F), 1.0F); }

TEST(Input, ArrowKeysTapTheOuterQuarterOfEachHalfAtFullStrength) {
  struct Case {
    SDL_Keycode key;
    bool leftHalf;
  };
  for (const Case c : {Case{SDLK_LEFT, true}, Case{SDLK_RIGHT, false}}) {
    // Two widths, so that a tap position fixed in pixels for one screen would not do for the
    // other.
    for (const glm::ivec2 screen : {glm::ivec2(540, 960), glm::ivec2(720, 1600)}) {
      engine::Input input(screen);
      input.HandleEvent(KeyEvent(c.key, true));
      input.BeginFrame();
      const engine::PointerState& pointer = input.pointer();
      EXPECT_TRUE(pointer.wasPressedThisFrame);
      EXPECT_TRUE(pointer.wasReleasedThisFrame) << "a whole tap in one frame";
      EXPECT_FALSE(pointer.isPressed);
      const auto width = static_cast<float>(screen.x);
      EXPECT_EQ(pointer.position.x < width * 0.5F, c.leftHalf);
      EXPECT_LT(std::abs(pointer.position.x - width * 0.5F), width * 0.5F) << "on the screen";
      // With a width of 540, x = 135 gives (0.5 - 0.25) * 4 = 1, so the tap must land at 135 or
      // less, or at 405 or more.
      EXPECT_FLOAT_EQ(TapStrength(pointer.position.x, width), 1.0F);
      // Holding the key (auto-repeat) taps no more; the next press does.
      input.HandleEvent(KeyEvent(c.key, true, true));
      input.BeginFrame();
      EXPECT_FALSE(input.pointer().wasPressedThisFrame);
      // The repeat makes no new tap, but the key still reads as held.
      EXPECT_TRUE(input.GetKey(c.key == SDLK_LEFT ? engine::Key::Left : engine::Key::Right));
      // Release and press arrive in the same frame, and the press must still count as a new tap.
      input.HandleEvent(KeyEvent(c.key, false));
      input.HandleEvent(KeyEvent(c.key, true));
      input.BeginFrame();
      EXPECT_TRUE(input.pointer().wasPressedThisFrame);
    }
  }
}

TEST(Input, ScriptedTapLastsExactlyOneFrame) {
  engine::Input input({540, 960});
  input.InjectTap({100.0F, 200.0F});
  EXPECT_FALSE(input.pointer().wasPressedThisFrame) << "queued until the next frame starts";
  input.BeginFrame();
  EXPECT_TRUE(input.pointer().wasPressedThisFrame);
  EXPECT_EQ(input.pointer().position, glm::vec2(100.0F, 200.0F));
  input.BeginFrame();
  EXPECT_FALSE(input.pointer().wasPressedThisFrame);
  EXPECT_FALSE(input.pointer().wasReleasedThisFrame);
  EXPECT_EQ(input.pointer().position, glm::vec2(100.0F, 200.0F)) << "the pointer stays where it was";
}

TEST(Input, MouseGoesThroughTheWindowMappingAndIgnoresClicksOffTheScreen) {
  engine::Input input({540, 960});
  // A window twice the screen's width with the screen in its middle half, as a letterbox puts it.
  input.SetWindowMapping({1080.0F, 960.0F}, [](glm::vec2 p) { return glm::vec2(p.x - 270.0F, 960.0F - p.y); });
  // Maps to x = 100 - 270 = -170, left of the screen, so the press is dropped.
  input.HandleEvent(MouseButton(true, 100, 10));  // on the left bar
  input.BeginFrame();
  EXPECT_FALSE(input.pointer().wasPressedThisFrame);
  input.HandleEvent(MouseButton(false, 100, 10));
  // Maps to x = 370 - 270 = 100 and y = 960 - 60 = 900.
  input.HandleEvent(MouseButton(true, 370, 60));
  input.BeginFrame();
  EXPECT_TRUE(input.pointer().wasPressedThisFrame);
  EXPECT_EQ(input.pointer().position, glm::vec2(100.0F, 900.0F)) << "bottom-left origin, y up";
  // Mouse events that SDL makes up from a touch are not a second pointer.
  input.HandleEvent(MouseButton(false, 370, 60, SDL_TOUCH_MOUSEID));
  input.BeginFrame();
  // Had the release made from a touch been taken as real, the button held since the last frame
  // would read as up.
  EXPECT_TRUE(input.pointer().isPressed);
}

TEST(Input, TouchesKeepFingerIdsAndTheFirstFingerIsThePointer) {
  engine::Input input({540, 960});
  // Finger ids are arbitrary numbers, not indexes: 7 comes first in the list and drives the
  // pointer because it began first.
  input.InjectTouch(7, engine::TouchPhase::Began, {100.0F, 100.0F});
  input.InjectTouch(9, engine::TouchPhase::Began, {400.0F, 100.0F});
  input.BeginFrame();
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.touches()[0].fingerId, 7);
  EXPECT_EQ(input.touches()[0].phase, engine::TouchPhase::Began);
  EXPECT_TRUE(input.pointer().wasPressedThisFrame);
  EXPECT_EQ(input.pointer().position, glm::vec2(100.0F, 100.0F));

  input.InjectTouch(9, engine::TouchPhase::Ended, {400.0F, 120.0F});
  input.BeginFrame();
  EXPECT_EQ(input.FindTouch(9)->phase, engine::TouchPhase::Ended);
  // Finger 7 sent no event in this frame, so it stays in the list as Stationary.
  EXPECT_EQ(input.FindTouch(7)->phase, engine::TouchPhase::Stationary);
  EXPECT_TRUE(input.pointer().isPressed) << "only the first finger drives the pointer";
  // An ended touch is listed for the one frame that reports its end and is gone in the next, where
  // looking it up gives null.
  input.BeginFrame();
  EXPECT_EQ(input.FindTouch(9), nullptr);
}

TEST(Input, TouchThatBeginsAndEndsInOneFrameReadsAsBegunThenEnded) {
  engine::Input input({540, 960});
  input.InjectTouch(3, engine::TouchPhase::Began, {50.0F, 50.0F});
  // Both events come before the same BeginFrame. The end is held back for the next frame, so code
  // that polls once a frame sees the press and then the release.
  input.InjectTouch(3, engine::TouchPhase::Ended, {50.0F, 50.0F});
  input.BeginFrame();
  ASSERT_NE(input.FindTouch(3), nullptr);
  EXPECT_EQ(input.FindTouch(3)->phase, engine::TouchPhase::Began);
  EXPECT_TRUE(input.pointer().wasPressedThisFrame);
  input.BeginFrame();
  EXPECT_EQ(input.FindTouch(3)->phase, engine::TouchPhase::Ended);
  EXPECT_TRUE(input.pointer().wasReleasedThisFrame);
}

TEST(Input, FunctionKeysRequestScreenshotAndFullscreenForOneFrame) {
  engine::Input input;
  input.HandleEvent(KeyEvent(SDLK_F12, true));
  input.HandleEvent(KeyEvent(SDLK_F11, true));
  // An unmapped key must be ignored without disturbing the two requests.
  input.HandleEvent(KeyEvent(SDLK_a, true));  // not a key the game reads
  input.BeginFrame();
  EXPECT_TRUE(input.screenshotRequested());
  EXPECT_TRUE(input.fullscreenToggleRequested());
  EXPECT_FALSE(input.pointer().wasPressedThisFrame);
  input.BeginFrame();
  EXPECT_FALSE(input.screenshotRequested());
  EXPECT_FALSE(input.fullscreenToggleRequested());
}

TEST(Input, TypingKeepsItsOrderAndAHeldBackspaceRepeats) {
  engine::Input input;
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // SDL keeps the text in a fixed array inside the event, so the copy is bounded by its size and
  // ends in a null.
  std::snprintf(text.text.text, sizeof(text.text.text), "%s", "ab");
  input.HandleEvent(text);
  input.HandleEvent(KeyEvent(SDLK_BACKSPACE, true));
  input.HandleEvent(KeyEvent(SDLK_BACKSPACE, true, true));
  // A repeat without a first press: it adds no edit and does not make the key read as held.
  input.HandleEvent(KeyEvent(SDLK_LEFT, true, true));  // other keys do not repeat
  input.HandleEvent(KeyEvent(SDLK_RETURN, true));
  input.BeginFrame();
  using Kind = engine::TextEdit::Kind;
  const auto& edits = input.textEditsThisFrame();
  // Five events give four edits, in the order typed: the text, two backspaces and the return.
  ASSERT_EQ(edits.size(), 4U);
  EXPECT_EQ(edits[0].kind, Kind::Text);
  EXPECT_EQ(edits[0].text, "ab");
  EXPECT_EQ(edits[1].kind, Kind::Backspace);
  EXPECT_EQ(edits[2].kind, Kind::Backspace);
  EXPECT_EQ(edits[3].kind, Kind::Enter);
  EXPECT_FALSE(input.GetKey(engine::Key::Left));
  input.BeginFrame();
  EXPECT_TRUE(input.textEditsThisFrame().empty()) << "typing lasts one frame";
}

}  // namespace
