/*
 * Turns text into ads settings and back. Command-line pairs go through ApplyList and the settings
 * file through LoadFile, and both end in Apply, which holds the ranges and key names in one place.
 * Problems come back as text instead of exceptions, and a rejected value leaves its setting as it
 * was while the other pairs are still applied. ToJson writes the current values under the keys
 * that Apply reads.
 */
#include "sdk/ads/HouseAdSettings.hpp"

#include <charconv>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/platform/FileIO.hpp"
#include "netcode/codec/JsonNesting.hpp"

namespace sdk::ads {
namespace {

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  // Blank text has to leave here, because substr with npos as its start would throw.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Accepts a value only when the whole text is one finite number within low and high, both
// included. "0.5s" fails because parsing stops before the end. The out value is written only on
// success, so callers can pass a live setting directly.
bool ParseNumber(std::string_view text, double low, double high, double& out) {
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars can read "nan", and NaN passes both range comparisons, so the isfinite test is what
  // rejects it.
  if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value) || value < low || value > high) return false;
  out = value;
  return true;
}

std::string NumberError(std::string_view key, std::string_view value, double low, double high) {
  return fmt::format("ads setting '{}' needs a number from {} to {}, not '{}'", key, low, high, value);
}

}  // namespace

InitializationStatus ParseAdapters(std::string_view text, std::string& error) {
  InitializationStatus adapters;
  std::size_t start = 0;
  // The comparison includes the end so that a trailing '+' is noticed: for "A+" the second round
  // starts at 2, finds an empty name and fails the whole list. Empty text fails the same way.
  while (start <= text.size()) {
    const auto plus = text.find('+', start);
    const std::string_view item = Trim(text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start));
    const auto colon = item.find(':');
    const std::string_view name = Trim(item.substr(0, colon));
    // A name without a colon counts as ready, so "A+B:notready" gives A ready and B not ready.
    const std::string_view state = colon == std::string_view::npos ? std::string_view("ready") : Trim(item.substr(colon + 1));
    if (name.empty() || (state != "ready" && state != "notready")) {
      error = fmt::format("ads setting 'adapters' needs NAME:ready or NAME:notready joined by '+', not '{}'", text);
      return {};
    }
    const bool ready = state == "ready";
    adapters.push_back({.name = std::string(name),
                        .initializationState = ready ? AdapterState::Ready : AdapterState::NotReady,
                        .description = ready ? "Ready" : "Not ready"});
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  return adapters;
}

