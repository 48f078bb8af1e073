#include "game/save/JsonDataUtility.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <type_traits>

#include <fmt/chrono.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/platform/FileIO.hpp"
#include "engine/platform/TextEncoding.hpp"
#include "game/save/PlayerDataFields.hpp"
#include "game/save/PlayerDataReader.hpp"
#include "game/save/PlayerDataRepair.hpp"
#include "netcode/codec/JsonNesting.hpp"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kCodeWord = SWISH_SAVE_CODE_WORD;
// EncryptDecryptData takes an index modulo this length, so the check also rules out an empty word
// and a division by zero.
static_assert(kCodeWord.size() == 17, "the save code word has 17 characters");

// Writes the record's JSON text straight into one string, in the order and form nlohmann's compact dump
// gives the same tree (a test holds it to that), without building the tree first.
class RecordWriter {
 public:
  // Writes into out, over what it held: a buffer kept between records keeps its memory.
  RecordWriter(std::string& out, std::size_t expectedBytes) : out_(out) { out_.resize(std::max(expectedBytes, out_.capacity())); }

  void Open(char bracket) {
    Separate();
    Put(bracket);
    first_ = true;
  }
  void Close(char bracket) {
    Put(bracket);
    first_ = false;
  }
  // Keys are the record's own names: plain ASCII, nothing to escape.
  void Key(std::string_view key) {
    char* at = Room(key.size() + 4);
    if (!first_) *at++ = ',';
    *at++ = '"';
    std::memcpy(at, key.data(), key.size());
    at += key.size();
    *at++ = '"';
    *at++ = ':';
    used_ = static_cast<std::size_t>(at - out_.data());
    first_ = true;
  }
  void Value(std::string_view text) {
    Separate();
    String(text);
  }
  void Value(bool flag) {
    Separate();
    Put(flag ? std::string_view("true") : std::string_view("false"));
  }
  void Value(std::int64_t number) {
    Separate();
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
    Put(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
  }
  // Rare and few: nlohmann's own digits, so a float reads back as it always did.
  void Value(float number) {
    Separate();
    Put(Json(number).dump());
  }
  void Value(const std::vector<std::string>& texts) {
    Open('[');
    for (const auto& text : texts) Value(text);
    Close(']');
  }

  void Finish() { out_.resize(used_); }

 private:
  // Where the next bytes go, with room for at least this many; a piece is checked for room once.
  [[gnu::always_inline]] char* Room(std::size_t bytes) {
    if (used_ + bytes > out_.size()) out_.resize(std::max(out_.size() * 2, used_ + bytes));
    return out_.data() + used_;
  }
  // Inlined, the copies of the short constant pieces become single stores.
  [[gnu::always_inline]] void Put(char c) { Put(std::string_view(&c, 1)); }
  [[gnu::always_inline]] void Put(std::string_view bytes) {
    std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  void Separate() {
    if (!first_) Put(',');
    first_ = false;
  }
  // Plain printable ASCII is written as it is; anything else (escapes, other scripts, broken UTF-8)
  // goes through nlohmann's escaping, which replaces broken bytes.
  void String(std::string_view text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
      const auto byte = static_cast<unsigned char>(c);
      return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
    });
    if (!plain) {
      Put(Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace));
      return;
    }
    char* at = Room(text.size() + 2);
    *at++ = '"';
    std::memcpy(at, text.data(), text.size());
    at[text.size()] = '"';
    used_ += text.size() + 2;
  }

  std::string& out_;  // written up to used_, the rest room to grow
  std::size_t used_ = 0;
  bool first_ = true;
};

// One value in the form its field has always had in the file: whole numbers and enumerations as
// numbers, the level as {"x","y"}, the best scores and each card as an object of their own fields.
void WriteValue(RecordWriter& w, const std::string& text) { w.Value(std::string_view(text)); }
void WriteValue(RecordWriter& w, bool flag) { w.Value(flag); }
void WriteValue(RecordWriter& w, std::int32_t number) { w.Value(std::int64_t{number}); }
void WriteValue(RecordWriter& w, std::int64_t number) { w.Value(number); }
void WriteValue(RecordWriter& w, const std::vector<std::string>& names) { w.Value(names); }
template <class E>
  requires std::is_enum_v<E>
