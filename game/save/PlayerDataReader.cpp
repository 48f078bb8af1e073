#include "game/save/PlayerDataReader.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/save/PlayerDataFields.hpp"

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

// Where a field stands in the record, as a repair line names it: "bestScores.timeTrail".
std::string FieldName(const std::string& where, const char* key) { return where.empty() ? std::string(key) : where + "." + key; }

template <class T>
void ReadValue(RecordReader& reader, const Json& object, const char* key, const std::string& where, T& target) {
  if constexpr (std::is_enum_v<T>) {
    reader.ReadEnum(object, key, FieldName(where, key), target);
  } else {
    reader.Read(object, key, FieldName(where, key), target);
  }
}

void ReadValue(RecordReader& reader, const Json& record, const char* key, const std::string& /*where*/, std::vector<std::string>& names) {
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
void ReadValue(RecordReader& reader, const Json& record, const char* key, const std::string& /*where*/, glm::vec2& levelXP) {
  const Json* pair = reader.Part(record, key, &Json::is_object, "(0, 0)");
  if (pair == nullptr) return;
  glm::vec2 read = levelXP;
  const auto axis = [&](const char* axisKey, float& slot) {
    const auto it = pair->find(axisKey);
    if (it == pair->end()) return true;
    if (const auto value = Fitting<float>(*it)) {
      slot = *value;
      return true;
    }
    reader.Unfit(fmt::format("{}.{}", key, axisKey), *it, "the level is reset to (0, 0)");
    return false;
  };
  const bool x = axis("x", read.x);
  const bool y = axis("y", read.y);
  levelXP = x && y ? read : glm::vec2(0.0F, 0.0F);
}

void ReadValue(RecordReader& reader, const Json& record, const char* key, const std::string& where, BestScores& scores);
void ReadValue(RecordReader& reader, const Json& record, const char* key, const std::string& where, std::vector<SavedAchievements>& cards);

template <class Record, class Fields>
void ReadFields(RecordReader& reader, const Json& object, const std::string& where, const Fields& fields, Record& record) {
  ForEachField(fields, [&](const auto& field) { ReadValue(reader, object, field.key, where, record.*field.member); });
}

void ReadValue(RecordReader& reader, const Json& record, const char* key, const std::string& where, BestScores& scores) {
  if (const Json* object = reader.Part(record, key, &Json::is_object, "0 and 0")) ReadFields(reader, *object, FieldName(where, key), kBestScoresFields, scores);
}

void ReadValue(RecordReader& reader, const Json& record, const char* key, const std::string& /*where*/, std::vector<SavedAchievements>& cards) {
  const Json* list = reader.Part(record, key, &Json::is_array, "no cards");
  if (list == nullptr) return;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const std::string cardName = fmt::format("{}[{}]", key, i);
    const Json& object = (*list)[i];
    if (!object.is_object()) {
      reader.Unfit(cardName, object, "the card is dropped");
      continue;
    }
    SavedAchievements card;
    ReadFields(reader, object, cardName, kSavedAchievementsFields, card);
    cards.push_back(std::move(card));
  }
}

}  // namespace

PlayerData ReadPlayerData(const Json& record, std::vector<std::string>& repairs) {
  RecordReader reader(repairs);
  PlayerData d;
  ReadFields(reader, record, "", kPlayerDataFields, d);
  return d;
}

}  // namespace game
