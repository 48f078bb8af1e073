#pragma once
// Game controllers through SDL's game-controller API: every pad SDL has a mapping for, plugged in or
// out while the game runs. A pad plays the game as the other devices do: a shoulder button or
// trigger taps the outer quarter of its side (the left stick tilted toward the middle softens the
// kick, as a tap nearer the middle does), B is Escape and Start is Home (back, and the pause), and
// the D-pad or the left stick moves the keyboard's focus, which A presses. It also tells which
// device was used last, so hints can name that device's controls.
// Add it to the world before Input: its taps and keys then count in the frame the pad made them.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <SDL_events.h>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/System.hpp"

struct _SDL_GameController;

namespace engine {

class World;

enum class PadButton { A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, Up, Down, Left, Right };
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
// How a pad's buttons are labelled on the pad itself.
enum class PadStyle { Xbox, PlayStation, Nintendo };
enum class InputDevice { Pointer, Keys, Pad };

// "A", "LeftShoulder", "Up" ...; "LeftX", "RightTrigger" ...; for scripts and logs.
[[nodiscard]] std::optional<PadButton> PadButtonFromName(std::string_view name);
[[nodiscard]] std::string_view PadButtonName(PadButton button);
[[nodiscard]] std::optional<PadAxis> PadAxisFromName(std::string_view name);
[[nodiscard]] std::string_view InputDeviceName(InputDevice device);
// What the button is called on a pad of that style: "LB", "L1", "L" ...
[[nodiscard]] std::string_view PadButtonLabel(PadButton button, PadStyle style);

struct GamepadSettings {
  float deadZone = 0.25F;       // stick tilt below this is no tilt
  float stickPress = 0.5F;      // a stick tilted this far steps the focus once, as a D-pad press
  float triggerPress = 0.5F;    // a trigger pulled this far kicks, once, until it is let go
  float softestKickShare = 0.1F;  // the share of a full kick left at the stick's full tilt toward the middle
};

class Gamepad final : public System {
 public:
  explicit Gamepad(World& world, GamepadSettings settings = {});
  ~Gamepad() override;
  Gamepad(const Gamepad&) = delete;
  Gamepad& operator=(const Gamepad&) = delete;

  // Starts SDL's controller support, so real pads report (those already plugged in report at once).
  // Headless runs leave it off and drive the pad through the Inject calls.
  void OpenDevices();

  void OnPreFrame() override;
  void OnPostUpdate(float dt, float realDt) override;

  // Queues what an SDL controller event means; other events are ignored.
  void HandleEvent(const SDL_Event& event);

  // Scripted pads and their input, taking effect at the next frame like real ones. Buttons and axes
  // without a pad id act on the pad used last (or a scripted one when none is plugged in).
  void InjectConnected(std::int32_t padId, std::string name, PadStyle style);
  void InjectDisconnected(std::int32_t padId);
  void InjectButton(PadButton button, bool down);
  void InjectAxis(PadAxis axis, float value);  // sticks -1..1 (y up is negative, as SDL has it), triggers 0..1

  [[nodiscard]] bool GetButton(PadButton button) const;
  [[nodiscard]] bool GetButtonDown(PadButton button) const;
  [[nodiscard]] float GetAxis(PadAxis axis) const;
  // A focus step this frame: a D-pad press or the left stick tipped past stickPress. Up, Down, Left
  // or Right only.
  [[nodiscard]] bool StepDown(PadButton direction) const;
  // The pad tapped the screen this frame (a kick): no pointer press.
  [[nodiscard]] bool kickedThisFrame() const { return kicked_; }
  // A pad was unplugged this frame.
  [[nodiscard]] bool lostThisFrame() const { return lost_; }

  [[nodiscard]] const GamepadSettings& settings() const { return settings_; }
  // The left stick's x that makes a kick of that side the given share of a full one (0.1 to 1).
  [[nodiscard]] float StickForKick(bool leftSide, float strength) const;
  [[nodiscard]] InputDevice lastDevice() const { return lastDevice_; }
  [[nodiscard]] int padCount() const { return static_cast<int>(pads_.size()); }
  // The style of the pad used last, or of the first one plugged in.
  [[nodiscard]] PadStyle style() const;

  void WriteState(nlohmann::ordered_json& state) const;

 private:
  struct Connected { std::int32_t padId; std::string name; PadStyle style; };
  struct Disconnected { std::int32_t padId; };
  struct ButtonEvent { std::optional<std::int32_t> padId; PadButton button; bool down; };
  struct AxisEvent { std::optional<std::int32_t> padId; PadAxis axis; float value; };
  using Event = std::variant<Connected, Disconnected, ButtonEvent, AxisEvent>;

  struct ControllerCloser {
    void operator()(_SDL_GameController* controller) const;
  };
  struct Pad {
    std::string name;
    PadStyle style = PadStyle::Xbox;
    std::unique_ptr<_SDL_GameController, ControllerCloser> controller;  // none for a scripted pad
  };

  void Apply(const Event& event);
  void ApplyButton(PadButton button, bool down);
  void ApplyAxis(PadAxis axis, float value);
  void OpenController(int deviceIndex);
  void Disconnect(std::int32_t padId);
  void Kick(bool leftSide);
  void SendKey(PadButton button, bool down);
  void NoteUse(std::optional<std::int32_t> padId);

  World* world_;
  GamepadSettings settings_;
  bool subsystemOpen_ = false;
  std::map<std::int32_t, Pad> pads_;
  std::optional<std::int32_t> activePad_;
  std::vector<Event> queue_;

  std::vector<PadButton> held_;
  std::vector<PadButton> pressed_;
  std::vector<PadButton> steps_;
  std::array<float, 6> axes_{};
  bool kicked_ = false;
  bool lost_ = false;
  bool usedThisFrame_ = false;
  bool sentKeysThisFrame_ = false;
  InputDevice lastDevice_ = InputDevice::Pointer;
};

}  // namespace engine
