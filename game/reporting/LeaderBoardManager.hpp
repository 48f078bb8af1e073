#pragma once
// Signs the player in to the game services, publishes new best scores (each with the replay of the
// level that made it, which the server plays again) to one leaderboard per scored mode and opens the
// leaderboard screen. On a desktop the game services are the game's own services
// server (sdk/services): sign-in is the anonymous sign-in of the online services.
#include <memory>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/ui/Label.hpp"
#include "game/base/GameTypes.hpp"
#include "game/reporting/LeaderboardScreen.hpp"
#include "sdk/services/GameServices.hpp"
#include "sdk/services/ServicesClient.hpp"

namespace game {

class LeaderBoardManager : public engine::Component {
 public:
  static engine::WorldInstance<LeaderBoardManager> instance;
  static constexpr int kTopEntries = 10;

  bool loginSuccessful = false;
  std::string challengeModeID_Android;  // build settings
  std::string timeModeID_Android;
  engine::Ref<engine::Label> debugLabel;
  engine::Ref<LeaderboardScreen> leaderboardScreen;

  void PublishScore(int _score);
  void ShowLeaderboard();

  // The services the manager signs in to; the services server at the game's address unless given.
  [[nodiscard]] sdk::services::GameServices& Services();
  void UseServices(std::unique_ptr<sdk::services::GameServices> services);

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SignIn();
  void SetDebugLabel(const std::string& text);
  void LoadBoards();
  [[nodiscard]] std::string ReplayOfScore(GameModes mode, int score) const;

  std::unique_ptr<sdk::services::ServicesClient> client_;
  std::unique_ptr<sdk::services::GameServices> services_;
  std::string debugText_;
  bool signingIn_ = false;
};

}  // namespace game
