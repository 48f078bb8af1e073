/*
 * Turns a recorded level into one line of JSON and back, and hashes poses so two runs can be
 * compared. Writing goes through the PoseJson, CardJson and StartJson helpers; reading mirrors
 * them with PoseFrom, CardFrom and StartFrom, built on small typed readers that throw BadField for
 * a missing, mistyped or out-of-range value. ReadReplay turns those throws into an error text and
 * hands over a replay only once the whole file has been read. A field added on one side needs its
 * partner on the other.
 */
#include "game/gameplay/Replay.hpp"

#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Transform.hpp"
#include "engine/platform/FileIO.hpp"
#include "netcode/codec/JsonNesting.hpp"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// A field that is missing or out of its range; caught at the top of ReadReplay and given as its reason.
struct BadField : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Returns a reference into object, so the parsed document must outlive its use. A value that is
// not an object, such as a bare number in the taps list, is reported as a missing field too.
const Json& Field(const Json& object, const char* name) {
  if (!object.is_object() || !object.contains(name)) throw BadField(fmt::format("'{}' is missing", name));
  return object.at(name);
}

// Bounds are inclusive. An unsigned number too large for 64 signed bits turns negative in the
// conversion, and since the callers' lower bounds are 0 or 1 it is then refused as out of range.
std::int64_t Integer(const Json& object, const char* name, std::int64_t low, std::int64_t high) {
  const Json& value = Field(object, name);
  if (!value.is_number_integer()) throw BadField(fmt::format("'{}' is not a whole number", name));
  const auto number = value.get<std::int64_t>();
  if (number < low || number > high) throw BadField(fmt::format("'{}' is {}, outside {} to {}", name, number, low, high));
  return number;
}

float Real(const Json& value, const char* name) {
  if (!value.is_number()) throw BadField(fmt::format("'{}' is not a number", name));
  const auto number = value.get<double>();
  // Checked while still a double, so the narrowing to float below only sees values within a
  // million of zero.
  if (!std::isfinite(number) || std::abs(number) > 1.0e6) throw BadField(fmt::format("'{}' is not a usable number", name));
  return static_cast<float>(number);
}

// The unnamed int only selects this overload, which looks the field up in an object; the
// two-argument one takes the value itself.
float Real(const Json& object, const char* name, int) { return Real(Field(object, name), name); }

std::string Text(const Json& object, const char* name, std::size_t longest = 256) {
  const Json& value = Field(object, name);
  if (!value.is_string()) throw BadField(fmt::format("'{}' is not text", name));
  auto text = value.get<std::string>();
  if (text.size() > longest) throw BadField(fmt::format("'{}' is longer than {} characters", name, longest));
  return text;
}

bool Flag(const Json& object, const char* name) {
  const Json& value = Field(object, name);
  if (!value.is_boolean()) throw BadField(fmt::format("'{}' is not true or false", name));
  return value.get<bool>();
}

// Caps the length before a caller walks the entries. Fewer entries than the cap pass, so callers
// that need an exact count check it themselves.
const Json& List(const Json& object, const char* name, std::size_t longest) {
  const Json& value = Field(object, name);
  if (!value.is_array()) throw BadField(fmt::format("'{}' is not a list", name));
  if (value.size() > longest) throw BadField(fmt::format("'{}' has more than {} entries", name, longest));
  return value;
}

constexpr std::size_t kPoseNumbers = 13;

// Thirteen numbers: position, rotation with w first, velocity, spin. PoseFrom reads them back by
// index, so the order here and there must match.
Json PoseJson(const ReplayPose& pose) {
  return Json::array({pose.position.x, pose.position.y, pose.position.z, pose.rotation.w, pose.rotation.x, pose.rotation.y, pose.rotation.z,
                      pose.velocity.x, pose.velocity.y, pose.velocity.z, pose.spin.x, pose.spin.y, pose.spin.z});
}

ReplayPose PoseFrom(const Json& object, const char* name) {
  const Json& values = List(object, name, kPoseNumbers);
  if (values.size() != kPoseNumbers) throw BadField(fmt::format("'{}' needs {} numbers", name, kPoseNumbers));
  const auto at = [&](std::size_t i) { return Real(values[i], name); };
  ReplayPose pose;
  pose.position = {at(0), at(1), at(2)};
  // glm's quaternion constructor takes w first, which is why index 3 is w.
  pose.rotation = glm::quat(at(3), at(4), at(5), at(6));
  pose.velocity = {at(7), at(8), at(9)};
  pose.spin = {at(10), at(11), at(12)};
  return pose;
}