void WriteValue(RecordWriter& w, E value) {
  w.Value(std::int64_t{static_cast<std::int32_t>(value)});
}
void WriteValue(RecordWriter& w, const glm::vec2& levelXP) {
  w.Open('{');
  w.Key("x");
  w.Value(levelXP.x);
  w.Key("y");
  w.Value(levelXP.y);
  w.Close('}');
}
void WriteValue(RecordWriter& w, const BestScores& scores);
void WriteValue(RecordWriter& w, const std::vector<SavedAchievements>& cards);

template <class Record, class Fields>
void WriteRecord(RecordWriter& w, const Record& record, const Fields& fields) {
  w.Open('{');
  ForEachField(fields, [&](const auto& field) {
    w.Key(field.key);
    WriteValue(w, record.*field.member);
  });
  w.Close('}');
}

void WriteValue(RecordWriter& w, const BestScores& scores) { WriteRecord(w, scores, kBestScoresFields); }

void WriteValue(RecordWriter& w, const std::vector<SavedAchievements>& cards) {
  w.Open('[');
  for (const auto& card : cards) WriteRecord(w, card, kSavedAchievementsFields);
  w.Close(']');
}

// The code word repeated over a block whose length is a whole number of words, so the scramble runs
// as a plain byte-for-byte loop the compiler does many bytes at a time.
constexpr std::size_t kPadWords = 64;
constexpr std::array<char, kCodeWord.size() * kPadWords> kCodePad = [] {
  std::array<char, kCodeWord.size() * kPadWords> pad{};
  for (std::size_t i = 0; i < pad.size(); ++i) pad[i] = kCodeWord[i % kCodeWord.size()];
  return pad;
}();

// The same scramble as the character-wise one, for text whose characters are its bytes, in one pass
// that also sees whether they are: when not, the text is put back and false returned.
bool ScrambleIfAscii(std::string& text) {
  unsigned char seen = 0;
  const auto scramble = [&text](std::size_t start, std::size_t length, unsigned char& or_of_bytes) {
    char* bytes = text.data() + start;
    for (std::size_t i = 0; i < length; ++i) {
      or_of_bytes = static_cast<unsigned char>(or_of_bytes | static_cast<unsigned char>(bytes[i]));
      bytes[i] = static_cast<char>(bytes[i] ^ kCodePad[i]);
    }
  };
  for (std::size_t start = 0; start < text.size(); start += kCodePad.size()) scramble(start, std::min(kCodePad.size(), text.size() - start), seen);
  if (seen < 0x80) return true;
  unsigned char ignored = 0;
  for (std::size_t start = 0; start < text.size(); start += kCodePad.size()) scramble(start, std::min(kCodePad.size(), text.size() - start), ignored);
  return false;
}

std::size_t ExpectedBytes(const PlayerData& d) {
  constexpr std::size_t kFixedPart = 640;
  constexpr std::size_t kPerCard = 160;
  constexpr std::size_t kPerName = 8;
  std::size_t bytes = kFixedPart + d.savedAchievements.size() * kPerCard;
  for (const auto& card : d.savedAchievements) bytes += card.desc.size() + card.ballName.size();
  for (const auto& name : d.purchasedBalls) bytes += name.size() + kPerName;
  for (const auto& name : d.purchasedBackboards) bytes += name.size() + kPerName;
  return bytes + d.userID.size() + d.activeBall.size() + d.activeBackboard.size();
}

