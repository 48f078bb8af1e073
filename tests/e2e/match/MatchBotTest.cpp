#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "e2e/TwoGames.hpp"
#include "support/TempDir.hpp"

namespace {

using e2e::Game;
using e2e::Json;
using e2e::StepBothUntil;
using namespace std::chrono_literals;

bool WinnerPageShown(const Json& state) { return state["WinnerPageManager_Network"]["isWinnerPageShown"] == true; }
bool SheetShown(const Json& state) { return state["ScoreSheetManager_Network"]["isShown"] == true; }
// -1 when the game shows no round controller at all.
int Round(const Json& state) { return state.value("ChallengeManager_Network", Json::object()).value("currentRound", -1); }

// A match takes half a minute of game time or so; a loaded machine runs it slower.
constexpr auto kMatchTimeout = 180s;
// A lobby step on one game, the relay answering on a loaded machine.
constexpr auto kLobbyTimeout = 20s;
// Frames between looks at both games: a page stays 1.5 s (90 frames) before a bot goes on.
constexpr int kFramesPerStep = 30;

// Two headless games whose bots play every match, met through a relay on a free port, and the host's
// start of the first match. The bots play with the hands their option gives them.
class BotsPlaying : public ::testing::Test {
 protected:
  explicit BotsPlaying(const std::string& hands)
      : host{dir.path() / "host", relay.Address(), {hands}}, client{dir.path() / "client", relay.Address(), {hands, "--seed", "2"}} {}

  void SetUp() override {
    ASSERT_GT(relay.Port(), 0);
    for (Game* game : {&host, &client}) {
      game->Ask("step 120");
      ASSERT_EQ(game->Ask("press closePrivacyButton")["ok"], true);
      ASSERT_EQ(game->Ask("load Game_Network")["scene"], "Game_Network");
      PayTheGate(*game);
    }
    ASSERT_EQ(host.Ask("press hostButton")["ok"], true);
    const Json hosting = host.StepUntil([](const Json& s) { return Page(s) == "hostCode" && s["NetworkStatus"]["transportRunning"] == true; }, kLobbyTimeout);
    const std::string code = hosting["MenuManager_Network"]["hostCodeField"];
    ASSERT_EQ(client.Ask("press joinButton")["ok"], true);
    ASSERT_EQ(client.Ask("type clientCodeInputField " + code)["ok"], true);
    ASSERT_EQ(client.Ask("press joinGameButton")["ok"], true);
    ASSERT_TRUE(StepBothUntil(host, client, [](const Json& h, const Json&) { return h["MenuManager_Network"]["startGameButton"] == true; }))
        << host.Ask("state")["MenuManager_Network"].dump();
    ASSERT_EQ(host.Ask("press startGameButton")["ok"], true);
  }

  // Where a game stands, for a failure's message: its round, its score and any notice it shows.
  static std::string Where(Game& game) {
    const Json state = game.Ask("state");
    return state["ChallengeManager_Network"].dump() + " " + state["ScoreManager_Network"].dump() + " " +
           state["NotificationPopUp_Network"].dump();
  }

  static std::string Page(const Json& state) { return state.value("MenuManager_Network", Json::object()).value("page", ""); }

  // The lobby's gate as a player passes it: the control, the rewarded ad to its end, its close; then
  // the choice to host or join once signed in.
  static void PayTheGate(Game& game) {
    ASSERT_EQ(game.Ask("press continueButton")["ok"], true);
    ASSERT_EQ(game.StepUntil([](const Json& s) { return s["GoogleAdsManager"]["adOnScreen"] == "rewarded"; }, kLobbyTimeout)["GoogleAdsManager"]["adOnScreen"],
              "rewarded");
    game.Ask("advance 5.2");
    game.Ask("ad close");
    ASSERT_EQ(Page(game.StepUntil([](const Json& s) { return Page(s) == "choice"; }, kLobbyTimeout)), "choice");
  }

