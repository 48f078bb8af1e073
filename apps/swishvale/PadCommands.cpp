/*
 * Plays the game through a scripted controller: buttons, axes, and pads plugged in or out. One
 * command handles it all, and its first argument decides the path: plug and unplug, then axis, and
 * whatever is left is taken as a button's name. Each path injects into the gamepad system and then
 * runs frames through step, so the answer comes after the game has had a frame with the change.
 * The list of plugged pads lives as long as the command.
 */
#include "apps/swishvale/PadCommands.hpp"

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/Gamepad.hpp"

namespace app {
namespace {

using Json = nlohmann::ordered_json;

// Text for the help and the error messages only; the names themselves are parsed by the engine, so
// a change there needs one here.
constexpr const char* kButtonNames = "A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, Up, Down, Left, Right";
constexpr const char* kAxisNames = "LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger";

engine::Gamepad& RequireGamepad(const engine::World& world) {
  auto* pad = world.FindSystem<engine::Gamepad>();
  if (pad == nullptr) throw engine::ConsoleError("the game has no game controller support yet");
  return *pad;
}

// The match is exact and case-sensitive: Xbox with a capital is refused.
engine::PadStyle StyleFromName(const std::string& name) {
  if (name == "xbox") return engine::PadStyle::Xbox;
  if (name == "playstation") return engine::PadStyle::PlayStation;
  if (name == "nintendo") return engine::PadStyle::Nintendo;
  throw engine::ConsoleError("the pad's style is xbox, playstation or nintendo, not '" + name + "'");
}

// The scripted pads plugged in from the console, newest last; ids far from SDL's own.
struct ScriptedPads {
  // Counts up and is never wound back, so an unplugged pad's id is not given out again.
  std::int32_t nextId = 1'000'000;
  std::vector<std::int32_t> plugged;
};

// Arguments are positional and args[0] is the word plug, so a style can be given only after a
// name: "pad plug nintendo" makes an Xbox-style pad called nintendo. The style is parsed before an
// id is taken, so a wrong one changes nothing.
Json Plug(engine::Gamepad& pad, ScriptedPads& pads, const engine::Console::Arguments& args) {
  const std::string name = args.size() > 1 ? args[1] : "Console pad";
  const engine::PadStyle style = StyleFromName(args.size() > 2 ? args[2] : "xbox");
  const std::int32_t id = pads.nextId++;
  pads.plugged.push_back(id);
  pad.InjectConnected(id, name, style);
  return Json{{"ok", true}, {"pad", name}};
}

Json Unplug(engine::Gamepad& pad, ScriptedPads& pads) {
  if (pads.plugged.empty()) throw engine::ConsoleError("no pad plugged in from the console");
  // The last pad in goes out first: after plugging 1000000 and 1000001, the first unplug removes
  // 1000001.
  pad.InjectDisconnected(pads.plugged.back());
  pads.plugged.pop_back();
  return Json{{"ok", true}};
}

}  // namespace

void AddPadCommands(engine::Console& console, engine::World& world, std::function<void()> step) {
  // Shared ownership keeps the list alive after this function returns, and copies of the handler
  // all see the same pads.
  auto pads = std::make_shared<ScriptedPads>();
  console.Add("pad",
              std::string("pad BUTTON: press and release a game controller's button and run those frames (") + kButtonNames +
                  "); pad axis NAME VALUE: hold a stick (-1 to 1) or trigger (0 to 1) there and run a frame (" + kAxisNames +
                  "); pad plug [NAME] [xbox|playstation|nintendo] | pad unplug: a pad plugged in or out",
              [&world, step, pads](const engine::Console::Arguments& args) {
                engine::Gamepad& pad = RequireGamepad(world);
                const std::string& what = engine::ArgumentAt(args, 0, "the button's name, axis, plug or unplug");
                if (what == "plug" || what == "unplug") {
                  Json answer = what == "plug" ? Plug(pad, *pads, args) : Unplug(pad, *pads);
                  step();
                  return answer;
                }
                if (what == "axis") {
                  const std::string& name = engine::ArgumentAt(args, 1, "the axis's name");
                  const auto axis = engine::PadAxisFromName(name);
                  if (!axis) throw engine::ConsoleError("no axis named '" + name + "' (" + kAxisNames + ")");
                  const double value = engine::ArgumentAsDouble(args, 2, "the axis's value");
                  if (!std::isfinite(value) || value < -1.0 || value > 1.0) throw engine::ConsoleError("the axis's value must be -1 to 1");
                  // No release follows, unlike a button: the axis stays at this value until
                  // another is injected.
                  pad.InjectAxis(*axis, static_cast<float>(value));
                  step();
                  // The value is read back from the pad after the frame, so it shows what the game
                  // gets and may differ from the number typed.
                  return Json{{"ok", true}, {"axis", name}, {"value", pad.GetAxis(*axis)}, {"frame", world.time().frameCount}};
                }
                const auto button = engine::PadButtonFromName(what);
                if (!button) throw engine::ConsoleError("no pad button named '" + what + "' (" + kButtonNames + ")");
                // The press and the release each get a frame of their own, so the game can see
                // both changes.
                pad.InjectButton(*button, true);
                step();
                pad.InjectButton(*button, false);
                step();
                return Json{{"ok", true}, {"button", std::string(engine::PadButtonName(*button))}, {"frame", world.time().frameCount}};
              });
}

}  // namespace app
