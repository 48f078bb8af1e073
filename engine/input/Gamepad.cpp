/*
 * Turns controller events, from SDL or from scripts, into taps and keys for Input, and keeps the
 * pad state that callers query. Button, axis and unplug events wait in queue_, while a real pad is
 * opened as soon as SDL reports it. OnPreFrame clears the previous frame's results and applies the
 * queue in order, so an axis event affects a kick only if it came first. Held buttons and axis
 * values form one set shared by all pads, and changes against that set decide presses, focus steps
 * and kicks. OnPostUpdate later reads Input to see whether keys or pointer were used instead.
 */
#include "engine/input/Gamepad.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"

namespace engine {
namespace {

// The id of the pad the console drives when no real one is plugged in.
constexpr std::int32_t kScriptedPad = -1;
// Where a full kick taps, as the side arrow keys do: the middle of the outer quarter of each half.
constexpr float kFullKickX = 1.0F / 16.0F;
// SDL axis values run from -32768 to 32767, so the lowest one divides to just under -1;
// HandleEvent clamps the result for that reason.
constexpr float kAxisScale = 32767.0F;

struct ButtonEntry {
  PadButton button;
  SDL_GameControllerButton sdl;
  std::string_view name;
  std::string_view xbox;
  std::string_view playStation;
  std::string_view nintendo;
};

// The array size must equal the number of rows: a larger one would add zeroed entries whose empty
// name matches an empty string in PadButtonFromName.
constexpr std::array<ButtonEntry, 12> kButtons{{
    {PadButton::A, SDL_CONTROLLER_BUTTON_A, "A", "A", "Cross", "B"},
    {PadButton::B, SDL_CONTROLLER_BUTTON_B, "B", "B", "Circle", "A"},
    {PadButton::X, SDL_CONTROLLER_BUTTON_X, "X", "X", "Square", "Y"},
    {PadButton::Y, SDL_CONTROLLER_BUTTON_Y, "Y", "Y", "Triangle", "X"},
    {PadButton::Back, SDL_CONTROLLER_BUTTON_BACK, "Back", "View", "Share", "-"},
    {PadButton::Start, SDL_CONTROLLER_BUTTON_START, "Start", "Menu", "Options", "+"},
    {PadButton::LeftShoulder, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "LeftShoulder", "LB", "L1", "L"},
    {PadButton::RightShoulder, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "RightShoulder", "RB", "R1", "R"},
    {PadButton::Up, SDL_CONTROLLER_BUTTON_DPAD_UP, "Up", "D-pad up", "D-pad up", "D-pad up"},
    {PadButton::Down, SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Down", "D-pad down", "D-pad down", "D-pad down"},
    {PadButton::Left, SDL_CONTROLLER_BUTTON_DPAD_LEFT, "Left", "D-pad left", "D-pad left", "D-pad left"},
    {PadButton::Right, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "Right", "D-pad right", "D-pad right", "D-pad right"},
}};

struct AxisEntry {
  PadAxis axis;
  SDL_GameControllerAxis sdl;
  std::string_view name;
};

constexpr std::array<AxisEntry, 6> kAxes{{
    {PadAxis::LeftX, SDL_CONTROLLER_AXIS_LEFTX, "LeftX"},
    {PadAxis::LeftY, SDL_CONTROLLER_AXIS_LEFTY, "LeftY"},
    {PadAxis::RightX, SDL_CONTROLLER_AXIS_RIGHTX, "RightX"},
    {PadAxis::RightY, SDL_CONTROLLER_AXIS_RIGHTY, "RightY"},
    {PadAxis::LeftTrigger, SDL_CONTROLLER_AXIS_TRIGGERLEFT, "LeftTrigger"},
    {PadAxis::RightTrigger, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, "RightTrigger"},
}};

// Compares without regard to case. The size check comes first because std::equal reads as many
// characters of b as a has, and the casts are needed because tolower is undefined for negative
// char values.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::optional<PadButton> ButtonFromSdl(Uint8 sdl) {
  for (const ButtonEntry& entry : kButtons) {
    if (entry.sdl == sdl) return entry.button;
  }
  return std::nullopt;
}

std::optional<PadAxis> AxisFromSdl(Uint8 sdl) {
  for (const AxisEntry& entry : kAxes) {
    if (entry.sdl == sdl) return entry.axis;
  }
  return std::nullopt;
}

PadStyle StyleOf(SDL_GameController* controller) {
  switch (SDL_GameControllerGetType(controller)) {
    case SDL_CONTROLLER_TYPE_PS3:
    case SDL_CONTROLLER_TYPE_PS4:
    case SDL_CONTROLLER_TYPE_PS5: return PadStyle::PlayStation;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR: return PadStyle::Nintendo;
    default: return PadStyle::Xbox;
  }
}

bool Contains(const std::vector<PadButton>& buttons, PadButton button) {
  return std::find(buttons.begin(), buttons.end(), button) != buttons.end();
}

// Walks the Key values from Left to F12 as consecutive integers, so a key declared outside that
// range does not count as keyboard use.
bool KeyPressedThisFrame(const Input& input) {
  for (int key = static_cast<int>(Key::Left); key <= static_cast<int>(Key::F12); ++key) {
    if (input.GetKeyDown(static_cast<Key>(key))) return true;
  }
  return false;
}

bool IsTrigger(PadAxis axis) { return axis == PadAxis::LeftTrigger || axis == PadAxis::RightTrigger; }

}  // namespace

std::optional<PadButton> PadButtonFromName(std::string_view name) {
  for (const ButtonEntry& entry : kButtons) {
    if (SameName(entry.name, name)) return entry.button;
  }
  return std::nullopt;
}

std::string_view PadButtonName(PadButton button) {
  for (const ButtonEntry& entry : kButtons) {
    if (entry.button == button) return entry.name;
  }
  return "?";
}

std::optional<PadAxis> PadAxisFromName(std::string_view name) {
  for (const AxisEntry& entry : kAxes) {
    if (SameName(entry.name, name)) return entry.axis;
  }
  return std::nullopt;
}

std::string_view InputDeviceName(InputDevice device) {
  switch (device) {
    case InputDevice::Keys: return "keys";
    case InputDevice::Pad: return "pad";
    case InputDevice::Pointer: break;
  }
  return "pointer";
}

std::string_view PadButtonLabel(PadButton button, PadStyle style) {
  for (const ButtonEntry& entry : kButtons) {
    if (entry.button != button) continue;
    if (style == PadStyle::PlayStation) return entry.playStation;
    if (style == PadStyle::Nintendo) return entry.nintendo;
    return entry.xbox;
  }
  return "?";
}

// Defined here because the header only forward-declares the SDL type. A scripted pad holds a null
// pointer, for which unique_ptr does not call this.
void Gamepad::ControllerCloser::operator()(_SDL_GameController* controller) const { SDL_GameControllerClose(controller); }

Gamepad::Gamepad(World& world, GamepadSettings settings) : world_(&world), settings_(settings) {}

Gamepad::~Gamepad() {
  // Controllers must be closed while SDL's subsystem is still up; left to member destruction, they
  // would close after the quit below.
  pads_.clear();
  if (subsystemOpen_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepad::OpenDevices() {
  // SDL counts subsystem starts, so a second start would not be balanced by the destructor's
  // single quit. After a failure the flag stays false and a later call tries again.
  if (subsystemOpen_) return;
  subsystemOpen_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!subsystemOpen_) log::Warn("Game controllers: SDL's controller support did not start ({}); pads are not read", SDL_GetError());
}

void Gamepad::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // For this event `which` is a device index, while the other controller events carry the
      // instance id that keys pads_. Opening at once puts the pad in pads_ before its queued input
      // is applied.
      OpenController(event.cdevice.which);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      // Queued rather than applied here, so input the pad sent before it was unplugged is still
      // handled first.
      queue_.emplace_back(Disconnected{event.cdevice.which});
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (const auto button = ButtonFromSdl(event.cbutton.button)) {
        queue_.emplace_back(ButtonEvent{event.cbutton.which, *button, event.type == SDL_CONTROLLERBUTTONDOWN});
      }
      return;
    case SDL_CONTROLLERAXISMOTION:
      if (const auto axis = AxisFromSdl(event.caxis.axis)) {
        queue_.emplace_back(AxisEvent{event.caxis.which, *axis, std::clamp(static_cast<float>(event.caxis.value) / kAxisScale, -1.0F, 1.0F)});
      }
      return;
    default:
      return;
  }
}

