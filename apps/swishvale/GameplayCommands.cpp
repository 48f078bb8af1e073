/*
 * Turns console text into player actions: a tap, a key, a focus change or a button click. Tap and
 * press act on the screen being shown, which may be a watched replay, while focus acts on the
 * game's own world. A key is offered to the replay first and reaches the game only if refused. Tap
 * and key run their frames through step before answering, so the answer's frame number is read
 * after the input was played; focus and press run none.
 */
#include "apps/swishvale/GameplayCommands.hpp"

#include <cmath>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/input/Input.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/ui/ApplicationFocus.hpp"
#include "engine/ui/UiCommands.hpp"

namespace app {
namespace {

using Json = nlohmann::ordered_json;

engine::Input& RequireInput(const engine::World& world) {
  auto* input = world.FindSystem<engine::Input>();
  if (input == nullptr) throw engine::ConsoleError("the game has no input yet");
  return *input;
}

float Coordinate(const engine::Console::Arguments& args, std::size_t index, const char* what, int limit) {
  const double value = engine::ArgumentAsDouble(args, index, what);
  // The finite check is needed because NaN passes both comparisons. Fractions are accepted: with a
  // limit of 1080, 1079.5 passes and 1080 is refused, since the upper bound is exclusive.
  if (!std::isfinite(value) || value < 0.0 || value >= static_cast<double>(limit)) {
    throw engine::ConsoleError(std::string(what) + " must be 0 to " + std::to_string(limit - 1) + " pixels");
  }
  return static_cast<float>(value);
}

}  // namespace

void AddGameplayCommands(engine::Console& console, engine::World& world, std::function<void()> step, ShownScreen shown) {
  console.Add("tap", "tap X Y: press and release the screen at pixel (X, Y), origin bottom-left, and run that frame",
              [&world, step, shown](const engine::Console::Arguments& args) {
                // The screen size for the range check and the tap itself use the same input
                // system, the shown world's, so a pixel is judged against the screen it lands on.
                engine::Input& input = RequireInput(shown.world());
                const glm::ivec2 screen = input.screenSize();
                const float x = Coordinate(args, 0, "X", screen.x);
                const float y = Coordinate(args, 1, "Y", screen.y);
                input.InjectTap({x, y});
                step();
                return Json{{"ok", true}, {"frame", world.time().frameCount}};
              });
  console.Add("key", "key NAME: press and release a key (Escape, Home, Left, Right, Up, Down, Enter, Space, Tab ...) and run those frames",
              [&world, step, shown](const engine::Console::Arguments& args) {
                const std::string& name = engine::ArgumentAt(args, 0, "the key's name");
                const auto key = engine::KeyFromName(name);
                if (!key) throw engine::ConsoleError("no key named '" + name + "' (Escape, Home, Left, Right, Up, Down, Enter, Space, Tab ...)");
                // A key the replay's controls take runs one frame and never reaches the game's
                // input, so it cannot also act on the game underneath.
                if (shown.watchKey(*key)) {
                  step();
                  return Json{{"ok", true}, {"key", std::string(engine::KeyName(*key))}, {"frame", world.time().frameCount}};
                }
                engine::Input& input = RequireInput(world);
                // Down and up are injected around separate frames, so the game has one frame with
                // the key held and one with it released; the frame number answered is that after
                // the second.
                input.InjectKey(*key, true);
                step();
                input.InjectKey(*key, false);
                step();
                return Json{{"ok", true}, {"key", std::string(engine::KeyName(*key))}, {"frame", world.time().frameCount}};
              });
  console.Add("focus", "focus lost|gained: the window (the phone app) goes to the background or comes back, as the platform reports it",
              [&world](const engine::Console::Arguments& args) {
                const std::string& change = engine::ArgumentAt(args, 0, "lost or gained");
                if (change != "lost" && change != "gained") throw engine::ConsoleError("focus takes 'lost' or 'gained', not '" + change + "'");
                const bool focused = change == "gained";
                // Audio is optional here: without an audio system the focus change is still set on
                // the application.
                if (auto* audio = world.FindSystem<engine::AudioSystem>()) audio->OnFocusChanged(focused);
                engine::ApplicationFocus::For(world).SetFocused(focused);
                return Json{{"ok", true}, {"focused", focused}};
              });
  console.Add("press", "press NAME: click the button on the object of that name or path", [shown](const engine::Console::Arguments& args) {
    const engine::UiCommandResult result = engine::PressButton(shown.world(), engine::ArgumentAt(args, 0, "the button's name"));
    if (!result.ok) throw engine::ConsoleError(result.error);
    return Json{{"ok", true}, {"object", result.object}};
  });
}

}  // namespace app