  // Both games at a stage of the match.
  bool UntilBoth(const std::function<bool(const Json&)>& stage) {
    return StepBothUntil(host, client, [&](const Json& h, const Json& c) { return stage(h) && stage(c); }, kMatchTimeout, kFramesPerStep);
  }

  const testsupport::TempDir dir;
  e2e::Relay relay{dir.path() / "relay"};
  Game host;
  Game client;
};

class MatchBots : public BotsPlaying {
 protected:
  MatchBots() : BotsPlaying("--autoplay") {}
};

// The bots with a game controller alone: kicks by the shoulder buttons and stick, the pages between
// rounds by the D-pad and A.
class PadMatchBots : public BotsPlaying {
 protected:
  PadMatchBots() : BotsPlaying("--autoplay-pad") {}
};

TEST_F(PadMatchBots, PlayAMatchToTheWinnerPageAndARematchWithInjectedPadInputOnly) {
  ASSERT_TRUE(UntilBoth(SheetShown)) << "host: " << Where(host) << "\nfriend: " << Where(client);
  const Json sheet = host.Ask("state")["ScoreSheetManager_Network"];
  EXPECT_TRUE(sheet["roundOneScores"][0] == 3.0 || sheet["roundOneScores"][1] == 3.0) << sheet.dump();
  ASSERT_TRUE(UntilBoth(WinnerPageShown)) << "the score sheet's continue was pressed with A";
  ASSERT_TRUE(UntilBoth([](const Json& s) { return !WinnerPageShown(s) && Round(s) == 1; })) << "the rematch was asked and accepted with A";
  for (Game* game : {&host, &client}) {
    const Json state = game->Ask("state");
    EXPECT_EQ(state["input"]["device"], "pad");
  }
}

TEST_F(MatchBots, PlayAMatchToTheWinnerPageOnBothDevicesAndARematch) {
  ASSERT_TRUE(UntilBoth(SheetShown)) << "host: " << Where(host) << "\nfriend: " << Where(client);
  const Json hostSheet = host.Ask("state")["ScoreSheetManager_Network"];
  EXPECT_EQ(hostSheet, client.Ask("state")["ScoreSheetManager_Network"]);
  // Round one is a race to three goals: one of the players has them.
  const Json roundOne = hostSheet["roundOneScores"];
  EXPECT_TRUE(roundOne[0] == 3.0 || roundOne[1] == 3.0) << hostSheet.dump();
  // The sheet's four rows in order, [name, score]: each player's name once a round.
  const Json rows = hostSheet["rows"];
  ASSERT_TRUE(rows.is_array() && rows.size() == 4U) << hostSheet.dump();
  EXPECT_EQ(rows[0][0], rows[2][0]);
  EXPECT_EQ(rows[1][0], rows[3][0]);
  EXPECT_EQ(rows[0][1], std::to_string(roundOne[0].get<int>()));
  EXPECT_EQ(rows[1][1], std::to_string(roundOne[1].get<int>()));

  ASSERT_TRUE(UntilBoth(WinnerPageShown));
  const Json hostPage = host.Ask("state")["WinnerPageManager_Network"];
  const Json clientPage = client.Ask("state")["WinnerPageManager_Network"];
  EXPECT_EQ(hostPage["winnerLabel"], clientPage["winnerLabel"]);
  EXPECT_EQ(hostPage["winnerLabel"], hostSheet["winnerName"]);
  EXPECT_EQ(host.Ask("state")["ScoreSheetManager_Network"], client.Ask("state")["ScoreSheetManager_Network"]);

  // The host's bot asks for a rematch, the friend's accepts: round one again on both.
  ASSERT_TRUE(UntilBoth([](const Json& s) { return !WinnerPageShown(s) && Round(s) == 1; }));
  EXPECT_EQ(host.Ask("state")["ChallengeManager_Network"]["isRoundOneComplete"], false);
}

enum class Stage { RoundOne, RoundTwo, ScoreSheet, WinnerPage, RematchPending };

const char* Name(Stage stage) {
  switch (stage) {
    case Stage::RoundOne: return "RoundOne";
    case Stage::RoundTwo: return "RoundTwo";
    case Stage::ScoreSheet: return "ScoreSheet";
    case Stage::WinnerPage: return "WinnerPage";
    case Stage::RematchPending: return "RematchPending";
  }
  return "";
}

bool ReachedOn(Stage stage, const Json& s) {
  switch (stage) {
    case Stage::RoundOne: return s["ChallengeManager_Network"]["isRoundInPlay"] == true && Round(s) == 1;
    case Stage::RoundTwo: return s["ChallengeManager_Network"]["isRoundInPlay"] == true && Round(s) == 2;
    case Stage::ScoreSheet: return SheetShown(s);
    case Stage::WinnerPage: return WinnerPageShown(s);
    case Stage::RematchPending: return s["WinnerPageManager_Network"]["isConfirmationShown"] == true;
  }
  return false;
}

// How a device leaves the match: switched off, quit, its input (as a window) closed, or the home
// control of the winner page.
enum class Departure { Killed, Quit, InputClosed, WentHome };

const char* Name(Departure departure) {
  switch (departure) {
    case Departure::Killed: return "Killed";
    case Departure::Quit: return "Quit";
    case Departure::InputClosed: return "InputClosed";
    case Departure::WentHome: return "WentHome";
  }
  return "";
}

void Leave(Game& game, Departure departure) {
  switch (departure) {
    case Departure::Killed: return game.Kill();
    case Departure::Quit: return game.Quit();
    case Departure::InputClosed: return game.CloseInput();
    case Departure::WentHome: {
      EXPECT_EQ(game.Ask("press winnerHomeButton")["ok"], true);
      return;
    }
  }
}

// Steps the game until it shows a notice with its match stopped; returns its last state. It plays on in
// real time: stepped faster, its messages would go past the relay's rate.
Json UntilNoticeAndMatchStopped(Game& game) {
  return game.StepUntil(
      [](const Json& s) { return s.value("NotificationPopUp_Network", Json::object()).value("isShown", false) && Round(s) == 0; },
      60s);
}

// The bots read each page for a moment before they go on, long enough to leave on it.
class LeavingDevice : public ::testing::WithParamInterface<std::tuple<Stage, bool, Departure>>, public MatchBots {};

TEST_P(LeavingDevice, LeavesTheOtherWithItsNoticeAndAWayOut) {
  const auto [stage, hostLeaves, departure] = GetParam();
  Game& leaver = hostLeaves ? host : client;
  Game& survivor = hostLeaves ? client : host;
  const bool onWinnerPage = stage == Stage::WinnerPage || stage == Stage::RematchPending;
  // The survivor is at the stage (a rematch is pending once the friend sees it asked); the relay may
  // hold the other's news back a little on a loaded machine, so the other is only known to be in the
  // match. Going home needs the leaver on the winner page.
  const bool friendWatches = stage == Stage::RematchPending || hostLeaves;
  ASSERT_TRUE(StepBothUntil(host, client, [&](const Json& h, const Json& c) {
    const Json& leaving = hostLeaves ? h : c;
    const bool leaverThere = departure != Departure::WentHome ||
                             (ReachedOn(stage, leaving) && leaving["WinnerPageManager_Network"]["isConfirmationShown"] == false);
    return ReachedOn(stage, friendWatches ? c : h) && leaverThere && Page(h) == "match" && Page(c) == "match";
  }, kMatchTimeout, kFramesPerStep)) << Name(stage);
  Leave(leaver, departure);

  Json state = UntilNoticeAndMatchStopped(survivor);
  const std::string notice = state.value("NotificationPopUp_Network", Json::object()).value("popUpMessage", "");
  EXPECT_EQ(state["NotificationPopUp_Network"]["isShown"], true) << Name(stage);
  if (hostLeaves) {
    // The friend's phone hears of the host's going twice (the disconnect, then its client's stop): the last word stands.
    EXPECT_TRUE(notice == "Server lost!!<br><br>Please request a new code and join host again" || notice == "Connection lost!!<br>Please try again")
        << notice;
  } else {
    EXPECT_EQ(notice, "Your friend got disconnected");
  }
  EXPECT_EQ(Round(state), 0);
  EXPECT_EQ(state["GameManager"]["isGameOver"], true);
  EXPECT_EQ(state["WinnerPageManager_Network"]["rematchStat"], "Connection lost");
  EXPECT_EQ(state["WinnerPageManager_Network"]["isConfirmationShown"], false) << "the departed player's offer has expired";
  // The way out: the notice closes onto the lobby's page to host or join again.
  EXPECT_EQ(Page(state), hostLeaves ? "clientCode" : "hostCode");
  EXPECT_EQ(survivor.Ask("press closeNotificationButton")["ok"], true);
  if (onWinnerPage) {
    EXPECT_TRUE(survivor.Ask("press acceptRematchButton").contains("error")) << "nobody is left to play";
  }
}

std::string LeavingName(const ::testing::TestParamInfo<std::tuple<Stage, bool, Departure>>& info) {
  return std::string(Name(std::get<0>(info.param))) + (std::get<1>(info.param) ? "Host" : "Friend") + Name(std::get<2>(info.param));
}

INSTANTIATE_TEST_SUITE_P(EveryStage, LeavingDevice,
                         ::testing::Combine(::testing::Values(Stage::RoundOne, Stage::RoundTwo, Stage::ScoreSheet, Stage::WinnerPage,
                                                              Stage::RematchPending),
                                            ::testing::Bool(), ::testing::Values(Departure::Killed)),
                         LeavingName);
// Every other way out, at the first stage it can be taken.
INSTANTIATE_TEST_SUITE_P(EveryWay, LeavingDevice,
                         ::testing::Combine(::testing::Values(Stage::RoundOne), ::testing::Bool(),
                                            ::testing::Values(Departure::Quit, Departure::InputClosed)),
                         LeavingName);
INSTANTIATE_TEST_SUITE_P(EveryWayHome, LeavingDevice,
                         ::testing::Combine(::testing::Values(Stage::WinnerPage), ::testing::Bool(), ::testing::Values(Departure::WentHome)),
                         LeavingName);

// The relay going down leaves each device with its notice and its way out: the host its error and the
// home control, the friend the lobby's page to join again.
TEST_F(MatchBots, ALostRelayLeavesBothWithTheirNoticeAndAWayOut) {
  ASSERT_TRUE(UntilBoth([](const Json& s) { return ReachedOn(Stage::RoundOne, s); }));
  relay.Kill();

  Json hostState = UntilNoticeAndMatchStopped(host);
  EXPECT_EQ(hostState["NotificationPopUp_Network"]["isShown"], true);
  EXPECT_EQ(hostState["NotificationPopUp_Network"]["popUpMessage"], "Network Transport connection lost.<br>Please re-connect");
  EXPECT_EQ(hostState["NotificationPopUp_Network"]["isError"], true);
  EXPECT_EQ(hostState["GameManager"]["isGameOver"], true);
  Json clientState = UntilNoticeAndMatchStopped(client);
  EXPECT_EQ(clientState["NotificationPopUp_Network"]["isShown"], true);
  EXPECT_EQ(Page(clientState), "clientCode");
  EXPECT_EQ(clientState["GameManager"]["isGameOver"], true);
  EXPECT_EQ(client.Ask("press closeNotificationButton")["ok"], true);
  EXPECT_EQ(host.Ask("press homeButton")["ok"], true);
  EXPECT_EQ(host.StepUntil([](const Json& s) { return s["scene"] == "Game"; })["scene"], "Game");
}

}  // namespace
