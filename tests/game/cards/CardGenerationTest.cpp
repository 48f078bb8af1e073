/*
 * Draws cards from the generator with fixed seeds and checks them against the rules for targets,
 * rewards, hazards, balls and wording. Draws is the common source: it makes one card per seed from
 * the small catalogue, so a run repeats exactly. Some tests assert a rule on every card drawn,
 * others count how often a kind comes up and compare the share with its expected chance. The last
 * test calls the text functions directly and compares whole strings.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Random.hpp"
#include "game/cards/AchievementGenerator.hpp"
#include "game/shop/CatalogueLoader.hpp"

namespace {

using game::AchievementGenerator;
using game::GameModes;
using game::GoalType;
using game::HazardTypes;
using game::SavedAchievements;

// A small catalogue: a free ball, one the player can afford at 50 coins, one that costs far more.
game::BallCatalogue Catalogue() {
  game::BallCatalogue catalogue;
  catalogue.ballsDatabase = {{.ballName = "Free", .ballCost = 0}, {.ballName = "Cheap", .ballCost = 40}, {.ballName = "Dear", .ballCost = 5000}};
  return catalogue;
}

// A fresh Random is made for each seed from 1 to count, so a card depends on its own seed and not
// on the cards drawn before it. The generator gets pointers to the bought list and the catalogue,
// which both outlive the loop.
std::vector<SavedAchievements> Draws(int level, int xp, int coins, const std::vector<std::string>& bought, int count) {
  const game::BallCatalogue catalogue = Catalogue();
  std::vector<SavedAchievements> cards;
  for (int seed = 1; seed <= count; ++seed) {
    engine::Random random(static_cast<std::uint32_t>(seed));
    cards.push_back(AchievementGenerator::DrawCard(random, {level, xp, coins, &bought, &catalogue}));
  }
  return cards;
}

TEST(CardGeneration, ALevelOnePlayerGetsOneOrTwoGoalsWithoutHazardForTheTargetInCoins) {
  // Zero coins and an empty bought list leave the ball costing 0 as the one choice, so the ball
  // name can be checked exactly.
  for (const SavedAchievements& card : Draws(1, 1, 0, {}, 2000)) {
    ASSERT_EQ(card.goalType, GoalType::Normal);
    ASSERT_EQ(card.hazardType, HazardTypes::None);
    ASSERT_TRUE(card.goalTarget == 1 || card.goalTarget == 2) << card.goalTarget;
    ASSERT_EQ(card.rewardValue, card.goalTarget);
    const std::string lead = card.goalTarget == 1 ? "Get 1 goal in " : "Get 2 goals in ";
    // rfind with start position 0 can match only at the very beginning, so a result of 0 means the
    // text starts with the lead and anything else gives npos.
    ASSERT_EQ(card.desc.rfind(lead, 0), 0U) << card.desc;
    ASSERT_EQ(card.ballName, "Free") << "with no coins only the free ball is drawn";
    ASSERT_FALSE(card.isUnlocked);
  }
}

TEST(CardGeneration, DrawsFollowTheirSharesOverManySeeds) {
  constexpr int kDraws = 20000;
  const std::vector<SavedAchievements> cards = Draws(2, 1, 0, {}, kDraws);
  int clean = 0;
  int timeTrail = 0;
  int hazards = 0;
  for (const SavedAchievements& card : cards) {
    ASSERT_NE(card.gameMode, GameModes::Practice);
    if (card.gameMode == GameModes::TimeTrail) ++timeTrail;
    if (card.hazardType != HazardTypes::None) {
      ++hazards;
      ASSERT_EQ(card.hazardType, HazardTypes::Wind) << "level 2 knows only the wind";
      ASSERT_TRUE(card.goalTarget == 2 || card.goalTarget == 3);
      ASSERT_EQ(card.rewardValue, 5 * card.goalTarget);
      // Hazard cards pay 5 per goal whatever their goal type, so they leave the loop before the
      // clean-shot checks. The clean share below is therefore divided by the draws without a
      // hazard.
      continue;
    }
    if (card.goalType == GoalType::CleanShot) {
      ++clean;
      ASSERT_EQ(card.rewardValue, 2 * card.goalTarget) << "a clean shot pays double";
    }
    ASSERT_GE(card.goalTarget, 1);
    ASSERT_LE(card.goalTarget, 4) << "c = 1 + 2 x 2 = 5";
  }
  const auto share = [](int n) { return static_cast<double>(n) / kDraws; };
  EXPECT_NEAR(share(timeTrail), 0.5, 0.02);
  // Two draws in five ask for a hazard, and at level 2 half of those land on Wind.
  EXPECT_NEAR(share(hazards), 0.4 * 0.5, 0.02);
  EXPECT_NEAR(static_cast<double>(clean) / (kDraws - hazards), 0.4, 0.02);
}

TEST(CardGeneration, HazardsWidenWithTheLevel) {
  struct Case {
    int level;
    std::vector<HazardTypes> allowed;
  };
  // Level 9 expects the same three hazards as level 4, which shows that the set stops growing
  // there.
  for (const Case& c : {Case{3, {HazardTypes::Wind, HazardTypes::Gravity}}, Case{4, {HazardTypes::Wind, HazardTypes::Gravity, HazardTypes::Asteroid}},
                        Case{9, {HazardTypes::Wind, HazardTypes::Gravity, HazardTypes::Asteroid}}}) {
    std::map<HazardTypes, int> seen;
    for (const SavedAchievements& card : Draws(c.level, 1, 0, {}, 6000)) {
      if (card.hazardType != HazardTypes::None) ++seen[card.hazardType];
    }
    // The size is compared before the loop below reads seen[hazard], because operator[] would
    // insert a missing hazard with a count of 0 and make the size look right.
    EXPECT_EQ(seen.size(), c.allowed.size()) << "level " << c.level;
    for (const HazardTypes hazard : c.allowed) EXPECT_GT(seen[hazard], 300) << "level " << c.level << " " << game::ToString(hazard);
  }
}

TEST(CardGeneration, TargetsStayBoundedHoweverHighTheLevel) {
  int maxGoals = 0;
  int maxClean = 0;
  for (const SavedAchievements& card : Draws(200, 4, 0, {}, 6000)) {
    if (card.hazardType != HazardTypes::None) {
      ASSERT_TRUE(card.goalTarget == 2 || card.goalTarget == 3);
      continue;
    }
    (card.goalType == GoalType::Normal ? maxGoals : maxClean) = std::max(card.goalType == GoalType::Normal ? maxGoals : maxClean, card.goalTarget);
  }
  // Equality checks two things at once: no draw went past the cap, and at least one reached it.
  // Without a cap, 1 + 2 x 200 would allow targets of about 400.
  EXPECT_EQ(maxGoals, 99);
  EXPECT_EQ(maxClean, 29);
}

TEST(CardGeneration, BallsAreDrawnFromWhatThePlayerCanAffordOrOwns) {
  std::map<std::string, int> seen;
  for (const SavedAchievements& card : Draws(1, 1, 50, {"Dear"}, 3000)) ++seen[card.ballName];
  // An even draw among three balls gives about 1000 each in 3000 cards, so 800 is a loose floor.
  EXPECT_GT(seen["Free"], 800);
  EXPECT_GT(seen["Cheap"], 800) << "affordable but not bought: the card may name it";
  EXPECT_GT(seen["Dear"], 800) << "bought but no longer affordable";
  // Same coins but nothing bought: the dear ball must vanish, so in the run above it came from the
  // bought list alone.
  for (const SavedAchievements& card : Draws(1, 1, 50, {}, 500)) ASSERT_NE(card.ballName, "Dear");
}

TEST(CardGeneration, DescriptionsNameModeBallAndHazard) {
  // The hazard phrases end in a blank that belongs to the expected text, while a card without a
  // hazard has none. A target of 1 takes the singular.
  EXPECT_EQ(AchievementGenerator::Describe(1, GoalType::CleanShot, GameModes::TimeTrail, "Beach Bum", HazardTypes::None),
            "Get 1 clean shot in TimeTrail mode with a Beach Bum");
  EXPECT_EQ(AchievementGenerator::Describe(3, GoalType::Normal, GameModes::Challenge, "Hardwood Classic", HazardTypes::Gravity),
            "Get 3 goals in Challenge mode with a Hardwood Classic when gravity surges ");
  EXPECT_EQ(AchievementGenerator::Describe(2, GoalType::CleanShot, GameModes::Challenge, "X", HazardTypes::Wind), "Get 2 clean shots in Challenge mode with a X when windy ");
  EXPECT_EQ(AchievementGenerator::Describe(2, GoalType::Normal, GameModes::TimeTrail, "X", HazardTypes::Asteroid),
            "Get 2 goals in TimeTrail mode with a X during asteroid showers ");
  EXPECT_EQ(AchievementGenerator::ShortTerms(1, GoalType::Normal), "Get 1 goal");
  EXPECT_EQ(AchievementGenerator::ShortTerms(5, GoalType::CleanShot), "Get 5 clean shots");
}

}  // namespace