Json CardJson(const ReplayCard& card) {
  return Json{{"goalTarget", card.goalTarget},  {"goalType", static_cast<int>(card.goalType)}, {"rewardValue", card.rewardValue},
              {"gameModes", static_cast<int>(card.gameModes)}, {"ballName", card.ballName}, {"hazard", static_cast<int>(card.hazard)}};
}

// The upper bounds on the enum fields keep the casts to known values; an enumerator added beyond
// them is refused until its bound is raised here.
ReplayCard CardFrom(const Json& object) {
  ReplayCard card;
  card.goalTarget = static_cast<std::int32_t>(Integer(object, "goalTarget", 0, 1'000'000));
  card.goalType = static_cast<GoalType>(Integer(object, "goalType", 0, 1));
  card.rewardValue = static_cast<std::int32_t>(Integer(object, "rewardValue", 0, 1'000'000));
  card.gameModes = static_cast<GameModes>(Integer(object, "gameModes", 0, 2));
  card.ballName = Text(object, "ballName");
  card.hazard = static_cast<HazardTypes>(Integer(object, "hazard", 0, 3));
  return card;
}

Json StartJson(const ReplayStart& start) {
  Json json{{"buildVersion", start.buildVersion},
            {"seed", start.seed},
            {"draws", start.draws},
            {"mode", static_cast<int>(start.mode)},
            {"ball", start.ball},
            {"backboard", start.backboard},
            {"card", start.card ? CardJson(*start.card) : Json(nullptr)},
            {"playerLevel", start.playerLevel},
            {"levelXP", start.levelXP},
            {"isInputNormal", start.isInputNormal},
            {"tutorialComplete", start.tutorialComplete},
            {"screen", Json::array({start.screen.x, start.screen.y})},
            {"ballPose", PoseJson(start.ball0)},
            {"hoopPose", PoseJson(start.hoop0)},
            {"cameraPose", PoseJson(start.camera0)},
            {"firstLevel", start.firstLevel}};
  return json;
}

ReplayStart StartFrom(const Json& json) {
  ReplayStart start;
  start.buildVersion = Text(json, "buildVersion");
  // The seed's full 32-bit range fits in the signed 64-bit bounds that Integer takes.
  start.seed = static_cast<std::uint32_t>(Integer(json, "seed", 0, std::numeric_limits<std::uint32_t>::max()));
  start.draws = static_cast<std::uint64_t>(Integer(json, "draws", 0, static_cast<std::int64_t>(Replay::kMaxDraws)));
  start.mode = static_cast<GameModes>(Integer(json, "mode", 0, 2));
  start.ball = Text(json, "ball");
  start.backboard = Text(json, "backboard");
  // A level without a card is written as null, so the key must be present even then; leaving it
  // out is an error.
  if (const Json& card = Field(json, "card"); !card.is_null()) start.card = CardFrom(card);
  start.playerLevel = static_cast<std::int32_t>(Integer(json, "playerLevel", 1, 1'000'000));
  start.levelXP = static_cast<std::int32_t>(Integer(json, "levelXP", 1, 5));
  start.isInputNormal = Flag(json, "isInputNormal");
  start.tutorialComplete = Flag(json, "tutorialComplete");
  const Json& screen = List(json, "screen", 2);
  // The size test comes first, so neither entry is read from a list that is too short.
  if (screen.size() != 2 || !screen[0].is_number_integer() || !screen[1].is_number_integer()) throw BadField("'screen' needs a width and a height");
  start.screen = {screen[0].get<int>(), screen[1].get<int>()};
  if (start.screen.x < 16 || start.screen.y < 16 || start.screen.x > 16384 || start.screen.y > 16384) throw BadField("'screen' is not a usable size");
  start.ball0 = PoseFrom(json, "ballPose");
  start.hoop0 = PoseFrom(json, "hoopPose");
  start.camera0 = PoseFrom(json, "cameraPose");
  start.firstLevel = Flag(json, "firstLevel");
  return start;
}

