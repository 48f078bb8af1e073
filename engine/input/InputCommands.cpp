/*
 * Registers console commands that check their arguments and then queue input on the world's Input.
 * Errors are thrown before anything is queued, so a refused command leaves no partial input
 * behind. The handlers keep a reference to the world, which must outlive their use.
 */
#include "engine/input/InputCommands.hpp"

#include <cmath>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Console.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// Accepts both ends of the range, as Input::OnScreen does: with an extent of 540, 540 passes and
// 540.5 is refused. NaN needs the isfinite test because it compares false with everything.
float Coordinate(const Console::Arguments& args, std::size_t index, const char* what, int extent) {
  const double value = ArgumentAsDouble(args, index, what);
  if (!std::isfinite(value) || value < 0.0 || value > extent) {
    throw ConsoleError(fmt::format("{} must be within 0..{} pixels, not {}", what, extent, args[index]));
  }
  return static_cast<float>(value);
}

Input& RequireInput(World& world) {
  auto* input = world.FindSystem<Input>();
  if (input == nullptr) throw ConsoleError("the game takes no input (no input system)");
  return *input;
}

}  // namespace

void AddInputCommands(Console& console, World& world) {
  console.Add("tap", "tap X Y: tap the screen at X Y pixels (origin bottom-left); it lands in the next frame",
              [&world](const Console::Arguments& args) {
                Input& input = RequireInput(world);
                const glm::ivec2 screen = input.screenSize();
                // Braces evaluate left to right, so a bad X is reported before a bad Y.
                const glm::vec2 point{Coordinate(args, 0, "X", screen.x), Coordinate(args, 1, "Y", screen.y)};
                input.InjectTap(point);
                return Json{{"ok", true}, {"x", point.x}, {"y", point.y}};
              });
  console.Add("key", "key NAME [down|up|press]: a key (Left, Right, Space, Enter, Escape, Backspace ...); press by default",
              [&world](const Console::Arguments& args) {
                Input& input = RequireInput(world);
                const std::string& name = ArgumentAt(args, 0, "the key name");
                const auto key = KeyFromName(name);
                if (!key) throw ConsoleError("no key named '" + name + "'");
                const std::string action = args.size() > 1 ? args[1] : "press";
                if (action != "down" && action != "up" && action != "press") {
                  throw ConsoleError("the key action must be down, up or press, not '" + action + "'");
                }
                // "press" meets both conditions and queues down, then up. Both apply in the same
                // frame, so for a key not yet held GetKeyDown and GetKeyUp are true while GetKey
                // is false.
                if (action != "up") input.InjectKey(*key, true);
                if (action != "down") input.InjectKey(*key, false);
                return Json{{"ok", true}, {"key", std::string(KeyName(*key))}, {"action", action}};
              });
}

}  // namespace engine