std::string HouseAdSettings::Apply(std::string_view key, std::string_view value) {
  struct NumberKey {
    std::string_view name;
    double* field;
    double low;
    double high;
  };
  // The table points into this object, so a match writes straight to the member; both bounds are
  // allowed values.
  const NumberKey numbers[] = {
      {"initLatency", &initLatency, 0.0, 600.0},     {"latency", &latency, 0.0, 600.0},
      {"rewardedFill", &rewardedFill, 0.0, 1.0},     {"interstitialFill", &interstitialFill, 0.0, 1.0},
      {"openFailure", &openFailure, 0.0, 1.0},       {"expiry", &expiry, 0.0, 86'400.0},
      {"countdown", &countdown, 0.0, 600.0},         {"interstitialDelay", &interstitialDelay, 0.0, 600.0},
      {"consentLatency", &consentLatency, 0.0, 600.0},
  };
  for (const NumberKey& number : numbers) {
    if (key != number.name) continue;
    if (!ParseNumber(value, number.low, number.high, *number.field)) return NumberError(key, value, number.low, number.high);
    return {};
  }
  if (key == "fill") {
    // Parsed into a local first, so the two fill rates change together or not at all.
    double fill = 0.0;
    if (!ParseNumber(value, 0.0, 1.0, fill)) return NumberError(key, value, 0.0, 1.0);
    rewardedFill = interstitialFill = fill;
    return {};
  }
  // The two arrays are paired by index and must keep the same order. Any text is accepted here,
  // including an empty one.
  std::string* texts[] = {&loadError, &openError, &consentUpdateError, &consentFormError};
  const std::string_view textKeys[] = {"loadError", "openError", "consentUpdateError", "consentFormError"};
  for (std::size_t i = 0; i < std::size(textKeys); ++i) {
    if (key != textKeys[i]) continue;
    *texts[i] = std::string(value);
    return {};
  }
  if (key == "adapters") {
    std::string error;
    // Parsed aside so that a bad list leaves the present adapters in place.
    InitializationStatus parsed = ParseAdapters(value, error);
    if (!error.empty()) return error;
    adapters = std::move(parsed);
    return {};
  }
  return fmt::format("unknown ads setting '{}'", key);
}

// Pairs are applied in the order written, so a later one wins: "fill=0.5,rewardedFill=1" ends with
// 1 and 0.5, the reverse order with 0.5 for both. Commas split before anything else is read, so a
// text value given this way cannot contain one.
std::vector<std::string> HouseAdSettings::ApplyList(std::string_view list) {
  std::vector<std::string> errors;
  std::size_t start = 0;
  while (start < list.size()) {
    const auto comma = list.find(',', start);
    const std::string_view pair = Trim(list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    // Moved on before the checks below, since they continue the loop early.
    start = comma == std::string_view::npos ? list.size() : comma + 1;
    if (pair.empty()) continue;
    // Only the first '=' splits the pair; later ones stay in the value.
    const auto equals = pair.find('=');
    if (equals == std::string_view::npos) {
      errors.push_back(fmt::format("ads setting '{}' needs KEY=VALUE", pair));
      continue;
    }
    if (std::string error = Apply(Trim(pair.substr(0, equals)), Trim(pair.substr(equals + 1))); !error.empty()) errors.push_back(std::move(error));
  }
  return errors;
}

std::vector<std::string> HouseAdSettings::LoadFile(const std::filesystem::path& dataDirectory) {
  const std::filesystem::path path = dataDirectory / kFileName;
  std::error_code missing;
  // The error_code overload does not throw; a path that cannot be examined is treated like an
  // absent file.
  if (!std::filesystem::exists(path, missing)) return {};
  std::string readError;
  const auto text = engine::platform::ReadWholeFile(path, &readError);
  if (!text) return {readError};
  // Depth is checked before parsing, so deeply nested text never reaches the parser.
  if (!netcode::JsonNestsWithin(*text)) {
    return {fmt::format("{} nests deeper than {} levels; its ads settings are ignored", path.string(), netcode::kMaxJsonDepth)};
  }
  // With exceptions turned off, malformed text yields a discarded value, which the next line
  // tests.
  const auto json = nlohmann::json::parse(*text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return {fmt::format("{} is not a JSON object; its ads settings are ignored", path.string())};
  std::vector<std::string> errors;
  // This JSON type iterates its keys in sorted order, not file order, so "fill" is applied before
  // "interstitialFill" and "rewardedFill", and the specific keys override it.
  for (const auto& [key, value] : json.items()) {
    // Strings are taken without their quotes; other values are dumped to text, so 0.5 and "0.5"
    // both work, while true fails as a number.
    const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
    if (std::string error = Apply(key, text); !error.empty()) errors.push_back(path.filename().string() + ": " + error);
  }
  return errors;
}

// Adapters are joined back into the NAME:state form that ParseAdapters reads. "fill" has no entry
// of its own because it is stored as the two separate rates.
nlohmann::ordered_json HouseAdSettings::ToJson() const {
  std::string adapterText;
  for (const AdapterStatus& adapter : adapters) {
    if (!adapterText.empty()) adapterText += '+';
    adapterText += adapter.name + (adapter.initializationState == AdapterState::Ready ? ":ready" : ":notready");
  }
  return {{"adapters", adapterText},
          {"initLatency", initLatency},
          {"latency", latency},
          {"rewardedFill", rewardedFill},
          {"interstitialFill", interstitialFill},
          {"loadError", loadError},
          {"openFailure", openFailure},
          {"openError", openError},
          {"expiry", expiry},
          {"countdown", countdown},
          {"interstitialDelay", interstitialDelay},
          {"consentUpdateError", consentUpdateError},
          {"consentFormError", consentFormError},
          {"consentLatency", consentLatency}};
}

}  // namespace sdk::ads
