/*
 * Turns catalogue JSON into checked entry lists. ParseCatalogue does the work common to both kinds
 * and hands each entry to a lambda for the kind's own fields, with EntryReader fetching values and
 * wording complaints. A failed check throws, and Guarded turns that into an empty optional plus an
 * error text, so a half-read catalogue never gets out. The Load functions run the same parsers
 * over the built-in texts and fall back to an empty catalogue.
 */
#include "game/shop/CatalogueLoader.hpp"

#include <set>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"

namespace game {
namespace {

using Json = nlohmann::json;

// Separates failed content checks from the JSON library's own exceptions, so Guarded can report
// the message unchanged.
struct CatalogueError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads one entry's fields and names the entry and field in every complaint.
class EntryReader {
 public:
  // Positions are counted from 1 in messages, so index 0 reads as "entry 1".
  EntryReader(const Json& entry, std::size_t index) : entry_(entry), where_(fmt::format("entry {}", index + 1)) {
    if (!entry.is_object()) Fail("is not an object");
  }

  // Called once the name is known; later complaints then begin like: entry 2 ("Comet").
  void Name(std::string name) { where_ += fmt::format(" (\"{}\")", name); }

  std::string Text(const char* field) const {
    const Json& value = Field(field);
    if (!value.is_string()) Fail(fmt::format("'{}' must be text", field));
    return value.get<std::string>();
  }

  std::int32_t Cost(const char* field) const {
    const Json& value = Field(field);
    // The range is tested in 64 bits before narrowing: 3000000000 is refused here instead of
    // wrapping in the 32-bit cost. A value written as 5.0 is refused too, as it is not stored as
    // an integer.
    if (!value.is_number_integer() || value.get<std::int64_t>() < 0 || value.get<std::int64_t>() > INT32_MAX) {
      Fail(fmt::format("'{}' must be a whole number of coins, 0 or more", field));
    }
    return value.get<std::int32_t>();
  }

  // A number that must be above minimum (or at least minimum when zero is allowed).
  float Number(const char* field, bool zeroAllowed) const {
    const Json& value = Field(field);
    if (!value.is_number()) Fail(fmt::format("'{}' must be a number", field));
    const double number = value.get<double>();
    // With zeroAllowed, 0 passes and -0.5 fails; without it, 0 fails as well.
    if (zeroAllowed ? number < 0.0 : number <= 0.0) Fail(fmt::format("'{}' must be {} 0", field, zeroAllowed ? "at least" : "above"));
    return static_cast<float>(number);
  }

  // Lets a caller tell an absent field from a bad one; the pointer refers into the parsed
  // document.
  [[nodiscard]] const Json* Optional(const char* field) const {
    const auto it = entry_.find(field);
    return it == entry_.end() ? nullptr : &*it;
  }

  // Being noreturn, it lets the readers go on after a check as if the value were good.
  [[noreturn]] void Fail(const std::string& what) const { throw CatalogueError(where_ + ": " + what); }

 private:
  const Json& Field(const char* field) const {
    const auto it = entry_.find(field);
    if (it == entry_.end()) Fail(fmt::format("'{}' is missing", field));
    return *it;
  }

