/*
 * Plays levels in the game scene with a bot, reads back the file the recorder wrote, and has the
 * replay run again to compare score and poses. A level goes through Boot, Start, PlayUntilEnd,
 * Kept and Verify in that order: Kept needs the level to have ended, and Verify plays from the
 * replay value alone, in a folder of its own. The later tests leave the scene out and check the
 * text format by itself, writing a small replay, reading it back and spoiling it one spot at a
 * time.
 */
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameSceneFixture.hpp"
#include "engine/platform/FileIO.hpp"
#include "game/bot/Autoplayer.hpp"
#include "game/bot/ReplayRun.hpp"
#include "game/cards/AchievementItem.hpp"
#include "game/gameplay/ReplayRecorder.hpp"
#include "game/ui/GameStatUIController.hpp"

namespace {

using game::GameModes;
using game::Replay;
using game::ReplayRecorder;

class Replays : public testsupport::GameSceneTest {
 protected:
  // A bot with a person's reaction time and aim plays frames until the level ends (or the limit
  // passes); atFrame acts at a frame, if at all.
  void PlayUntilEnd(const std::function<void(int)>& atFrame = {}, int limit = 60 * 150) {
    game::bot::Autoplayer bot(*world_, game::bot::HumanTouch{.reactionFrames = 12, .tapErrorPixels = 90.0F, .seed = 5});
    // The level must be running on entry, since the loop tests levelRunning before its first frame
    // and would otherwise return at once. The default limit is 60 * 150 = 9000 frames, 150 seconds
    // at 60 frames a second.
    for (int frame = 0; frame < limit && ReplayRecorder::instance->levelRunning(); ++frame) {
      if (atFrame) atFrame(frame);
      // The frame count goes on during a pause while the bot rests, so an atFrame step can still
      // resume the level by its number.
      if (!game::GameManager::instance->isGamePaused) bot.Think();
      Frames(1);
    }
  }
  static game::GameStatUIController& Panel() { return *game::GameStatUIController::instance; }
  // The level the recorder kept, read back from its file.
  Replay Kept() {
    ReplayRecorder& recorder = *ReplayRecorder::instance;
    // The file is read only after the writing has finished; otherwise the read below could meet a
    // file that is not yet complete.
    recorder.FinishWriting();
    EXPECT_FALSE(recorder.levelRunning());
    const game::ReplayReadResult read = game::ReadReplayFile(recorder.lastFile(), "");
    EXPECT_TRUE(read.replay.has_value()) << read.error;
    // Fatal assertions need a void function, so a failed read gives back an empty replay, and the
    // callers' ASSERT on its taps stops the test.
    if (!read.replay) return {};
    EXPECT_EQ(*read.replay, *recorder.replay()) << "the file holds what was recorded";
    return *read.replay;
  }
  game::bot::ReplayVerdict Verify(const Replay& replay) {
    // The folder lasts until VerifyReplay has returned, and keeps the second run's files out of
    // dir_, which the recorded world still uses.
    testsupport::TempDir folder;
    return game::bot::VerifyReplay(replay, folder.path(), "");
  }
};

struct LevelCase {
  const char* name;
  std::function<void()> play;
};

void Start(GameModes mode) {
  game::GameManager::instance->gameModes = mode;
  game::GameManager::instance->LevelStarted();
}

TEST_F(Replays, EveryKindOfLevelPlaysAgainToTheSameScoreAndPoses) {
  const std::vector<LevelCase> cases = {
      {"Challenge, to its last tap", [this] {
         Start(GameModes::Challenge);
         PlayUntilEnd();
       }},
      {"Time Trial, to its last second", [this] {
         Start(GameModes::TimeTrail);
         PlayUntilEnd();
       }},
      {"Practice, paused, resumed and left for home", [this] {
         Start(GameModes::Practice);
         PlayUntilEnd([](int frame) {
           // Frame 300 pauses and 420 resumes, so 120 frames pass in pause; 900 pauses again and
           // 960 leaves from within that pause.
           if (frame == 300 || frame == 420) Panel().TogglePause();
           if (frame == 900) Panel().TogglePause();
           if (frame == 960) Panel().GoHome();
         });
       }},
      {"Practice, left for home while running", [this] {
         Start(GameModes::Practice);
         PlayUntilEnd([](int frame) {
           if (frame == 700) Panel().GoHome();
         });
       }},
      {"a card's Challenge with the wind", [this] {
         game::AchievementItem& card = world_->CreateObject("testCard").AddComponent<game::AchievementItem>();
         card.goalTarget = 3;
         card.rewardValue = 50;
         card.hazard = game::HazardTypes::Wind;
         card.gameModes = GameModes::Challenge;
         game::GameManager::instance->activeAchievement = world_->MakeRef<game::AchievementTerms>(card);
         Start(GameModes::Challenge);
         PlayUntilEnd();
       }},
      {"Challenge after five seconds on the menu", [this] {
         Seconds(5.0F);
         Start(GameModes::Challenge);
         PlayUntilEnd();
       }},
  };
  for (const LevelCase& level : cases) {
    SCOPED_TRACE(level.name);
    // Each case begins with an empty data folder, so saves and replays of the case before cannot
    // change it. The old world is already gone by then, through the reset at the end of the loop
    // body.
    std::filesystem::remove_all(dir_.path());
    std::filesystem::create_directories(dir_.path());
    Boot(11);
    level.play();
    const Replay replay = Kept();
    ASSERT_FALSE(replay.taps.empty());
    EXPECT_GT(replay.FrameCount(), 60U);
    EXPECT_TRUE(replay.start.firstLevel);
    const game::bot::ReplayVerdict verdict = Verify(replay);
    EXPECT_TRUE(verdict.reproduced) << verdict.ToJson().dump();
    EXPECT_EQ(verdict.replayed, replay.end);
    world_.reset();
  }
}

TEST_F(Replays, EveryLevelOfASessionPlaysAgainFromItsOwnStart) {
  // Each case plays a session's levels one after another; every level's replay must reproduce alone.
  struct SessionCase {
    const char* name;
    std::vector<std::function<void()>> levels;
  };
  const auto challenge = [this] {
    Start(GameModes::Challenge);
    PlayUntilEnd();
    Seconds(1.0F);
  };
  // The summary's "play again", pressed the frame the summary comes up.
  const auto challengeAgainAtOnce = [this] {
    // Both waits give up after 600 frames. The second is needed because PlayUntilEnd returns at
    // once while no level is running.
    for (int frame = 0; frame < 600 && !Panel().isGameStatPanelActive; ++frame) Frames(1);
    Panel().RestartCurrentLevel();
    for (int frame = 0; frame < 600 && !ReplayRecorder::instance->levelRunning(); ++frame) Frames(1);
    PlayUntilEnd();
  };
  const auto timeTrial = [this] {
    Start(GameModes::TimeTrail);
    PlayUntilEnd();
    Seconds(2.0F);
  };
  const auto cardLevel = [this] {
    game::AchievementItem& card = world_->CreateObject("testCard").AddComponent<game::AchievementItem>();
    card.goalTarget = 3;
    card.rewardValue = 50;
    card.hazard = game::HazardTypes::Wind;
    card.gameModes = GameModes::Challenge;
    game::GameManager::instance->activeAchievement = world_->MakeRef<game::AchievementTerms>(card);
    Start(GameModes::Challenge);
    PlayUntilEnd();
    Seconds(0.5F);
    Panel().GoHome();  // the card's summary leads back to the menu, putting the card away
    Seconds(1.0F);
  };
  const auto practiceLeftForHome = [this] {
    Start(GameModes::Practice);
    PlayUntilEnd([](int frame) {
      if (frame == 500) Panel().GoHome();
    });
    Seconds(3.0F);
  };
  // The sessions put side by side levels that could leave something behind for the next: another
  // mode, a card with wind, a visit to the menu, or an instant restart.
  const std::vector<SessionCase> cases = {
      {"three Challenges", {challenge, challenge, challenge}},
      {"a Time Trial after a Challenge, then Practice", {challenge, timeTrial, practiceLeftForHome}},
      {"a Challenge after a card level", {cardLevel, challenge}},
      {"a Time Trial after the menu", {practiceLeftForHome, timeTrial}},
      {"Challenges played again from the summary at once", {challenge, challengeAgainAtOnce, challengeAgainAtOnce}},
  };
  for (const SessionCase& session : cases) {
    SCOPED_TRACE(session.name);
    std::filesystem::remove_all(dir_.path());
    std::filesystem::create_directories(dir_.path());
    Boot(17);
    for (std::size_t level = 0; level < session.levels.size(); ++level) {
      SCOPED_TRACE("level " + std::to_string(level + 1));
      // The world lives on through the session, while Verify replays this one level without those
      // before it. Whatever a level inherits must therefore be carried by its own replay.
      session.levels[level]();
      const Replay replay = Kept();
      ASSERT_FALSE(replay.taps.empty());
      EXPECT_EQ(replay.start.firstLevel, level == 0);
      const game::bot::ReplayVerdict verdict = Verify(replay);
      EXPECT_TRUE(verdict.reproduced) << verdict.ToJson().dump();
    }
    world_.reset();
  }
}

TEST_F(Replays, KeepsTheLastTenLevelsAndTheBestOfEachMode) {
  Boot(3);
  std::int32_t best = -1;
  for (int level = 0; level < 12; ++level) {
    Start(GameModes::Practice);
    PlayUntilEnd([](int frame) {
      if (frame == 400) Panel().GoHome();
    });
    // Taken before the next Start, while the recorder still holds this level. The maximum covers
    // all 12 levels, so the best file must keep its score even if that level was one of the two
    // dropped.
    best = std::max(best, ReplayRecorder::instance->replay()->end.score);
    Seconds(1.0F);
  }
  ReplayRecorder& recorder = *ReplayRecorder::instance;
  recorder.FinishWriting();
  std::vector<std::filesystem::path> levels;
  for (const auto& entry : std::filesystem::directory_iterator(recorder.Folder())) {
    // rfind with position 0 matches only at the start of the name, so other files in the folder
    // are not counted.
    if (entry.path().filename().string().rfind("level-", 0) == 0) levels.push_back(entry.path());
  }
  EXPECT_EQ(levels.size(), 10U);
  EXPECT_NE(std::find(levels.begin(), levels.end(), recorder.lastFile()), levels.end()) << "the newest is among them";
  const game::ReplayReadResult kept = game::ReadReplayFile(recorder.BestFile(GameModes::Practice), "");
  ASSERT_TRUE(kept.replay.has_value()) << kept.error;
  EXPECT_EQ(kept.replay->end.score, best);
  EXPECT_FALSE(std::filesystem::exists(recorder.BestFile(GameModes::Challenge)));
}

}  // namespace