// Parses JSON keeping the first of repeated keys in an object, and names each one dropped.
Json ParseKeepingFirstKeys(std::string_view text, std::vector<std::string>& repairs) {
  // Holds the keys seen so far in the object currently open at each depth. For the top object,
  // object_start reports depth 0 and its keys report depth 1, so its list is at index 1.
  std::vector<std::vector<std::string>> keysByDepth;
  const auto callback = [&](int depth, Json::parse_event_t event, Json& parsed) {
    const auto level = static_cast<std::size_t>(depth);
    if (event == Json::parse_event_t::object_start) {
      // The keys of this object are reported one level deeper.
      if (keysByDepth.size() <= level + 1) keysByDepth.resize(level + 2);
      // Sibling objects share a depth. Without this, the second card in an array would have its
      // "desc" taken for a repeat of the first card's.
      keysByDepth[level + 1].clear();
    } else if (event == Json::parse_event_t::key) {
      if (keysByDepth.size() <= level) keysByDepth.resize(level + 1);
      auto& seen = keysByDepth[level];
      const auto& key = parsed.get_ref<const std::string&>();
      if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
        repairs.push_back(fmt::format("the key \"{}\" appears more than once; the first one is kept", key));
        // Returning false for a key discards the value that follows it, so the value stored for
        // the first one stays.
        return false;
      }
      seen.push_back(key);
    }
    return true;
  };
  return Json::parse(text, callback);
}

std::string NowStamp() {
  // Flooring to whole seconds keeps fractions out of the stamp, which becomes part of the name of
  // a file moved aside.
  return fmt::format("{:%Y%m%d-%H%M%S}", std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
}

}  // namespace

const std::string_view JsonDataUtility::encryptionCodeWord = kCodeWord;
const bool JsonDataUtility::installedBuild = SWISH_SCRAMBLE_SAVE != 0;
engine::WorldValue<bool> JsonDataUtility::encryptData;

std::string JsonDataUtility::ToJson(const PlayerData& playerData) {
  std::string text;
  WriteJson(playerData, text);
  return text;
}

void JsonDataUtility::WriteJson(const PlayerData& d, std::string& text) {
  RecordWriter w(text, ExpectedBytes(d));
  WriteRecord(w, d, kPlayerDataFields);
  w.Finish();
}

std::optional<PlayerData> JsonDataUtility::FromJson(std::string_view text, std::string* error, std::vector<std::string>* repairs) {
  std::vector<std::string> repaired;
  try {
    if (!netcode::JsonNestsWithin(text)) {
      throw std::runtime_error(fmt::format("the text nests deeper than {} levels", netcode::kMaxJsonDepth));
    }
    const Json j = ParseKeepingFirstKeys(text, repaired);
    if (!j.is_object()) throw std::runtime_error("the top level is not an object");
    PlayerData d = ReadPlayerData(j, repaired);
    for (auto& line : RepairRefusedValues(d)) repaired.push_back(std::move(line));
    if (repairs != nullptr) {
      *repairs = std::move(repaired);
    } else {
      for (const auto& line : repaired) engine::log::Warn("The save file is repaired: {}", line);
    }
    return d;
  } catch (const std::exception& failure) {
    if (error != nullptr) *error = failure.what();
    return std::nullopt;
  }
}

void JsonDataUtility::EncryptDecryptInPlace(std::u16string& data) {
  const std::size_t wordSize = encryptionCodeWord.size();
  for (std::size_t i = 0, k = 0; i < data.size(); ++i, k = k + 1 == wordSize ? 0 : k + 1) {
    data[i] = static_cast<char16_t>(data[i] ^ static_cast<char16_t>(encryptionCodeWord[k]));
  }
}

std::u16string JsonDataUtility::EncryptDecryptData(std::u16string_view data) {
  std::u16string out(data);
  EncryptDecryptInPlace(out);
  return out;
}

std::string JsonDataUtility::Encode(const PlayerData& playerData) {
  std::string bytes;
  EncodeInto(playerData, bytes);
  return bytes;
}

void JsonDataUtility::EncodeInto(const PlayerData& playerData, std::string& bytes) {
  WriteJson(playerData, bytes);
  // ASCII text is one UTF-16 unit a byte, and scrambled ASCII stays ASCII: the bytes are scrambled in place.
  if (!encryptData || ScrambleIfAscii(bytes)) return;
  // Characters, not bytes, are scrambled: a name with non-ASCII letters must come back whole.
  std::u16string units = engine::platform::Utf8ToUtf16(bytes);
  EncryptDecryptInPlace(units);
  bytes = engine::platform::Utf16ToUtf8(units);
}

