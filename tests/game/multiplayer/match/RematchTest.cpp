#include <string>

#include "game/multiplayer/match/MatchFixture.hpp"

namespace game::test {
namespace {

class Rematch : public MatchFixture {
 protected:
  // Plays a whole match quickly (the host wins round one 3 to 0, nobody scores in round two) and opens
  // the winner page on both phones through the score sheet's control.
  void PlayToWinnerPage() {
    StartMatch();
    ASSERT_TRUE(UntilPlay());
    for (int goal = 0; goal < 3; ++goal) Goal(host);
    // This wait covers round two's intro and its five seconds of play as well as the end of round
    // one, hence 30 s instead of the default 15.
    ASSERT_TRUE(StepUntil([&] { return host.sheet->IsShown() && client.sheet->IsShown(); }, 30.0));
    ASSERT_TRUE(host.Press("scoreSheetContinueButton"));
    ASSERT_TRUE(client.Press("scoreSheetContinueButton"));
  }

  // The friend left in the middle of a match and joined again, and a new match is in play: the page
  // of that loss ("Connection lost" and its rematch control) still stands.
  void NewMatchAfterALoss() {
    StartMatch();
    ASSERT_TRUE(UntilPlay());
    FriendLeavesAndJoinsAgain();
    ASSERT_EQ(Stat(host), "Connection lost");
    StartMatch();
    ASSERT_TRUE(StepUntil([&] { return host.challenge->IsRoundInPlay() && client.challenge->IsRoundInPlay(); }));
  }

