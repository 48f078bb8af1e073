// The host's judge on its own: a claim of the other phone counts when the host saw that player's ball
// come down through the ring from a second before the claim to half a second after it, once per hoop
// placement; the calls that come with a goal are granted once each, even when they come first.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "game/multiplayer/match/ClaimJudge_Network.hpp"

namespace game::test {
namespace {

constexpr std::uint64_t kFriend = 1;
constexpr float kFrame = 1.0F / 60.0F;

class Judge : public ::testing::Test {
 protected:
  Judge() : scope_(world_) { judge_ = &world_.CreateObject("ClaimJudge_Network").AddComponent<ClaimJudge_Network>(); }

  void Seconds(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) world_.Frame(kFrame);
  }
  void Claim() {
    judge_->Claim(
        kFriend,
        [this] {
          ++counted_;
          return true;
        },
        [this](std::string_view why) { refusals_.emplace_back(why); });
  }

  engine::World world_;
  engine::World::Scope scope_;
  ClaimJudge_Network* judge_ = nullptr;
  int counted_ = 0;
  std::vector<std::string> refusals_;
};

struct Timing {
  const char* what;
  double passageAfterClaim;  // seconds; negative when the passage came first
  bool counts;
};

TEST_F(Judge, AClaimCountsWithAPassageFromASecondBeforeItToHalfASecondAfter) {
  const std::vector<Timing> timings = {
      {"passage 0.9 s before", -0.9, true},  {"passage 1.2 s before", -1.2, false}, {"passage at once", 0.0, true},
      {"passage 0.4 s after", 0.4, true},    {"passage 0.7 s after", 0.7, false},
  };
  std::uint32_t placement = 0;
  int expected = 0;
  for (const Timing& timing : timings) {
    SCOPED_TRACE(timing.what);
    ++placement;
    if (timing.passageAfterClaim <= 0.0) {
      judge_->RecordPassage(kFriend, placement);
      Seconds(-timing.passageAfterClaim);
      Claim();
    } else {
      Claim();
      Seconds(timing.passageAfterClaim);
      judge_->RecordPassage(kFriend, placement);
    }
    Seconds(1.5);
    expected += timing.counts ? 1 : 0;
    EXPECT_EQ(counted_, expected);
  }
  EXPECT_EQ(judge_->RefusedClaims(), 2);
  EXPECT_EQ(refusals_, std::vector<std::string>(2, "the host saw no passage of that player's ball down through the ring"));
}

TEST_F(Judge, OneGoalAPlacementAndOneOfEachCallWithIt) {
  int moves = 0;
  int rolls = 0;
  const auto move = [&] { judge_->FollowGoal(kFriend, ClaimJudge_Network::FollowUp::HoopMove, "SetNewHoopPosServerRPC", [&moves] { ++moves; }); };
  const auto roll = [&] { judge_->FollowGoal(kFriend, ClaimJudge_Network::FollowUp::HazardRoll, "DecideHazardOnServerRPC", [&rolls] { ++rolls; }); };
  // The move comes before its goal's claim, the roll after: both are the goal's.
  move();
  judge_->RecordPassage(kFriend, 1);
  Claim();
  roll();
  EXPECT_EQ(counted_, 1);
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(rolls, 1);
  // Again at the same placement: the ball twice through one ring, a repeated claim, repeated calls.
  judge_->RecordPassage(kFriend, 1);
  Claim();
  Claim();
  move();
  roll();
  Seconds(1.5);
  EXPECT_EQ(counted_, 1);
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(rolls, 1);
  EXPECT_EQ(judge_->RefusedClaims(), 2);
  EXPECT_EQ(judge_->RefusedCalls(), 2);
  // The hoop moved: a goal at the new placement counts again.
  judge_->RecordPassage(kFriend, 2);
  Claim();
  move();
  EXPECT_EQ(counted_, 2);
  EXPECT_EQ(moves, 2);
}

TEST_F(Judge, ARoundClosesOnceTheClaimsWaitingNowAreDecidedAndNoLater) {
  int closed = 0;
  Claim();
  judge_->AfterWaitingClaims([&closed] { ++closed; });
  Seconds(0.2);
  EXPECT_EQ(closed, 0) << "closed before the waiting claim was decided";
  judge_->RecordPassage(kFriend, 1);
  Seconds(0.1);
  EXPECT_EQ(counted_, 1);
  EXPECT_EQ(closed, 1);
  // A stream of claims cannot hold a round open past the claims that waited when it was to close.
  Claim();
  judge_->AfterWaitingClaims([&closed] { ++closed; });
  for (int i = 0; i < 10; ++i) {
    Seconds(0.1);
    Claim();
  }
  EXPECT_EQ(closed, 2);
}

}  // namespace
}  // namespace game::test
