#include "apps/swishvale/NetworkCommands.hpp"

#include <chrono>
#include <thread>

#include "game/multiplayer/connection/ClientManager.hpp"
#include "game/multiplayer/connection/ConnectionCheck_Network.hpp"
#include "game/multiplayer/connection/GamingServiceManager.hpp"
#include "game/multiplayer/connection/HostManager.hpp"
#include "netcode/manager/NetworkManager.hpp"

namespace app {
namespace {

using Json = nlohmann::ordered_json;

// Longer than the online services' own request time-out, so a sign-in always ends within it.
constexpr auto kSignInWait = std::chrono::seconds(8);
constexpr auto kFramePace = std::chrono::milliseconds(16);

template <class T>
T& RequireInScene(engine::World& world, const char* what) {
  T* found = world.FindFirst<T>();
  if (found == nullptr) throw engine::ConsoleError(std::string(what) + " needs the Game_Network scene");
  return *found;
}

// The lobby signs in before it offers hosting or joining; the console does the same, at frame pace so
// game time keeps up with the relay's real time. A failed sign-in leaves hosting and joining to fail
// as they would with the service out of reach.
bool SignIn(const std::function<void()>& step) {
  game::GamingServiceManager* manager = game::GamingServiceManager::instance;
  if (manager == nullptr) return false;
  if (manager->isInitialized) return true;
  manager->InitializeGS();
  const auto deadline = std::chrono::steady_clock::now() + kSignInWait;
  while (manager->IsSequenceRunning("InitializeGS") && std::chrono::steady_clock::now() < deadline) {
    step();
    std::this_thread::sleep_for(kFramePace);
  }
  return manager->isInitialized;
}

}  // namespace

void RegisterNetworkCommands(engine::Console& console, engine::World& world, std::function<void()> step) {
  console.Add("host", "host: sign in if needed, then host a match through the relay", [&world, step](const engine::Console::Arguments&) {
    RequireInScene<game::HostManager>(world, "host");
    const bool signedIn = SignIn(step);
    // Looked up again: the frames run while signing in may have changed the scene.
    RequireInScene<game::HostManager>(world, "host").StartHost();
    return Json{{"ok", true}, {"signedIn", signedIn}};
  });
  console.Add("join", "join CODE: sign in if needed, then join the match that the code names", [&world, step](const engine::Console::Arguments& args) {
    const std::string& code = engine::ArgumentAt(args, 0, "the join code");
    RequireInScene<game::ClientManager>(world, "join");
    const bool signedIn = SignIn(step);
    RequireInScene<game::ClientManager>(world, "join").StartClient(code);
    return Json{{"ok", true}, {"signedIn", signedIn}};
  });
  console.Add("disconnect", "disconnect: leave the match, hosting or joined", [&world](const engine::Console::Arguments&) {
    const auto* net = world.FindSystem<netcode::NetworkManager>();
    if (net == nullptr || !net->IsListening()) throw engine::ConsoleError("not connected");
    if (net->IsServer()) {
      RequireInScene<game::HostManager>(world, "disconnect").StopHost();
    } else {
      RequireInScene<game::ClientManager>(world, "disconnect").StopClient();
    }
    return Json{{"ok", true}};
  });
  console.Add("netcheck", "netcheck TEXT: the host writes its check value and calls every phone; a phone calls the host",
              [&world](const engine::Console::Arguments& args) {
                const std::string& text = engine::ArgumentAt(args, 0, "the text");
                auto& check = RequireInScene<game::ConnectionCheck_Network>(world, "netcheck");
                if (!check.IsSpawned()) throw engine::ConsoleError("not connected");
                check.SendCheck(text);
                return Json{{"ok", true}};
              });
}

}  // namespace app