void Gamepad::OpenController(int deviceIndex) {
  std::unique_ptr<_SDL_GameController, ControllerCloser> controller(SDL_GameControllerOpen(deviceIndex));
  if (!controller) {
    log::Warn("Game controllers: a pad was plugged in but cannot be opened ({})", SDL_GetError());
    return;
  }
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller.get()));
  if (pads_.contains(id)) return;  // SDL reports pads plugged in before it started once more
  const char* name = SDL_GameControllerName(controller.get());
  // Braced initialisers are evaluated left to right, so the style is read before the controller is
  // moved into the pad.
  Pad pad{name != nullptr ? name : "game controller", StyleOf(controller.get()), std::move(controller)};
  log::Info("Game controllers: '{}' plugged in", pad.name);
  pads_.emplace(id, std::move(pad));
}

void Gamepad::InjectConnected(std::int32_t padId, std::string name, PadStyle style) { queue_.emplace_back(Connected{padId, std::move(name), style}); }
void Gamepad::InjectDisconnected(std::int32_t padId) { queue_.emplace_back(Disconnected{padId}); }
void Gamepad::InjectButton(PadButton button, bool down) { queue_.emplace_back(ButtonEvent{std::nullopt, button, down}); }
void Gamepad::InjectAxis(PadAxis axis, float value) {
  // Triggers have no negative side: -0.4 becomes 0 on a trigger but stays -0.4 on a stick. NaN and
  // infinities become 0, since clamp would let NaN through.
  const float low = IsTrigger(axis) ? 0.0F : -1.0F;
  queue_.emplace_back(AxisEvent{std::nullopt, axis, std::isfinite(value) ? std::clamp(value, low, 1.0F) : 0.0F});
}