  // Held by reference, so the reader must not outlive the parsed JSON.
  const Json& entry_;
  std::string where_;
};

engine::Color ReadColor(const EntryReader& reader, const Json& look, const char* field, engine::Color fallback) {
  const auto it = look.find(field);
  if (it == look.end()) return fallback;
  // The upper bound also keeps the loop below within the colour's four components.
  if (!it->is_array() || it->size() < 3 || it->size() > 4) reader.Fail(fmt::format("look '{}' must be [r, g, b] or [r, g, b, a]", field));
  // With three numbers the loop never reaches alpha, which keeps the value given here.
  engine::Color color{1.0F};
  for (std::size_t i = 0; i < it->size(); ++i) {
    if (!(*it)[i].is_number()) reader.Fail(fmt::format("look '{}' must hold numbers", field));
    color[static_cast<int>(i)] = (*it)[i].get<float>();
  }
  return color;
}

// An entry's optional "look" object, or nullptr without one.
const Json* LookOf(const EntryReader& reader) {
  const Json* json = reader.Optional("look");
  if (json != nullptr && !json->is_object()) reader.Fail("'look' must be an object");
  return json;
}

BallLook ReadBallLook(const EntryReader& reader) {
  // Starts from the struct's defaults, and each read passes the current value as its fallback, so
  // a partial look changes just the fields it names.
  BallLook look;
  const Json* json = LookOf(reader);
  if (json == nullptr) return look;
  look.baseColor = ReadColor(reader, *json, "baseColor", look.baseColor);
  look.patternColor = ReadColor(reader, *json, "patternColor", look.patternColor);
  look.pattern = json->value("pattern", look.pattern);
  if (look.pattern != "None" && look.pattern != "Seams" && look.pattern != "Stripes" && look.pattern != "Segments") {
    reader.Fail("look 'pattern' must be None, Seams, Stripes or Segments");
  }
  // A value of the wrong type makes value() throw a Json::exception, which Guarded catches and so
  // refuses the catalogue.
  look.patternWidth = json->value("patternWidth", look.patternWidth);
  look.patternCount = json->value("patternCount", look.patternCount);
  return look;
}

BackboardLook ReadBackboardLook(const EntryReader& reader) {
  BackboardLook look;
  const Json* json = LookOf(reader);
  if (json == nullptr) return look;
  look.boardColor = ReadColor(reader, *json, "boardColor", look.boardColor);
  look.frameColor = ReadColor(reader, *json, "frameColor", look.frameColor);
  look.rimColor = ReadColor(reader, *json, "rimColor", look.rimColor);
  look.netColor = ReadColor(reader, *json, "netColor", look.netColor);
  return look;
}

HazardTypes ReadHazard(const EntryReader& reader) {
  const std::string text = reader.Text("hazardThreat");
  // The match is exact and case-sensitive: "Wind" is accepted, "wind" is not. A new hazard has to
  // be added to this list before a catalogue can use it.
  for (const HazardTypes hazard : {HazardTypes::None, HazardTypes::Gravity, HazardTypes::Wind, HazardTypes::Asteroid}) {
    if (ToString(hazard) == text) return hazard;
  }
  reader.Fail("'hazardThreat' must be None, Gravity, Wind or Asteroid");
}

template <class Catalogue, class Parse>
std::optional<Catalogue> Guarded(std::string& error, Parse parse) {
  // Other exceptions, such as running out of memory, pass through to the caller.
  try {
    return parse();
  } catch (const CatalogueError& failure) {
    error = failure.what();
  } catch (const Json::exception& failure) {
    error = fmt::format("not valid JSON: {}", failure.what());
  }
  return std::nullopt;
}

// The catalogue's list, non-empty, with unique names and a free first entry. Every entry's name,
// description and cost are read here, in that order, before readRest reads the catalogue's own fields.
template <class Catalogue, class ReadRest>
std::optional<Catalogue> ParseCatalogue(std::string_view text, std::string& error, ReadRest readRest) {
  using Traits = CatalogueTraits<Catalogue>;
  return Guarded<Catalogue>(error, [&] {
    const Json root = Json::parse(text);
    const char* listKey = Traits::kListKey;
    const auto list = root.find(listKey);
    // find on a root that is not an object yields end(), so a top-level array gets this same
    // complaint.
    if (!root.is_object() || list == root.end() || !list->is_array()) throw CatalogueError(fmt::format("'{}' must be a list", listKey));
    if (list->empty()) throw CatalogueError(fmt::format("'{}' is empty", listKey));
    Catalogue catalogue;
    std::set<std::string> names;
    for (std::size_t i = 0; i < list->size(); ++i) {
      EntryReader reader((*list)[i], i);
      typename Traits::Entry entry;
      // A reference into entry, so reading the name fills the entry itself; it must not be used
      // after the move below.
      std::string& name = entry.*Traits::name;
      name = reader.Text(Traits::kNameField);
      if (name.empty()) reader.Fail(fmt::format("'{}' is empty", Traits::kNameField));
      reader.Name(name);
      entry.*Traits::description = reader.Text(Traits::kDescriptionField);
      entry.*Traits::cost = reader.Cost(Traits::kCostField);
      readRest(reader, entry);
      // The set keeps its own copy of the name, taken before the entry is moved. Find returns the
      // first match, so a second entry of the same name could never be reached by it.
      if (!names.insert(name).second) reader.Fail("the name is used twice");
      // Default() hands out the first entry when no usable choice is saved, so it has to be free.
      if (i == 0 && entry.*Traits::cost != 0) reader.Fail("the first entry is the default item and must cost 0");
      (catalogue.*Traits::entries).push_back(std::move(entry));
    }
    return catalogue;
  });
}

// The shipped catalogue, or an empty one with the reason logged.
template <class Catalogue>
Catalogue Shipped(std::optional<Catalogue> (*parse)(std::string_view, std::string&), std::string_view json) {
  using Traits = CatalogueTraits<Catalogue>;
  std::string error;
  auto catalogue = parse(json, error);
  // Callers get an empty catalogue, whose Default() is null, and need to cope with that.
  if (!catalogue) {
    engine::log::Error("The {} catalogue ({}) is broken: {}", Traits::kKind, Traits::kFile, error);
    return {};
  }
  return std::move(*catalogue);
}

}  // namespace

std::optional<BallCatalogue> ParseBallCatalogue(std::string_view json, std::string& error) {
  // The flag says whether 0 is allowed: a ball may have windImpact 0 and ignore wind, but mass 0
  // is refused. All seven numbers are required, while the look may be left out.
  return ParseCatalogue<BallCatalogue>(json, error, [](const EntryReader& reader, BallsDatabase& ball) {
    ball.forceAmount = reader.Number("forceAmount", true);
    ball.bounceAmount = reader.Number("bounceAmount", false);
    ball.torqueMultiplier = reader.Number("torqueMultiplier", true);
    ball.gravityMultiplier = reader.Number("gravityMultiplier", false);
    ball.windImpact = reader.Number("windImpact", true);
    ball.gravityImpact = reader.Number("gravityImpact", true);
    ball.mass = reader.Number("mass", false);
    ball.look = ReadBallLook(reader);
  });
}

std::optional<BackboardCatalogue> ParseBackboardCatalogue(std::string_view json, std::string& error) {
  // The hazard must be present, even if it is "None".
  return ParseCatalogue<BackboardCatalogue>(json, error, [](const EntryReader& reader, BackboardDatabase& board) {
    board.hazardThreat = ReadHazard(reader);
    board.look = ReadBackboardLook(reader);
  });
}

BallCatalogue LoadBallCatalogue() { return Shipped(ParseBallCatalogue, BallCatalogueJson()); }

BackboardCatalogue LoadBackboardCatalogue() { return Shipped(ParseBackboardCatalogue, BackboardCatalogueJson()); }

}  // namespace game
