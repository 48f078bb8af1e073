/*
 * Checks when hazards start, what they do to the ball and that nothing of them is left once they
 * are lifted. Random hazards are provoked by raising goals on the hoop's broadcast, so
 * HazardManager's own eligibility rules and draw decide. Tests of a hazard's effects start a
 * chosen one directly instead, to keep chance out. The results are read back from the physics
 * world's gravity, the ball's constant force, the animator and the cheer prompts.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/physics/ConstantForce.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/Animator.hpp"
#include "game/gameplay/BallManager.hpp"
#include "game/gameplay/HoopManager.hpp"
#include "ModesTestScene.hpp"

namespace {

using game::GameModes;
using game::HazardManager;
using game::HazardTypes;
using game::test::ModesTestScene;

// A ball without the force component counts as windless, so callers can compare with zero whether
// or not a wind has ever blown.
glm::vec3 Wind(const ModesTestScene& s) {
  const auto* force = s.ball->gameObject().GetComponent<engine::ConstantForce>();
  return force != nullptr ? force->force : glm::vec3(0.0F);
}

// A goal every second for this long; the hazards that started, with the time since the last one ended.
struct Started {
  HazardTypes type;
  float waitedSeconds;
};
std::vector<Started> GoalEverySecond(ModesTestScene& s, int seconds) {
  std::vector<Started> started;
  for (int second = 0; second < seconds; ++second) {
    s.Seconds(1.0);
    // Both values are taken before the goal, because the goal itself may start a hazard and so
    // change them.
    const float waited = s.hazards->hazardDeactiveDuration;
    const bool before = s.hazards->isHazardActive;
    ModesTestScene::Goal();
    // Only the change from calm to active is recorded: a hazard that lasts over several goals
    // appears once, and a draw of None does not appear.
    if (!before && s.hazards->isHazardActive) started.push_back({s.hazards->hazardType, waited});
  }
  return started;
}

TEST(HazardManager, ALevelOnePlayerNeverMeetsARandomHazard) {
  ModesTestScene s;
  s.Start(GameModes::Practice);
  // 150 seconds hold several full waits of twenty seconds, so the player's level, not a lack of
  // time, is what keeps hazards away.
  EXPECT_TRUE(GoalEverySecond(s, 150).empty());
  EXPECT_TRUE(s.Prompts().empty());
  EXPECT_EQ(s.Gravity().y, game::BallController::kWorldGravity * s.ball->gravityMultiplier);
}

TEST(HazardManager, HazardsComeOnlyAfterTwentySecondsOfCalmAndLiftThemselvesAfterTen) {
  ModesTestScene s;
  // Level 2 is the lowest at which goals can bring a hazard; the test above shows level 1 getting
  // none.
  s.gm->playerLevel = 2;
  s.Start(GameModes::Practice);
  const std::vector<Started> started = GoalEverySecond(s, 400);
  // Must be an ASSERT: front() and begin() + 1 below need at least one element.
  ASSERT_GE(started.size(), 5U) << "once eligible, a goal draws a hazard often";
  EXPECT_LT(started.front().waitedSeconds, 2.0F) << "the session's first comes with the first goal";
  // Skips the first hazard, which comes about one second into the level and is exempt from the
  // wait.
  for (const Started& hazard : std::vector<Started>(started.begin() + 1, started.end())) {
    EXPECT_GE(hazard.waitedSeconds, HazardManager::kHazardWaitSeconds);
    EXPECT_NE(hazard.type, HazardTypes::None) << "None never stays in force";
  }

  // One in force runs for 10 s, then lifts itself with its prompt and the calm animation.
  s.hazards->ActivateHazard(static_cast<int>(HazardTypes::Wind));
  // The two checks bracket the ten seconds: still in force at 9.9 s, lifted by 10.1 s.
  s.Seconds(9.9);
  EXPECT_EQ(s.hazards->hazardType, HazardTypes::Wind);
  s.Seconds(0.2);
  EXPECT_EQ(s.hazards->hazardType, HazardTypes::None);
  EXPECT_EQ(s.Prompts().back(), "Wind Stable");
  EXPECT_EQ(Wind(s), glm::vec3(0.0F));
}

TEST(HazardManager, NoneAndAPauseOnlyRestartOrHoldTheWait) {
  ModesTestScene s;
  s.gm->playerLevel = 3;
  s.Start(GameModes::Practice);
  // Longer than the twenty-second wait, yet nothing starts: time only makes the player eligible,
  // and it takes a goal to draw a hazard.
  s.Seconds(25.0);
  EXPECT_NEAR(s.hazards->hazardDeactiveDuration, 25.0F, 0.05F);
  s.hazards->ActivateHazard(static_cast<int>(HazardTypes::None));
  EXPECT_FALSE(s.hazards->isHazardActive);
  // Exactly zero, since no frame runs between the call and this check.
  EXPECT_EQ(s.hazards->hazardDeactiveDuration, 0.0F);
  EXPECT_TRUE(s.Prompts().empty()) << "None shows nothing";

  s.hazards->ActivateHazard(static_cast<int>(HazardTypes::Gravity));
  s.Pause(true);
  // Six times a hazard's ten seconds. Pause also sets the time scale to 0, so these frames add no
  // game time.
  s.Seconds(60.0);
  EXPECT_EQ(s.hazards->hazardType, HazardTypes::Gravity) << "a pause holds the hazard's clock";
  s.Pause(false);
}

// The draw after an eligible goal: a random hazard on 4, 8, 12; the backboard's on 3, 6, 9.
TEST(HazardManager, AnEligibleGoalDrawsOneInTwelveForEachOutcome) {
  ModesTestScene s;
  s.gm->playerLevel = 2;
  game::HoopManager::instance->NewBackboardEquipped("Meteor Crater");  // threatens asteroids
  s.Start(GameModes::Practice);
  // Marks the session's guaranteed first hazard as already given; otherwise the first goal would
  // bypass the draw.
  s.hazards->hazardIntroduced = true;

  constexpr int kDraws = 1600;
  std::map<HazardTypes, int> drawn;
  int nothing = 0;
  for (int i = 0; i < kDraws; ++i) {
    // Puts the wait exactly at its threshold, which already counts as eligible. No frame runs
    // before the goal, so 1600 draws need no simulated waiting.
    s.hazards->hazardDeactiveDuration = HazardManager::kHazardWaitSeconds;
    ModesTestScene::Goal();
    // Three outcomes are told apart here. A hazard is active; None leaves it inactive but sets the
    // wait back to 0; drawing nothing leaves the wait at the threshold.
    if (s.hazards->isHazardActive) {
      ++drawn[s.hazards->hazardType];
    } else if (s.hazards->hazardDeactiveDuration == 0.0F) {
      ++drawn[HazardTypes::None];  // it only restarted the wait
    } else {
      ++nothing;
    }
    // Clears any hazard in force, so that the next goal is free to draw again.
    s.hazards->DeactivateHazard();
  }
  // Expected shares: the backboard's asteroids 1/4 + 1/16, the other three 1/16 each, nothing 1/2.
  EXPECT_NEAR(drawn[HazardTypes::Asteroid] / double(kDraws), 5.0 / 16.0, 0.03);
  for (const HazardTypes other : {HazardTypes::None, HazardTypes::Gravity, HazardTypes::Wind}) {
    EXPECT_NEAR(drawn[other] / double(kDraws), 1.0 / 16.0, 0.02) << game::ToString(other);
  }
  EXPECT_NEAR(nothing / double(kDraws), 0.5, 0.03);
}

// However short the levels, an eligible player meets a hazard with the session's first goal: the
// backboard's threat when it has one, else one of the three. Only once: the draw takes over after it.
TEST(HazardManager, TheSessionsFirstEligibleGoalBringsAHazard) {
  struct Case {
    const char* name;
    int playerLevel;
    const char* backboard;  // nullptr: the default one, which threatens nothing
    bool brings;
    HazardTypes type;  // None: any of the three
  };
  for (const Case& c : {Case{"a level-1 player", 1, nullptr, false, HazardTypes::None},
                        Case{"a level-2 player", 2, nullptr, true, HazardTypes::None},
                        Case{"a backboard that threatens asteroids", 2, "Meteor Crater", true, HazardTypes::Asteroid}}) {
    SCOPED_TRACE(c.name);
    ModesTestScene s;
    s.gm->playerLevel = c.playerLevel;
    if (c.backboard != nullptr) game::HoopManager::instance->NewBackboardEquipped(c.backboard);
    s.Start(GameModes::Challenge);
    // Far below the wait, so a hazard at this goal can only be the session's guaranteed one.
    s.Seconds(1.0);
    ModesTestScene::Goal();
    EXPECT_EQ(s.hazards->isHazardActive, c.brings);
    if (!c.brings) continue;
    EXPECT_NE(s.hazards->hazardType, HazardTypes::None);
    if (c.type != HazardTypes::None) {
      EXPECT_EQ(s.hazards->hazardType, c.type);
    }

    // The next level's first goal is back under the wait and the draw.
    s.gm->LevelEnded();
    s.Start(GameModes::Challenge);
    s.Seconds(1.0);
    ModesTestScene::Goal();
    EXPECT_FALSE(s.hazards->isHazardActive);
  }
}

// Puts one hazard in force with its direction chosen, as ActivateHazard would after its coin toss.
void Force(HazardManager& h, HazardTypes type, bool lowOrRight) {
  // Set by hand because the surge functions are called directly here, and ending the level has to
  // find a hazard in force to lift.
  h.isHazardActive = true;
  h.hazardType = type;
  if (type == HazardTypes::Gravity) h.ActivateGravitySurge(lowOrRight);
  if (type == HazardTypes::Wind) h.ActivateWindSurge(lowOrRight);
  if (type == HazardTypes::Asteroid) h.ActivateAsteroidShower();
}

TEST(HazardManager, EachHazardActsOnTheBallAndTheLevelsEndLiftsItExactly) {
  struct Case {
    const char* name;
    HazardTypes type;
    bool lowOrRight;
    float gravityImpact;
    float gravityY;  // 0: unchanged
    float windX;
    const char* animation;
    std::vector<std::string> prompts;
  };
  // Low gravity expects -6.5 * 0.5 = -3.25 and the surge 6 * 0.5 * -9.81 = -29.43. With an impact
  // of 0 the surge would come to zero gravity, and the level's own gravity must stay instead. The
  // wind's 4 is the ball's windImpact, negative to the left.
  const std::vector<Case> cases{
      {"low gravity", HazardTypes::Gravity, true, 0.5F, -6.5F * 0.5F, 0.0F, "GravityLow", {"Low Gravity", "Gravity Stable"}},
      {"gravity surge", HazardTypes::Gravity, false, 0.5F, 6.0F * 0.5F * -9.81F, 0.0F, "GravityHigh", {"Gravity Surge", "Gravity Stable"}},
      {"a ball gravity ignores", HazardTypes::Gravity, false, 0.0F, 0.0F, 0.0F, "GravityHigh", {"Gravity Surge", "Gravity Stable"}},
      {"wind to the left", HazardTypes::Wind, false, 0.5F, 0.0F, -4.0F, "WindLeft", {"Wind!!", "Wind Stable"}},
      {"wind to the right", HazardTypes::Wind, true, 0.5F, 0.0F, 4.0F, "WindRight", {"Wind!!", "Wind Stable"}},
      {"asteroid shower", HazardTypes::Asteroid, false, 0.5F, 0.0F, 0.0F, "Idle", {"Asteroid Shower!!", "Asteroids Ceased "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModesTestScene s;
    s.ball->gravityImpact = c.gravityImpact;
    s.ball->windImpact = 4.0F;
    s.Start(GameModes::Practice);
    const glm::vec3 before = s.Gravity();
    Force(*s.hazards, c.type, c.lowOrRight);
    s.Frames(1);
    EXPECT_EQ(s.Gravity(), c.gravityY != 0.0F ? glm::vec3(0.0F, c.gravityY, 0.0F) : before);
    EXPECT_EQ(Wind(s), glm::vec3(c.windX, 0.0F, 0.0F));
    EXPECT_EQ(s.hazards->asteroidEfx->isEmitting(), c.type == HazardTypes::Asteroid);
    EXPECT_EQ(s.hazards->hazardAnimator->currentState(), c.animation);

    s.gm->LevelEnded();
    s.Frames(1);
    // Compared exactly: the gravity from before the hazard has to come back, not one close to it.
    EXPECT_EQ(s.Gravity(), before);
    EXPECT_EQ(Wind(s), glm::vec3(0.0F));
    EXPECT_FALSE(s.hazards->asteroidEfx->isEmitting());
    EXPECT_EQ(s.hazards->hazardType, HazardTypes::None);
    EXPECT_FALSE(s.hazards->isHazardActive);
    EXPECT_EQ(s.Prompts(), c.prompts);
    // The shower leaves the animator at Idle, so it has no calming animation to check.
    if (c.type != HazardTypes::Asteroid) {
      EXPECT_EQ(s.hazards->hazardAnimator->currentState(), "Stabilize");
    }
  }
}

TEST(HazardManager, StartingAHazardOverAnotherStillRestoresTheGravityBeforeBoth) {
  ModesTestScene s;
  s.Start(GameModes::Practice);
  const glm::vec3 before = s.Gravity();
  Force(*s.hazards, HazardTypes::Gravity, true);
  // Starts a shower while the low gravity is still in force. Without lifting that first, the
  // altered gravity would outlast its hazard.
  s.hazards->DebugHazardFunction();
  EXPECT_EQ(s.Gravity(), before) << "the surge is lifted before the shower starts";
  EXPECT_EQ(s.hazards->hazardType, HazardTypes::Asteroid);
}

}  // namespace
