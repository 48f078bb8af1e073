#pragma once
// Two devices of a match in one test process, each its own world with the game's managers, the
// networked score and timer and the match screens, joined over the in-memory network. The hoop and the
// banner queue are stand-ins that record what the rounds asked of them.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Button.hpp"
#include "game/base/GameSettings.hpp"
#include "game/core/GameManager.hpp"
#include "game/multiplayer/match/ChallengeManager_Network.hpp"
#include "game/multiplayer/match/ClaimJudge_Network.hpp"
#include "game/multiplayer/match/MatchHoop.hpp"
#include "game/multiplayer/match/MatchPrompts.hpp"
#include "game/multiplayer/match/RoundOneChallengeListener_Network.hpp"
#include "game/multiplayer/match/ScoreManager_Network.hpp"
#include "game/multiplayer/match/ScoreSheetManager_Network.hpp"
#include "game/multiplayer/match/Timer_Network.hpp"
#include "game/multiplayer/match/WinnerPageManager_Network.hpp"
#include "game/save/SaveManager.hpp"
#include "game/multiplayer/objects/Hoop_Network.hpp"
#include "game/scenes/network/NetworkMatchScreens.hpp"
#include "game/scenes/network/NetworkPlayfield.hpp"
#include "netcode/manager/NetFixture.hpp"
#include "netcode/manager/NetworkObject.hpp"
#include "support/TempDir.hpp"

namespace game::test {

// Records the rounds' switching; a hoop exists once the host has asked for one.
class RecordingHoop final : public MatchHoop {
 public:
  bool hasHoop = false;
  bool enabled = false;
  int spawns = 0;
  [[nodiscard]] bool HasActiveHoop() const override { return hasHoop; }
  void InitiateHoopOnServer() override {
    hasHoop = true;
    ++spawns;
  }
  void EnableHoop() override { enabled = true; }
  void DisableHoop() override { enabled = false; }
};

class RecordingPrompts final : public MatchPrompts {
 public:
  std::vector<std::string> texts;
  void ShowCheerPrompt(const std::string& text) override { texts.push_back(text); }
};

// One device's match objects.
struct MatchSide {
  engine::World* world = nullptr;
  netcode::NetworkManager* net = nullptr;
  RecordingHoop* hoop = nullptr;
  RecordingPrompts* prompts = nullptr;
  ScoreManager_Network* scores = nullptr;
  ClaimJudge_Network* judge = nullptr;
  Timer_Network* timer = nullptr;
  ChallengeManager_Network* challenge = nullptr;
  RoundOneChallengeListener_Network* listener = nullptr;
  ScoreSheetManager_Network* sheet = nullptr;
  WinnerPageManager_Network* winner = nullptr;
  MenuManager_Network* lobby = nullptr;
  NotificationPopUp_Network* popUp = nullptr;
  engine::Label* hostName = nullptr;
  engine::Label* clientName = nullptr;

  [[nodiscard]] bool IsGameOver() const {
    engine::World::Scope scope(*world);
    return GameManager::instance->isGameOver;
  }
  // Presses a button by its object name, as a player's tap does; false when it is missing or off.
  bool Press(const std::string& name) const {
    engine::World::Scope scope(*world);
    engine::GameObject* object = world->Find(name);
    engine::Button* button = object == nullptr ? nullptr : object->GetComponent<engine::Button>();
    return button != nullptr && button->Click();
  }
};

inline constexpr std::uint32_t kScoreObjectId = 80;
inline constexpr std::uint32_t kTimerObjectId = 81;

class MatchFixture : public ::testing::Test {
 protected:
  explicit MatchFixture(netcode::LinkConditions conditions = {}) : pair_(conditions) {}

  void SetUp() override {
    engine::log::ClearRecent();
    host = Build(pair_.host.world, pair_.host.net, "host");
    client = Build(pair_.client.world, pair_.client.net, "client");
    for (netcode::NetworkManager* net : {&pair_.host.net, &pair_.client.net}) {
      net->RegisterTemplate("PlayerBall", [](engine::World& world) -> engine::GameObject& {
        engine::GameObject& ball = world.CreateObject("PlayerBall");
        ball.AddComponent<netcode::NetworkObject>();
        return ball;
      });
    }
    pair_.Connect();
    // Each player's ball, by which the host tells whose goal it was.
    {
      engine::World::Scope scope(pair_.host.world);
      for (const std::uint64_t id : {netcode::kServerClientId, pair_.client.net.LocalClientId()}) {
        pair_.host.net.InstantiateTemplate("PlayerBall")->GetComponent<netcode::NetworkObject>()->SpawnAsPlayerObject(id);
      }
    }
    ASSERT_TRUE(pair_.StepUntil([&] { return pair_.client.net.PlayerObjectOf(pair_.client.net.LocalClientId()) != nullptr; }, 5.0));
    pair_.Step(2);
    // As players who have passed the lobby's ad gate.
    for (const MatchSide* side : {&host, &client}) {
      side->lobby->cg_watchAdToContinue->alpha = 0.0F;
      side->lobby->cg_watchAdToContinue->blocksRaycasts = false;
    }
  }

