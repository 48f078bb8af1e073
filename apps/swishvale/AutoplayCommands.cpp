/*
 * Adds a blocking "autoplay" command that alternates a bot's decision with one game frame inside a
 * single console call. The caller's step callback drives the frames, while two broadcast
 * subscriptions count taps and goals; a goal ends the loop early. The reply gives both counts and
 * the frame number reached.
 */
#include "apps/swishvale/AutoplayCommands.hpp"

#include <cmath>

#include <nlohmann/json.hpp>

#include "game/bot/Autoplayer.hpp"
#include "game/core/GameManager.hpp"
#include "game/gameplay/BallController.hpp"
#include "game/gameplay/Hoop.hpp"

namespace app {
namespace {

using Json = nlohmann::ordered_json;

constexpr double kFrameSeconds = 1.0 / 60.0;

}  // namespace

void AddAutoplayCommands(engine::Console& console, engine::World& world, std::function<void()> step) {
  console.Add("autoplay", "autoplay SECONDS: the bot taps in the running level until its first goal or until SECONDS have passed",
              [&world, step](const engine::Console::Arguments& args) {
                const double seconds = engine::ArgumentAsDouble(args, 0, "the seconds");
                if (!std::isfinite(seconds) || seconds <= 0.0 || seconds > 3600.0) throw engine::ConsoleError("the seconds must be above 0 and at most 3600");
                const game::GameManager* game = game::GameManager::instance;
                if (game == nullptr || game->isGameOver) throw engine::ConsoleError("no level is running");
                int taps = 0;
                int goals = 0;
                // Both handlers write to locals of this call, so the subscriptions must not
                // outlive it; the tokens end them after the loop.
                const auto tapToken = game::BallController::BallInputBroadcast.Subscribe([&taps] { ++taps; });
                const auto goalToken = game::Hoop::GoalSuccessBroadcast.Subscribe([&goals](std::int32_t) { ++goals; });
                game::bot::Autoplayer bot(world);
                // Rounds to the nearest frame: 2.5 s gives 150, while 0.005 s gives 0, so the bot
                // gets no turn and both counts stay 0.
                const auto frames = static_cast<long>(seconds / kFrameSeconds + 0.5);
                for (long frame = 0; frame < frames && goals == 0; ++frame) {
                  bot.Think();
                  step();
                }
                game::BallController::BallInputBroadcast.Unsubscribe(tapToken);
                game::Hoop::GoalSuccessBroadcast.Unsubscribe(goalToken);
                return Json{{"ok", true}, {"taps", taps}, {"goals", goals}, {"frame", world.time().frameCount}};
              });
}

}  // namespace app
