/*
 * Drives the game scene's managers directly to check how a score is counted, saved, shown and
 * published. A goal broadcast raises the score, and the score in turn brings out the coin;
 * LevelEnded followed by DisplayGameOverStat compares the score with the saved best of its mode,
 * fills the label and sends a new best to the leaderboard with the level's replay. Boot comes
 * first because the managers are reached through their instance pointers, and a test that sets a
 * score does so after StartLevel, which resets it to 0.
 */
#include <string>

#include "GameSceneFixture.hpp"
#include "engine/ui/Label.hpp"
#include "game/gameplay/HoopRingCoins.hpp"
#include "game/gameplay/Replay.hpp"
#include "game/gameplay/ReplayRecorder.hpp"
#include "game/gameplay/ScoreManager.hpp"
#include "game/reporting/LeaderBoardManager.hpp"

namespace {

using game::BestScores;
using game::GameModes;
using game::ScoreManager;

using Scores = testsupport::GameSceneTest;

struct BestCase {
  GameModes mode;
  BestScores before;
  std::int32_t score;
  BestScores after;
  std::string label;
};

TEST_F(Scores, BestScoreIsSavedOnlyWhenBeatenAndOnlyForItsMode) {
  // The pairs hold the Challenge best, then the Time Trial best. A best has to be beaten, not
  // matched: 5 over {4, 9} in Challenge gives {5, 9}, while 5 over {5, 0} changes nothing.
  // Practice has no best, so 40 leaves {3, 3} and the label shows dashes.
  const BestCase cases[] = {
      {GameModes::Challenge, {4, 9}, 5, {5, 9}, "New Highscore: 5"},
      {GameModes::TimeTrail, {4, 9}, 12, {4, 12}, "New Highscore: 12"},
      {GameModes::Challenge, {5, 0}, 5, {5, 0}, "Highscore: 5"},
      {GameModes::TimeTrail, {0, 7}, 0, {0, 7}, "Highscore: 7"},
      {GameModes::Practice, {3, 3}, 40, {3, 3}, "Highscore: --"},
  };
  Boot();
  ScoreManager& score = *ScoreManager::instance;
  engine::Label& best = world_->CreateObject("bestScoreLabel").AddComponent<engine::Label>();
  score.bestScoreLabel = world_->MakeRef(best);
  for (const BestCase& c : cases) {
    SCOPED_TRACE(std::string(game::ToString(c.mode)) + " score " + std::to_string(c.score));
    // One booted world serves the whole table, so the save is overwritten for each case and
    // earlier bests do not carry over.
    game::SaveManager::instance->SaveNewGameData("NewBestScore", c.before);
    StartLevel(c.mode);
    score.currentSessionScore = c.score;
    game::GameManager::instance->LevelEnded();
    score.DisplayGameOverStat();
    EXPECT_EQ(game::SaveManager::instance->playerData.bestScores, c.after);
    EXPECT_EQ(best.text, c.label);
  }
}

TEST_F(Scores, GoalsAddTheirValueAndALevelStartResetsTheScore) {
  Boot();
  StartLevel(GameModes::Challenge);
  ScoreManager& score = *ScoreManager::instance;
  score.IncrementScore(1);
  score.IncrementScore(3);
  EXPECT_EQ(score.currentSessionScore, 4);
  EXPECT_EQ(score.scoreLabel->text, "4");
  game::GameManager::instance->LevelEnded();
  game::GameManager::instance->LevelContinued();
  EXPECT_EQ(score.currentSessionScore, 4) << "a continued level keeps its score";
  StartLevel(GameModes::Challenge);
  EXPECT_EQ(score.currentSessionScore, 0);
  EXPECT_EQ(score.scoreLabel->text, "0");
}

TEST_F(Scores, TheCoinComesOutWhenTheGoalBringsTheScoreToAMultipleOfFive) {
  Boot();
  StartLevel(GameModes::Challenge);
  ScoreManager& score = *ScoreManager::instance;
  // 3 + 1 = 4 keeps the coin in, and the next goal makes 4 + 1 = 5. The listeners run within
  // Raise, so no frame has to pass before the checks.
  score.currentSessionScore = 3;
  game::Hoop::GoalSuccessBroadcast.Raise(1);
  auto* coin = world_->FindFirst<game::HoopRingCoins>();
  ASSERT_NE(coin, nullptr);
  EXPECT_FALSE(coin->isActivate) << "4 is no multiple of 5";
  game::Hoop::GoalSuccessBroadcast.Raise(1);
  EXPECT_TRUE(coin->isActivate) << "the score counted the goal before the coin read it";
  const glm::vec3 spot = coin->transform().WorldPosition();
  EXPECT_GE(spot.x, coin->leftEdgePosition + 0.5F);
  EXPECT_LE(spot.y, coin->topEdgePosition - 1.0F);
  Throw(spot + glm::vec3(0.0F, 1.0F, 0.0F), glm::vec3(0.0F));
  Seconds(0.5F);
  EXPECT_FALSE(coin->isActivate) << "the ball took it";
  EXPECT_EQ(game::GameManager::instance->totalCoinsCollected, 1);
  EXPECT_EQ(game::SaveManager::instance->playerData.totalCoinsCollected, 1);
  // Taking the coin left the score at 5, so a goal worth 5 makes 10.
  game::Hoop::GoalSuccessBroadcast.Raise(5);

  ASSERT_TRUE(coin->isActivate) << "score 10";
  game::GameManager::instance->LevelEnded();
  EXPECT_FALSE(coin->isActivate);
  StartLevel(GameModes::Practice);
  // The same 4 + 1 = 5 that brought the coin out in Challenge.
  score.currentSessionScore = 4;
  game::Hoop::GoalSuccessBroadcast.Raise(1);
  EXPECT_FALSE(coin->isActivate) << "never in Practice";
}

}  // namespace

