#pragma once
// One device of a two-player match for the match programs: its own world with the whole scene
// "Game_Network" (past the lobby's ad gate, as a player whose ad has paid), its bot for two, and a
// networking layer started on the in-memory network. Drawn for real when given a render backend.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/World.hpp"
#include "engine/render/RenderSystem.hpp"
#include "game/base/GameSettings.hpp"
#include "game/base/SceneNames.hpp"
#include "game/bot/MatchAutoplayer.hpp"
#include "game/multiplayer/connection/MenuManager_Network.hpp"
#include "game/multiplayer/match/ScoreSheetManager_Network.hpp"
#include "game/multiplayer/match/WinnerPageManager_Network.hpp"
#include "netcode/manager/NetworkManager.hpp"
#include "support/netcode/MemoryTransport.hpp"
#include "TracingTransport.hpp"
#include "support/BootGame.hpp"

namespace bench {

using Json = nlohmann::ordered_json;
inline constexpr float kFrame = 1.0F / 60.0F;
inline constexpr glm::ivec2 kScreen{540, 960};

class Device {
 public:
  Device(std::uint32_t seed, const std::filesystem::path& folder, std::unique_ptr<engine::RenderBackend> backend = nullptr,
         game::bot::MatchBotSettings botSettings = {})
      : world_(seed), bot_(world_, botSettings) {
    const bool draws = backend != nullptr;
    testsupport::BootGame(world_, {.dataDirectory = folder,
                                   .scene = game::kNetworkScene,
                                   .input = kScreen,
                                   .renderScreen = kScreen,
                                   .backend = std::move(backend),
                                   .uiPass = draws,
                                   .settings = [draws](game::GameSettings& s) { s.headless = !draws; }});
    render_ = world_.FindSystem<engine::RenderSystem>();
    // A second or so in the lobby, as a player spends on its pages: every part of the scene settles in.
    for (int i = 0; i < 60; ++i) world_.Frame(kFrame);
  }

  // Past the lobby's ad gate, as a player whose ad has paid, straight to hosting or joining here.
  void PassGate() const {
    auto& lobby = Find<game::MenuManager_Network>();
    lobby.cg_watchAdToContinue->alpha = 0.0F;
    lobby.cg_watchAdToContinue->interactable = lobby.cg_watchAdToContinue->blocksRaycasts = false;
  }

  // With a trace, every message this device sends is written to it under the device's name.
  void Start(netcode::MemoryNetwork& network, bool asHost, TrafficTrace* trace = nullptr) {
    PassGate();
    const std::string name = asHost ? "host" : "friend";
    std::unique_ptr<netcode::Transport> transport = std::make_unique<netcode::MemoryTransport>(
        network, netcode::MemoryTransportSettings{.address = name, .serverAddress = asHost ? "" : "host"});
    if (trace) transport = std::make_unique<TracingTransport>(std::move(transport), *trace, name);
    net().SetTransport(std::move(transport));
    if (asHost ? net().StartHost() : net().StartClient()) return;
    std::fprintf(stderr, "the %s could not start\n", asHost ? "host" : "friend");
    std::exit(1);
  }

  void Frame(float seconds = kFrame) {
    bot_.Think();
    world_.Frame(seconds);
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
  [[nodiscard]] engine::World& world() { return world_; }
  [[nodiscard]] engine::RenderSystem& render() { return *render_; }

 private:
  engine::World world_;
  engine::RenderSystem* render_ = nullptr;
  game::bot::MatchAutoplayer bot_;
};

}  // namespace bench
