// The leaderboard keeps a score only when its replay, played again by the relay's verifier processes
// (swishvale-verify, found beside the relay), makes that score: a level is played at the console and
// its replay posted as it is and edited in each of its fields.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "RelayProcess.hpp"
#include "game/save/JsonDataUtility.hpp"
#include "netcode/codec/Base64.hpp"
#include "relay/SessionTokens.hpp"
#include "support/ChildProcess.hpp"
#include "support/TempDir.hpp"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// SecretFile writes this byte as text for the relay and the fixture fills its signing key with it.
// Both sides must use the same value, or the relay would refuse the tokens the tests issue for
// themselves.
constexpr std::uint8_t kSecretByte = 0x3c;
constexpr const char* kTimeBoard = "/v1/leaderboards/swishvale_timetrail";
constexpr const char* kChallengeBoard = "/v1/leaderboards/swishvale_challenge";

// A Time Trial played at the console by the bot, the first level of its session: its replay file.
Json RecordTimeTrial(const fs::path& folder) {
  const fs::path data = folder / "game";
  fs::create_directories(data);
  // The save is encoded the way this build's game reads it, so the flag has to be set before
  // Encode runs.
  game::JsonDataUtility::encryptData = SWISH_SCRAMBLE_SAVE != 0;
  game::PlayerData player;
  player.isTutorialComplete = true;
  // The temporary stream closes at the end of this statement, so the whole save is on disk before
  // the game starts.
  std::ofstream(data / "Swishvale_PlayerData.json") << game::JsonDataUtility::Encode(player);
  testsupport::ChildProcess game({SWISHVALE_BINARY, "--headless", "--console", "--data-dir", data.string()});
  for (const char* command : {"step 240", "press closePrivacyButton", "mode TimeTrail", "autoplay 20", "autoplay 20", "advance 90"}) {
    game.Ask(command);
  }
  const fs::path file = folder / "run.swishreplay";
  game.Ask("replay save " + file.string());
  game.Ask("quit");
  // The replay is read only once the process has ended.
  game.Wait();
  std::ifstream in(file);
  // Parsing does not throw: a missing or broken file gives a discarded value, which fails the
  // tests' is_object() check.
  return Json::parse(in, nullptr, false);
}

// The level is played once, on the first call, and both tests share the result. Callers get a
// const reference and must copy the replay before editing it.
const Json& HonestReplay() {
  static const testsupport::TempDir folder;
  static const Json replay = RecordTimeTrial(folder.path());
  return replay;
}

std::string SecretFile(const fs::path& folder) {
  fs::create_directories(folder);
  const fs::path file = folder / "secret.key";
  // Two hex digits and the terminator. 0x3c becomes "3c", and 32 repeats make a line of 64 digits
  // for a 32-byte key.
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", kSecretByte);
  std::string text;
  for (int i = 0; i < 32; ++i) text += hex;
  std::ofstream(file) << text << "\n";
  return file.string();
}

// Each test gets a new fixture, and with it a fresh folder, a relay of its own and an empty
// leaderboard.
class VerifiedScores : public ::testing::Test {
 protected:
  // The pool size of 2 is what the verifier test counts on when it waits for its processes.
  VerifiedScores() : relay_(dir_.path() / "relay", {"--secret-file", SecretFile(dir_.path()), "--verifiers", "2"}) {
    key_.fill(kSecretByte);
  }

  httplib::Headers TokenOf(const std::string& player) const {
    return {{"Authorization", "Bearer " + relay::IssueToken(key_, player, std::time(nullptr))}};
  }
  httplib::Result Post(const std::string& board, const std::string& player, const std::string& body) {
    httplib::Client client("127.0.0.1", relay_.ServicesPort());
    // The relay answers only after a verifier has played the level again, so the read may wait far
    // longer than for a plain request.
    client.set_read_timeout(120, 0);
    return client.Post((board + "/scores").c_str(), TokenOf(player), body, "application/json");
  }
  Json Board(const std::string& board) {
    httplib::Client client("127.0.0.1", relay_.ServicesPort());
    // The limit of 50 is above the nine scores the first test posts, so a score kept by mistake
    // would be listed.
    const auto read = client.Get((board + "?limit=50").c_str(), TokenOf("ff000000000000000000000000000000"));
    return read && read->status == 200 ? Json::parse(read->body) : Json();
  }
  // The relay's running verifier processes (a killed one not yet reaped is left out).
  std::vector<pid_t> Verifiers() const {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
      std::ifstream stat(entry.path() / "stat");
      pid_t pid = 0;
      std::string name;
      char state = 0;
      pid_t parent = 0;
      // Entries of /proc that are not processes fail the extraction and are skipped. Linux cuts a
      // process name to 15 characters, so stat shows "(swishvale-verif)" and the full program name
      // would never match.
      if (stat >> pid >> name >> state >> parent && parent == relay_.Pid() && state != 'Z' && name.find("swishvale-veri") != std::string::npos) {
        found.push_back(pid);
      }
    }
    return found;
  }

  // Members are built in this order: the folder must exist before the relay starts in it, and it
  // is removed only after the relay is gone.
  testsupport::TempDir dir_;
  e2e::Relay relay_;
  relay::SigningKey key_{};
};

