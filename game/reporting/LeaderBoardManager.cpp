/*
 * Links the game's best scores to online leaderboards. It signs in at start, reports each
 * announced best score together with its replay, and fills the leaderboard screen on request.
 * Publishing and showing both depend on the last sign-in having succeeded. Requests go through
 * Services(), which builds the online client on first use, and their answers come back as
 * callbacks while Update polls.
 */
#include "game/reporting/LeaderBoardManager.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/core/GameManager.hpp"
#include "game/base/GameSettings.hpp"
#include "game/gameplay/Replay.hpp"
#include "game/gameplay/ReplayRecorder.hpp"
#include "game/gameplay/ScoreManager.hpp"
#include "sdk/online/RelayOnlineServices.hpp"
#include "sdk/services/ServerGameServices.hpp"

namespace game {

engine::WorldInstance<LeaderBoardManager> LeaderBoardManager::instance;

void LeaderBoardManager::Awake() {
  // The first object to wake keeps the instance; OnDestroy clears it only for that object, so
  // destroying a second one leaves it in place.
  if (instance == nullptr) instance = this;
  // An id that is already set wins; the build's constant only fills an empty one.
  if (challengeModeID_Android.empty()) challengeModeID_Android = SWISH_CHALLENGE_BOARD_ID;
  if (timeModeID_Android.empty()) timeModeID_Android = SWISH_TIME_BOARD_ID;
}

void LeaderBoardManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void LeaderBoardManager::OnEnable() {
  Bind(ScoreManager::NewBestScoreBroadcast, [this](std::int32_t score) { PublishScore(score); });
}

void LeaderBoardManager::Start() { SignIn(); }

// Every answer of the services arrives inside Poll, so their callbacks run here on the main thread.
void LeaderBoardManager::Update() {
  // Tests the pointer instead of calling Services(), so polling does not create the client.
  if (services_) services_->Poll();
}

// Built on the first call and reused after that, so changes to GameSettings made later are not
// picked up. Without a GameSettings system the addresses keep their defaults and the folder stays
// empty.
sdk::services::GameServices& LeaderBoardManager::Services() {
  if (!services_) {
    const auto* settings = world().FindSystem<GameSettings>();
    sdk::services::ServicesClientSettings clientSettings;
    sdk::online::RelayOnlineSettings online;
    std::filesystem::path folder;
    if (settings != nullptr) {
      clientSettings.address = settings->servicesAddress;
      online.relayAddress = settings->relayAddress;
      folder = settings->dataDirectory;
    }
    // Must come before the services, which are constructed from a reference to this client.
    client_ = std::make_unique<sdk::services::ServicesClient>(clientSettings);
    services_ = std::make_unique<sdk::services::ServerGameServices>(
        *client_, std::make_unique<sdk::online::RelayOnlineServices>(online), folder);
  }
  return *services_;
}

// Call it before Start if the first sign-in should go to the given services. Passing null makes
// the next Services() call build the standard ones.
void LeaderBoardManager::UseServices(std::unique_ptr<sdk::services::GameServices> services) {
  services_ = std::move(services);
}

void LeaderBoardManager::SetDebugLabel(const std::string& text) {
  // Kept apart from the label so that WriteState can report the text even when no label is set.
  debugText_ = text;
  if (auto* label = debugLabel.Get()) label->text = text;
}

void LeaderBoardManager::SignIn() {
  // Start and a refused ShowLeaderboard can both get here; the flag lets one attempt finish before
  // another begins.
  if (signingIn_) return;
  signingIn_ = true;
  engine::log::Debug("game services: debug log on, activated as the social platform");
  Services().Authenticate([this](bool success) {
    signingIn_ = false;
    loginSuccessful = success;
    if (success) {
      engine::log::Info("Login successful");
      SetDebugLabel("play service Login successful");
    } else {
      engine::log::Info("Login failed");
      SetDebugLabel("play service Login failed");
    }
  });
}

// When not signed in, this starts a new attempt and returns. A later success does not open the
// screen by itself; the call has to be made again.
void LeaderBoardManager::ShowLeaderboard() {
  if (!loginSuccessful) {
    engine::log::Info("Login failed");
    SetDebugLabel("play service Login failed");
    SignIn();
    return;
  }
  auto* screen = leaderboardScreen.Get();
  if (screen == nullptr) {
    engine::log::Error("LeaderBoardManager on '{}': no leaderboard screen", gameObject().name());
    return;
  }
  // The screen opens before the scores are requested, and each column is filled when its own
  // answer arrives.
  screen->Open(Services().PlayerId());
  LoadBoards();
}

void LeaderBoardManager::LoadBoards() {
  const std::array<std::string, 2> boards{challengeModeID_Android, timeModeID_Android};
  for (int column = 0; column < 2; ++column) {
    // Column 0 is the challenge board and column 1 the time board. The column is captured by value
    // because the answer can come after the loop has ended. The screen is looked up again at that
    // moment, and an empty page is passed on for the screen to handle.
    Services().LoadScores(boards[static_cast<std::size_t>(column)], kTopEntries,
                          [this, column](const std::optional<sdk::services::LeaderboardPage>& page) {
                            if (auto* screen = leaderboardScreen.Get()) screen->ShowBoard(column, page);
                          });
  }
}

void LeaderBoardManager::PublishScore(int _score) {
  // A best score announced while signed out is dropped, not queued for the next sign-in.
  if (!loginSuccessful) {
    engine::log::Info("login Failed, cannot publish score");
    SetDebugLabel("play service Login failed");
    return;
  }
  // Without a GameManager the mode counts as Practice, which has no board id here.
  const GameModes mode = GameManager::instance != nullptr ? GameManager::instance->gameModes : GameModes::Practice;
  std::string board;
  if (mode == GameModes::Challenge) board = challengeModeID_Android;
  if (mode == GameModes::TimeTrail) board = timeModeID_Android;
  Services().ReportScore(board, _score, ReplayOfScore(mode, _score), [this](bool success) {
    // A failed report leaves the label's earlier text standing and is not retried here.
    if (!success) return;
    engine::log::Info("Successfully uploaded score");
    SetDebugLabel("Successfully uploaded score to google play leaderboard");
  });
}

// The replay of the level that just made the score: the new best is announced after the level's end,
// when the recorder holds the level whole. The server keeps no score without it.
std::string LeaderBoardManager::ReplayOfScore(GameModes mode, int score) const {
  const ReplayRecorder* recorder = ReplayRecorder::instance;
  if (recorder == nullptr || recorder->levelRunning() || !recorder->replay()) return {};
  const Replay& replay = *recorder->replay();
  // Both mode and score must match, so a replay of some other level is not sent as proof: if the
  // recorder holds a level that ended on 12 and the new best is 15, the result is empty.
  if (replay.start.mode != mode || replay.end.score != score) return {};
  return WriteReplay(replay);
}

void LeaderBoardManager::WriteState(nlohmann::ordered_json& state) const {
  state["loginSuccessful"] = loginSuccessful;
  state["debugLabel"] = debugText_;
  state["challengeModeID_Android"] = challengeModeID_Android;
  state["timeModeID_Android"] = timeModeID_Android;
  // Reads the pointer directly, so writing the state does not build the services; the id is empty
  // until they exist.
  state["playerId"] = services_ ? services_->PlayerId() : std::string();
}

}  // namespace game
