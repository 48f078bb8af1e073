/*
 * Runs real game processes against a real relay process and checks sign-in, score upload, the
 * leaderboard screen and the update notice from the outside. A ServicesServer has to be up before
 * a Game, because the game gets the server's ports on its command line. The tests drive a Game
 * with console commands and read its state back as JSON, and they also send a few requests
 * straight to the server over HTTP. Answers from the server need real time as well as frames, so
 * waiting goes through StepUntil with a condition on the state.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <regex>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "support/ChildProcess.hpp"
#include "support/TempDir.hpp"
#include "support/SaveFileText.hpp"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// swishvale-relay in the foreground with its services API; ports 0 pick free ones, read from its log.
class ServicesServer {
 public:
  // Blocks until the server has logged its UDP port, so that a caller can hand both ports on as
  // soon as the object exists.
  ServicesServer(const fs::path& dataDir, int udpPort, int httpPort, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv{SWISHVALE_RELAY_BINARY, "--foreground", "--data-dir", dataDir.string(), "--port",
                                  std::to_string(udpPort), "--http-port", std::to_string(httpPort)};
    argv.insert(argv.end(), extra.begin(), extra.end());
    process_ = std::make_unique<testsupport::ChildProcess>(argv);
    const std::regex services(R"(services API on http://127\.0\.0\.1:(\d+))");
    const std::regex listening(R"(listening on 127\.0\.0\.1:(\d+))");
    // The loop ends at the UDP line, so the services line has to come before it in the log or
    // httpPort_ stays 0. If ReadLine gives nothing, the ports not yet seen stay 0 as well, which
    // the first test asserts against.
    while (const auto line = process_->ReadLine(5s)) {
      std::smatch match;
      if (std::regex_search(*line, match, services)) httpPort_ = std::stoi(match[1]);
      if (std::regex_search(*line, match, listening)) {
        udpPort_ = std::stoi(match[1]);
        return;
      }
    }
  }
  // Waits for the process to end after the signal, so that its ports and data directory are free
  // for the next server.
  void Stop() {
    process_->Kill(SIGTERM);
    process_->Wait();
  }
  int UdpPort() const { return udpPort_; }
  int HttpPort() const { return httpPort_; }

 private:
  std::unique_ptr<testsupport::ChildProcess> process_;
  int udpPort_ = 0;
  int httpPort_ = 0;
};

// One headless game, driven over its console. It takes only the port numbers from the server, so a
// test may replace the ServicesServer under a running game if the new one listens on the same
// ports.
class Game {
 public:
  Game(const fs::path& dataDir, const ServicesServer& server) : dataDir_(dataDir) {
    fs::create_directories(dataDir);
    // The save has to be in place before the process starts, or the game would boot as a new
    // player with the tutorial still ahead.
    testsupport::WriteSaveText(dataDir / "Swishvale_PlayerData.json", R"({"isTutorialComplete": true})");
    process_ = std::make_unique<testsupport::ChildProcess>(std::vector<std::string>{
        SWISHVALE_BINARY, "--headless", "--console", "--data-dir", dataDir.string(), "--relay",
        "127.0.0.1:" + std::to_string(server.UdpPort()), "--services", "127.0.0.1:" + std::to_string(server.HttpPort())});
  }
  // Ends the process by its own quit command and waits for it, so no game outlives its test.
  ~Game() {
    Ask("quit");
    process_->Wait();
  }

  // One command, one line of JSON back. A missing answer becomes an object with an "error" key
  // that names the command.
  Json Ask(const std::string& command) {
    const auto line = process_->Ask(command);
    return line ? Json::parse(*line) : Json{{"error", "no answer to " + command}};
  }
  // Runs frames with real time between them, for the server's answers, until the condition holds.
  Json StepUntil(const std::function<bool(const Json&)>& condition, std::chrono::milliseconds timeout = 15s) {
    // The deadline is in real time. When it passes, the last state is returned although the
    // condition does not hold, so callers check the condition again on the result.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    Json state = Ask("state");
    while (!condition(state) && std::chrono::steady_clock::now() < deadline) {
      Ask("step 2");
      std::this_thread::sleep_for(5ms);
      state = Ask("state");
    }
    return state;
  }
  // A Time Trial with the bot's goals, then the minute runs out and the menu comes back.
  int PlayTimeTrial(int goals) {
    Ask("mode TimeTrail");
    for (int i = 0; i < goals; ++i) Ask("autoplay 20");
    // Ninety seconds cover the minute and leave the rest for the end of the level, after which the
    // best score can be read.
    Ask("advance 90");
    return Ask("state")["ScoreManager"]["bestScores"]["timeTrail"];
  }
  std::string SessionToken() const {
    std::ifstream file(dataDir_ / "services-session.json");
    return Json::parse(file)["token"];
  }

 private:
  fs::path dataDir_;
  std::unique_ptr<testsupport::ChildProcess> process_;
};

bool SignedIn(const Json& state) { return state["LeaderBoardManager"]["loginSuccessful"] == true; }
// The label holds the latest message, first the one about the login, so the upload is recognised
// by its exact text.
bool Uploaded(const Json& state) {
  return state["LeaderBoardManager"]["debugLabel"] == "Successfully uploaded score to google play leaderboard";
}
// Both boards must have arrived: an array of two in which one entry is still null does not count.
bool BoardsLoaded(const Json& state) {
  const Json& boards = state["LeaderboardScreen"]["boards"];
  return boards.is_array() && boards.size() == 2 && !boards[0].is_null() && !boards[1].is_null();
}

TEST(LeaderboardConsole, TwoGamesPublishTheirBestsAndTheScreenRanksThemAndTheServerKeepsThemOverARestart) {
  // Declared first and so destroyed last, after the games and the server that keep their files in
  // it.
  const testsupport::TempDir dir;
  auto server = std::make_unique<ServicesServer>(dir.path() / "server", 0, 0);
  ASSERT_GT(server->HttpPort(), 0);
  Game first(dir.path() / "first", *server);
  Game second(dir.path() / "second", *server);
  for (Game* game : {&first, &second}) {
    game->Ask("step 240");
    game->Ask("press closePrivacyButton");
    ASSERT_TRUE(SignedIn(game->StepUntil(SignedIn))) << "each game signs in at its start";
  }
  EXPECT_EQ(first.Ask("state")["LeaderBoardManager"]["debugLabel"], "play service Login successful");

  // The bot gets different numbers of goals to tell the players apart, but the checks below also
  // hold if the two bests come out equal.
  const int firstBest = first.PlayTimeTrial(1);
  const int secondBest = second.PlayTimeTrial(3);
  ASSERT_GT(firstBest, 0);
  ASSERT_GT(secondBest, 0);
  const Json firstState = first.StepUntil(Uploaded);
  ASSERT_TRUE(Uploaded(firstState)) << firstState["LeaderBoardManager"].dump();
  ASSERT_TRUE(Uploaded(second.StepUntil(Uploaded)));
  const std::string firstId = firstState["LeaderBoardManager"]["playerId"];

  // Refused requests change nothing on the board.
  httplib::Client http("127.0.0.1", server->HttpPort());
  const std::string path = "/v1/leaderboards/swishvale_timetrail";
  std::string forged = first.SessionToken();
  // Changing the last character keeps the token's length and form but makes it a different one,
  // whatever that character was.
  forged.back() = forged.back() == 'a' ? 'b' : 'a';
  const auto forgedSubmit = http.Post((path + "/scores").c_str(), {{"Authorization", "Bearer " + forged}}, R"({"score": 999})", "application/json");
  ASSERT_TRUE(forgedSubmit);
  EXPECT_EQ(forgedSubmit->status, 401);
  // The token is valid here, so the 400 is about the score and not about who sends it.
  const auto negative = http.Post((path + "/scores").c_str(), {{"Authorization", "Bearer " + first.SessionToken()}}, R"({"score": -5})", "application/json");
  ASSERT_TRUE(negative);
  EXPECT_EQ(negative->status, 400);

  // The games keep the ports they were started with, so the new server must get the same numbers.
  // The old one is stopped first, because make_unique starts the new process before the old object
  // is destroyed.
  const int udpPort = server->UdpPort();
  const int httpPort = server->HttpPort();
  server->Stop();
  server = std::make_unique<ServicesServer>(dir.path() / "server", udpPort, httpPort);
  ASSERT_EQ(server->HttpPort(), httpPort);

  ASSERT_EQ(first.Ask("leaderboard")["ok"], true);
  const Json shown = first.StepUntil(BoardsLoaded);
  ASSERT_TRUE(BoardsLoaded(shown)) << shown["LeaderboardScreen"].dump();
  EXPECT_EQ(shown["LeaderboardScreen"]["isShown"], true);
  const Json& timeBoard = shown["LeaderboardScreen"]["boards"][1];
  EXPECT_EQ(timeBoard["board"], "swishvale_timetrail");
  ASSERT_EQ(timeBoard["entries"].size(), 2U) << timeBoard.dump();
  const bool firstLeads = firstBest > secondBest;
  const Json& top = timeBoard["entries"][0];
  const Json& next = timeBoard["entries"][1];
  EXPECT_GE(top["score"].get<int>(), next["score"].get<int>());
  EXPECT_EQ(top["score"], std::max(firstBest, secondBest));
  EXPECT_EQ(next["score"], std::min(firstBest, secondBest));
  // Equal scores share the better rank. With bests of 3 and 7 the first game expects rank 2; with
  // 5 and 5 it expects rank 1, and the order of the two entries is left unchecked below.
  const int expectedRank = firstBest >= secondBest ? 1 : 2;
  EXPECT_EQ(timeBoard["player"]["rank"], expectedRank);
  EXPECT_EQ(timeBoard["player"]["score"], firstBest);
  if (firstBest != secondBest) {
    EXPECT_EQ(top["player"] == firstId, firstLeads);
  }
  EXPECT_EQ(shown["LeaderboardScreen"]["boards"][0]["entries"].size(), 0U) << "nobody played a Challenge";

  EXPECT_EQ(first.Ask("press closeLeaderboardButton")["ok"], true);
  EXPECT_EQ(first.Ask("state")["LeaderboardScreen"]["isShown"], false);
}

TEST(LeaderboardConsole, SignedOutTheScreenStaysClosedAndANewerVersionShowsTheUpdateNotice) {
  const testsupport::TempDir dir;
  {
    // Starting and stopping a server yields port numbers that were just in use and now have no
    // server behind them.
    ServicesServer nowhere(dir.path() / "gone", 0, 0);
    nowhere.Stop();
    Game offline(dir.path() / "offline", nowhere);
    offline.Ask("step 240");
    // The label is empty until the sign-in attempt has ended, so any text means there is a result
    // to check.
    const Json state = offline.StepUntil([](const Json& s) { return s["LeaderBoardManager"]["debugLabel"] != ""; });
    EXPECT_EQ(state["LeaderBoardManager"]["loginSuccessful"], false);
    EXPECT_EQ(state["LeaderBoardManager"]["debugLabel"], "play service Login failed");
    EXPECT_EQ(state["UpdateNotice"]["isShown"], false) << "offline, nothing happens";
    offline.Ask("leaderboard");
    EXPECT_EQ(offline.Ask("state")["LeaderboardScreen"]["isShown"], false);
  }
  // The server is told to announce version 9.0.0 and a download address; the notice must show the
  // first and its button must open the second.
  ServicesServer server(dir.path() / "server", 0, 0, {"--latest-version", "9.0.0", "--download-url", "https://example.org/get"});
  Game game(dir.path() / "game", server);
  game.Ask("step 240");
  const Json state = game.StepUntil([](const Json& s) { return s["UpdateNotice"]["isShown"] == true; });
  ASSERT_EQ(state["UpdateNotice"]["isShown"], true);
  EXPECT_EQ(state["UpdateNotice"]["latestVersion"], "9.0.0");
  EXPECT_EQ(game.Ask("press updateButton")["ok"], true);
  EXPECT_EQ(game.Ask("state")["UpdateNotice"]["opened"], "https://example.org/get");
  EXPECT_EQ(game.Ask("press laterUpdateButton")["ok"], true);
  EXPECT_EQ(game.Ask("state")["UpdateNotice"]["isShown"], false);
}

}  // namespace
