/*
 * Checks that the review button opens the store page, seen in the written state and the log, and
 * that a requested review flow shows the rating panel and marks the game as reviewed once the
 * panel ends. Both tests press the scene's own buttons.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

#include "game/gameplay/GameSceneFixture.hpp"
#include "game/services/IAReviewManager.hpp"
#include "game/services/RatingPanel.hpp"

namespace {

using Review = testsupport::GameSceneTest;

bool Logged(const std::string& line) {
  // The entries are copied first, so both iterators belong to the same list. Only endings are
  // compared, which allows for a prefix.
  const auto recent = engine::log::Recent();
  return std::any_of(recent.begin(), recent.end(), [&line](const std::string& l) { return l.ends_with(line); });
}

TEST_F(Review, TheReviewButtonOpensTheStorePage) {
  Boot();
  auto& review = *world_->FindFirst<game::IAReviewManager>();
  ASSERT_NE(world_->Find("reviewButton"), nullptr);
  ASSERT_TRUE(world_->Find("reviewButton")->GetComponent<engine::Button>()->Click());
  nlohmann::ordered_json state;
  review.WriteState(state);
  EXPECT_EQ(state["opened"], review.storePageUrl);
  EXPECT_TRUE(Logged("open URL " + review.storePageUrl)) << "headless, the address is logged";
}

TEST_F(Review, TheRatingPanelIsTheReviewFlowAndItsEndSavesTheGameAsReviewed) {
  for (const char* choice : {"star4", "notNowButton"}) {
    SCOPED_TRACE(choice);
    // The flag starts as false in both rounds, so a true value at the end must come from this
    // flow.
    Boot(1, [](game::PlayerData& data) { data.isGameReviewed = false; });
    auto& review = *world_->FindFirst<game::IAReviewManager>();
    auto& panel = *world_->FindFirst<game::RatingPanel>();
    review.RequestToReviewFlow();
    Frames(2);
    ASSERT_TRUE(panel.isShown);
    EXPECT_FALSE(game::SaveManager::instance->playerData.isGameReviewed);
    ASSERT_TRUE(world_->Find(choice)->GetComponent<engine::Button>()->Click());
    Frames(2);
    EXPECT_FALSE(panel.isShown);
    // As on a phone, the flow does not say whether the player rated: either end counts as reviewed.
    EXPECT_TRUE(game::SaveManager::instance->playerData.isGameReviewed);
    EXPECT_TRUE(Logged("game reviewd"));
  }
}

}  // namespace