void Gamepad::OnPreFrame() {
  pressed_.clear();
  steps_.clear();
  kicked_ = false;
  lost_ = false;
  usedThisFrame_ = false;
  sentKeysThisFrame_ = false;
  // The queue is emptied before its events are applied, so anything queued meanwhile waits for the
  // next frame and cannot disturb this loop.
  std::vector<Event> events = std::move(queue_);
  queue_.clear();
  for (const Event& event : events) Apply(event);
  if (usedThisFrame_) lastDevice_ = InputDevice::Pad;
}

void Gamepad::OnPostUpdate(float /*dt*/, float /*realDt*/) {
  // The pad's own taps and keys are the pad's; anything else pressed this frame is the player's
  // hand on the keyboard or the screen.
  if (usedThisFrame_ || sentKeysThisFrame_ || kicked_) return;
  const auto* input = world_->FindSystem<Input>();
  if (input == nullptr) return;
  // The pointer is tested first, so it wins when both a pointer press and a key press fall in one
  // frame.
  if (input->pointer().wasPressedThisFrame) {
    lastDevice_ = InputDevice::Pointer;
  } else if (KeyPressedThisFrame(*input)) {
    lastDevice_ = InputDevice::Keys;
  }
}

void Gamepad::Apply(const Event& event) {
  if (const auto* connected = std::get_if<Connected>(&event)) {
    log::Info("Game controllers: '{}' plugged in", connected->name);
    pads_.insert_or_assign(connected->padId, Pad{connected->name, connected->style, nullptr});
  } else if (const auto* gone = std::get_if<Disconnected>(&event)) {
    Disconnect(gone->padId);
  } else if (const auto* button = std::get_if<ButtonEvent>(&event)) {
    // Input from a pad that is not in pads_, such as one that could not be opened, is dropped;
    // scripted input without an id passes.
    if (button->padId && !pads_.contains(*button->padId)) return;
    if (button->down) NoteUse(button->padId);
    ApplyButton(button->button, button->down);
  } else if (const auto* axis = std::get_if<AxisEvent>(&event)) {
    if (axis->padId && !pads_.contains(*axis->padId)) return;
    // Smaller values are still stored below, but a resting stick's drift does not make the pad the
    // last used device.
    if (std::abs(axis->value) >= settings_.deadZone) NoteUse(axis->padId);
    ApplyAxis(axis->axis, axis->value);
  }
}

