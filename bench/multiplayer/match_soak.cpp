// Bots play match after match against each other, each device its own world with the whole scene
// "Game_Network", over the in-memory network with a one-way delay of 100 ms ± 30 ms and 5% of the
// datagrams lost. After every match it checks that both devices show the same score sheet and winner,
// and it prints what each player sent per second over the matches.
//   match_soak [matches=20] [delayMs=100] [jitterMs=30] [lossPercent=5]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/NullRenderBackend.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/base/GameSettings.hpp"
#include "game/base/SceneNames.hpp"
#include "game/bot/MatchAutoplayer.hpp"
#include "game/multiplayer/connection/MenuManager_Network.hpp"
#include "game/multiplayer/match/ChallengeManager_Network.hpp"
#include "game/multiplayer/match/ScoreSheetManager_Network.hpp"
#include "game/multiplayer/match/WinnerPageManager_Network.hpp"
#include "game/scenes/Scenes.hpp"
#include "netcode/manager/NetworkManager.hpp"
#include "netcode/transport/MemoryTransport.hpp"

namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;
constexpr float kFrame = 1.0F / 60.0F;
constexpr glm::ivec2 kScreen{540, 960};

class Device {
 public:
  Device(std::uint32_t seed, const std::filesystem::path& folder) : world_(seed) {
    std::filesystem::create_directories(folder);
    world_.AddSystem<game::GameSettings>().dataDirectory = folder;
    world_.AddSystem<engine::RenderSystem>(world_, std::make_unique<engine::NullRenderBackend>(), kScreen);
    world_.AddSystem<engine::Input>(kScreen);
    engine::AudioSystem::For(world_, engine::AudioOutput::Null);
    engine::TweenManager::For(world_);
    game::scenes::RegisterAll(world_);
    world_.LoadScene(game::kNetworkScene);
    // A second or so in the lobby, as a player spends on its pages: every part of the scene settles in.
    for (int i = 0; i < 60; ++i) world_.Frame(kFrame);
  }

  // Past the lobby's ad gate, as a player whose ad has paid, straight to hosting or joining here.
  void PassGate() const {
    auto& lobby = Find<game::MenuManager_Network>();
    lobby.cg_watchAdToContinue->alpha = 0.0F;
    lobby.cg_watchAdToContinue->interactable = lobby.cg_watchAdToContinue->blocksRaycasts = false;
  }

  void Start(netcode::MemoryNetwork& network, bool asHost) {
    PassGate();
    net().SetTransport(std::make_unique<netcode::MemoryTransport>(
        network, netcode::MemoryTransportSettings{.address = asHost ? "host" : "friend", .serverAddress = asHost ? "" : "host"}));
    if (asHost ? net().StartHost() : net().StartClient()) return;
    std::fprintf(stderr, "the %s could not start\n", asHost ? "host" : "friend");
    std::exit(1);
  }

  void Frame() {
    bot_.Think();
    world_.Frame(kFrame);
  }

  [[nodiscard]] netcode::NetworkManager& net() const { return *world_.FindSystem<netcode::NetworkManager>(); }
  template <class T>
  [[nodiscard]] T& Find() const {
    T* found = world_.FindFirst<T>();
    if (found == nullptr) {
      std::fprintf(stderr, "the scene has no %s\n", typeid(T).name());
      std::exit(1);
    }
    return *found;
  }
  [[nodiscard]] Json Sheet() const {
    Json state;
    Find<game::ScoreSheetManager_Network>().WriteState(state);
    return state;
  }
  [[nodiscard]] bool OnWinnerPage() const {
    Json state;
    Find<game::WinnerPageManager_Network>().WriteState(state);
    return state["isWinnerPageShown"] == true;
  }
  [[nodiscard]] game::bot::MatchAutoplayer& bot() { return bot_; }

 private:
  engine::World world_;
  game::bot::MatchAutoplayer bot_{world_};
};

}  // namespace