// The CPU time a process has used, in clock ticks (user and system, /proc/PID/stat's 14th and 15th).
long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The fields after the name, which may hold spaces, start at the 3rd.
  std::istringstream rest(text.substr(text.rfind(')') + 2));
  const std::vector<std::string> fields{std::istream_iterator<std::string>(rest), std::istream_iterator<std::string>()};
  // With the 3rd field at index 0, the 14th is at 11 and the 15th at 12, hence the need for more
  // than 12 fields.
  return fields.size() > 12 ? std::stol(fields[11]) + std::stol(fields[12]) : 0;
}

// The score stands beside the replay, which travels as Base64 of its JSON text, so a test can make
// the two disagree.
std::string Body(std::int64_t score, const Json& replay) {
  return Json{{"score", score}, {"replay", netcode::Base64Encode(replay.dump())}}.dump();
}

TEST_F(VerifiedScores, TheBoardKeepsAnHonestReplaysScoreAndRefusesABareScoreAndEveryEditedField) {
  const Json& honest = HonestReplay();
  ASSERT_TRUE(honest.is_object()) << "the level's replay was kept";
  const int score = honest["end"]["score"];
  ASSERT_GT(score, 0);
  ASSERT_GT(relay_.ServicesPort(), 0);
  // Picks a ball other than the one played, since swapping in the same ball would leave the replay
  // honest.
  const std::string otherBall = honest["start"]["ball"] == "Moon Rock" ? "Bowling Ball" : "Moon Rock";

  struct Case {
    const char* what;
    const char* board;
    std::function<std::string()> body;
    int status;
    const char* error;
  };
  // Builds a case's body when it is called: it copies the honest replay, changes the copy and
  // posts it with the claimed score. No edit reaches the next case. The change is captured by
  // value because the returned lambda outlives this call.
  const auto edited = [&honest](const std::function<void(Json&)>& change, int claimed) {
    return [&honest, change, claimed] {
      Json replay = honest;
      change(replay);
      return Body(claimed, replay);
    };
  };
  const auto asIs = [](Json&) {};
  // The score is raised in two ways. If the level made 7, the second case posts 8 with a replay
  // that still says 7, while the third writes 8 in both places, so only playing it again shows the
  // difference. The honest replay must stay last, as the board check below works out its player
  // from the last index.
  const std::vector<Case> cases{
      {"a bare score", kTimeBoard, [score] { return Json{{"score", score}}.dump(); }, 400, "a score needs its replay"},
      {"a higher score than the replay's", kTimeBoard, edited(asIs, score + 1), 422, "the replay scored"},
      {"the score claimed in the replay", kTimeBoard,
       edited([score](Json& r) { r["end"]["score"] = score + 1; }, score + 1), 422, "the replay claims"},
      {"a tap moved", kTimeBoard, edited([](Json& r) { r["taps"][0]["x"] = r["taps"][0]["x"].get<double>() + 40.0; }, score), 422,
       "does not reproduce"},
      {"the seed", kTimeBoard, edited([](Json& r) { r["start"]["seed"] = r["start"]["seed"].get<std::uint32_t>() + 1; }, score), 422,
       "does not reproduce"},
      {"the ball", kTimeBoard, edited([&otherBall](Json& r) { r["start"]["ball"] = otherBall; }, score), 422, "does not reproduce"},
      {"another build's replay", kTimeBoard, edited([](Json& r) { r["start"]["buildVersion"] = "0.0.1"; }, score), 422,
       "cannot be played"},
      {"a Time Trial on the Challenge board", kChallengeBoard, edited(asIs, score), 422, "this leaderboard takes Challenge"},
      {"the honest replay", kTimeBoard, edited(asIs, score), 200, ""},
  };
  // Each case its own player, so a refusal that stored anything would show on the board.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    // Thirty letters and a two-digit number, 10 to 18 for the nine cases, keep each id at 32
    // characters.
    const std::string player = std::string(30, 'a') + std::to_string(10 + i);
    const auto posted = Post(c.board, player, c.body());
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, c.status) << posted->body;
    const std::string error = Json::parse(posted->body).value("error", "");
    EXPECT_NE(error.find(c.error), std::string::npos) << posted->body;
  }
  const Json timeBoard = Board(kTimeBoard);
  ASSERT_EQ(timeBoard["entries"].size(), 1U) << "only the honest replay's score is kept: " << timeBoard.dump();
  EXPECT_EQ(timeBoard["entries"][0]["score"], score);
  // The last case's player, which ends in 18.
  EXPECT_EQ(timeBoard["entries"][0]["player"], std::string(30, 'a') + std::to_string(10 + cases.size() - 1));
  EXPECT_EQ(Board(kChallengeBoard)["entries"].size(), 0U);
}