  static std::string Stat(const MatchSide& side) { return side.winner->rematchStat->text; }
  // A panel counts as shown only when it is both visible and takes touches, so one that is
  // transparent but still blocks taps reads as not shown.
  static bool Shown(const engine::Ref<engine::CanvasGroup>& panel) { return panel->alpha > 0.0F && panel->blocksRaycasts; }
};

class RematchAskedBy : public Rematch, public ::testing::WithParamInterface<bool> {};

TEST_P(RematchAskedBy, AcceptedStartsRoundOneOnBothPhones) {
  PlayToWinnerPage();
  for (const MatchSide* side : {&host, &client}) {
    EXPECT_FALSE(side->sheet->IsShown());
    EXPECT_TRUE(Shown(side->winner->cg_WinnerPanel));
    EXPECT_EQ(side->winner->winnerLabel->text, "Ann");
  }
  MatchSide& asker = GetParam() ? host : client;
  MatchSide& asked = GetParam() ? client : host;
  ASSERT_TRUE(asker.Press("rematchButton"));
  // No frame has run since the press, so the button must go off at once and not wait for the
  // network.
  EXPECT_FALSE(asker.winner->rematchButton->interactable);
  ASSERT_TRUE(StepUntil([&] { return Stat(asked) == "Your friend wants a re-match"; }));
  EXPECT_EQ(Stat(asker), "waiting on other player to accept");
  EXPECT_TRUE(Shown(asked.winner->cg_rematchConfimrationPanel));
  EXPECT_FALSE(Shown(asked.winner->cg_preRematchPanel));
  // The asker cannot answer its own request.
  {
    // Called directly in the asker's own world. The 20 frames after it give the call time to
    // arrive, and the open panel and round 0 then show that it was refused.
    engine::World::Scope scope(*asker.world);
    asker.winner->ConfirmRematchServerRPC();
  }
  Step(20);
  EXPECT_TRUE(Shown(asked.winner->cg_rematchConfimrationPanel));
  EXPECT_EQ(host.challenge->CurrentRound(), 0);

  ASSERT_TRUE(asked.Press("acceptRematchButton"));
  ASSERT_TRUE(StepUntil([&] { return host.challenge->CurrentRound() == 1 && client.challenge->CurrentRound() == 1; }));
  for (const MatchSide* side : {&host, &client}) {
    EXPECT_FALSE(Shown(side->winner->cg_WinnerPanel));
    EXPECT_FALSE(Shown(side->winner->cg_rematchConfimrationPanel));
    EXPECT_FALSE(side->challenge->isRoundOneComplete);
    EXPECT_FALSE(side->challenge->isRoundTwoComplete);
    // Counted from the end because the first match's banners are still in the list; the intro has
    // asked for "Round 1" and one more text by now.
    EXPECT_EQ(side->prompts->texts.at(side->prompts->texts.size() - 2), "Round 1");
    EXPECT_EQ(Stat(*side), "");
  }
  ASSERT_TRUE(UntilPlay());
  EXPECT_EQ(host.hoop->spawns, 1);  // the first match's hoop serves the rematch
  EXPECT_EQ(client.scores->hostPlayerScore, 0);
}

INSTANTIATE_TEST_SUITE_P(HostOrFriend, RematchAskedBy, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Host" : "Friend"; });

TEST_F(Rematch, DeniedBothSeeItAndCanAskAgainOrGoHome) {
  PlayToWinnerPage();
  ASSERT_TRUE(host.Press("rematchButton"));
  ASSERT_TRUE(StepUntil([&] { return Shown(client.winner->cg_rematchConfimrationPanel); }));
  ASSERT_TRUE(client.Press("denyRematchButton"));
  ASSERT_TRUE(StepUntil([&] { return Stat(host) == "Rematch request denied"; }));
  for (const MatchSide* side : {&host, &client}) {
    EXPECT_EQ(Stat(*side), "Rematch request denied");
    EXPECT_TRUE(Shown(side->winner->cg_WinnerPanel));
    EXPECT_TRUE(Shown(side->winner->cg_preRematchPanel));
    EXPECT_FALSE(Shown(side->winner->cg_rematchConfimrationPanel));
    EXPECT_TRUE(side->winner->rematchButton->interactable);
    EXPECT_EQ(side->challenge->CurrentRound(), 0);
  }
  // Home ends the connection; the other phone is left alone on its page.
  ASSERT_TRUE(client.Press("winnerHomeButton"));
  EXPECT_FALSE(client.net->IsClient());
  // The one client left in the list is the host itself.
  ASSERT_TRUE(StepUntil([&] { return host.net->ConnectedClientsList().size() == 1; }));
}

TEST_F(Rematch, BothAskingAtOnceLetsEitherAcceptanceStartTheRematch) {
  PlayToWinnerPage();
  // Both press before any frame runs, so neither phone has heard of the other's request when it
  // sends its own.
  ASSERT_TRUE(host.Press("rematchButton"));
  ASSERT_TRUE(client.Press("rematchButton"));
  ASSERT_TRUE(StepUntil([&] { return Shown(host.winner->cg_rematchConfimrationPanel) && Shown(client.winner->cg_rematchConfimrationPanel); }));
  ASSERT_TRUE(client.Press("acceptRematchButton"));
  ASSERT_TRUE(StepUntil([&] { return host.challenge->CurrentRound() == 1 && client.challenge->CurrentRound() == 1; }));
}

// Only a match that has ended can be played again: a request in the middle of a round (the control
// of an earlier loss, or a phone that sends one anyway) is refused by the phone, the host and the
// friend alike, and the round plays on.
TEST_F(Rematch, AskedDuringARoundIsRefusedOnBothSides) {
  NewMatchAfterALoss();
  client.Press("rematchButton");
  {
    engine::World::Scope scope(*client.world);
    client.winner->SendRematchRequestServerRPC(false);
  }
  {
    engine::World::Scope scope(*host.world);
    host.winner->SetRematchStatClientRPC(true);
  }
  Step(30);
  for (const MatchSide* side : {&host, &client}) {
    EXPECT_FALSE(Shown(side->winner->cg_rematchConfimrationPanel));
    EXPECT_NE(Stat(*side), "Your friend wants a re-match");
    EXPECT_NE(Stat(*side), "waiting on other player to accept");
    EXPECT_TRUE(side->challenge->IsRoundInPlay());
  }
}

TEST_F(Rematch, TheNextMatchsWinnerPageStartsWithAClearStatus) {
  NewMatchAfterALoss();
  for (int goal = 0; goal < 3; ++goal) Goal(host);
  ASSERT_TRUE(StepUntil([&] { return host.sheet->IsShown() && client.sheet->IsShown(); }, 30.0));
  ASSERT_TRUE(host.Press("scoreSheetContinueButton"));
  ASSERT_TRUE(client.Press("scoreSheetContinueButton"));
  for (const MatchSide* side : {&host, &client}) {
    EXPECT_TRUE(Shown(side->winner->cg_WinnerPanel));
    EXPECT_EQ(Stat(*side), "");
  }
}

// The friend may be quicker through the score sheet: its request waits for the host's winner page,
// which opens on the question, and the host's sheet is never covered by it.
TEST_F(Rematch, AskedWhileTheOtherIsOnItsScoreSheetWaitsForItsWinnerPage) {
  StartMatch();
  ASSERT_TRUE(UntilPlay());
  for (int goal = 0; goal < 3; ++goal) Goal(host);
  ASSERT_TRUE(StepUntil([&] { return host.sheet->IsShown() && client.sheet->IsShown(); }, 30.0));
  ASSERT_TRUE(client.Press("scoreSheetContinueButton"));
  ASSERT_TRUE(client.Press("rematchButton"));
  Step(30);
  EXPECT_TRUE(host.sheet->IsShown());
  EXPECT_FALSE(Shown(host.winner->cg_rematchConfimrationPanel));
  EXPECT_EQ(Stat(client), "waiting on other player to accept");

  ASSERT_TRUE(host.Press("scoreSheetContinueButton"));
  EXPECT_TRUE(Shown(host.winner->cg_rematchConfimrationPanel));
  EXPECT_FALSE(Shown(host.winner->cg_preRematchPanel));
  EXPECT_EQ(Stat(host), "Your friend wants a re-match");
  ASSERT_TRUE(host.Press("acceptRematchButton"));
  ASSERT_TRUE(StepUntil([&] { return host.challenge->CurrentRound() == 1 && client.challenge->CurrentRound() == 1; }));
}

TEST_F(Rematch, ARequestThatClaimsTheHostsSideIsTakenAsTheSendersOwn) {
  PlayToWinnerPage();
  {
    engine::World::Scope scope(*client.world);
    // The argument says the host is asking, but the call comes from the client. Had the flag been
    // believed, the host would read as the asker and not get the friend's request.
    client.winner->SendRematchRequestServerRPC(true);
  }
  ASSERT_TRUE(StepUntil([&] { return Stat(host) == "Your friend wants a re-match"; }));
  EXPECT_EQ(Stat(client), "waiting on other player to accept");
}

}  // namespace
}  // namespace game::test