// Input without an id keeps the active pad while it is plugged in; otherwise it takes the pad with
// the lowest id, or kScriptedPad when there is none.
void Gamepad::NoteUse(std::optional<std::int32_t> padId) {
  usedThisFrame_ = true;
  if (padId) {
    activePad_ = padId;
  } else if (!activePad_ || !pads_.contains(*activePad_)) {
    activePad_ = pads_.empty() ? kScriptedPad : pads_.begin()->first;
  }
}

// An unknown id changes nothing, not even lost_. For the active pad, the release loop runs over a
// copy of held_, because ApplyButton erases from held_ itself; going through ApplyButton also
// releases Escape or Home in Input.
void Gamepad::Disconnect(std::int32_t padId) {
  const auto found = pads_.find(padId);
  if (found == pads_.end()) return;
  log::Info("Game controllers: '{}' unplugged", found->second.name);
  pads_.erase(found);
  lost_ = true;
  if (activePad_ != padId) return;
  // What the pad held is let go, so nothing stays pressed by a pad that is gone.
  for (const PadButton button : std::vector<PadButton>(held_)) ApplyButton(button, false);
  axes_.fill(0.0F);
  activePad_.reset();
  if (lastDevice_ == InputDevice::Pad) lastDevice_ = InputDevice::Keys;
}

void Gamepad::ApplyButton(PadButton button, bool down) {
  const bool wasHeld = Contains(held_, button);
  // Only changes count, so repeated downs add no second press and held_ has no duplicates. A
  // button pressed and released within one frame ends up in pressed_ but not in held_.
  if (down == wasHeld) return;
  if (!down) {
    std::erase(held_, button);
    SendKey(button, false);
    return;
  }
  held_.push_back(button);
  pressed_.push_back(button);
  if (button == PadButton::Up || button == PadButton::Down || button == PadButton::Left || button == PadButton::Right) steps_.push_back(button);
  if (button == PadButton::LeftShoulder || button == PadButton::RightShoulder) Kick(button == PadButton::LeftShoulder);
  SendKey(button, true);
}

void Gamepad::ApplyAxis(PadAxis axis, float value) {
  const auto index = static_cast<std::size_t>(axis);
  const float before = axes_[index];
  axes_[index] = value;
  if (IsTrigger(axis)) {
    // Only the crossing kicks: with triggerPress 0.5, going from 0.3 to 0.6 kicks, 0.6 to 0.9 does
    // not, and the trigger must drop below 0.5 before it can kick again.
    if (before < settings_.triggerPress && value >= settings_.triggerPress) Kick(axis == PadAxis::LeftTrigger);
    return;
  }
  if (axis != PadAxis::LeftX && axis != PadAxis::LeftY) return;
  const bool tippedBefore = std::abs(before) >= settings_.stickPress;
  const bool tippedNow = std::abs(value) >= settings_.stickPress;
  // Staying tipped to one side gives no further step, but a jump straight across does: with
  // stickPress 0.5, 0.2 to 0.6 steps, 0.6 to 0.9 does not, and 0.9 to -0.8 steps the other way.
  if (tippedBefore && tippedNow && std::signbit(before) == std::signbit(value)) return;
  if (!tippedNow) return;
  // SDL's stick y grows downward.
  if (axis == PadAxis::LeftX) steps_.push_back(value < 0.0F ? PadButton::Left : PadButton::Right);
  if (axis == PadAxis::LeftY) steps_.push_back(value < 0.0F ? PadButton::Up : PadButton::Down);
}

