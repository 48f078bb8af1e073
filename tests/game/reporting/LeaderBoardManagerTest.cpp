/*
 * Drives the leaderboard manager against scripted game services, checking sign-in, opening the
 * screen and publishing scores. Calls to the services are queued, and their answers arrive when
 * the world's frames poll them, so a test sets the outcome, acts, steps frames and then checks
 * labels, logs and recorded calls. The manager is built asleep and wakes only after its services
 * and board ids are in place.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "game/core/GameManager.hpp"
#include "game/reporting/LeaderBoardManager.hpp"
#include "game/reporting/LeaderboardScreen.hpp"

namespace {

using game::GameModes;
using game::LeaderBoardManager;

// Game services whose answers the test gives: each call waits in a queue until Poll runs it with the
// outcome the test set.
class ScriptedServices final : public sdk::services::GameServices {
 public:
  // Both outcomes are read when the queued call runs, not when it is made, so a test may change
  // them up to the frame that answers.
  bool signInSucceeds = false;
  bool reportSucceeds = true;
  int signIns = 0;
  // Filled as the call is made, before its answer, so reports that later fail are listed too.
  std::vector<std::pair<std::string, std::int64_t>> reported;
  std::vector<std::string> loaded;

  void Authenticate(std::function<void(bool)> done) override {
    ++signIns;
    pending_.push_back([this, done] {
      // Set before the callback, so code that asks IsAuthenticated from inside it sees the new
      // state.
      signedIn_ = signInSucceeds;
      done(signInSucceeds);
    });
  }
  bool IsAuthenticated() const override { return signedIn_; }
  std::string PlayerId() const override { return signedIn_ ? "ab12cd" : ""; }
  std::string SessionToken() const override { return ""; }
  void ReportScore(const std::string& board, std::int64_t score, const std::string&, std::function<void(bool)> done) override {
    reported.emplace_back(board, score);
    pending_.push_back([this, done] { done(reportSucceeds); });
  }
  void LoadScores(const std::string& board, int, std::function<void(const std::optional<sdk::services::LeaderboardPage>&)> done) override {
    loaded.push_back(board);
    // The board is captured by copy, because the caller's string may be gone by the time Poll runs
    // this.
    pending_.push_back([board, done] {
      sdk::services::LeaderboardPage page;
      page.boardId = board;
      page.entries = {{1, "ab12cd", 9}};
      page.player = page.entries.front();
      done(page);
    });
  }
  void Poll() override {
    // The queue is taken out before its calls run: a callback may make a new service call, which
    // then waits for the next Poll instead of growing the deque being walked.
    auto ready = std::move(pending_);
    pending_.clear();
    for (auto& call : ready) call();
  }

 private:
  bool signedIn_ = false;
  std::deque<std::function<void()>> pending_;
};

class LeaderBoards : public ::testing::Test {
 protected:
  LeaderBoards() {
    engine::GameObject& panel = world_.CreateObject("leaderboardPanel");
    screen_ = &panel.AddComponent<game::LeaderboardScreen>();
    screen_->cg_leaderboard = world_.MakeRef(panel.AddComponent<engine::CanvasGroup>());
    // Only its mode is read here: kept asleep, so it needs no save manager.
    engine::GameObject& gameObject = world_.CreateObject("GameManager");
    game_ = &gameObject.AddComponent<game::GameManager>();
    gameObject.SetActive(false);
    engine::GameObject& holder = world_.CreateObject("LeaderBoardManager");
    // Put to sleep before the component is added, so the manager does not start signing in before
    // UseServices and the board ids below are set.
    holder.SetActive(false);
    manager_ = &holder.AddComponent<LeaderBoardManager>();
    auto services = std::make_unique<ScriptedServices>();
    // The manager takes ownership in the next line; this plain pointer keeps the script reachable
    // for the tests and is valid only while the manager holds the services.
    services_ = services.get();
    manager_->UseServices(std::move(services));
    manager_->leaderboardScreen = world_.MakeRef(*screen_);
    manager_->challengeModeID_Android = "challenge-board";
    manager_->timeModeID_Android = "time-board";
    engine::log::ClearRecent();
  }
  // Starts the manager (its first frame signs in) and lets the sign-in answer.
  void StartWithSignIn(bool succeeds) {
    services_->signInSucceeds = succeeds;
    manager_->gameObject().SetActive(true);
    Frames(2);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) world_.Frame(1.0F / 60.0F);
  }
  // Matches the end of a line only, so whatever the log puts before the message does not matter.
  // Tests clear the log where an older line could give a false match.
  bool Logged(const std::string& line) const {
    const auto recent = engine::log::Recent();
    return std::any_of(recent.begin(), recent.end(), [&line](const std::string& l) { return l.ends_with(line); });
  }
  // Reads the label through the state the manager writes out, so the tests need no label object in
  // the scene.
  std::string Label() const {
    nlohmann::ordered_json state;
    manager_->WriteState(state);
    return state["debugLabel"];
  }

  engine::World world_;
  game::LeaderboardScreen* screen_ = nullptr;
  game::GameManager* game_ = nullptr;
  LeaderBoardManager* manager_ = nullptr;
  ScriptedServices* services_ = nullptr;
};

TEST_F(LeaderBoards, SignedOutTheScreenStaysClosedAndSignsInAgainThenTheNextTapShowsIt) {
  StartWithSignIn(false);
  EXPECT_FALSE(manager_->loginSuccessful);
  EXPECT_EQ(Label(), "play service Login failed");
  EXPECT_TRUE(Logged("Login failed"));

  services_->signInSucceeds = true;
  // A tap while signed out starts a sign-in instead of opening the screen. With the one made at
  // startup that makes two, and its success does not count until frames have run.
  manager_->ShowLeaderboard();
  EXPECT_FALSE(screen_->isShown) << "the screen is not shown this time";
  EXPECT_EQ(services_->signIns, 2) << "a new sign-in starts";
  Frames(2);
  EXPECT_TRUE(manager_->loginSuccessful);
  EXPECT_EQ(Label(), "play service Login successful");
  EXPECT_TRUE(Logged("Login successful"));

  manager_->ShowLeaderboard();
  EXPECT_TRUE(screen_->isShown);
  // The requests are recorded as they are made, so no frame is needed here; the two frames below
  // let the answers reach the screen. The order matters, since index 1 of the written state is
  // then the time board.
  EXPECT_EQ(services_->loaded, (std::vector<std::string>{"challenge-board", "time-board"}));
  Frames(2);
  nlohmann::ordered_json state;
  screen_->WriteState(state);
  EXPECT_EQ(state["boards"][1]["board"], "time-board");
  EXPECT_EQ(state["boards"][1]["player"]["rank"], 1);
}

TEST_F(LeaderBoards, PublishesToTheModesBoardOnlyWhenSignedInAndReportsOnlySuccess) {
  StartWithSignIn(false);
  engine::log::ClearRecent();
  manager_->PublishScore(12);
  EXPECT_TRUE(services_->reported.empty()) << "a score made while signed out is not kept for later";
  EXPECT_TRUE(Logged("login Failed, cannot publish score"));
  EXPECT_EQ(Label(), "play service Login failed");

  services_->signInSucceeds = true;
  // Signed out, this call serves only to start the second sign-in, which the frames then answer
  // with success.
  manager_->ShowLeaderboard();
  Frames(2);
  struct Case {
    GameModes mode;
    std::int64_t score;
    bool succeeds;
    std::string board;
    std::string label;
  };
  // The failing report comes first on purpose: its label must still be the one left by the
  // sign-in. After a success the label would already hold the upload text, and a failure that left
  // it alone could not be told from one that wrote it.
  const Case cases[] = {
      {GameModes::Challenge, 7, false, "challenge-board", "play service Login successful"},
      {GameModes::TimeTrail, 15, true, "time-board", "Successfully uploaded score to google play leaderboard"},
      {GameModes::Challenge, 8, true, "challenge-board", "Successfully uploaded score to google play leaderboard"},
  };
  for (const Case& c : cases) {
    // The mode is read at publishing time, so switching it between scores is enough to send 7 to
    // the challenge board, 15 to the time board and 8 to the challenge board again.
    game_->gameModes = c.mode;
    services_->reportSucceeds = c.succeeds;
    manager_->PublishScore(static_cast<int>(c.score));
    Frames(1);
    ASSERT_FALSE(services_->reported.empty());
    EXPECT_EQ(services_->reported.back(), std::make_pair(c.board, c.score));
    EXPECT_EQ(Label(), c.label) << c.board << " " << c.score;
  }
}

}  // namespace
