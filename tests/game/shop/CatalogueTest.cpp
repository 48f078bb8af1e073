/*
 * Checks the shipped ball and backboard catalogues, then feeds the parsers small texts that break
 * one rule at a time. A refusal returns no catalogue and puts the reason in the error string, and
 * the tests look for a fragment of that reason. The broken entries are made by editing a valid
 * one, and the same valid entries are parsed unedited at the end to show that the edits caused the
 * refusals.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/shop/CatalogueLoader.hpp"

namespace {

using game::HazardTypes;

TEST(Catalogue, ShippedBallsAreVariedAndStartWithAFreeBall) {
  std::string error;
  const auto balls = game::ParseBallCatalogue(game::BallCatalogueJson(), error);
  ASSERT_TRUE(balls) << error;
  // Stops the test if the list is too short, since front() below needs at least one entry.
  ASSERT_GE(balls->ballsDatabase.size(), 6U);
  EXPECT_EQ(balls->ballsDatabase.front().ballCost, 0);
  // Find gives a pointer, null for an unknown name, so it is checked before the weights are
  // compared.
  const game::BallsDatabase* bowling = balls->Find("Bowling Ball");
  ASSERT_NE(bowling, nullptr);
  const game::BallsDatabase& first = balls->ballsDatabase.front();
  EXPECT_GT(bowling->mass, first.mass) << "the bowling ball is the heavy one";
  EXPECT_LT(bowling->windImpact, first.windImpact);
  EXPECT_EQ(balls->Find("bowling ball"), nullptr) << "names compare exactly";
}

TEST(Catalogue, ShippedBackboardsBringEveryHazard) {
  std::string error;
  const auto boards = game::ParseBackboardCatalogue(game::BackboardCatalogueJson(), error);
  ASSERT_TRUE(boards) << error;
  ASSERT_GE(boards->backboardDatabase.size(), 4U);
  EXPECT_EQ(boards->backboardDatabase.front().backboardCost, 0);
  // The hazards are listed by hand, so a new one is covered only once it is added here. None
  // counts as well: at least one backboard must be free of hazards.
  for (const HazardTypes hazard : {HazardTypes::None, HazardTypes::Gravity, HazardTypes::Wind, HazardTypes::Asteroid}) {
    bool found = false;
    for (const auto& board : boards->backboardDatabase) found = found || board.hazardThreat == hazard;
    EXPECT_TRUE(found) << "no backboard brings " << game::ToString(hazard);
  }
}

// The tests edit this text by exact match, so a change to its spacing, quotes or values must be
// repeated in the patterns passed to Replace.
constexpr const char* kGoodBall =
    R"({"ballName": "A", "ballDescription": "d", "ballCost": 0, "forceAmount": 5, "bounceAmount": 7, "torqueMultiplier": 1,
        "gravityMultiplier": 1.5, "windImpact": 1, "gravityImpact": 1, "mass": 1})";

std::string BallList(const std::string& entries) { return R"({"ballsDatabase": [)" + entries + "]}"; }

// Changes the first match only and works on a copy, so the source text stays usable for the next
// case. If the pattern is absent, replace throws, so a mistyped edit cannot slip through as an
// unchanged entry.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

TEST(Catalogue, RefusesABrokenBallCatalogueAndSaysWhy) {
  struct Case {
    std::string json;
    std::string reason;
  };
  const std::string good = kGoodBall;
  // A valid companion for the first ball: it needs another name because names must be unique, and
  // it may cost 10 because only the first ball has to be free.
  const std::string second = Replace(Replace(good, R"("A")", R"("B")"), R"("ballCost": 0)", R"("ballCost": 10)");
  // Entries are numbered from 1 in the messages. A price of 5 fails because that ball stands
  // first, while -1 is put on the second ball, where the rule about a free first entry does not
  // apply and the number check must catch it.
  const Case cases[] = {
      {"{not json", "not valid JSON"},
      {R"({"ballsDatabase": []})", "is empty"},
      {R"({"balls": []})", "must be a list"},
      {BallList(Replace(good, R"("mass": 1)", R"("mass": 0)")), "entry 1 (\"A\"): 'mass' must be above 0"},
      {BallList(Replace(good, R"(, "forceAmount": 5)", "")), "'forceAmount' is missing"},
      {BallList(Replace(good, R"("ballCost": 0)", R"("ballCost": 5)")), "must cost 0"},
      {BallList(good + "," + Replace(second, R"("B")", R"("A")")), "entry 2 (\"A\"): the name is used twice"},
      {BallList(good + "," + Replace(second, R"("ballCost": 10)", R"("ballCost": -1)")), "'ballCost' must be a whole number"},
      {BallList(Replace(good, R"("ballName": "A")", R"("ballName": "")")), "'ballName' is empty"},
  };
  for (const Case& c : cases) {
    // A new string for each case, so a reason left by the previous one cannot match.
    std::string error;
    EXPECT_FALSE(game::ParseBallCatalogue(c.json, error)) << c.json;
    EXPECT_NE(error.find(c.reason), std::string::npos) << "error was: " << error;
  }
  std::string error;
  const auto two = game::ParseBallCatalogue(BallList(good + "," + second), error);
  ASSERT_TRUE(two) << error;
  EXPECT_EQ(two->ballsDatabase[1].ballCost, 10);
}

// Both catalogues go through one parser and one lookup, each with its own field names.
TEST(Catalogue, BackboardsAreCheckedAndFoundUnderTheirOwnFieldNames) {
  const std::string plain = R"({"backboardName": "Plain", "backboardDesc": "d", "backboardCost": 0, "hazardThreat": "None"})";
  const std::string fancy = R"({"backboardName": "Fancy", "backboardDesc": "d", "backboardCost": 50, "hazardThreat": "Wind"})";
  // Wraps entries as BallList does, but under the key that the backboard parser expects.
  const auto list = [](const std::string& entries) { return R"({"backboardDatabase": [)" + entries + "]}"; };
  struct Case {
    std::string json;
    std::string reason;
  };
  // The first text uses the balls' key, so the list counts as absent here. The fancy board is
  // valid in itself and is refused alone because its price of 50 then stands first.
  const Case cases[] = {
      {R"({"ballsDatabase": []})", "'backboardDatabase' must be a list"},
      {list(Replace(plain, R"("backboardDesc": "d", )", "")), "entry 1 (\"Plain\"): 'backboardDesc' is missing"},
      {list(Replace(plain, R"("backboardName": "Plain")", R"("backboardName": "")")), "'backboardName' is empty"},
      {list(fancy), "must cost 0"},
      {list(plain + "," + Replace(fancy, "Fancy", "Plain")), "entry 2 (\"Plain\"): the name is used twice"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(game::ParseBackboardCatalogue(c.json, error)) << c.json;
    EXPECT_NE(error.find(c.reason), std::string::npos) << "error was: " << error;
  }
  std::string error;
  const auto boards = game::ParseBackboardCatalogue(list(plain + "," + fancy), error);
  ASSERT_TRUE(boards) << error;
  EXPECT_EQ(boards->Find("Fancy")->backboardCost, 50);
  EXPECT_EQ(boards->Find("fancy"), nullptr);
  // Compares addresses: the result points into the catalogue's own list, so it is valid only while
  // boards exists and its list is not changed.
  EXPECT_EQ(boards->FindOrDefault("Cardboard"), &boards->backboardDatabase.front()) << "an unknown name gives the default";
  // An empty catalogue has no first entry to fall back on, so callers of Default must expect null.
  EXPECT_EQ(game::BackboardCatalogue{}.Default(), nullptr);
}

TEST(Catalogue, RefusesAnUnknownHazardThreat) {
  std::string error;
  // The name is set and the price is 0, as the first entry requires, which leaves the hazard as
  // the reason to refuse. An unknown hazard is an error and does not fall back to "None".
  EXPECT_FALSE(game::ParseBackboardCatalogue(
      R"({"backboardDatabase": [{"backboardName": "X", "backboardDesc": "", "backboardCost": 0, "hazardThreat": "Lava"}]})", error));
  EXPECT_NE(error.find("'hazardThreat' must be"), std::string::npos) << error;
}

}  // namespace