// Frame runs, adding to a total that both lists share: the menu time counts against the cap too.
std::vector<ReplayFrames> RunsFrom(const Json& json, const char* name, std::uint64_t& total) {
  std::vector<ReplayFrames> runs;
  for (const Json& run : List(json, name, Replay::kMaxFrames)) {
    if (!run.is_array() || run.size() != 2 || !run[0].is_number_integer()) throw BadField(fmt::format("a '{}' entry is not [count, seconds]", name));
    const auto count = run[0].get<std::int64_t>();
    const float seconds = Real(run[1], name);
    if (count < 1 || seconds < 0.0F || seconds > Replay::kLongestFrameSeconds) throw BadField(fmt::format("a '{}' entry is out of range", name));
    // The total was at most 108,000 before this, so adding even the largest 64-bit signed count
    // cannot wrap it, and the check below catches the excess. With 8,000 frames in the lead-in,
    // 100,000 remain for the level.
    total += static_cast<std::uint64_t>(count);
    if (total > Replay::kMaxFrames) throw BadField(fmt::format("the replay is longer than {} frames", Replay::kMaxFrames));
    runs.push_back({static_cast<std::uint32_t>(count), seconds});
  }
  return runs;
}

// The order matters: the frame runs come first because their sum is the upper bound for the taps'
// and events' frame numbers. Those numbers count the level's own frames and leave out the lead-in.
void ReadInputs(const Json& json, Replay& replay) {
  std::uint64_t total = 0;
  replay.leadIn = RunsFrom(json, "leadIn", total);
  replay.frames = RunsFrom(json, "frames", total);
  const auto lastFrame = static_cast<std::int64_t>(replay.FrameCount());
  std::int64_t previous = 0;
  for (const Json& tap : List(json, "taps", Replay::kMaxTaps)) {
    const auto frame = Integer(tap, "frame", 1, lastFrame);
    // Several taps on one frame are allowed; only a step backwards is refused.
    if (frame < previous) throw BadField("the taps are not in frame order");
    previous = frame;
    const float x = Real(tap, "x", 0);
    const float y = Real(tap, "y", 0);
    const float width = Real(tap, "width", 0);
    replay.taps.push_back({static_cast<std::uint32_t>(frame), {x, y}, width});
  }
  previous = 0;
  for (const Json& event : List(json, "events", Replay::kMaxEvents)) {
    // Unlike a tap, an event may carry frame 0, which places it before the level's first frame.
    const auto frame = Integer(event, "frame", 0, lastFrame);
    if (frame < previous) throw BadField("the events are not in frame order");
    previous = frame;
    replay.events.push_back({static_cast<std::uint32_t>(frame), static_cast<ReplayEventKind>(Integer(event, "kind", 0, 3))});
  }
}

ReplayEnd EndFrom(const Json& json) {
  ReplayEnd end;
  end.score = static_cast<std::int32_t>(Integer(json, "score", 0, 1'000'000));
  // The length limit of 18 is the prefix plus 16 digits. Only capital hex digits pass, which is
  // how WriteReplay prints them, and 16 of them always fit the 64 bits that stoull returns here.
  const std::string hash = Text(json, "poseHash", 18);
  if (hash.size() != 18 || hash.rfind("0x", 0) != 0 || hash.find_first_not_of("0123456789ABCDEF", 2) != std::string::npos) {
    throw BadField("'poseHash' is not 0x and 16 hex digits");
  }
  end.poseHash = std::stoull(hash.substr(2), nullptr, 16);
  return end;
}

}  // namespace

namespace {

std::uint32_t CountOf(const std::vector<ReplayFrames>& runs) {
  std::uint32_t count = 0;
  for (const ReplayFrames& run : runs) count += run.count;
  return count;
}

}  // namespace

std::uint32_t Replay::FrameCount() const { return CountOf(frames); }
std::uint32_t Replay::LeadInFrameCount() const { return CountOf(leadIn); }

void Replay::AddFrame(std::vector<ReplayFrames>& runs, float seconds) {
  // Compares bits rather than values, so joining runs never alters a frame's length: 0.0 and -0.0
  // stay apart. Frames of 0.02, 0.02 and 0.03 seconds become the runs {2, 0.02} and {1, 0.03}.
  if (!runs.empty() && std::bit_cast<std::uint32_t>(runs.back().seconds) == std::bit_cast<std::uint32_t>(seconds)) {
    ++runs.back().count;
    return;
  }
  runs.push_back({1, seconds});
}