// Turns the left stick's current x into a tap position; deadZone must be below 1 for the division.
// With the default settings, a left kick at stick x 0.625 has tilt (0.625 - 0.25) / 0.75 = 0.5,
// strength 1 - 0.5 * 0.9 = 0.55 and lands 0.1375 from the middle, at x 0.3625. A centred stick, or
// one tilted outward, clamps to tilt 0 and taps at 0.0625. Without an Input system nothing is
// tapped and kicked_ stays unset.
void Gamepad::Kick(bool leftSide) {
  auto* input = world_->FindSystem<Input>();
  if (input == nullptr) return;
  const float stickX = axes_[static_cast<std::size_t>(PadAxis::LeftX)];
  const float towardMiddle = leftSide ? stickX : -stickX;
  const float tilt = std::clamp((towardMiddle - settings_.deadZone) / (1.0F - settings_.deadZone), 0.0F, 1.0F);
  const float strength = 1.0F - tilt * (1.0F - settings_.softestKickShare);
  const glm::vec2 screen(input->screenSize());
  // A full kick taps where the arrow keys do; a softer one where a tap of that strength lands
  // (a tap's strength grows from the middle to the outer quarter).
  const float fromMiddle = strength >= 1.0F ? 0.5F - kFullKickX : strength * 0.25F;
  const float x = leftSide ? 0.5F - fromMiddle : 0.5F + fromMiddle;
  input->InjectTap(glm::vec2(x, 0.5F) * screen);
  kicked_ = true;
}

// B and Start are Escape and Home to the game, as on a keyboard.
void Gamepad::SendKey(PadButton button, bool down) {
  auto* input = world_->FindSystem<Input>();
  if (input == nullptr) return;
  if (button == PadButton::B) input->InjectKey(Key::Escape, down);
  else if (button == PadButton::Start) input->InjectKey(Key::Home, down);
  else return;
  // Set for releases as well as presses, so OnPostUpdate does not take the pad's own Escape or
  // Home for the keyboard.
  sentKeysThisFrame_ = true;
}

float Gamepad::StickForKick(bool leftSide, float strength) const {
  const float tilt = std::clamp((1.0F - strength) / (1.0F - settings_.softestKickShare), 0.0F, 1.0F);
  if (tilt <= 0.0F) return 0.0F;
  const float stick = settings_.deadZone + tilt * (1.0F - settings_.deadZone);
  return leftSide ? stick : -stick;
}

bool Gamepad::GetButton(PadButton button) const { return Contains(held_, button); }
bool Gamepad::GetButtonDown(PadButton button) const { return Contains(pressed_, button); }
float Gamepad::GetAxis(PadAxis axis) const { return axes_[static_cast<std::size_t>(axis)]; }
bool Gamepad::StepDown(PadButton direction) const { return Contains(steps_, direction); }

// The active id may be kScriptedPad with no entry in pads_; the pad with the lowest id then
// decides, or Xbox when there is none.
PadStyle Gamepad::style() const {
  if (activePad_) {
    if (const auto found = pads_.find(*activePad_); found != pads_.end()) return found->second.style;
  }
  return pads_.empty() ? PadStyle::Xbox : pads_.begin()->second.style;
}

// Pads are listed in id order and held buttons in the order they were pressed; both arrays are
// written even when empty.
void Gamepad::WriteState(nlohmann::ordered_json& state) const {
  state["device"] = InputDeviceName(lastDevice_);
  nlohmann::ordered_json pads = nlohmann::ordered_json::array();
  for (const auto& [id, pad] : pads_) pads.push_back(pad.name);
  state["pads"] = std::move(pads);
  nlohmann::ordered_json held = nlohmann::ordered_json::array();
  for (const PadButton button : held_) held.push_back(PadButtonName(button));
  state["padButtonsHeld"] = std::move(held);
}

}  // namespace engine
