#include "game/save/PlayerDataReader.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// The longest piece of a refused value a repair line shows.
constexpr std::size_t kShownValueLength = 40;

// value as a T, or nullopt when T cannot hold it: a number is never wrapped, rounded or turned into
// infinity, which the next save would write back in a form the start after it could not read.
template <class T>
std::optional<T> Fitting(const Json& value) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!value.is_boolean()) return std::nullopt;
    return value.get<bool>();
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!value.is_number()) return std::nullopt;
    const double wide = value.get<double>();
    if (!std::isfinite(wide) || std::fabs(wide) > std::numeric_limits<T>::max()) return std::nullopt;
    return static_cast<T>(wide);
  } else {
    if (value.is_number_unsigned()) {
      const auto raw = value.get<std::uint64_t>();
      if (raw > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
      return static_cast<T>(raw);
    }
    if (!value.is_number_integer()) return std::nullopt;
    const auto raw = value.get<std::int64_t>();
    if (raw < std::numeric_limits<T>::min() || raw > std::numeric_limits<T>::max()) return std::nullopt;
    return static_cast<T>(raw);
  }
}

// Text that holds none may appear as null in hand-edited files.
template <>
std::optional<std::string> Fitting<std::string>(const Json& value) {
  if (value.is_null()) return std::string();
  if (!value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

class RecordReader {
 public:
  explicit RecordReader(std::vector<std::string>& repairs) : repairs_(repairs) {}

  // Reads key of object into target when present; false when it was present but unfit (target keeps
  // its value, which is the fresh one).
  template <class T>
  bool Read(const Json& object, const char* key, const std::string& field, T& target) {
    const auto it = object.find(key);
    if (it == object.end()) return true;
    if (auto value = Fitting<T>(*it)) {
      target = std::move(*value);
      return true;
    }
    Unfit(field, *it, fmt::format("it is reset to {}", Shown(target)));
    return false;
  }

  template <class E>
  void ReadEnum(const Json& object, const char* key, const std::string& field, E& target) {
    auto raw = static_cast<std::int32_t>(target);
    Read(object, key, field, raw);
    target = static_cast<E>(raw);
  }

  // The value under key when it is of the wanted kind; otherwise nullptr, with the field named when
  // it was present.
  const Json* Part(const Json& object, const char* key, bool (Json::*isKind)() const noexcept, std::string_view resetTo) {
    const auto it = object.find(key);
    if (it == object.end()) return nullptr;
    if (((*it).*isKind)()) return &*it;
    Unfit(key, *it, fmt::format("it is reset to {}", resetTo));
    return nullptr;
  }

  void Unfit(const std::string& field, const Json& value, const std::string& outcome) {
    std::string shown = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (shown.size() > kShownValueLength) shown = shown.substr(0, kShownValueLength) + "...";
    repairs_.push_back(fmt::format("{} was {}; {}", field, shown, outcome));
  }

 private:
  template <class T>
  static std::string Shown(const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
      return "\"" + value + "\"";
    } else {
      return fmt::format("{}", value);
    }
  }

  std::vector<std::string>& repairs_;
};

void ReadNames(RecordReader& reader, const Json& record, const char* key, std::vector<std::string>& names) {
  const Json* list = reader.Part(record, key, &Json::is_array, "no names");
  if (list == nullptr) return;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const Json& name = (*list)[i];
    if (name.is_string()) {
      names.push_back(name.get<std::string>());
    } else {
      reader.Unfit(fmt::format("{}[{}]", key, i), name, "it is dropped");
    }
  }
}

// A level is one pair: a half the game cannot hold resets both, as a refused value of either does.
void ReadLevelXP(RecordReader& reader, const Json& record, glm::vec2& levelXP) {
  const Json* pair = reader.Part(record, "playerLevelXP", &Json::is_object, "(0, 0)");
  if (pair == nullptr) return;
  glm::vec2 read = levelXP;
  const auto axis = [&](const char* key, float& slot) {
    const auto it = pair->find(key);
    if (it == pair->end()) return true;
    if (const auto value = Fitting<float>(*it)) {
      slot = *value;
      return true;
    }
    reader.Unfit(fmt::format("playerLevelXP.{}", key), *it, "the level is reset to (0, 0)");
    return false;
  };
  const bool x = axis("x", read.x);
  const bool y = axis("y", read.y);
  levelXP = x && y ? read : glm::vec2(0.0F, 0.0F);
}

SavedAchievements ReadCard(RecordReader& reader, const Json& j, const std::string& where) {
  SavedAchievements card;
  reader.Read(j, "desc", where + ".desc", card.desc);
  reader.Read(j, "goalTarget", where + ".goalTarget", card.goalTarget);
  reader.ReadEnum(j, "goalType", where + ".goalType", card.goalType);
  reader.ReadEnum(j, "gameMode", where + ".gameMode", card.gameMode);
  reader.Read(j, "ballName", where + ".ballName", card.ballName);
  reader.ReadEnum(j, "hazardType", where + ".hazardType", card.hazardType);
  reader.Read(j, "rewardValue", where + ".rewardValue", card.rewardValue);
  reader.Read(j, "isUnlocked", where + ".isUnlocked", card.isUnlocked);
  return card;
}

void ReadCards(RecordReader& reader, const Json& record, std::vector<SavedAchievements>& cards) {
  const Json* list = reader.Part(record, "savedAchievements", &Json::is_array, "no cards");
  if (list == nullptr) return;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const std::string where = fmt::format("savedAchievements[{}]", i);
    const Json& card = (*list)[i];
    if (card.is_object()) {
      cards.push_back(ReadCard(reader, card, where));
    } else {
      reader.Unfit(where, card, "the card is dropped");
    }
  }
}

}  // namespace

PlayerData ReadPlayerData(const Json& record, std::vector<std::string>& repairs) {
  RecordReader reader(repairs);
  PlayerData d;
  reader.Read(record, "userID", "userID", d.userID);
  ReadLevelXP(reader, record, d.playerLevelXP);
  reader.Read(record, "totalCoinsCollected", "totalCoinsCollected", d.totalCoinsCollected);
  reader.Read(record, "hasCustomSettings", "hasCustomSettings", d.hasCustomSettings);
  reader.Read(record, "isAudioOn", "isAudioOn", d.isAudioOn);
  reader.Read(record, "isVibrationOn", "isVibrationOn", d.isVibrationOn);
  reader.Read(record, "isInputNormal", "isInputNormal", d.isInputNormal);
  reader.Read(record, "activeBall", "activeBall", d.activeBall);
  reader.Read(record, "activeBackboard", "activeBackboard", d.activeBackboard);
  ReadNames(reader, record, "purchasedBalls", d.purchasedBalls);
  ReadNames(reader, record, "purchasedBackboards", d.purchasedBackboards);
  if (const Json* scores = reader.Part(record, "bestScores", &Json::is_object, "0 and 0")) {
    reader.Read(*scores, "challengeMode", "bestScores.challengeMode", d.bestScores.challengeMode);
    reader.Read(*scores, "timeTrail", "bestScores.timeTrail", d.bestScores.timeTrail);
  }
  ReadCards(reader, record, d.savedAchievements);
  reader.Read(record, "timeSinceLastAchievement", "timeSinceLastAchievement", d.timeSinceLastAchievement);
  reader.Read(record, "isTutorialComplete", "isTutorialComplete", d.isTutorialComplete);
  reader.Read(record, "isGameReviewed", "isGameReviewed", d.isGameReviewed);
  reader.Read(record, "isAdConsentShown", "isAdConsentShown", d.isAdConsentShown);
  return d;
}

}  // namespace game