namespace {

// The values here are also the text the refusal cases search for, such as 100, 0.03125 and the
// hash, so change them together. The frames add up to 100 + 1 = 101, the hash begins with 0 to
// show that all sixteen digits are written, and 0.03125 is 1/32, which a float holds exactly.
game::Replay SmallReplay() {
  game::Replay replay;
  replay.start.buildVersion = "1.2.3";
  replay.start.seed = 7;
  replay.start.draws = 12;
  replay.start.screen = {540, 960};
  replay.start.card = game::ReplayCard{.goalTarget = 3, .ballName = "Basic"};
  replay.leadIn = {{2, 1.0F / 60.0F}};
  replay.frames = {{100, 1.0F / 60.0F}, {1, 0.03125F}};
  replay.taps = {{5, {100.5F, 300.25F}, 540.0F}};
  replay.events = {{50, game::ReplayEventKind::Pause}};
  replay.end = {3, 0x0123456789ABCDEFULL};
  return replay;
}

TEST(ReplayFile, ReadsBackWhatItWrote) {
  const game::Replay replay = SmallReplay();
  const game::ReplayReadResult read = game::ReadReplay(game::WriteReplay(replay), "1.2.3");
  ASSERT_TRUE(read.replay.has_value()) << read.error;
  EXPECT_EQ(*read.replay, replay);
  EXPECT_FALSE(read.otherBuild);
}

TEST(ReplayFile, RefusesWhatItCannotPlayWithItsReason) {
  const std::string good = game::WriteReplay(SmallReplay());
  // Replaces only the first match. When the writer no longer gives that text, EXPECT_NE names it
  // and replace then throws for the position npos.
  const auto edited = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"not JSON", "PK\x03\x04 a zip", "not a Swishvale replay"},
      {"another program's JSON", R"({"format":"other","version":1})", "not a Swishvale replay"},
      {"a later format", edited(R"("version":1)", R"("version":2)"), "a replay of format 2; this build reads format 1"},
      {"larger than the cap", std::string(game::Replay::kMaxFileBytes + 1, ' '), "larger than"},
      {"a missing field", edited(R"("mode":0,)", ""), "'mode' is missing"},
      {"a mode out of range", edited(R"("mode":0)", R"("mode":9)"), "'mode' is 9, outside 0 to 2"},
      {"too many frames", edited("[100,", "[999999999,"), "longer than"},
      {"a frame too long", edited("0.03125", "5.0"), "out of range"},
      {"a tap after the last frame", edited(R"("frame":5)", R"("frame":500)"), "'frame' is 500"},
      {"a bad end hash", edited("0x0123456789ABCDEF", "0x12"), "'poseHash'"},
  };
  for (const Case& bad : cases) {
    SCOPED_TRACE(bad.name);
    const game::ReplayReadResult read = game::ReadReplay(bad.text, "1.2.3");
    EXPECT_FALSE(read.replay.has_value());
    EXPECT_NE(read.error.find(bad.reason), std::string::npos) << read.error;
  }
  const game::ReplayReadResult other = game::ReadReplay(good, "1.3.0");
  EXPECT_TRUE(other.otherBuild);
  EXPECT_EQ(other.error, "a replay of Swishvale 1.2.3; this is Swishvale 1.3.0, which would play it differently");
}

}  // namespace