// Floats are widened to double and dumped with enough digits to read back exactly, so finite
// values survive the round trip to the last bit.
std::string WriteReplay(const Replay& replay) {
  const auto runsJson = [](const std::vector<ReplayFrames>& runs) {
    Json json = Json::array();
    for (const ReplayFrames& run : runs) json.push_back(Json::array({run.count, run.seconds}));
    return json;
  };
  Json taps = Json::array();
  for (const ReplayTap& tap : replay.taps) taps.push_back(Json{{"frame", tap.frame}, {"x", tap.position.x}, {"y", tap.position.y}, {"width", tap.screenWidth}});
  Json events = Json::array();
  for (const ReplayEvent& event : replay.events) events.push_back(Json{{"frame", event.frame}, {"kind", static_cast<int>(event.kind)}});
  // The hash is written as text because a value above the signed 64-bit range would not pass the
  // Integer reader, and many JSON tools round numbers that large.
  const Json json{{"format", Replay::kFormatName},
                  {"version", Replay::kFormatVersion},
                  {"start", StartJson(replay.start)},
                  {"leadIn", runsJson(replay.leadIn)},
                  {"frames", runsJson(replay.frames)},
                  {"taps", taps},
                  {"events", events},
                  {"end", Json{{"score", replay.end.score}, {"poseHash", fmt::format("0x{:016X}", replay.end.poseHash)}}}};
  return json.dump() + "\n";
}

ReplayReadResult ReadReplay(std::string_view text, std::string_view thisBuild) {
  ReplayReadResult result;
  // Tested before parsing, so an oversized text costs no parsing work.
  if (text.size() > Replay::kMaxFileBytes) {
    result.error = fmt::format("not a replay: larger than {} bytes", Replay::kMaxFileBytes);
    return result;
  }
  const Json json = netcode::ParseJsonWithinDepth<Json>(text);
  // The order of these tests matters: looking up a key on a const JSON object requires the key to
  // exist, so contains must come before the comparison.
  if (json.is_discarded() || !json.is_object() || !json.contains("format") || json["format"] != Replay::kFormatName) {
    result.error = "not a Swishvale replay";
    return result;
  }
  try {
    const auto version = Integer(json, "version", 1, 1'000'000);
    // Checked before any other field, so a file in another format is named as such instead of
    // being called damaged over a field that differs.
    if (version != Replay::kFormatVersion) {
      result.error = fmt::format("a replay of format {}; this build reads format {}", version, Replay::kFormatVersion);
      return result;
    }
    Replay replay;
    replay.start = StartFrom(Field(json, "start"));
    ReadInputs(json, replay);
    replay.end = EndFrom(Field(json, "end"));
    // Not a failure: the replay is still handed over below, with both the flag and an error text
    // set. Callers should therefore test replay and otherBuild, not just whether error is empty.
    if (replay.start.buildVersion != thisBuild) {
      result.otherBuild = true;
      result.error = fmt::format("a replay of Swishvale {}; this is Swishvale {}, which would play it differently", replay.start.buildVersion, thisBuild);
    }
    // Reached only after every part has been read, so a throw above leaves result.replay empty.
    result.replay = std::move(replay);
  } catch (const BadField& bad) {
    result.error = fmt::format("a damaged replay: {}", bad.what());
  } catch (const nlohmann::json::exception& bad) {
    result.error = fmt::format("a damaged replay: {}", bad.what());
  }
  return result;
}

ReplayReadResult ReadReplayFile(const std::filesystem::path& path, std::string_view thisBuild) {
  std::string error;
  // Passing the size cap to the reader bounds the file itself, ahead of the text check in
  // ReadReplay.
  const auto text = engine::platform::ReadWholeFile(path, &error, Replay::kMaxFileBytes);
  if (!text) {
    ReplayReadResult result;
    result.error = fmt::format("cannot read the replay {}: {}", path.string(), error);
    return result;
  }
  return ReadReplay(*text, thisBuild);
}

// Feeds seven floats in a fixed order, position and then rotation with w first. The order is part
// of the hash, so changing it makes the hashes in saved replays stop matching.
void PoseHash::Add(const engine::Transform& transform) {
  const glm::vec3 position = transform.WorldPosition();
  const glm::quat rotation = transform.WorldRotation();
  for (const float value : {position.x, position.y, position.z, rotation.w, rotation.x, rotation.y, rotation.z}) Add(value);
}

// Takes the bytes from the lowest up by shifting, so the result does not depend on the machine's
// byte order: 1.0, with bits 0x3F800000, goes in as 00, 00, 80, 3F. The multiplication is meant to
// wrap at 64 bits.
void PoseHash::Add(float value) {
  for (int shift = 0; shift < 32; shift += 8) {
    hash_ ^= (std::bit_cast<std::uint32_t>(value) >> shift) & 0xFFU;
    hash_ *= 0x100000001B3ULL;
  }
}

}  // namespace game
