#pragma once
// The in-game leaderboard screen: both boards side by side, each with its top ten and the player's
// own rank, over everything until its close button. LeaderBoardManager opens it and fills it as the
// boards arrive.
#include <array>
#include <optional>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Label.hpp"
#include "sdk/services/GameServices.hpp"

namespace game {

class LeaderboardScreen : public engine::Component {
 public:
  static constexpr int kRows = 10;

  struct Column {
    engine::Ref<engine::Label> title;
    std::array<engine::Ref<engine::Label>, kRows> names;
    std::array<engine::Ref<engine::Label>, kRows> scores;
    engine::Ref<engine::Label> ownRank;
  };

  engine::Ref<engine::CanvasGroup> cg_leaderboard;
  engine::Ref<engine::Button> closeLeaderboardButton;
  std::array<Column, 2> columns;  // Challenge, TimeTrail

  bool isShown = false;

  void Open(const std::string& playerId);
  void Close();
  // nullopt: the board could not be loaded.
  void ShowBoard(int column, const std::optional<sdk::services::LeaderboardPage>& page);

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void OnEnable() override;

 private:
  void SetColumnText(int column, const std::string& ownLine);

  std::string playerId_;
  std::array<std::optional<sdk::services::LeaderboardPage>, 2> pages_;
};

// How a player shows on the board: the local player as "You", others by the start of their id.
std::string BoardName(const std::string& playerId, const std::string& localPlayerId);

}  // namespace game
