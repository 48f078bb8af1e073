/*
 * Checks a parsed player record in place and resets single values that the game refuses, so one
 * bad field does not cost the whole record. RepairRefusedValues passes one Repairs object through
 * the checks for texts, names, level, counters and cards. Each change adds a line to it, and the
 * collected lines are returned at the end. An empty result means that nothing was changed.
 */
#include "game/save/PlayerDataRepair.hpp"

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

namespace game {
namespace {

// Levels and experience are read as whole numbers (truncated); above this a float no longer holds
// every whole number.
constexpr float kMaxLevelValue = 16'777'216.0F;
// 9999-12-31 23:59:59.9999999 in ticks of 100 ns since 0001-01-01, the latest time the field can name.
constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;

// Collects one line per repair. Check and Text both describe the old value before overwriting it,
// since it is lost afterwards.
class Repairs {
 public:
  template <class T, class Valid>
  void Check(const std::string& field, T& value, Valid valid) {
    if (valid(value)) return;
    lines_.push_back(fmt::format("{} was {}; it is reset to {}", field, Shown(value), Shown(T{})));
    // T{} is zero for numbers. For an enum it is the value numbered 0, whatever default the owning
    // struct gives the field.
    value = T{};
  }
  void Text(const std::string& field, std::string& value) {
    // A text of exactly kMaxSavedTextLength passes. size() counts bytes, so a non-ASCII letter in
    // UTF-8 uses up more than one.
    if (value.size() <= kMaxSavedTextLength) return;
    lines_.push_back(fmt::format("{} was {} characters long; it is cleared", field, value.size()));
    value.clear();
  }
  void Add(std::string line) { lines_.push_back(std::move(line)); }
  // Moves the list out, so it is meant as the last call on the object.
  std::vector<std::string> Take() { return std::move(lines_); }

 private:
  template <class T>
  static std::string Shown(const T& value) {
    if constexpr (std::is_enum_v<T>) {
      return std::to_string(static_cast<std::int64_t>(value));
    } else {
      return fmt::format("{}", value);
    }
  }
  std::vector<std::string> lines_;
};

// The int64 parameter lets the same test serve the int32 fields, which widen without loss.
bool NotNegative(std::int64_t value) { return value >= 0; }
// NaN and infinity are refused first. Both bounds are inclusive.
bool InRange(float value, float low) { return std::isfinite(value) && value >= low && value <= kMaxLevelValue; }

// Repairs a card field by field and keeps the card itself, so its position in the list and its
// isUnlocked flag survive.
void RepairCard(Repairs& repairs, const std::string& where, SavedAchievements& card) {
  repairs.Text(where + ".desc", card.desc);
  repairs.Text(where + ".ballName", card.ballName);
  repairs.Check(where + ".goalTarget", card.goalTarget, NotNegative);
  repairs.Check(where + ".rewardValue", card.rewardValue, NotNegative);
  repairs.Check(where + ".goalType", card.goalType, [](GoalType type) { return type == GoalType::Normal || type == GoalType::CleanShot; });
  repairs.Check(where + ".gameMode", card.gameMode,
                [](GameModes mode) { return mode == GameModes::Challenge || mode == GameModes::TimeTrail || mode == GameModes::Practice; });
  repairs.Check(where + ".hazardType", card.hazardType, [](HazardTypes hazard) {
    return hazard == HazardTypes::None || hazard == HazardTypes::Gravity || hazard == HazardTypes::Wind || hazard == HazardTypes::Asteroid;
  });
}

void RepairNames(Repairs& repairs, const std::string& field, std::vector<std::string>& names) {
  const auto before = names.size();
  // Over-long names are removed rather than cleared, which would leave empty names in the list.
  // The others keep their order.
  std::erase_if(names, [](const std::string& name) { return name.size() > kMaxSavedTextLength; });
  if (names.size() != before) repairs.Add(fmt::format("{} held {} over-long names; they are dropped", field, before - names.size()));
}

}  // namespace

std::vector<std::string> RepairRefusedValues(PlayerData& data) {
  Repairs repairs;
  repairs.Text("userID", data.userID);
  repairs.Text("activeBall", data.activeBall);
  repairs.Text("activeBackboard", data.activeBackboard);
  RepairNames(repairs, "purchasedBalls", data.purchasedBalls);
  RepairNames(repairs, "purchasedBackboards", data.purchasedBackboards);
  // A level of 0 is a record that never stored one (the game starts it afresh); otherwise a level is 1
  // or more and the experience within it is not negative.
  const glm::vec2 levelXP = data.playerLevelXP;
  // Both parts are judged together: (3, -1) fails on the experience and (0.5, 0) on the level, and
  // each becomes (0, 0). With a level of 0 the experience is not examined, so (0, 50) stays as it
  // is.
  if (levelXP.x != 0.0F && !(InRange(levelXP.x, 1.0F) && InRange(levelXP.y, 0.0F))) {
    repairs.Add(fmt::format("playerLevelXP was ({}, {}); it is reset to (0, 0)", levelXP.x, levelXP.y));
    data.playerLevelXP = {0.0F, 0.0F};
  }
  repairs.Check("totalCoinsCollected", data.totalCoinsCollected, NotNegative);
  repairs.Check("bestScores.challengeMode", data.bestScores.challengeMode, NotNegative);
  repairs.Check("bestScores.timeTrail", data.bestScores.timeTrail, NotNegative);
  for (std::size_t i = 0; i < data.savedAchievements.size(); ++i) {
    // The index goes into the report, so a bad target in the third card is named
    // "savedAchievements[2].goalTarget".
    RepairCard(repairs, fmt::format("savedAchievements[{}]", i), data.savedAchievements[i]);
  }
  repairs.Check("timeSinceLastAchievement", data.timeSinceLastAchievement, [](std::int64_t ticks) { return ticks >= 0 && ticks <= kMaxTicks; });
  return repairs.Take();
}

}  // namespace game
