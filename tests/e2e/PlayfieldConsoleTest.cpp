// Two headless games and a relay, through the console: once the host starts the match both devices
// show both balls and one hoop; a goal on either device moves the hoop on both to one place and
// counts for its scorer on both; the balls kicked on their own devices come to rest where the other
// device shows them.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include <nlohmann/json.hpp>

#include "TwoGames.hpp"
#include "support/TempDir.hpp"

namespace {

using e2e::Json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

using e2e::Game;
using e2e::Relay;
using e2e::StepBothUntil;

// Straight-line distance between two positions, each a JSON array that starts with three numbers;
// [0,0,0] and [3,4,0] give 5. The tolerances in the test below are in the units of these
// positions.
double Distance(const Json& a, const Json& b) {
  double sum = 0;
  for (int i = 0; i < 3; ++i) sum += (a[i].get<double>() - b[i].get<double>()) * (a[i].get<double>() - b[i].get<double>());
  return std::sqrt(sum);
}

class PlayfieldConsole : public ::testing::Test {
 protected:
  // The steps depend on each other: the client needs the code the host got, and the start is asked
  // only once the host's button shows that the friend is ready. A failed ASSERT here keeps the
  // test body from running.
  void SetUp() override {
    ASSERT_TRUE(host_.EnterNetworkScene());
    ASSERT_TRUE(client_.EnterNetworkScene());
    const std::string code = host_.HostAndAwaitCode();
    ASSERT_FALSE(code.empty());
    ASSERT_EQ(client_.Ask("join " + code)["ok"], true);
    ASSERT_TRUE(StepBothUntil(host_, client_, [](const Json& h, const Json&) { return h["MenuManager_Network"]["startGameButton"] == true; }))
        << "the friend never got ready";
    ASSERT_EQ(host_.Ask("start")["ok"], true);
    // Both devices must report the round in play, as one may get there before the other.
    ASSERT_TRUE(StepBothUntil(host_, client_, [](const Json& h, const Json& c) {
      return h["ChallengeManager_Network"]["isRoundInPlay"] == true && c["ChallengeManager_Network"]["isRoundInPlay"] == true;
    })) << "round one never came into play";
  }

  // Declaration order matters: the relay needs the folder, and both games need the relay's
  // address. Destruction runs the other way, so the games go before the relay and the folder goes
  // last.
  testsupport::TempDir dir_;
  Relay relay_{dir_.path() / "relay"};
  // The window sizes differ in both directions, and the hoop limits checked at the end rely on it:
  // the client is the narrower one and the host the shorter.
  Game host_{dir_.path() / "host", relay_.Address(), {"--size", "720x960"}};
  Game client_{dir_.path() / "client", relay_.Address(), {"--size", "540x1200"}};
};

TEST_F(PlayfieldConsole, BothDevicesShowBothBallsAndTheHoopMovesTogetherAfterEachGoal) {
  const Json host = host_.Ask("state");
  const Json client = client_.Ask("state");
  for (const Json* state : {&host, &client}) {
    const Json& balls = (*state)["BallManager_Network"];
    EXPECT_EQ(balls["hostPlayerBall"]["owner"], 0);
    EXPECT_EQ(balls["clientPlayerBall"]["owner"], 1);
    EXPECT_EQ(balls["hostPlayerBall"]["playerName"], "(Host)Player 1");
    EXPECT_EQ(balls["clientPlayerBall"]["playerName"], "Player 2");
    EXPECT_EQ((*state)["HoopManager_Network"]["hoopShown"], true);
    EXPECT_EQ((*state)["OwnBallMarker"]["shown"], true) << "each phone's own ball says YOU, not only by the other's grey";
  }
  EXPECT_EQ(host["BallManager_Network"]["hostPlayerBall"]["isLocalPlayer"], true);
  EXPECT_EQ(client["BallManager_Network"]["clientPlayerBall"]["isLocalPlayer"], true);
  // The same ball on both phones: each greys only the other player's.
  EXPECT_EQ(host["BallManager_Network"]["clientPlayerBall"]["greyed"], true);
  EXPECT_EQ(host["BallManager_Network"]["hostPlayerBall"]["greyed"], false);
  EXPECT_EQ(client["BallManager_Network"]["hostPlayerBall"]["greyed"], true);
  EXPECT_EQ(client["BallManager_Network"]["clientPlayerBall"]["greyed"], false);

  int moves = 0;
  for (Game* scorer : {&client_, &host_}) {
    ASSERT_EQ(scorer->Ask("shoot")["ok"], true);
    ++moves;
    // A hoop at rest in one place proves little by itself, as that can also hold before the goal
    // moves it. The count in movesStarted, 1 after the client's goal and 2 after the host's, ties
    // the check to this goal.
    ASSERT_TRUE(StepBothUntil(host_, client_, [moves](const Json& h, const Json& c) {
      const Json& hh = h["HoopManager_Network"];
      const Json& ch = c["HoopManager_Network"];
      return hh["movesStarted"] == moves && ch["movesStarted"] == moves && hh["isHoopMoving"] == false && ch["isHoopMoving"] == false &&
             Distance(hh["hoopControllerPosition"], ch["hoopControllerPosition"]) < 1e-4;
    })) << "the hoop did not move to one place on both after goal " << moves;
  }
  ASSERT_TRUE(StepBothUntil(host_, client_, [](const Json& h, const Json& c) {
    return h["ScoreManager_Network"]["hostPlayerScore"] == 1 && h["ScoreManager_Network"]["clientPlayerScore"] == 1 &&
           c["ScoreManager_Network"]["hostPlayerScore"] == 1 && c["ScoreManager_Network"]["clientPlayerScore"] == 1;
  })) << "each goal counted for its scorer on both devices";
  // The hoop stays inside the narrower phone's width and the shorter phone's height.
  const Json hoop = host_.Ask("state")["HoopManager_Network"];
  const double x = hoop["hoopControllerPosition"][0];
  const double y = hoop["hoopControllerPosition"][1];
  // Half of each limit is allowed on either side of the centre, so a limit of 4 lets x run from -2
  // to 2; the 1e-6 absorbs rounding. The width is taken from the client's limits and the height
  // from the host's.
  EXPECT_LE(std::abs(x), std::abs(hoop["clientStageWidthLimits"][1].get<double>()) * 0.5 + 1e-6);
  EXPECT_GE(y, -std::abs(hoop["hostStageHeightLimits"][0].get<double>()) * 0.5 - 1e-6);
  EXPECT_LE(y, std::abs(hoop["hostStageHeightLimits"][1].get<double>()) * 0.5 + 1e-6);

  // Each ball is kicked on its owner's device, so its new position has to reach the other device
  // over the network.
  host_.Ask("tap 60 500");
  client_.Ask("tap 500 500");
  EXPECT_TRUE(StepBothUntil(host_, client_, [](const Json& h, const Json& c) {
    const Json& onHost = h["BallManager_Network"];
    const Json& onClient = c["BallManager_Network"];
    // Positions within 0.05 of each other could also occur in mid-air, so the condition asks as
    // well for the host's ball to be below -3.
    return Distance(onHost["hostPlayerBall"]["position"], onClient["hostPlayerBall"]["position"]) < 0.05 &&
           Distance(onHost["clientPlayerBall"]["position"], onClient["clientPlayerBall"]["position"]) < 0.05 &&
           onHost["hostPlayerBall"]["position"][1].get<double>() < -3.0;
  }, 30s)) << "the balls did not come to rest where the other device shows them";
}

}  // namespace
