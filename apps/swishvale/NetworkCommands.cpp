/*
 * Walks the lobby by pressing its real buttons, so a script can host, join, start and leave a
 * match. Host and join share one path: pass the ad gate, wait for the sign-in, then check which
 * page the lobby shows before pressing on. Progress is judged by the lobby's page name, which
 * changes while the commands run frames through step. A step that fails throws a console error and
 * leaves the lobby on the page it had reached.
 */
#include "apps/swishvale/NetworkCommands.hpp"

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/ui/UiCommands.hpp"
#include "game/multiplayer/connection/ConnectionCheck_Network.hpp"
#include "game/multiplayer/connection/GamingServiceManager.hpp"
#include "game/multiplayer/connection/MenuManager_Network.hpp"
#include "game/services/GoogleAdsManager.hpp"
#include "netcode/manager/NetworkManager.hpp"
#include "sdk/ads/HouseAds.hpp"

namespace app {
namespace {

using Json = nlohmann::ordered_json;

// Longer than the online services' own request time-out, so a sign-in always ends within it.
constexpr auto kSignInWait = std::chrono::seconds(8);
// Real time slept after each frame of the sign-in wait. With the eight-second limit above, the
// wait runs at most about 500 frames (8000 / 16), fewer when the frames themselves take time.
constexpr auto kFramePace = std::chrono::milliseconds(16);
// Game time for the gate's ad to load and count down; its timers run on frames, so no real wait.
constexpr int kGateFrames = 60 * 60;

// The what text opens the error message, so the caller reads which command or part needed the
// scene.
template <class T>
T& RequireInScene(engine::World& world, const char* what) {
  T* found = world.FindFirst<T>();
  if (found == nullptr) throw engine::ConsoleError(std::string(what) + " needs the Game_Network scene");
  return *found;
}

// Turns a failed press into a console error, so a caller that gets past this line knows the button
// was pressed.
void Press(engine::World& world, const std::string& button) {
  const engine::UiCommandResult result = engine::PressButton(world, button);
  if (!result.ok) throw engine::ConsoleError(result.error);
}

// The gate as a player passes it: its control asks for the rewarded ad, the ad counts down and pays,
// then the player closes it.
void PassGate(engine::World& world, const std::function<void()>& step) {
  // With the gate already behind, nothing is pressed and no frame runs, so host or join can be
  // repeated from a later page.
  if (RequireInScene<game::MenuManager_Network>(world, "the lobby").CurrentPage() != "gate") return;
  Press(world, "continueButton");
  // The menu manager is looked up again on each pass because a frame may change the scene; if it
  // is gone, the lookup throws instead of leaving an old pointer in use. The loop ends when the
  // page changes or after 3600 frames.
  for (int frame = 0; frame < kGateFrames && RequireInScene<game::MenuManager_Network>(world, "the lobby").CurrentPage() == "gate"; ++frame) step();
  // The loop has two ways out, so the page is checked again to tell a paid ad from a spent frame
  // budget.
  if (RequireInScene<game::MenuManager_Network>(world, "the lobby").CurrentPage() == "gate") {
    const game::GoogleAdsManager* ads = game::GoogleAdsManager::instance;
    throw engine::ConsoleError("the gate's ad did not pay: " + (ads != nullptr ? ads->adStatus : std::string("no ads manager")));
  }
  if (auto* house = world.FindSystem<sdk::ads::HouseAds>(); house != nullptr && house->CloseAdOnScreen().empty()) step();
}

// The sign-in the gate started, at frame pace so game time keeps up with the relay's real time. False
// when it failed: the lobby then keeps its connecting indicator and offers neither hosting nor joining.
bool AwaitSignIn(engine::World& world, const std::function<void()>& step) {
  // A steady clock keeps the limit true even if the system's time is set during the wait.
  const auto deadline = std::chrono::steady_clock::now() + kSignInWait;
  // On a page other than signingIn the loop does not run at all, and the result below rests on a
  // sign-in made earlier.
  while (RequireInScene<game::MenuManager_Network>(world, "the lobby").CurrentPage() == "signingIn" &&
         std::chrono::steady_clock::now() < deadline) {
    step();
    std::this_thread::sleep_for(kFramePace);
  }
  // Success is read from the service, not from how the loop ended: running out of time counts as
  // failure only if the service is still not initialized.
  const game::GamingServiceManager* services = game::GamingServiceManager::instance;
  return services != nullptr && services->isInitialized;
}

// Through the gate and the sign-in to the choice of hosting or joining, or to a page beyond it.
bool ReachLobby(engine::World& world, const std::function<void()>& step) {
  // The gate comes first because AwaitSignIn waits only while the page is signingIn; called with
  // the gate still up, it would return at once.
  PassGate(world, step);
  return AwaitSignIn(world, step);
}

std::string PageOf(engine::World& world) { return RequireInScene<game::MenuManager_Network>(world, "the lobby").CurrentPage(); }

}  // namespace

void RegisterNetworkCommands(engine::Console& console, engine::World& world, std::function<void()> step) {
  console.Add("host", "host: through the lobby's gate (its rewarded ad) and sign-in, then its host control", [&world, step](const engine::Console::Arguments&) {
    if (!ReachLobby(world, step)) throw engine::ConsoleError("the sign-in failed: the lobby keeps its connecting indicator");
    // A finished sign-in does not ensure this page: the lobby may already be beyond the choice,
    // where the host button must not be pressed.
    if (PageOf(world) != "choice") throw engine::ConsoleError("the lobby shows its " + PageOf(world) + " page, not the choice to host or join");
    Press(world, "hostButton");
    return Json{{"ok", true}, {"signedIn", true}, {"page", PageOf(world)}};
  });
  console.Add("join", "join CODE: through the lobby's gate and sign-in, then its join page with the code typed in", [&world, step](const engine::Console::Arguments& args) {
    const std::string& code = engine::ArgumentAt(args, 0, "the join code");
    if (!ReachLobby(world, step)) throw engine::ConsoleError("the sign-in failed: the lobby keeps its connecting indicator");
    // The join page may already be open from an earlier try, in which case the button that leads
    // to it is skipped.
    if (PageOf(world) == "choice") Press(world, "joinButton");
    if (PageOf(world) != "clientCode") throw engine::ConsoleError("the lobby shows its " + PageOf(world) + " page, not the join page");
    // The code has to be in the field before the join button is pressed below.
    const engine::UiCommandResult typed = engine::TypeText(world, "clientCodeInputField", code);
    if (!typed.ok) throw engine::ConsoleError(typed.error);
    Press(world, "joinGameButton");
    return Json{{"ok", true}, {"signedIn", true}, {"page", PageOf(world)}};
  });
  console.Add("start", "start: the host's start control, once the friend is connected and ready", [&world](const engine::Console::Arguments&) {
    // The result is unused: the call makes the error name the start command when the lobby is not
    // in the scene.
    RequireInScene<game::MenuManager_Network>(world, "start");
    Press(world, "startGameButton");
    return Json{{"ok", true}, {"page", PageOf(world)}};
  });
  console.Add("type", "type NAME TEXT: type the text into the input field of that object name or path (quote text with spaces)",
              [&world](const engine::Console::Arguments& args) {
                const engine::UiCommandResult result =
                    engine::TypeText(world, engine::ArgumentAt(args, 0, "the field's name"), engine::ArgumentAt(args, 1, "the text"));
                if (!result.ok) throw engine::ConsoleError(result.error);
                return Json{{"ok", true}, {"object", result.object}, {"text", result.text}};
              });
  console.Add("disconnect", "disconnect: leave the match, hosting or joined", [&world](const engine::Console::Arguments&) {
    const auto* net = world.FindSystem<netcode::NetworkManager>();
    if (net == nullptr || !net->IsListening()) throw engine::ConsoleError("not connected");
    auto& lobby = RequireInScene<game::MenuManager_Network>(world, "disconnect");
    // A host is also the server, so this one test picks between closing the match and leaving it
    // as a client.
    net->IsServer() ? lobby.StopHostManager() : lobby.StopClient();
    return Json{{"ok", true}};
  });
  console.Add("netcheck", "netcheck TEXT: the host writes its check value and calls every phone; a phone calls the host",
              [&world](const engine::Console::Arguments& args) {
                const std::string& text = engine::ArgumentAt(args, 0, "the text");
                auto& check = RequireInScene<game::ConnectionCheck_Network>(world, "netcheck");
                // Finding the object is not enough; it must also be spawned on the network before
                // the check is sent.
                if (!check.IsSpawned()) throw engine::ConsoleError("not connected");
                check.SendCheck(text);
                return Json{{"ok", true}};
              });
}

}  // namespace app
