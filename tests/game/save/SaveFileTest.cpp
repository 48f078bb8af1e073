/*
 * Checks how a player record becomes text and bytes and comes back, and how a SaveManager keeps
 * that record on disk. The JsonDataUtility tests stay in memory: a PlayerData goes out through
 * ToJson or Encode, returns through FromJson or Decode, and is compared as a whole. The
 * SaveManagerTest tests prepare the folder first and then call Create, because adding the
 * component is what loads the save or writes a fresh one. Encode and Decode both depend on the
 * static scrambling switch, so tests that need a certain setting hold it for their own scope.
 * Values that had to be reset are reported in a list of repairs and, when a SaveManager loads, in
 * the log.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/FileIO.hpp"
#include "engine/platform/TextEncoding.hpp"
#include "game/base/GameSettings.hpp"
#include "game/save/JsonDataUtility.hpp"
#include "game/save/SaveManager.hpp"
#include "support/TempDir.hpp"
#include "support/SaveFileText.hpp"

namespace {

using game::JsonDataUtility;
using game::PlayerData;
using game::SaveManager;

// Restores the static scrambling switch after each test.
class ScrambleSwitch {
 public:
  // The member initializer runs before the body, so saved_ holds the setting from before this
  // object changed it.
  explicit ScrambleSwitch(bool on) : saved_(JsonDataUtility::encryptData) { JsonDataUtility::encryptData = on; }
  // A copy would write the saved setting back a second time, at the end of some other scope.
  ScrambleSwitch(const ScrambleSwitch&) = delete;
  ScrambleSwitch& operator=(const ScrambleSwitch&) = delete;
  // Runs on the early return of a failed ASSERT as well, so a failing test does not leave its
  // setting to the next one.
  ~ScrambleSwitch() { JsonDataUtility::encryptData = saved_; }

 private:
  bool saved_;
};

// Baseline that other tests patch or compare with, so its shape matters to them: one achievement
// at index 0, a second ball at index 1, and non-fresh values wherever a test expects a reset to
// show. CleanShot, TimeTrail and Wind are expected in the text as 1, 1 and 2.
PlayerData FullRecord() {
  PlayerData d;
  d.userID = "player-7";
  d.playerLevelXP = {3.0F, 4.0F};
  d.totalCoinsCollected = 1234;
  d.hasCustomSettings = true;
  d.isAudioOn = true;
  d.isInputNormal = true;
  d.activeBall = "Bowling Ball";
  d.activeBackboard = "Glass Pro";
  // The second name holds characters outside ASCII, so this record covers text whose UTF-8 byte
  // count differs from its character count.
  d.purchasedBalls = {"Bowling Ball", "Cañón Azul ⚡"};
  d.bestScores = {17, 42};
  d.savedAchievements = {{"Score 5 goals", 5, game::GoalType::CleanShot, game::GameModes::TimeTrail, "Bowling Ball", game::HazardTypes::Wind, 30, true}};
  // Far beyond the 32-bit range, so a writer or reader that narrowed the field would fail the
  // round trip.
  d.timeSinceLastAchievement = 638'700'000'000'000'000;
  d.isTutorialComplete = true;
  return d;
}

// FullRecord with the fields it leaves fresh set too: no field of the record keeps its fresh value.
PlayerData EveryFieldSet() {
  PlayerData d = FullRecord();
  d.isVibrationOn = true;
  d.purchasedBackboards = {"Glass Pro", "Street"};
  // With two cards in the list, a reader that kept just one of them or swapped their order would
  // fail the comparison.
  d.savedAchievements.push_back({"Win 2 rounds", 2, game::GoalType::Normal, game::GameModes::Challenge, "Comet", game::HazardTypes::None, 12, false});
  d.isGameReviewed = true;
  d.isAdConsentShown = true;
  return d;
}

// Compact, with the keys in the order every build has written them: any reader, older or newer, takes it.
TEST(JsonDataUtility, WritesEveryKeyInOrderCompactWithNumbersForEnumerations) {
  const std::string text = JsonDataUtility::ToJson(FullRecord());
  const char* keys[] = {"userID", "playerLevelXP", "totalCoinsCollected", "hasCustomSettings", "isAudioOn", "isVibrationOn", "isInputNormal",
                        "activeBall", "activeBackboard", "purchasedBalls", "purchasedBackboards", "bestScores", "savedAchievements",
                        "timeSinceLastAchievement", "isTutorialComplete", "isGameReviewed", "isAdConsentShown"};
  // ordered_json keeps the keys in the order of the text. The library's default json type sorts
  // them by name and would hide a wrong order.
  const auto parsed = nlohmann::ordered_json::parse(text);
  std::vector<std::string> written;
  for (const auto& [key, value] : parsed.items()) written.push_back(key);
  EXPECT_EQ(written, std::vector<std::string>(std::begin(keys), std::end(keys)));
  EXPECT_EQ(text.find('\n'), std::string::npos) << "no indents";
  // The comma belongs to the pattern: it ends the number, so 1 cannot match the start of 10 or 12.
  EXPECT_NE(text.find("\"goalType\":1,"), std::string::npos);
  EXPECT_NE(text.find("\"hazardType\":2,"), std::string::npos);
  EXPECT_NE(text.find("\"gameMode\":1,"), std::string::npos);
  // The level is a pair of floats, and a whole value keeps its fraction in the text: 3 is written
  // as 3.0.
  EXPECT_NE(text.find("\"x\":3.0"), std::string::npos);
}

// The text is written without a tree; it must be exactly what the JSON library writes for the same
// values, awkward strings and fractions included.
TEST(JsonDataUtility, WritesTheTextTheJsonLibraryWritesForTheSameValues) {
  PlayerData awkward = FullRecord();
  awkward.userID = "quote \" back \\ tab \t bell \a end";
  // The byte C3 opens a two-byte UTF-8 sequence, but a space follows it, so the string is not
  // valid UTF-8. The writer has to put the replacement character there.
  awkward.activeBackboard = std::string("broken \xC3 byte");
  // 1e-7 is small enough for the library to use exponent notation, so the writer has to switch to
  // it at the same point.
  awkward.playerLevelXP = {0.1F, 1e-7F};
  awkward.purchasedBackboards = {"", "Glass Pro", "\x01"};
  awkward.savedAchievements.push_back({});
  awkward.timeSinceLastAchievement = -1;
  for (const PlayerData& record : {FullRecord(), awkward, PlayerData{}}) {
    const std::string text = JsonDataUtility::ToJson(record);
    // Parsing and dumping again gives the library's own spelling to compare with. The -1 asks for
    // compact output and the false leaves non-ASCII characters unescaped. Since parse throws on
    // invalid UTF-8, the broken byte must already be replaced in the text by then.
    EXPECT_EQ(text, nlohmann::ordered_json::parse(text).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  }
}

// Encode must give the same bytes as the long way round: text to UTF-16, scramble unit by unit,
// back to UTF-8. Records with and without non-ASCII characters are tried, each short and long.
TEST(JsonDataUtility, ScrambledAsciiAndNonAsciiRecordsAreTheCharacterWiseScrambleOfTheirText) {
  const ScrambleSwitch scramble(true);
  PlayerData ascii = FullRecord();
  ascii.purchasedBalls = {"Bowling Ball"};
  // Records of many cards run over several blocks of the repeated code word, a letter past the first.
  PlayerData longAscii = ascii;
  // Forty copies of the card make the text far longer than the 17-character code word, so the word
  // has to repeat many times in step with the text.
  longAscii.savedAchievements.assign(40, ascii.savedAchievements.front());
  PlayerData longOther = longAscii;
  longOther.isAdConsentShown = true;
  // The one non-ASCII character sits in the last of the 40 cards, so a long run of plain ASCII
  // comes before it.
  longOther.savedAchievements.back().desc = "Marquer 5 paniers propres ⚡";
  for (const PlayerData& record : {ascii, FullRecord(), longAscii, longOther}) {
    // The scramble counts UTF-16 units, not UTF-8 bytes: ñ takes two bytes but one unit, and so
    // uses up one letter of the code word.
    const std::u16string units = engine::platform::Utf8ToUtf16(JsonDataUtility::ToJson(record));
    EXPECT_EQ(JsonDataUtility::Encode(record), engine::platform::Utf16ToUtf8(JsonDataUtility::EncryptDecryptData(units)));
  }
}

TEST(JsonDataUtility, RoundTripsEveryFieldPlainAndScrambled) {
  for (const bool scrambled : {false, true}) {
    const ScrambleSwitch scramble(scrambled);
    // A field that both writer and reader forgot would still compare equal if it held its fresh
    // value. EveryFieldSet closes that gap for the fields FullRecord leaves alone.
    for (const PlayerData& record : {FullRecord(), EveryFieldSet()}) {
      // Both calls look at the switch, so it has to stay the same from one to the other.
      const auto back = JsonDataUtility::Decode(JsonDataUtility::Encode(record));
      ASSERT_TRUE(back) << "scrambled=" << scrambled;
      EXPECT_EQ(*back, record);
    }
    const auto fresh = JsonDataUtility::Decode(JsonDataUtility::Encode(PlayerData{}));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(*fresh, PlayerData{});
  }
}

// The switch looks like one static but follows the world whose Scope is active: set in a, it must
// not show in b, and it must still be set when a is entered again.
TEST(JsonDataUtility, EachWorldScramblesByItsOwnSwitch) {
  const std::string plain = JsonDataUtility::ToJson(FullRecord());
  engine::World a;
  engine::World b;
  {
    // The inner blocks end each Scope before the next world is entered, so the scopes do not nest
    // here.
    const engine::World::Scope in(a);
    JsonDataUtility::encryptData = true;
  }
  {
    const engine::World::Scope in(b);
    EXPECT_EQ(JsonDataUtility::Encode(FullRecord()), plain) << "a world that never scrambled writes plain text";
  }
  const engine::World::Scope in(a);
  EXPECT_NE(JsonDataUtility::Encode(FullRecord()), plain);
}

// Each UTF-16 unit is combined by XOR with a letter of the repeated code word. Applying the same
// letters twice cancels out, which is why one function serves both directions.
TEST(JsonDataUtility, ScramblingIsCharacterWiseAndItsOwnInverse) {
  // The samples cover no text, a single unit, a text that wraps around the code word, and a
  // character beyond U+FFFF that takes two UTF-16 units, each scrambled by itself.
  const std::u16string samples[] = {u"", u"{", u"a text that is longer than the seventeen-character code word", u"Cañón ⚡ \U0001F3C0"};
  for (const auto& sample : samples) {
    const std::u16string once = JsonDataUtility::EncryptDecryptData(sample);
    EXPECT_EQ(once.size(), sample.size());
    EXPECT_EQ(JsonDataUtility::EncryptDecryptData(once), sample);
  }
  EXPECT_EQ(JsonDataUtility::EncryptDecryptData(u"A")[0], u'A' ^ static_cast<char16_t>(JsonDataUtility::encryptionCodeWord[0]));
  // Eighteen equal letters are the shortest text that shows the wrap: index 17 is the first to
  // start the code word again, 17 mod 17 = 0, so it must come out like index 0.
  const std::u16string repeated(18, u'a');
  const std::u16string out = JsonDataUtility::EncryptDecryptData(repeated);
  EXPECT_EQ(out[17], out[0]) << "the code word repeats every 17 characters";

  const ScrambleSwitch scramble(true);
  const std::string bytes = JsonDataUtility::Encode(FullRecord());
  // FromJson takes plain text and does not unscramble, even with the switch on; Decode is the call
  // that does.
  EXPECT_FALSE(JsonDataUtility::FromJson(bytes)) << "scrambled bytes are not readable JSON";
  // The switch is flipped by hand between the checks; the guard above still puts back the setting
  // from before the test.
  JsonDataUtility::encryptData = false;
  EXPECT_FALSE(JsonDataUtility::Decode(bytes)) << "a scrambled file does not parse as plain";
  JsonDataUtility::encryptData = true;
  EXPECT_FALSE(JsonDataUtility::Decode(JsonDataUtility::ToJson(FullRecord()))) << "a plain file does not parse with scrambling on";
}

TEST(JsonDataUtility, MissingKeysTakeFreshValuesAndOnlyTextThatIsNoRecordIsRejected) {
  const ScrambleSwitch plain(false);
  // Three kinds of gap in one text: a null value counts like a missing key, an unknown key is
  // ignored, and the keys not mentioned take their fresh values.
  const auto partial = JsonDataUtility::FromJson(R"({"totalCoinsCollected": 9, "activeBall": null, "unknownKey": [1]})");
  ASSERT_TRUE(partial);
  PlayerData expected;
  expected.totalCoinsCollected = 9;
  EXPECT_EQ(*partial, expected);
  // Valid JSON that is not an object, an object cut off before its end, and empty text all give no
  // record, and each must also fill in the error.
  for (const char* notARecord : {R"([1, 2])", R"("text")", R"({"bestScores": {"challengeMode": 3)", ""}) {
    std::string error;
    EXPECT_FALSE(JsonDataUtility::FromJson(notARecord, &error)) << notARecord;
    EXPECT_FALSE(error.empty()) << notARecord;
  }
}

// One refused value per case, patched into a full record: only that field takes its fresh value, and the
// repair names the field. Values the field cannot hold at all (out of its range, of another kind) are
// repaired the same way as values the game refuses: neither costs the rest of the record.
TEST(JsonDataUtility, ARefusedValueIsRepairedAloneAndNamed) {
  const ScrambleSwitch plain(false);
  using Json = nlohmann::ordered_json;
  struct Case {
    // JSON Pointer path of the value to replace; a number in it is an index into a list.
    const char* pointer;
    Json value;
    // Applies to a FullRecord the change the repair is expected to make.
    std::function<void(PlayerData&)> fresh;
  };
  // The numbers sit on or past the edges: 4294967296 is 2^32, whose low 32 bits are 0, so a silent
  // cut would give the right value and only the missing repair would betray it;
  // 9223372036854775808 is 2^63, one past the signed 64-bit range; 1e39 is beyond a float. Nothing
  // is converted, neither "777" nor 1.5. A bad x or y resets both halves of the level, while a bad
  // list entry is dropped rather than replaced: the second ball goes, the first stays.
  const std::vector<Case> cases = {
      {"/totalCoinsCollected", -5, [](PlayerData& d) { d.totalCoinsCollected = 0; }},
      {"/playerLevelXP/x", -3, [](PlayerData& d) { d.playerLevelXP = {0.0F, 0.0F}; }},
      {"/playerLevelXP/y", -1, [](PlayerData& d) { d.playerLevelXP = {0.0F, 0.0F}; }},
      {"/playerLevelXP/x", 3e9, [](PlayerData& d) { d.playerLevelXP = {0.0F, 0.0F}; }},
      {"/bestScores/challengeMode", -1, [](PlayerData& d) { d.bestScores.challengeMode = 0; }},
      {"/bestScores/timeTrail", -42, [](PlayerData& d) { d.bestScores.timeTrail = 0; }},
      {"/savedAchievements/0/goalType", 999, [](PlayerData& d) { d.savedAchievements[0].goalType = game::GoalType::Normal; }},
      {"/savedAchievements/0/gameMode", -7, [](PlayerData& d) { d.savedAchievements[0].gameMode = game::GameModes::Challenge; }},
      {"/savedAchievements/0/hazardType", 4, [](PlayerData& d) { d.savedAchievements[0].hazardType = game::HazardTypes::None; }},
      {"/savedAchievements/0/goalTarget", -2, [](PlayerData& d) { d.savedAchievements[0].goalTarget = 0; }},
      {"/savedAchievements/0/rewardValue", -30, [](PlayerData& d) { d.savedAchievements[0].rewardValue = 0; }},
      {"/timeSinceLastAchievement", -1, [](PlayerData& d) { d.timeSinceLastAchievement = 0; }},
      {"/userID", std::string(5000, 'u'), [](PlayerData& d) { d.userID.clear(); }},
      {"/purchasedBalls/1", std::string(5000, 'b'), [](PlayerData& d) { d.purchasedBalls = {"Bowling Ball"}; }},
      {"/totalCoinsCollected", 1e30, [](PlayerData& d) { d.totalCoinsCollected = 0; }},
      {"/totalCoinsCollected", 9'223'372'036'854'775'808ULL, [](PlayerData& d) { d.totalCoinsCollected = 0; }},
      {"/totalCoinsCollected", 4'294'967'296LL, [](PlayerData& d) { d.totalCoinsCollected = 0; }},
      {"/totalCoinsCollected", "777", [](PlayerData& d) { d.totalCoinsCollected = 0; }},
      {"/totalCoinsCollected", 1.5, [](PlayerData& d) { d.totalCoinsCollected = 0; }},
      {"/bestScores/timeTrail", 1e30, [](PlayerData& d) { d.bestScores.timeTrail = 0; }},
      {"/bestScores", Json::array(), [](PlayerData& d) { d.bestScores = {}; }},
      {"/playerLevelXP/x", 1e39, [](PlayerData& d) { d.playerLevelXP = {0.0F, 0.0F}; }},
      {"/playerLevelXP/y", "4", [](PlayerData& d) { d.playerLevelXP = {0.0F, 0.0F}; }},
      {"/playerLevelXP", 3, [](PlayerData& d) { d.playerLevelXP = {0.0F, 0.0F}; }},
      {"/isAudioOn", "yes", [](PlayerData& d) { d.isAudioOn = false; }},
      {"/userID", 5, [](PlayerData& d) { d.userID.clear(); }},
      {"/activeBall", Json::array({"Bowling Ball"}), [](PlayerData& d) { d.activeBall.clear(); }},
      {"/purchasedBalls", "Bowling Ball", [](PlayerData& d) { d.purchasedBalls.clear(); }},
      {"/purchasedBalls/1", 5, [](PlayerData& d) { d.purchasedBalls = {"Bowling Ball"}; }},
      {"/savedAchievements", 7, [](PlayerData& d) { d.savedAchievements.clear(); }},
      {"/savedAchievements/0", 7, [](PlayerData& d) { d.savedAchievements.clear(); }},
      {"/savedAchievements/0/goalTarget", 1e10, [](PlayerData& d) { d.savedAchievements[0].goalTarget = 0; }},
      {"/savedAchievements/0/isUnlocked", 1, [](PlayerData& d) { d.savedAchievements[0].isUnlocked = false; }},
      {"/savedAchievements/0/desc", Json::object(), [](PlayerData& d) { d.savedAchievements[0].desc.clear(); }},
      {"/timeSinceLastAchievement", 9'223'372'036'854'775'808ULL, [](PlayerData& d) { d.timeSinceLastAchievement = 0; }},
  };
  for (const auto& c : cases) {
    // The cut to 20 characters keeps the 5000-letter strings out of the failure message. The inner
    // parentheses make a std::string first, since two C strings cannot be added.
    SCOPED_TRACE(c.pointer + (" = " + c.value.dump().substr(0, 20)));
    Json file = Json::parse(JsonDataUtility::ToJson(FullRecord()));
    // Each path exists in the full record, so this replaces a value in place. A misspelt key would
    // be added as a new one, and the count of repairs below would then fail.
    file[Json::json_pointer(c.pointer)] = c.value;
    std::vector<std::string> repairs;
    const auto loaded = JsonDataUtility::FromJson(file.dump(), nullptr, &repairs);
    ASSERT_TRUE(loaded) << "one refused value does not cost the record";
    PlayerData expected = FullRecord();
    c.fresh(expected);
    EXPECT_EQ(*loaded, expected);
    // Exactly one message: a second would mean that a neighbouring field was touched or the same
    // one reported twice.
    ASSERT_EQ(repairs.size(), 1U);
    // Takes the first path segment. In "/playerLevelXP/x" the second slash is at 14, so 13
    // characters from index 1 give "playerLevelXP". Without a second slash the count becomes huge,
    // and substr stops at the end of the string.
    const std::string field = std::string(c.pointer).substr(1, std::string(c.pointer).find('/', 1) - 1);
    EXPECT_NE(repairs[0].find(field), std::string::npos) << repairs[0];
  }

  std::vector<std::string> repairs;
  // FromJson returns an optional, which equals the record only if it holds one, so this also
  // checks that the text was accepted.
  EXPECT_EQ(JsonDataUtility::FromJson(JsonDataUtility::ToJson(FullRecord()), nullptr, &repairs), FullRecord());
  EXPECT_TRUE(repairs.empty()) << "a valid record needs no repair";
  EXPECT_EQ(JsonDataUtility::FromJson(JsonDataUtility::ToJson(PlayerData{}), nullptr, &repairs), PlayerData{});
  EXPECT_TRUE(repairs.empty()) << "neither does a fresh one";
}

// Repetition is judged within one object. The first value wins, so the 900 and the 99999 further
// on in the text must not reach the record.
TEST(JsonDataUtility, ARepeatedKeyKeepsTheFirstValueAndIsNamed) {
  const ScrambleSwitch plain(false);
  std::vector<std::string> repairs;
  const auto loaded = JsonDataUtility::FromJson(
      R"({"totalCoinsCollected": 7, "bestScores": {"timeTrail": 3, "timeTrail": 900}, "totalCoinsCollected": 99999, "isAudioOn": true})", nullptr,
      &repairs);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->totalCoinsCollected, 7);
  EXPECT_EQ(loaded->bestScores.timeTrail, 3);
  EXPECT_TRUE(loaded->isAudioOn);
  ASSERT_EQ(repairs.size(), 2U);
  // The repairs follow the order of the text: the second timeTrail is met inside bestScores,
  // before the second totalCoinsCollected.
  EXPECT_NE(repairs[0].find("timeTrail"), std::string::npos) << repairs[0];
  EXPECT_NE(repairs[1].find("totalCoinsCollected"), std::string::npos) << repairs[1];
  // The list still holds the two messages from above, so finding it empty afterwards also shows
  // that FromJson clears it first.
  const auto cards = JsonDataUtility::FromJson(R"({"savedAchievements": [{"goalTarget": 1}, {"goalTarget": 2}]})", nullptr, &repairs);
  ASSERT_TRUE(cards);
  EXPECT_EQ(cards->savedAchievements.size(), 2U) << "the same key in sibling objects is no repetition";
  EXPECT_TRUE(repairs.empty());
}

// A world with a SaveManager on a folder of the test's own.
class SaveManagerTest : public ::testing::Test {
 protected:
  // The data directory has to be set before the SaveManager is added, since the component loads or
  // creates its file there at once. The returned reference belongs to world_ and ends with it, so
  // a test that creates several times must not keep an old one.
  SaveManager& Create() {
    world_ = std::make_unique<engine::World>();
    world_->AddSystem<game::GameSettings>().dataDirectory = dir_.path();
    return world_->CreateObject("SaveManager").AddComponent<SaveManager>();
  }
  [[nodiscard]] std::filesystem::path File() const { return dir_.path() / "Swishvale_PlayerData.json"; }
  // Looks for a part of a line, so callers can leave out whatever surrounds the text they care
  // about.
  [[nodiscard]] static bool LogHas(const std::string& text) {
    for (const auto& line : engine::log::Recent()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // Recent log lines outlive a single test; without this, LogHas could match a message from an
  // earlier one.
  void SetUp() override { engine::log::ClearRecent(); }
  void TearDown() override { world_.reset(); }

  // Declared before world_ and so destroyed after it: the folder object outlives the world that
  // saves into it.
  testsupport::TempDir dir_;
  std::unique_ptr<engine::World> world_;
};

// The folder is empty here, so the file can only come from adding the component; no save call is
// made.
TEST_F(SaveManagerTest, FirstStartWarnsAndWritesAFreshFileAtOnce) {
  SaveManager& save = Create();
  EXPECT_EQ(SaveManager::instance, &save);
  EXPECT_TRUE(LogHas("warning: Save file doesnt exist, So creating an empty file"));
  ASSERT_TRUE(std::filesystem::exists(File()));
  EXPECT_EQ(save.filePath, File().string());
  EXPECT_EQ(save.playerData, PlayerData{});
  EXPECT_TRUE(save.gameObject().survivesSceneLoad());
}

// The keys of SaveNewGameData are its own and not those of the JSON text: they start with a
// capital, and some differ altogether, such as BallPurchased for purchasedBalls. Each value is
// passed in the type of its field, hence the explicit std::string and std::int64_t.
TEST_F(SaveManagerTest, EveryKeySetsItsFieldAndIsOnDiskBeforeTheCallReturns) {
  SaveManager& save = Create();
  save.SaveNewGameData("UserID", std::string("u1"));
  save.SaveNewGameData("PlayerLevelXP", glm::vec2(2.0F, 3.0F));
  save.SaveNewGameData("TotalCoinsCollected", 55);
  save.SaveNewGameData("HasCustomSettings", true);
  save.SaveNewGameData("IsAudioOn", true);
  save.SaveNewGameData("IsVibrationOn", true);
  save.SaveNewGameData("IsInputNormal", true);
  save.SaveNewGameData("ActiveBall", std::string("Comet"));
  save.SaveNewGameData("ActiveBackboard", std::string("Street"));
  save.SaveNewGameData("BallPurchased", std::string("Comet"));
  // BallPurchased appends one name instead of replacing the list, so the same call twice leaves
  // two entries.
  save.SaveNewGameData("BallPurchased", std::string("Comet"));
  save.SaveNewGameData("BackboardPurchased", std::string("Street"));
  save.SaveNewGameData("NewBestScore", game::BestScores{4, 9});
  save.SaveNewGameData("SavedAchievements", std::vector<game::SavedAchievements>{{.desc = "d", .goalTarget = 3}});
  save.SaveNewGameData("TimeSinceLastAchievement", std::int64_t{99});
  save.SaveNewGameData("TutorialComplete", true);
  save.SaveNewGameData("IsGameReviewed", true);
  save.SaveNewGameData("IsAdConsentShown", true);

  const PlayerData& d = save.playerData;
  EXPECT_EQ(d.userID, "u1");
  EXPECT_EQ(d.playerLevelXP, glm::vec2(2.0F, 3.0F));
  EXPECT_EQ(d.totalCoinsCollected, 55);
  EXPECT_TRUE(d.hasCustomSettings && d.isAudioOn && d.isVibrationOn && d.isInputNormal);
  EXPECT_EQ(d.activeBall, "Comet");
  EXPECT_EQ(d.activeBackboard, "Street");
  EXPECT_EQ(d.purchasedBalls, (std::vector<std::string>{"Comet", "Comet"})) << "duplicates are the caller's business";
  EXPECT_EQ(d.purchasedBackboards, std::vector<std::string>{"Street"});
  EXPECT_EQ(d.bestScores, (game::BestScores{4, 9}));
  EXPECT_EQ(d.savedAchievements.size(), 1U);
  EXPECT_EQ(d.timeSinceLastAchievement, 99);
  EXPECT_TRUE(d.isTutorialComplete && d.isGameReviewed && d.isAdConsentShown);

  // Read straight after the last call, with no frame run in between, so the file must already hold
  // everything that is in memory.
  const auto onDisk = JsonDataUtility::ReadGameData(File());
  ASSERT_EQ(onDisk.status, game::LoadStatus::Loaded);
  EXPECT_EQ(onDisk.data, d);
}

// Each save writes over the last one's buffer: a shorter record after a longer one leaves nothing of it.
TEST_F(SaveManagerTest, AShorterRecordSavedAfterALongerOneIsWrittenWhole) {
  SaveManager& save = Create();
  save.SaveNewGameData("SavedAchievements", std::vector<game::SavedAchievements>(50, {.desc = "Score 5 clean shots", .goalTarget = 5}));
  save.SaveNewGameData("SavedAchievements", std::vector<game::SavedAchievements>{{.desc = "d", .goalTarget = 3}});
  // Reads the raw bytes instead of going through ReadGameData, so that leftovers after the end of
  // the shorter record show up as a difference.
  std::ifstream file(File(), std::ios::binary);
  // The extra parentheses around the first iterator keep the line from being read as a function
  // declaration.
  const std::string onDisk((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(onDisk, JsonDataUtility::Encode(save.playerData));
}

TEST_F(SaveManagerTest, UnknownKeyOrWrongTypeChangesNothingButStillRewritesTheFile) {
  SaveManager& save = Create();
  // Create has already written the file. Removing it first means that finding it again proves the
  // refused call wrote it.
  std::filesystem::remove(File());
  // This is the spelling of the JSON key, with a small t, which SaveNewGameData does not know.
  save.SaveNewGameData("totalCoinsCollected", 5);
  EXPECT_TRUE(LogHas("error: Wrong key value"));
  EXPECT_TRUE(std::filesystem::exists(File()));
  // The key is right but the value is a bool; it must be refused, not turned into 1 coin.
  save.SaveNewGameData("TotalCoinsCollected", true);
  EXPECT_EQ(save.playerData, PlayerData{});
}

TEST_F(SaveManagerTest, ACorruptFileIsKeptAsideNamedInTheLogAndReplacedByAFreshRecord) {
  {
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // Create looks for it.
    std::ofstream(File()) << "{\"totalCoinsCollected\": 12, broken";
  }
  SaveManager& save = Create();
  EXPECT_EQ(save.playerData, PlayerData{});
  std::filesystem::path kept;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    // The name of the kept file goes on after this marker, so it is found by searching the folder
    // instead of by a fixed path.
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos) kept = entry.path();
  }
  ASSERT_FALSE(kept.empty()) << "the unreadable file is kept";
  EXPECT_EQ(engine::platform::ReadWholeFile(kept).value(), "{\"totalCoinsCollected\": 12, broken");
  EXPECT_TRUE(LogHas(kept.string())) << "the error names the kept file";
  EXPECT_EQ(JsonDataUtility::ReadGameData(File()).status, game::LoadStatus::Loaded);
}

// Nesting thousands deep is refused before the text is parsed, so nothing that walks the record later
// can overflow the stack on it; the file takes the path of any unreadable one.
TEST_F(SaveManagerTest, AFileNestedTooDeepIsKeptAsideLikeACorruptOne) {
  // The brackets balance, so depth is the only thing wrong. They sit under a key the record does
  // not have, which shows that the limit covers the whole text and not just known fields.
  testsupport::WriteSaveText(File(), R"({"totalCoinsCollected": 12, "extra": )" + std::string(20'000, '[') + std::string(20'000, ']') + "}");
  SaveManager& save = Create();
  EXPECT_EQ(save.playerData, PlayerData{});
  EXPECT_TRUE(LogHas("nests deeper than 32 levels"));
  int keptAside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    keptAside += entry.path().filename().string().find(".corrupt-") != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(keptAside, 1);
}

// A save with one value out of range loads with that field fresh, the rest kept, a warning naming the
// field, and nothing moved aside.
TEST_F(SaveManagerTest, ARepairedValueIsLoggedAndTheRestOfTheRecordKept) {
  struct Case {
    const char* field;
    // JSON text, parsed before it is put into the file.
    const char* value;
    const char* logged;
  };
  // The log shows the refused value as JSON: 1e30 comes out as 1e+30, 2^63 keeps all its digits,
  // and the string "777" keeps its quotes. A nested field is named with a dot.
  const Case cases[] = {
      {"totalCoinsCollected", "-5", "totalCoinsCollected was -5; it is reset to 0"},
      {"totalCoinsCollected", "1e30", "totalCoinsCollected was 1e+30; it is reset to 0"},
      {"totalCoinsCollected", "9223372036854775808", "totalCoinsCollected was 9223372036854775808; it is reset to 0"},
      {"totalCoinsCollected", R"("777")", R"(totalCoinsCollected was "777"; it is reset to 0)"},
      {"bestScores", R"({"challengeMode": -1, "timeTrail": 4})", "bestScores.challengeMode was -1; it is reset to 0"},
      {"playerLevelXP", R"({"x": 1e39, "y": 2})", "playerLevelXP.x was 1e+39; the level is reset to (0, 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    // The old world goes before its folder is emptied, so each case starts with no world, no files
    // and, after the next lines, no log. SetUp does this only once for the whole test.
    world_.reset();
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) std::filesystem::remove_all(entry.path());
    engine::log::ClearRecent();
    // The library reads a list of pairs that each begin with a string as an object, so these
    // braces build nested objects and not arrays.
    nlohmann::ordered_json file = {{"userID", "player-7"}, {"playerLevelXP", {{"x", 3}, {"y", 2}}}, {"totalCoinsCollected", 12},
                                   {"isAudioOn", true}, {"bestScores", {{"challengeMode", 5}, {"timeTrail", 4}}}};
    // Replaces the whole field. The bestScores case therefore brings its own timeTrail of 4, and
    // one expectation for it fits all cases.
    file[c.field] = nlohmann::ordered_json::parse(c.value);
    testsupport::WriteSaveText(File(), file.dump());
    const SaveManager& save = Create();
    const PlayerData& d = save.playerData;
    EXPECT_TRUE(LogHas(std::string("warning: The save file is repaired: ") + c.logged));
    EXPECT_EQ(d.userID, "player-7");
    EXPECT_TRUE(d.isAudioOn);
    EXPECT_EQ(d.bestScores.timeTrail, 4);
    EXPECT_EQ(d.totalCoinsCollected, std::string(c.field) == "totalCoinsCollected" ? 0 : 12);
    EXPECT_EQ(d.bestScores.challengeMode, std::string(c.field) == "bestScores" ? 0 : 5);
    EXPECT_EQ(d.playerLevelXP, std::string(c.field) == "playerLevelXP" ? glm::vec2(0.0F, 0.0F) : glm::vec2(3.0F, 2.0F));
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << "nothing is moved aside";
    }
  }
}

// A save path that is no file to read must neither stop nor hang the start: it is moved aside like a
// corrupt file, and the game starts with a fresh record.
TEST_F(SaveManagerTest, ASavePathThatIsNoRegularFileIsMovedAsideWithoutBlocking) {
  struct Case {
    const char* name;
    // Puts the obstacle at the save path before the SaveManager is created.
    std::function<void(const std::filesystem::path&)> make;
  };
  // Each one defeats a simple read in its own way: /dev/zero never reaches an end, opening a FIFO
  // for reading waits for a writer, and the last is well-formed JSON whose user ID alone has
  // maxFileBytes letters, so the text around it takes it over the limit.
  const std::vector<Case> cases = {
      {"a symlink to /dev/zero", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }},
      {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a file over the size limit",
       [](const std::filesystem::path& p) {
         std::ofstream(p) << R"({"userID": ")" << std::string(JsonDataUtility::maxFileBytes, 'x') << R"("})";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    world_.reset();
    // remove_all does not follow symlinks: it deletes the link left by an earlier case and not the
    // device behind it.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) std::filesystem::remove_all(entry.path());
    c.make(File());
    SaveManager& save = Create();
    EXPECT_EQ(save.playerData, PlayerData{});
    EXPECT_EQ(JsonDataUtility::ReadGameData(File()).status, game::LoadStatus::Loaded) << "a fresh regular file replaces it";
    int keptAside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      keptAside += entry.path().filename().string().find(".corrupt-") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(keptAside, 1);
  }
}

// A record the reader would refuse must not replace one it reads: the next start would lose it.
TEST_F(SaveManagerTest, ARecordTooLargeToReadBackIsNotWrittenAndTheFileOnDiskIsKept) {
  const PlayerData kept = FullRecord();
  ASSERT_TRUE(JsonDataUtility::SaveGameData(kept, File()));
  PlayerData huge = kept;
  // The ID alone is as long as the limit, so the keys and quotes around it push the text over.
  huge.userID = std::string(JsonDataUtility::maxFileBytes, 'x');
  std::string error;
  EXPECT_FALSE(JsonDataUtility::SaveGameData(huge, File(), &error));
  EXPECT_NE(error.find("over the"), std::string::npos) << error;
  const auto read = JsonDataUtility::ReadGameData(File());
  ASSERT_EQ(read.status, game::LoadStatus::Loaded) << read.error;
  EXPECT_EQ(read.data, kept);
}

TEST_F(SaveManagerTest, StartRemovesTemporariesThatCrashedRunsLeftButNotRecentOnes) {
  const auto stale = dir_.path() / ".Swishvale_PlayerData.json.tmp-Ab12Cd";
  const auto recent = dir_.path() / ".Swishvale_PlayerData.json.tmp-Ef34Gh";
  std::ofstream(stale) << "{";
  std::ofstream(recent) << "{";
  // Sets the age after the file is written, since writing would bring its time back to now. The
  // two temporaries then differ in age alone, three hours against a moment.
  std::filesystem::last_write_time(stale, std::filesystem::file_time_type::clock::now() - std::chrono::hours(3));
  Create();
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(recent)) << "it may belong to a save in progress";
}

TEST_F(SaveManagerTest, DeleteJsonResetsProgressToAFreshFile) {
  SaveManager& save = Create();
  // A value other than the fresh one is saved first; otherwise a DeleteJson that did nothing would
  // pass as well.
  save.SaveNewGameData("TotalCoinsCollected", 77);
  save.DeleteJson();
  EXPECT_EQ(save.playerData, PlayerData{});
  EXPECT_EQ(JsonDataUtility::ReadGameData(File()).data, PlayerData{});
}

}  // namespace
