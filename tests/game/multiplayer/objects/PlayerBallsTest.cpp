// The players' balls: one per player in its own equipped look, the opponent's greyed only when both
// play the same kind; each ball simulated by its owner and shown smoothly on the other phone.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "PlayfieldFixture.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "game/shop/CatalogueLoader.hpp"

namespace game::test::playfield {
namespace {

// One pairing of saved ball choices on the two phones, with the look the opponent's ball must then
// have on both of them.
struct LookCase {
  const char* hostBall;  // saved activeBall; empty: none chosen yet
  const char* clientBall;
  // True when both choices come down to the same catalogue entry, which two different strings can
  // do, since an empty one stands for the first entry.
  bool greyed;
};

// GoogleTest builds a new fixture for each case, so each one starts with two new worlds that are
// not connected yet.
class PlayerBalls : public PlayfieldFixture, public ::testing::WithParamInterface<LookCase> {};

TEST_P(PlayerBalls, EachPhoneShowsItsOwnBallInItsColourAndGreysASameKindOpponent) {
  const BallCatalogue catalogue = LoadBallCatalogue();
  // The name lookup below takes the first entry, and two players can only differ if there is a
  // second.
  ASSERT_GE(catalogue.ballsDatabase.size(), 2U);
  // With nothing saved, the expected ball is the catalogue's first entry; otherwise it is the
  // saved name itself.
  const auto nameOf = [&](const char* saved) { return std::string(saved).empty() ? catalogue.ballsDatabase.front().ballName : std::string(saved); };
  // Both choices must be saved before Connect, because it returns only once each phone has its own
  // ball, already equipped.
  host.Save().playerData.activeBall = GetParam().hostBall;
  client.Save().playerData.activeBall = GetParam().clientBall;
  Connect();
  // Connect waits only for each phone's own ball. These frames give the opponent's ball and its
  // look time to arrive as well.
  Step(5);

  for (Phone* phone : {&host, &client}) {
    SCOPED_TRACE(phone == &host ? "host" : "client");
    BallController_Network* own = phone->Balls().LocalBall();
    BallController_Network* other = phone->Balls().OpponentBall();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(other, nullptr);
    // The expected names swap with the phone: what is the own ball on the host is the opponent's
    // on the client.
    EXPECT_EQ(own->ballName, nameOf(phone == &host ? GetParam().hostBall : GetParam().clientBall));
    EXPECT_EQ(other->ballName, nameOf(phone == &host ? GetParam().clientBall : GetParam().hostBall));
    EXPECT_EQ(own->OwnerClientId(), phone->net->LocalClientId());
    EXPECT_FALSE(own->isGreyed);
    EXPECT_EQ(other->isGreyed, GetParam().greyed);
    const engine::Color shown = other->ballMaterial->material().baseColor;
    // Comparing with the flag checks both directions: a greyed ball must have the fade colour, and
    // one that is not greyed must have another.
    EXPECT_EQ(shown == other->ballFadeColor, GetParam().greyed);
    // Only the owner's copy touches anything.
    EXPECT_TRUE(own->gameObject().GetComponent<engine::SphereCollider>()->enabled());
    EXPECT_FALSE(other->gameObject().GetComponent<engine::SphereCollider>()->enabled());
    const auto& entries = catalogue.ballsDatabase;
    // The distance from the start is the entry's index, which the networked type ID must equal. A
    // name not in the catalogue would give the list's size, an index no entry has.
    const auto index = std::find_if(entries.begin(), entries.end(), [&](const BallsDatabase& entry) { return entry.ballName == own->ballName; }) - entries.begin();
    EXPECT_EQ(own->ballTypeID.Value(), static_cast<std::int32_t>(index));
  }
  EXPECT_TRUE(Logged("host and client player ball is set"));
  // The line must be there for a same-kind pair and absent for a mixed one. SetUp clears the log,
  // so lines from an earlier case cannot satisfy this.
  EXPECT_EQ(Logged("ball ids are same"), GetParam().greyed);
}

// The cases are nothing saved on either phone, nothing saved against that same default ball chosen
// by name, and two different balls. The second holds only while Hardwood Classic is the
// catalogue's first entry.
INSTANTIATE_TEST_SUITE_P(Looks, PlayerBalls,
                         ::testing::Values(LookCase{"", "", true}, LookCase{"", "Hardwood Classic", true},
                                           LookCase{"Moon Rock", "Beach Bum", false}));

class BallFlight : public PlayfieldFixture {
 protected:
  BallFlight() : PlayfieldFixture(BadLink()) {}
  // Static because the constructor calls it to build the base class's argument, before any part of
  // this object exists.
  static netcode::LinkConditions BadLink() {
    netcode::LinkConditions link;
    link.delay = std::chrono::milliseconds(100);
    link.jitter = std::chrono::milliseconds(30);
    link.lossRate = 0.05;
    return link;
  }
};

TEST_F(BallFlight, BothPlayersTapAndEachBallMovesOnItsOwnerAndSmoothlyOnTheOtherPhone) {
  Connect();
  Seconds(1.0);
  BallController_Network& hostBall = *host.Balls().LocalBall();
  BallController_Network& clientBall = *client.Balls().LocalBall();
  BallController_Network& hostBallOnClient = *client.Balls().OpponentBall();
  BallController_Network& clientBallOnHost = *host.Balls().OpponentBall();
  const float hostStart = hostBall.transform().WorldPosition().y;
  const float clientStart = clientBall.transform().WorldPosition().y;

  float highestHost = hostStart;
  float highestClient = clientStart;
  float worstStepShown = 0.0F;
  float worstStepTrue = 0.0F;
  float worstGap = 0.0F;
  glm::vec3 lastShown = clientBallOnHost.transform().WorldPosition();
  glm::vec3 lastTrue = clientBall.transform().WorldPosition();
  // Six seconds of play, with a tap on each phone at frames 0, 40, 80 and so on up to 320: nine
  // taps each, two thirds of a second apart.
  for (int frame = 0; frame < 60 * 6; ++frame) {
    if (frame % 40 == 0) {
      // On a screen 540 wide, 60 is near the left edge and 480 near the right, so the two balls
      // are sent opposite ways.
      host.input->InjectTap({60.0F, 500.0F});
      client.input->InjectTap({480.0F, 500.0F});
    }
    Step();
    highestHost = std::max(highestHost, hostBall.transform().WorldPosition().y);
    highestClient = std::max(highestClient, clientBall.transform().WorldPosition().y);
    const glm::vec3 shown = clientBallOnHost.transform().WorldPosition();
    const glm::vec3 truth = clientBall.transform().WorldPosition();
    // Frames 0 to 30 are left out of the worst values, so the delayed copy has half a second to
    // get going first.
    if (frame > 30) {
      worstStepShown = std::max(worstStepShown, glm::length(shown - lastShown));
      worstStepTrue = std::max(worstStepTrue, glm::length(truth - lastTrue));
      worstGap = std::max(worstGap, glm::length(shown - truth));
    }
    // Updated on every frame, also the unmeasured ones, so the first step measured, at frame 31,
    // spans one frame and not thirty.
    lastShown = shown;
    lastTrue = truth;
  }
  // The peak is compared, not the last height, because a ball falls again between taps.
  EXPECT_GT(highestHost, hostStart + 2.0F);
  EXPECT_GT(highestClient, clientStart + 2.0F);
  // Kicked the way each tap said: the host left, the client right.
  EXPECT_LT(hostBall.transform().WorldPosition().x, clientBall.transform().WorldPosition().x);
  // Smooth: no frame's step on the watching phone is much larger than the owner's own largest.
  EXPECT_LT(worstStepShown, worstStepTrue * 1.6F);
  // Close behind: about the link's delay and the interpolation's, at the ball's speed.
  EXPECT_LT(worstGap, 3.0F);
  // As the balls settle, each phone shows the other's ball where its owner has it.
  const auto agree = [&] {
    // The host's ball as the client shows it is compared only here; the flight above measures the
    // other direction. Both must agree in the same frame.
    return glm::length(hostBallOnClient.transform().WorldPosition() - hostBall.transform().WorldPosition()) < 0.05F &&
           glm::length(clientBallOnHost.transform().WorldPosition() - clientBall.transform().WorldPosition()) < 0.05F;
  };
  EXPECT_TRUE(StepUntil(agree, 20.0));
}

using BallBurn = PlayfieldFixture;

TEST_F(BallBurn, AnAsteroidHitBurnsTheBallOnBothPhonesFor4Point5SecondsAndASecondHitDoesNotExtendIt) {
  Connect();
  // Both references are the client's ball: the host's copy of it and the owner's own.
  BallController_Network& onHost = *host.Balls().OpponentBall();
  BallController_Network& onClient = *client.Balls().LocalBall();
  {
    // Both phones live in one process, so the scope makes the host's world the current one for the
    // call. It ends before the clock steps on.
    const engine::World::Scope entered(host.world);
    onHost.AsteroidHitServerRPC();
  }
  ASSERT_TRUE(StepUntil([&] { return onHost.isBallBurning && onClient.isBallBurning; }, 1.0));
  Seconds(2.0);
  {
    // The second hit comes from the owner's phone, two seconds into the burn, and has to cross the
    // network to the host.
    const engine::World::Scope entered(client.world);
    onClient.AsteroidHitServerRPC();
  }
  // A burning ball ignores its owner's taps.
  const float restingY = onClient.transform().WorldPosition().y;
  // The same tap lifts a ball that is not burning, as the flight test shows; here the height must
  // stay within 0.05 half a second later.
  client.input->InjectTap({480.0F, 500.0F});
  Seconds(0.5);
  EXPECT_NEAR(onClient.transform().WorldPosition().y, restingY, 0.05F);
  // Now 2.0 + 0.5 + 2.3 = 4.8 seconds have passed since both phones showed the burn, just over
  // 4.5. Had the second hit restarted it, it would last until about 6.5 and both checks below
  // would fail.
  Seconds(2.3);
  EXPECT_FALSE(onClient.isBallBurning) << "the cool-down ran from the first hit";
  EXPECT_FALSE(onHost.isBallBurning);
}

}  // namespace
}  // namespace game::test::playfield