TEST_F(VerifiedScores, AVerifierKilledInTheMiddleOfAReplayIsReplacedAndTheScoreCanBeSentAgain) {
  const Json& honest = HonestReplay();
  ASSERT_TRUE(honest.is_object());
  const int score = honest["end"]["score"];
  std::vector<pid_t> before;
  // Waits up to about two seconds for the relay to start both processes.
  for (int i = 0; i < 200 && before.size() < 2; ++i) {
    std::this_thread::sleep_for(10ms);
    before = Verifiers();
  }
  ASSERT_EQ(before.size(), 2U) << "the relay keeps its pool of verifiers";

  // CPU time used before the post is the baseline, so start-up work is not mistaken for playing.
  std::vector<long> idle;
  for (const pid_t pid : before) idle.push_back(CpuTicks(pid));
  // Post blocks until the relay answers, so it runs on another thread while this one watches and
  // kills the verifiers.
  auto first = std::async(std::launch::async, [&] { return Post(kTimeBoard, "ab000000000000000000000000000000", Body(score, honest)); });
  // Both verifiers are killed once one of them is playing the replay (a level takes far longer than
  // the few ticks this waits for).
  const auto playing = [&] {
    for (std::size_t i = 0; i < before.size(); ++i) {
      // Asks for at least two ticks above the baseline, so a single stray tick on an idle verifier
      // does not count.
      if (CpuTicks(before[i]) > idle[i] + 1) return true;
    }
    return false;
  };
  for (int i = 0; i < 2000 && !playing(); ++i) std::this_thread::sleep_for(2ms);
  ASSERT_TRUE(playing());
  for (const pid_t pid : before) ::kill(pid, SIGKILL);
  const auto interrupted = first.get();
  ASSERT_TRUE(interrupted);
  // 503 with Retry-After, unlike the 422 of a refused replay, says that no verdict was reached and
  // the same score may be sent again.
  EXPECT_EQ(interrupted->status, 503) << interrupted->body;
  EXPECT_EQ(interrupted->get_header_value("Retry-After"), "5");
  EXPECT_NE(interrupted->body.find("stopped during the check"), std::string::npos) << interrupted->body;

  std::vector<pid_t> after;
  for (int i = 0; i < 300 && after.size() < 2; ++i) {
    std::this_thread::sleep_for(10ms);
    after = Verifiers();
  }
  ASSERT_EQ(after.size(), 2U) << "both verifiers were started again";
  // None of the old process ids may remain, which shows that these are new processes and not
  // survivors.
  for (const pid_t pid : after) EXPECT_EQ(std::count(before.begin(), before.end(), pid), 0);
  // The same player and body as the interrupted post now pass, and the board ends with one entry
  // for the two attempts.
  const auto again = Post(kTimeBoard, "ab000000000000000000000000000000", Body(score, honest));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 200) << again->body;
  EXPECT_EQ(Board(kTimeBoard)["entries"].size(), 1U);
}

}  // namespace
