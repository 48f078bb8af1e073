/*
 * Feeds a gamepad made-up button, axis and SDL events inside a small world and checks what the
 * rest of the engine sees of them: taps on the screen, Escape and Home keys, single menu steps and
 * the device used last. The tests share one pattern: change the pad's state, run a frame, then
 * read the pad and the input. The order matters, because flags such as wasPressedThisFrame hold
 * for a single frame. Most tests inject state directly, while the last one goes through a virtual
 * controller in SDL.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <nlohmann/json.hpp>

#include "engine/core/World.hpp"
#include "engine/input/Gamepad.hpp"
#include "engine/input/Input.hpp"

namespace {

using engine::PadAxis;
using engine::PadButton;

constexpr glm::ivec2 kScreen{540, 960};

// The pad before the input, as the game adds them.
struct PadWorld {
  // Members are built in the order they are declared: the world has to exist before systems are
  // added to it, and swapping the two references would swap the order in which the systems are
  // added.
  engine::World world;
  engine::Gamepad& pad = world.AddSystem<engine::Gamepad>(world);
  engine::Input& input = world.AddSystem<engine::Input>(kScreen);

  void Frame() { world.Frame(1.0F / 60.0F); }
  // Runs exactly one frame after the change, so the caller can read the one-frame flags of this
  // press until it runs another.
  void Press(PadButton button) {
    pad.InjectButton(button, true);
    Frame();
  }
  void Release(PadButton button) {
    pad.InjectButton(button, false);
    Frame();
  }
};

// Reads a tap's strength back from its x: 0 in the middle, rising to 1 a quarter of the screen
// away and held at 1 beyond. At x = 135 it is (0.5 - 0.25) * 4 = 1; a strength of 0.1 on the left
// lies at x = 256.5, just short of the middle at 270.
float TapStrength(float x) { return std::min(std::abs((0.5F - x / static_cast<float>(kScreen.x)) * 4.0F), 1.0F); }

// The event type alone tells down from up; cbutton.state is not filled in.
SDL_Event ControllerButton(SDL_JoystickID pad, SDL_GameControllerButton button, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  event.cbutton.which = pad;
  event.cbutton.button = static_cast<Uint8>(button);
  return event;
}

// The value is SDL's raw one, from -32768 to 32767, and not the -1 to 1 that InjectAxis is given.
SDL_Event ControllerAxis(SDL_JoystickID pad, SDL_GameControllerAxis axis, Sint16 value) {
  SDL_Event event{};
  event.type = SDL_CONTROLLERAXISMOTION;
  event.caxis.which = pad;
  event.caxis.axis = static_cast<Uint8>(axis);
  event.caxis.value = value;
  return event;
}

TEST(Gamepad, ShouldersAndTriggersKickTheOuterQuarterOfTheirSideAndTheStickTowardTheMiddleSoftensIt) {
  struct Case {
    const char* what;
    PadButton shoulder;
    PadAxis trigger;
    float stickX;  // toward the middle is + for the left side, - for the right
    bool leftSide;
    float strength;
  };
  // Toward the middle, the stick at 0, 0.625 and 1 is expected to give 1, 0.55 and 0.1. The
  // half-way strength, (1 + 0.1) / 2 = 0.55, thus belongs to 0.625 and not 0.5, which fits an even
  // fall that begins at 0.25.
  const Case cases[] = {
      {"left, stick at rest", PadButton::LeftShoulder, PadAxis::LeftTrigger, 0.0F, true, 1.0F},
      {"right, stick at rest", PadButton::RightShoulder, PadAxis::RightTrigger, 0.0F, false, 1.0F},
      {"left, stick outward", PadButton::LeftShoulder, PadAxis::LeftTrigger, -1.0F, true, 1.0F},
      {"left, stick fully toward the middle", PadButton::LeftShoulder, PadAxis::LeftTrigger, 1.0F, true, 0.1F},
      {"right, stick fully toward the middle", PadButton::RightShoulder, PadAxis::RightTrigger, -1.0F, false, 0.1F},
      {"right, stick half way toward the middle", PadButton::RightShoulder, PadAxis::RightTrigger, -0.625F, false, 0.55F},
  };
  for (const Case& c : cases) {
    // A new world for each case, so no held button or tipped stick carries over from the one
    // before.
    PadWorld game;
    game.pad.InjectAxis(PadAxis::LeftX, c.stickX);
    // The stick gets a frame of its own, so it is already in place when the kick comes.
    game.Frame();
    // Shoulder first, then trigger, in the same world: both must give the same tap for the same
    // stick.
    for (const bool byTrigger : {false, true}) {
      if (byTrigger) {
        // Enough to count as pulled but short of the end, which leaves room for the further pull
        // to 1.0 below.
        game.pad.InjectAxis(c.trigger, 0.8F);
      } else {
        game.pad.InjectButton(c.shoulder, true);
      }
      game.Frame();
      const engine::PointerState& pointer = game.input.pointer();
      EXPECT_TRUE(pointer.wasPressedThisFrame && pointer.wasReleasedThisFrame) << c.what << ": a whole tap in the frame of the press";
      EXPECT_TRUE(game.pad.kickedThisFrame()) << c.what;
      EXPECT_EQ(pointer.position.x < static_cast<float>(kScreen.x) * 0.5F, c.leftSide) << c.what;
      EXPECT_NEAR(TapStrength(pointer.position.x), c.strength, 1e-3F) << c.what << (byTrigger ? " (trigger)" : " (shoulder)");
      // Held, it kicks no more; pulled a little further neither.
      if (byTrigger) game.pad.InjectAxis(c.trigger, 1.0F);
      game.Frame();
      EXPECT_FALSE(game.input.pointer().wasPressedThisFrame) << c.what;
      if (byTrigger) {
        game.pad.InjectAxis(c.trigger, 0.0F);
      } else {
        game.pad.InjectButton(c.shoulder, false);
      }
      // The pad has to see the control let go for a frame, or the next round's press would not
      // stand apart from this one.
      game.Frame();
    }
  }
}

TEST(Gamepad, BIsEscapeStartIsHomeAndTheDpadOrStickStepsOncePerTip) {
  PadWorld game;
  game.Press(PadButton::B);
  EXPECT_TRUE(game.input.GetKeyDown(engine::Key::Escape));
  game.Release(PadButton::B);
  EXPECT_TRUE(game.input.GetKeyUp(engine::Key::Escape));
  game.Press(PadButton::Start);
  EXPECT_TRUE(game.input.GetKeyDown(engine::Key::Home));
  game.Release(PadButton::Start);

  game.Press(PadButton::Down);
  EXPECT_TRUE(game.pad.StepDown(PadButton::Down));
  EXPECT_FALSE(game.input.GetKeyDown(engine::Key::Down)) << "the D-pad is no arrow key: its Left and Right must not kick";
  game.Frame();
  EXPECT_FALSE(game.pad.StepDown(PadButton::Down)) << "one step a press";
  game.Release(PadButton::Down);

  struct Tip {
    PadAxis axis;
    float value;
    PadButton step;  // or A for none
  };
  // The rows run in order on one pad, each starting where the last left the stick. 0.3 is too
  // little for a step, 0.7 steps right, and 0.9 adds nothing because the stick is still tipped.
  // Swinging straight to -0.8 steps left with no rest between. On the Y axis negative is up, and
  // the right stick gives no steps.
  const Tip tips[] = {{PadAxis::LeftX, 0.3F, PadButton::A},  {PadAxis::LeftX, 0.7F, PadButton::Right}, {PadAxis::LeftX, 0.9F, PadButton::A},
                      {PadAxis::LeftX, -0.8F, PadButton::Left}, {PadAxis::LeftX, 0.0F, PadButton::A},   {PadAxis::LeftY, -0.8F, PadButton::Up},
                      {PadAxis::LeftY, 0.1F, PadButton::A},   {PadAxis::LeftY, 0.8F, PadButton::Down}, {PadAxis::RightY, 0.9F, PadButton::A}};
  for (const Tip& tip : tips) {
    game.pad.InjectAxis(tip.axis, tip.value);
    game.Frame();
    for (const PadButton direction : {PadButton::Up, PadButton::Down, PadButton::Left, PadButton::Right}) {
      // A is not among the four directions, so a row marked A requires all of them to be false.
      EXPECT_EQ(game.pad.StepDown(direction), direction == tip.step) << engine::PadButtonName(direction) << " at " << tip.value;
    }
  }
}

TEST(Gamepad, SdlEventsOfAPluggedPadCountAndAnUnpluggedPadLetsGoOfWhatItHeld) {
  PadWorld game;
  constexpr SDL_JoystickID kPad = 7;
  game.pad.HandleEvent(ControllerButton(kPad, SDL_CONTROLLER_BUTTON_A, true));
  game.Frame();
  EXPECT_FALSE(game.pad.GetButton(PadButton::A)) << "an unknown pad is not read";

  // From here on, events carrying this id are accepted; the same kind of event was ignored above.
  game.pad.InjectConnected(kPad, "Test pad", engine::PadStyle::PlayStation);
  game.pad.HandleEvent(ControllerButton(kPad, SDL_CONTROLLER_BUTTON_B, true));
  game.pad.HandleEvent(ControllerAxis(kPad, SDL_CONTROLLER_AXIS_LEFTX, -32768));
  game.Frame();
  EXPECT_EQ(game.pad.padCount(), 1);
  EXPECT_TRUE(game.pad.GetButtonDown(PadButton::B));
  // Pad and input agree after a single frame: the B event has already become a held Escape.
  EXPECT_TRUE(game.input.GetKey(engine::Key::Escape));
  // -32768 has to come out as -1 exactly; dividing it by 32767 would give about -1.00003 and fail
  // here.
  EXPECT_FLOAT_EQ(game.pad.GetAxis(PadAxis::LeftX), -1.0F);
  EXPECT_EQ(game.pad.lastDevice(), engine::InputDevice::Pad);
  EXPECT_EQ(engine::PadButtonLabel(PadButton::LeftShoulder, game.pad.style()), "L1");

  // No button-up or axis event is sent for B or the stick, so the removal alone has to clear both.
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = kPad;
  game.pad.HandleEvent(removed);
  game.Frame();
  EXPECT_TRUE(game.pad.lostThisFrame());
  EXPECT_EQ(game.pad.padCount(), 0);
  EXPECT_FALSE(game.pad.GetButton(PadButton::B));
  EXPECT_FALSE(game.input.GetKey(engine::Key::Escape)) << "Escape is let go with the pad that held it";
  EXPECT_FLOAT_EQ(game.pad.GetAxis(PadAxis::LeftX), 0.0F);
  EXPECT_EQ(game.pad.lastDevice(), engine::InputDevice::Keys);
  game.Frame();
  EXPECT_FALSE(game.pad.lostThisFrame());
}

// The pad's kick reaches the input as a tap and its B as Escape, the same forms touch and keyboard
// use take, so these checks make sure they are still credited to the pad.
TEST(Gamepad, TheDeviceUsedLastIsThePadsOnlyForItsOwnTapsAndKeys) {
  PadWorld game;
  EXPECT_EQ(game.pad.lastDevice(), engine::InputDevice::Pointer);
  game.Press(PadButton::LeftShoulder);
  EXPECT_EQ(game.pad.lastDevice(), engine::InputDevice::Pad) << "its tap is the pad's";
  game.Release(PadButton::LeftShoulder);
  game.Press(PadButton::B);
  EXPECT_EQ(game.pad.lastDevice(), engine::InputDevice::Pad) << "its Escape is the pad's";
  game.Release(PadButton::B);
  // Injected into the input directly, so this key does not come from the pad.
  game.input.InjectKey(engine::Key::Tab, true);
  game.Frame();
  EXPECT_EQ(game.pad.lastDevice(), engine::InputDevice::Keys);
  game.pad.InjectAxis(PadAxis::LeftY, 0.1F);
  game.Frame();
  EXPECT_EQ(game.pad.lastDevice(), engine::InputDevice::Keys) << "a stick resting in its dead zone is no use";
  game.input.InjectTap({100.0F, 100.0F});
  game.Frame();
  EXPECT_EQ(game.pad.lastDevice(), engine::InputDevice::Pointer);
  nlohmann::ordered_json state;
  game.pad.WriteState(state);
  EXPECT_EQ(state["device"], "pointer");
}

// A virtual pad SDL knows as a game controller, plugged in and out through SDL itself.
TEST(Gamepad, AVirtualControllerPluggedInAndOutReachesThePadThroughSdl) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  PadWorld game;
  game.pad.OpenDevices();
  // Has SDL read its controllers, empties the event queue into the pad, then runs one frame, so
  // everything changed since the last call lands in the same frame.
  const auto pump = [&game] {
    SDL_GameControllerUpdate();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) game.pad.HandleEvent(event);
    game.Frame();
  };
  // Has as many axes and buttons as SDL's controller enumerations, so a button can be set below by
  // its SDL_CONTROLLER_BUTTON number. The result is a device index, negative on failure.
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  pump();
  ASSERT_EQ(game.pad.padCount(), 1) << "plugged in while the game runs";
  // A device index is not an instance id; the joystick is looked up by the latter, while detaching
  // takes the index again.
  SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
  ASSERT_NE(joystick, nullptr);
  // Only sets the state of the virtual button; the pad hears of it as an event during the next
  // pump.
  ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_PRESSED), 0) << SDL_GetError();
  pump();
  EXPECT_TRUE(game.pad.GetButton(PadButton::RightShoulder));
  EXPECT_GT(game.input.pointer().position.x, static_cast<float>(kScreen.x) * 0.5F) << "the right shoulder kicked the right side";
  ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
  pump();
  EXPECT_EQ(game.pad.padCount(), 0) << "unplugged while the game runs";
  EXPECT_FALSE(game.pad.GetButton(PadButton::RightShoulder));
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
