/*
 * Fills two columns of labels from the leaderboard pages handed to it, and keeps those pages so
 * that its state can be written out. Open comes first: it stores the player's id that later rows
 * are compared with, and drops the pages of the previous opening. Text changes go through
 * SetColumnText, which redraws a whole column from the stored page, so the page has to be stored
 * or cleared before the call.
 */
#include "game/reporting/LeaderboardScreen.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"

namespace game {

namespace {

void SetText(const engine::Ref<engine::Label>& label, const std::string& text) {
  if (auto* live = label.Get()) live->text = text;
}

// Input is switched together with alpha, since an invisible group that still blocked raycasts
// would catch clicks meant for what lies beneath.
void ShowGroup(const engine::Ref<engine::CanvasGroup>& group, bool shown) {
  auto* live = group.Get();
  if (live == nullptr) return;
  live->alpha = shown ? 1.0F : 0.0F;
  live->interactable = live->blocksRaycasts = shown;
}

}  // namespace

// An empty local id matches nobody, so no entry becomes "You" before an id is known. An id such as
// "a1b2c3d4" gives "Player a1b2c3"; one shorter than six characters is used whole.
std::string BoardName(const std::string& playerId, const std::string& localPlayerId) {
  if (!localPlayerId.empty() && playerId == localPlayerId) return "You";
  return "Player " + playerId.substr(0, 6);
}

void LeaderboardScreen::OnEnable() {
  if (auto* close = closeLeaderboardButton.Get()) Bind(close->onClick, [this] { Close(); });
}

void LeaderboardScreen::Open(const std::string& playerId) {
  playerId_ = playerId;
  pages_ = {};
  for (int column = 0; column < 2; ++column) SetColumnText(column, "Loading...");
  isShown = true;
  ShowGroup(cg_leaderboard, true);
}

void LeaderboardScreen::Close() {
  isShown = false;
  ShowGroup(cg_leaderboard, false);
}

void LeaderboardScreen::ShowBoard(int column, const std::optional<sdk::services::LeaderboardPage>& page) {
  if (column < 0 || column > 1) return;
  pages_[column] = page;
  if (!page) {
    SetColumnText(column, "Leaderboard unavailable");
    return;
  }
  const std::string own = page->player ? "You are #" + std::to_string(page->player->rank) + " with " + std::to_string(page->player->score)
                                       : "No score yet";
  SetColumnText(column, own);
}

void LeaderboardScreen::SetColumnText(int column, const std::string& ownLine) {
  Column& target = columns[static_cast<std::size_t>(column)];
  const auto& page = pages_[static_cast<std::size_t>(column)];
  for (int row = 0; row < kRows; ++row) {
    // With three entries, rows 3 to 9 are set to empty text, which wipes what an earlier page left
    // there; entries past kRows are not shown.
    const bool filled = page && row < static_cast<int>(page->entries.size());
    const auto& entry = filled ? page->entries[static_cast<std::size_t>(row)] : sdk::services::LeaderboardEntry{};
    const bool isPlayer = filled && entry.playerId == playerId_;
    const std::string name = std::to_string(entry.rank) + ".  " + BoardName(entry.playerId, playerId_);
    SetText(target.names[static_cast<std::size_t>(row)], filled ? (isPlayer ? "<color=#FFD640>" + name + "</color>" : name) : "");
    SetText(target.scores[static_cast<std::size_t>(row)], filled ? std::to_string(entry.score) : "");
  }
  SetText(target.ownRank, ownLine);
}

// A column without a page is written as null rather than skipped, so a board's position in the
// array still tells its column. Close keeps the pages, so boards can be listed while isShown is
// false.
void LeaderboardScreen::WriteState(nlohmann::ordered_json& state) const {
  state["isShown"] = isShown;
  nlohmann::ordered_json boards = nlohmann::ordered_json::array();
  for (const auto& page : pages_) {
    if (!page) {
      boards.push_back(nullptr);
      continue;
    }
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (const auto& entry : page->entries) {
      entries.push_back({{"rank", entry.rank}, {"player", entry.playerId}, {"score", entry.score}});
    }
    nlohmann::ordered_json own = page->player ? nlohmann::ordered_json{{"rank", page->player->rank}, {"score", page->player->score}}
                                              : nlohmann::ordered_json();
    boards.push_back({{"board", page->boardId}, {"entries", std::move(entries)}, {"player", std::move(own)}});
  }
  state["boards"] = std::move(boards);
}

}  // namespace game
