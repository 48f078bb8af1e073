/*
 * Registers console commands that drive the leaderboard, the review flow and the update check of
 * the running world. Each command looks its component up when it runs, not when it is registered,
 * so a scene change in between is respected. A scene without the component answers with a
 * ConsoleError.
 */
#include "apps/swishvale/ServicesCommands.hpp"

#include <nlohmann/json.hpp>

#include "game/services/IAReviewManager.hpp"
#include "game/services/IAUpdateManager.hpp"
#include "game/reporting/LeaderBoardManager.hpp"

namespace app {
namespace {

using Json = nlohmann::ordered_json;

// what is only the name shown in the error; the type T alone decides which component is found.
template <class T>
T& Require(const engine::World& world, const char* what) {
  T* component = world.FindFirst<T>();
  if (component == nullptr) throw engine::ConsoleError(std::string("no ") + what + " in the scene '" + world.activeScene() + "'");
  return *component;
}

}  // namespace

// The commands keep a reference to world, so it must outlive their last use.
void AddServicesCommands(engine::Console& console, engine::World& world) {
  console.Add("leaderboard", "leaderboard: open the leaderboard screen (signs in first when signed out)", [&world](const engine::Console::Arguments&) {
    auto& manager = Require<game::LeaderBoardManager>(world, "LeaderBoardManager");
    manager.ShowLeaderboard();
    Json state;
    manager.WriteState(state);
    return Json{{"ok", true}, {"LeaderBoardManager", state}};
  });
  console.Add("reviewflow", "reviewflow: start the in-app review flow (the rating panel)", [&world](const engine::Console::Arguments&) {
    Require<game::IAReviewManager>(world, "IAReviewManager").RequestToReviewFlow();
    return Json{{"ok", true}};
  });
  console.Add("updatecheck", "updatecheck: ask the services server for a newer version again", [&world](const engine::Console::Arguments&) {
    Require<game::IAUpdateManager>(world, "IAUpdateManager").CheckForUpdate();
    return Json{{"ok", true}};
  });
}

}  // namespace app