namespace {

struct Report {
  std::string board;
  std::int64_t score = 0;
  std::string replay;
};

// Records what the leaderboard is sent; every call succeeds at once.
class RecordingGameServices final : public sdk::services::GameServices {
 public:
  // The vector belongs to the test, which can then read the reports after handing the services
  // over; it must outlive the calls to ReportScore.
  explicit RecordingGameServices(std::vector<Report>& reported) : reported_(reported) {}
  void Authenticate(std::function<void(bool)> done) override { done(true); }
  bool IsAuthenticated() const override { return true; }
  std::string PlayerId() const override { return "ab"; }
  std::string SessionToken() const override { return ""; }
  void ReportScore(const std::string& board, std::int64_t score, const std::string& replay, std::function<void(bool)> done) override {
    reported_.push_back({board, score, replay});
    done(true);
  }
  void LoadScores(const std::string&, int, std::function<void(const std::optional<sdk::services::LeaderboardPage>&)> done) override {
    done(std::nullopt);
  }
  void Poll() override {}

 private:
  std::vector<Report>& reported_;
};

TEST_F(Scores, OnlyANewBestOfAScoredModeGoesToItsLeaderboardWithTheReplayOfItsLevel) {
  struct PublishCase {
    GameModes mode;
    std::int32_t score;
    bool published;
  };
  // The order matters, as the bests carry on from case to case: the first 6 is a new best, the
  // second only equals it, and 3 still counts in Time Trial because that mode has its own best.
  const PublishCase cases[] = {
      {GameModes::Challenge, 6, true}, {GameModes::Challenge, 6, false}, {GameModes::TimeTrail, 3, true}, {GameModes::Practice, 50, false}};
  Boot();
  ScoreManager& score = *ScoreManager::instance;
  game::LeaderBoardManager& leaderboards = *game::LeaderBoardManager::instance;
  std::vector<Report> reported;
  leaderboards.UseServices(std::make_unique<RecordingGameServices>(reported));
  leaderboards.loginSuccessful = true;
  for (const PublishCase& c : cases) {
    SCOPED_TRACE(std::string(game::ToString(c.mode)) + " score " + std::to_string(c.score));
    reported.clear();
    StartLevel(c.mode);
    score.currentSessionScore = c.score;
    game::GameManager::instance->LevelEnded();
    score.DisplayGameOverStat();
    // Practice falls to the time board here, but its case leaves the loop body before board is
    // used.
    const std::string board = c.mode == GameModes::Challenge ? leaderboards.challengeModeID_Android : leaderboards.timeModeID_Android;
    ASSERT_EQ(reported.size(), c.published ? 1U : 0U);
    if (!c.published) continue;
    EXPECT_EQ(reported[0].board, board);
    EXPECT_EQ(reported[0].score, c.score);
    // Read as the recorder's own build, so the replay is not refused for coming from another.
    const game::ReplayReadResult replay = game::ReadReplay(reported[0].replay, game::ReplayRecorder::instance->replay()->start.buildVersion);
    ASSERT_TRUE(replay.replay) << replay.error;
    EXPECT_EQ(replay.replay->start.mode, c.mode);
    EXPECT_EQ(replay.replay->end.score, c.score) << "the replay of the level that made the score";
  }
}

}  // namespace