  MatchSide Build(engine::World& world, netcode::NetworkManager& net, const std::string& folder) {
    engine::World::Scope scope(world);
    world.AddSystem<GameSettings>().dataDirectory = dir_.path() / folder;
    std::filesystem::create_directories(dir_.path() / folder);
    engine::TweenManager::For(world);
    engine::GameObject& managers = world.CreateObject("Managers");
    managers.AddComponent<SaveManager>();
    managers.AddComponent<GameManager>();

    MatchSide side;
    side.world = &world;
    side.net = &net;

    engine::GameObject& fakes = world.CreateObject("stand-ins");
    side.hoop = &fakes.AddComponent<RecordingHoop>();
    side.prompts = &fakes.AddComponent<RecordingPrompts>();
    side.judge = &world.CreateObject("ClaimJudge_Network").AddComponent<ClaimJudge_Network>();
    // The play field's score and timer, the score hearing the local goal broadcast as the play field has it.
    engine::GameObject& score = world.CreateObject("ScoreManager_Network");
    score.AddComponent<netcode::NetworkObject>().SetSceneObjectId(scenes::kScoreManagerSceneId);
    side.scores = &score.AddComponent<ScoreManager_Network>();
    ScoreManager_Network* scores = side.scores;
    scores->Bind(Hoop_Network::GoalSuccessBroadcast_Local,
                 [scores](std::uint64_t clientID, std::int32_t goalValue) { scores->OnGoalSuccess(clientID, goalValue); });
    engine::GameObject& timer = world.CreateObject("Timer_Network");
    timer.AddComponent<netcode::NetworkObject>().SetSceneObjectId(scenes::kTimerSceneId);
    side.timer = &timer.AddComponent<Timer_Network>();
    scenes::NetworkPlayfieldRefs playfield;
    playfield.scoreManager = world.MakeRef(*side.scores);
    playfield.timer = world.MakeRef(*side.timer);
    playfield.matchHoop = world.MakeRef<MatchHoop>(*side.hoop);

    const scenes::NetworkLobby lobby = scenes::BuildNetworkLobby(world);
    scenes::AddNetworkMatchScreens(world, lobby, playfield);
    scenes::ActivateNetworkLobby(lobby);
    side.lobby = &lobby.menu;
    side.popUp = &lobby.popUp;
    side.hostName = lobby.menu.inGameHostPlayerName.Get();
    side.clientName = lobby.menu.inGameClientPlayerName.Get();
    side.challenge = world.FindFirst<ChallengeManager_Network>();
    side.listener = world.FindFirst<RoundOneChallengeListener_Network>();
    side.sheet = world.FindFirst<ScoreSheetManager_Network>();
    side.winner = world.FindFirst<WinnerPageManager_Network>();
    side.challenge->cheerPrompts_Network = world.MakeRef<MatchPrompts>(*side.prompts);
    side.challenge->roundTwoMaxTimeInSecs = kRoundTwoSeconds;
    return side;
  }

  // A goal of the device's own ball, as its networked hoop reports it; for the client's ball the host's
  // judge hears of the ball's passage down through the ring too, as the play field's witness tells it,
  // at a placement of its own (the hoop moves after every goal).
  void Goal(const MatchSide& side) {
    if (&side == &client) HostSeesFriendsBallGoIn();
    ReportGoal(side);
  }
  // The two halves of a goal: the phone's own report, and the host's sight of the friend's ball.
  static void ReportGoal(const MatchSide& side) {
    engine::World::Scope scope(*side.world);
    Hoop_Network::GoalSuccessBroadcast_Local.Raise(side.net->LocalClientId(), 1);
  }
  void HostSeesFriendsBallGoIn() {
    engine::World::Scope scope(*host.world);
    host.judge->RecordPassage(client.net->LocalClientId(), ++placements_);
  }

  // The host's start control, with the names typed in the lobby.
  void StartMatch() {
    for (MatchSide* side : {&host, &client}) {
      engine::World::Scope scope(*side->world);
      side->lobby->playerName->SetText(side == &host ? "Ann" : "Bo");
    }
    engine::World::Scope scope(*host.world);
    host.lobby->StartGameByServer();
  }

  // The friend's phone leaves and joins the host again, a new client with a new ball.
  void FriendLeavesAndJoinsAgain() {
    pair_.client.net.Shutdown();
    ASSERT_TRUE(StepUntil([&] { return pair_.host.net.ConnectedClientsList().size() == 1; }, 10.0));
    ASSERT_TRUE(pair_.StartClient());
    ASSERT_TRUE(StepUntil([&] { return pair_.client.net.IsConnectedClient(); }, 10.0));
    {
      engine::World::Scope scope(pair_.host.world);
      pair_.host.net.InstantiateTemplate("PlayerBall")->GetComponent<netcode::NetworkObject>()->SpawnAsPlayerObject(pair_.client.net.LocalClientId());
    }
    ASSERT_TRUE(StepUntil([&] { return pair_.client.net.PlayerObjectOf(pair_.client.net.LocalClientId()) != nullptr; }, 5.0));
    pair_.Step(2);
  }

  bool StepUntil(const std::function<bool()>& done, double seconds = 15.0) { return pair_.StepUntil(done, seconds); }
  void Step(int frames = 1) { pair_.Step(frames); }

  // Both hoops on: the round's play has begun on both devices.
  bool UntilPlay() {
    return StepUntil([&] { return host.hoop->enabled && client.hoop->enabled; });
  }

  static constexpr float kRoundTwoSeconds = 5.0F;

  testsupport::TempDir dir_;
  netcode::test::NetPair pair_;
  std::uint32_t placements_ = 0;
  MatchSide host;
  MatchSide client;
};

}  // namespace game::test