int main(int argc, char** argv) {
  const int matches = argc > 1 ? std::atoi(argv[1]) : 20;
  const int delayMs = argc > 2 ? std::atoi(argv[2]) : 100;
  const int jitterMs = argc > 3 ? std::atoi(argv[3]) : 30;
  const double loss = (argc > 4 ? std::atof(argv[4]) : 5.0) / 100.0;
  engine::log::SetLevel(engine::log::Level::Error);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("swish-match-soak-" + std::to_string(::getpid()));

  netcode::ManualClock clock;
  netcode::MemoryNetwork network(clock, 7, {.lossRate = loss, .delay = std::chrono::milliseconds(delayMs), .jitter = std::chrono::milliseconds(jitterMs)});
  Device host(1, folder / "host");
  Device friendly(2, folder / "friend");
  long frames = 0;
  const auto frame = [&] {
    clock.Advance(std::chrono::nanoseconds(static_cast<long long>(kFrame * 1e9)));
    host.Frame();
    friendly.Frame();
    ++frames;
  };
  const auto until = [&](const auto& done, double seconds) {
    for (long i = 0; i < static_cast<long>(seconds * 60.0) && !done(); ++i) frame();
    return done();
  };

  host.Start(network, true);
  friendly.Start(network, false);
  auto& lobby = host.Find<game::MenuManager_Network>();
  if (!until([&] { return lobby.startGameButton && lobby.startGameButton->interactable; }, 20.0)) {
    std::fprintf(stderr, "the friend never got ready to play\n");
    return 1;
  }
  lobby.StartGameByServer();

  int agreed = 0;
  long matchFrames = 0;
  const std::uint64_t hostBytes0 = host.net().Stats().bytesSent;
  const std::uint64_t friendBytes0 = friendly.net().Stats().bytesSent;
  const auto wall0 = std::chrono::steady_clock::now();
  for (int match = 1; match <= matches; ++match) {
    const long start = frames;
    if (!until([&] { return host.OnWinnerPage() && friendly.OnWinnerPage(); }, 240.0)) {
      std::fprintf(stderr, "match %d: the winner page never showed on both devices (host round %d, friend round %d)\n", match,
                   host.Find<game::ChallengeManager_Network>().CurrentRound(), friendly.Find<game::ChallengeManager_Network>().CurrentRound());
      return 1;
    }
    matchFrames += frames - start;
    const Json hostSheet = host.Sheet();
    const bool same = hostSheet == friendly.Sheet();
    agreed += same ? 1 : 0;
    std::printf("match %2d: rounds %s and %s, winner \"%s\", %.0f s of play, devices %s\n", match, hostSheet["roundOneScores"].dump().c_str(),
                hostSheet["roundTwoScores"].dump().c_str(), hostSheet["winnerName"].get<std::string>().c_str(),
                static_cast<double>(frames - start) / 60.0, same ? "agree" : "DISAGREE");
    if (!same) std::printf("  friend's sheet: %s\n", friendly.Sheet().dump().c_str());
    if (match == matches) break;
    // The host's bot asks for the rematch and the friend's accepts; wait for the new match's first round.
    if (!until([&] { return !host.OnWinnerPage() && !friendly.OnWinnerPage(); }, 30.0)) {
      std::fprintf(stderr, "match %d: no rematch\n", match);
      return 1;
    }
  }
  const double played = static_cast<double>(frames) / 60.0;
  std::printf("%d matches over %d ms ± %d ms and %.0f%% loss: %d agreed on every score, round and winner\n", matches, delayMs, jitterMs,
              loss * 100.0, agreed);
  std::printf("traffic per player over %.0f s of game time (messages handed to the transport, before its headers): host %.0f B/s, friend %.0f B/s\n",
              played, static_cast<double>(host.net().Stats().bytesSent - hostBytes0) / played,
              static_cast<double>(friendly.net().Stats().bytesSent - friendBytes0) / played);
  std::printf("network: %llu datagrams, %llu lost, %llu bytes; %.1f s of wall time\n", static_cast<unsigned long long>(network.Stats().sent),
              static_cast<unsigned long long>(network.Stats().dropped), static_cast<unsigned long long>(network.Stats().bytesSent),
              std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count());
  std::filesystem::remove_all(folder);
  return agreed == matches ? 0 : 2;
}