std::optional<PlayerData> JsonDataUtility::Decode(std::string_view bytes, std::string* error, std::vector<std::string>* repairs) {
  if (!encryptData) return FromJson(bytes, error, repairs);
  // The steps of Encode in reverse: to UTF-16, undo the XOR, back to UTF-8, then parse.
  return FromJson(engine::platform::Utf16ToUtf8(EncryptDecryptData(engine::platform::Utf8ToUtf16(bytes))), error, repairs);
}

bool JsonDataUtility::SaveGameData(const PlayerData& playerData, const std::filesystem::path& filePath, std::string* error, std::string* bytes) {
  std::string fresh;
  std::string& encoded = bytes != nullptr ? *bytes : fresh;
  EncodeInto(playerData, encoded);
  if (encoded.size() > maxFileBytes) {
    if (error != nullptr) {
      *error = fmt::format("the player record takes {} bytes, over the {} a save file may hold; the file on disk is kept", encoded.size(), maxFileBytes);
    }
    return false;
  }
  const auto result = engine::platform::WriteFileAtomically(filePath, encoded);
  if (!result.ok && error != nullptr) *error = result.error;
  return result.ok;
}

LoadResult JsonDataUtility::ReadGameData(const std::filesystem::path& filePath) {
  std::error_code ignored;
  // The error_code overload reports a file system failure through its argument instead of
  // throwing.
  if (!std::filesystem::exists(filePath, ignored)) return {LoadStatus::Missing, {}, {}};
  std::string error;
  const auto bytes = engine::platform::ReadWholeFile(filePath, &error, maxFileBytes);
  if (!bytes) return {LoadStatus::Unreadable, {}, error};
  // No repairs list is passed, so repairs made while reading are logged as warnings. The file
  // itself is not rewritten here.
  auto data = Decode(*bytes, &error);
  if (!data) return {LoadStatus::Unreadable, {}, error};
  return {LoadStatus::Loaded, std::move(*data), {}};
}

LoadOutcome JsonDataUtility::LoadGameData(const std::filesystem::path& filePath) {
  // A run killed mid-save leaves its temporary file; an hour-old one belongs to no save in progress.
  if (const int removed = engine::platform::RemoveStaleTemporaries(filePath, std::chrono::hours(1)); removed > 0) {
    engine::log::Info("Removed {} temporary save files left by an earlier run", removed);
  }
  LoadResult read = ReadGameData(filePath);
  if (read.status == LoadStatus::Loaded) return {std::move(read.data), true};

  if (read.status == LoadStatus::Missing) {
    engine::log::Warn("Save file doesnt exist, So creating an empty file");
  } else {
    std::string moveError;
    // The unreadable file has to be moved before the fresh record is saved, because that save goes
    // to the same path.
    const auto kept = engine::platform::MoveAside(filePath, NowStamp(), &moveError);
    if (!kept) {
      engine::log::Error("The save file {} cannot be read ({}) nor moved aside ({}); this run keeps progress in memory only, so the file is not overwritten",
                         filePath.string(), read.error, moveError);
      // The false flag tells the caller not to write, since the only copy of the old data is still
      // at this path.
      return {PlayerData{}, false};
    }
    engine::log::Error("The save file {} cannot be read ({}); it is kept as {} and the game starts with a fresh record", filePath.string(), read.error,
                       kept->string());
  }
  PlayerData fresh;
  std::string writeError;
  // A failed write is only logged. The path holds no old record at this point, so later saves are
  // still allowed.
  if (!SaveGameData(fresh, filePath, &writeError)) engine::log::Error("Cannot save the player data: {}", writeError);
  return {fresh, true};
}

void JsonDataUtility::DeleteGameDataFile(const std::filesystem::path& filePath) {
  std::error_code error;
  // remove returns false without an error when there was no file, so only a real failure is
  // logged.
  if (!std::filesystem::remove(filePath, error) && error) engine::log::Error("Cannot delete {}: {}", filePath.string(), error.message());
}

}  // namespace game
