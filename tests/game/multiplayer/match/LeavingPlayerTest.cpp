#include <string>
#include <tuple>

#include <nlohmann/json.hpp>

#include "game/multiplayer/connection/ShareJoinCode_Network.hpp"
#include "game/multiplayer/match/MatchFixture.hpp"

namespace game::test {
namespace {

enum class Stage { RoundOneIntro, RoundOne, RoundTwo, ScoreSheet, WinnerPage, RematchPending };

const char* Name(Stage stage) {
  switch (stage) {
    case Stage::RoundOneIntro: return "RoundOneIntro";
    case Stage::RoundOne: return "RoundOne";
    case Stage::RoundTwo: return "RoundTwo";
    case Stage::ScoreSheet: return "ScoreSheet";
    case Stage::WinnerPage: return "WinnerPage";
    case Stage::RematchPending: return "RematchPending";
  }
  return "";
}

class LeavingPlayer : public MatchFixture, public ::testing::WithParamInterface<std::tuple<Stage, bool>> {
 protected:
  // Plays up to the stage on both phones; at a pending rematch the leaving phone has asked.
  void Reach(Stage stage, MatchSide& leaver) {
    // The host has shared its code before its friend joined.
    {
      engine::World::Scope scope(*host.world);
      host.lobby->EnableHostClientRootPanel();
      host.lobby->SetJoinCodeToHost("K7Q2ZD");
    }
    ASSERT_TRUE(host.Press("shareButton"));
    StartMatch();
    if (stage == Stage::RoundOneIntro) return Step(30);
    ASSERT_TRUE(UntilPlay());
    Goal(client);
    Step(10);
    if (stage == Stage::RoundOne) return;
    Goal(host);
    Goal(host);
    Goal(host);
    ASSERT_TRUE(StepUntil([&] { return host.challenge->IsRoundInPlay() && client.challenge->CurrentRound() == 2; }));
    Goal(client);
    Step(10);
    if (stage == Stage::RoundTwo) return;
    ASSERT_TRUE(StepUntil([&] { return host.sheet->IsShown() && client.sheet->IsShown(); }));
    if (stage == Stage::ScoreSheet) return;
    ASSERT_TRUE(host.Press("scoreSheetContinueButton"));
    ASSERT_TRUE(client.Press("scoreSheetContinueButton"));
    if (stage == Stage::WinnerPage) return;
    ASSERT_TRUE(leaver.Press("rematchButton"));
    MatchSide& stayer = &leaver == &host ? client : host;
    ASSERT_TRUE(StepUntil([&] { return stayer.winner->cg_rematchConfimrationPanel->alpha > 0.0F; }));
  }
};

// Whenever one phone goes, the other stops the match where it is, says so, and offers a way out: the
// lobby's page to host or join again, or on the winner page "Connection lost" and the home control. A
// rematch asked by the phone that went can no longer be accepted.
TEST_P(LeavingPlayer, LeavesTheOtherWithItsNoticeAndAWayOut) {
  const auto [stage, hostLeaves] = GetParam();
  MatchSide& leaver = hostLeaves ? host : client;
  MatchSide& stayer = hostLeaves ? client : host;
  Reach(stage, leaver);
  if (HasFatalFailure()) return;
  const bool hoopWasOn = stayer.hoop->enabled;
  const bool onWinnerPage = stage == Stage::WinnerPage || stage == Stage::RematchPending;

  leaver.net->Shutdown();
  ASSERT_TRUE(StepUntil([&] { return stayer.challenge->CurrentRound() == 0 && stayer.IsGameOver(); }, 5.0));
  Step(60 * 10);  // past any intro that was running
  if (!hoopWasOn) {
    EXPECT_FALSE(stayer.hoop->enabled);
  }
  EXPECT_FALSE(stayer.challenge->isRoundOneComplete);
  EXPECT_FALSE(stayer.challenge->isRoundTwoComplete);
  EXPECT_FALSE(stayer.sheet->IsShown() && stage < Stage::ScoreSheet);

  nlohmann::ordered_json popUp;
  stayer.popUp->WriteState(popUp);
  EXPECT_EQ(popUp["isShown"], true);
  // The friend's phone hears of the host's going twice (the disconnect, then its client's stop): the last word stands.
  EXPECT_EQ(popUp["popUpMessage"], hostLeaves ? "Connection lost!!<br>Please try again" : "Your friend got disconnected");
  EXPECT_EQ(stayer.lobby->CurrentPage(), hostLeaves ? "clientCode" : "hostCode");
  // The name can be changed before the next match.
  EXPECT_TRUE(stayer.lobby->playerName->gameObject().activeSelf());
  if (!hostLeaves) {
    // The host's code page as it first opened, with the same code: nothing of the last match on it.
    EXPECT_EQ(host.lobby->hostCodeField->text(), "K7Q2ZD");
    EXPECT_EQ(host.lobby->hostJoinStat->text, "waiting on your friend to join..");
    EXPECT_FALSE(host.lobby->startGameButton->interactable);
    EXPECT_EQ(host.world->FindFirst<ShareJoinCode_Network>()->shareStatus->text, "");
    EXPECT_EQ(host.hostName->text, "");
    EXPECT_EQ(host.clientName->text, "");
    EXPECT_EQ(host.scores->hostPlayerScore, 0);
    EXPECT_EQ(host.scores->clientPlayerScore, 0);
  }

  EXPECT_EQ(stayer.winner->rematchStat->text, "Connection lost");
  EXPECT_EQ(stayer.winner->cg_rematchConfimrationPanel->alpha, 0.0F);
  if (onWinnerPage) {
    EXPECT_FALSE(stayer.Press("acceptRematchButton"));
    stayer.winner->AcceptRematchChallenge();
    stayer.winner->Rematch();
    Step(30);
    EXPECT_EQ(stayer.challenge->CurrentRound(), 0);
    EXPECT_EQ(stayer.winner->rematchStat->text, "Connection lost");
    EXPECT_TRUE(stayer.Press("winnerHomeButton"));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryStage, LeavingPlayer,
                         ::testing::Combine(::testing::Values(Stage::RoundOneIntro, Stage::RoundOne, Stage::RoundTwo, Stage::ScoreSheet,
                                                              Stage::WinnerPage, Stage::RematchPending),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(Name(std::get<0>(info.param))) + (std::get<1>(info.param) ? "HostLeaves" : "FriendLeaves");
                         });

}  // namespace
}  // namespace game::test
