/*
 * Builds the score sheet, the winner page and the round rules, together with the managers that run
 * them. AddNetworkMatchScreens puts the managers on one inactive networked object and has the
 * builders create hidden pages under a separate canvas and store references in those managers. It
 * then links them with the play field's timer, hoop and score and with the lobby's menu, and only
 * after that activates the object. The score sheet's Continue button leads to the winner page,
 * which offers a rematch or the way home.
 */
#include "game/scenes/network/NetworkMatchScreens.hpp"

#include <array>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/gameplay/SafeArea.hpp"
#include "game/multiplayer/match/ChallengeManager_Network.hpp"
#include "game/multiplayer/match/MatchChallengeLink.hpp"
#include "game/multiplayer/match/RoundOneChallengeListener_Network.hpp"
#include "game/multiplayer/match/ScoreManager_Network.hpp"
#include "game/multiplayer/match/ScoreSheetManager_Network.hpp"
#include "game/multiplayer/match/Timer_Network.hpp"
#include "game/multiplayer/match/WinnerPageManager_Network.hpp"
#include "game/multiplayer/objects/Hoop_Network.hpp"
#include "game/ui/Theme.hpp"
#include "game/scenes/network/NetworkSceneIds.hpp"
#include "game/ui/Layout.hpp"
#include "netcode/manager/NetworkObject.hpp"

namespace game::scenes {
namespace {

using engine::GameObject;
using layout::Child;
using layout::Centred;
using layout::Fill;
using layout::HiddenGroup;
using layout::Place;

const Theme& theme = Theme::Game();
const Palette& palette = theme.palette;

// Over the names, under the lobby's pages and pop-up, which cover the match when a connection is lost.
constexpr int kMatchCanvasOrder = (kNetworkMatchNamesOrder + kNetworkLobbyOrder) / 2;
constexpr float kRoundTwoSeconds = 30.0F;
constexpr float kCardWidth = 900.0F;
constexpr float kRowHeight = 100.0F;
constexpr float kResultHeight = 64.0F;
// The table's columns across a row: the round, the player's name, the goals (right-aligned).
constexpr float kRowWidth = kCardWidth - 80.0F;
// The columns follow one another inside the 820-unit row: the round 30 to 220, the name 230 to
// 650, the goals 650 to 790, leaving 30 at the right to match the left. Widening one means moving
// those after it.
constexpr float kRoundX = 30.0F;
constexpr float kRoundWidth = 190.0F;
constexpr float kNameX = 230.0F;
constexpr float kNameWidth = 420.0F;
constexpr float kGoalsX = 650.0F;
constexpr float kGoalsWidth = 140.0F;

// Takes the style by value, so the theme's button stays as it is, and sets the radius to half the
// height: a 560 by 150 button gets 75 and so fully round ends.
ButtonStyle Sized(ButtonStyle style, glm::vec2 size, float labelSize) {
  style.size = size;
  style.surface.cornerRadius = size.y * 0.5F;
  style.labelSize = labelSize;
  return style;
}

// Adds one cell to a row, with x counted from the row's left edge and the cell centred on the
// row's height. The cell is kRowHeight tall whatever its row: in the 80-unit headings row it
// reaches 10 units past the top and the bottom.
engine::Label& CellText(GameObject& row, const char* name, float x, float width, const std::string& text, float size, engine::Color color,
                        engine::HorizontalAlignment alignment) {
  GameObject& cell = Child(row, name);
  Place(cell, {0.0F, 0.5F}, {width, kRowHeight}, {x, 0.0F});
  engine::Label& label = theme.Text(cell, text, size, color);
  label.alignment = alignment;
  return label;
}

// A full-screen page, hidden: the menu's veil with a glass card in the middle.
struct Page {
  engine::CanvasGroup& group;
  GameObject& card;
};

Page BuildPage(GameObject& canvas, const char* name, float cardHeight) {
  GameObject& page = Child(canvas, name);
  Fill(page);
  GameObject& veil = Child(page, "veil");
  Fill(veil);
  theme.Paint(veil, {.top = palette.veilTop, .bottom = palette.veilBottom}, true);
  GameObject& card = Child(page, "card");
  Place(card, {0.5F, 0.5F}, {kCardWidth, cardHeight});
  theme.Paint(card, theme.card);
  // The group goes on the page, the parent of veil and card, so the two show and hide as one.
  return {HiddenGroup(page), card};
}

// The line under a round's two rows that names who took the round.
engine::Label& BuildResultLine(GameObject& table, const char* name, float y) {
  GameObject& line = Child(table, name);
  Place(line, {0.5F, 1.0F}, {kRowWidth, kResultHeight}, {0.0F, y});
  return theme.Text(line, "", theme.type.body, palette.text);
}

// The two cells of a row whose text is filled in later. BuildRow sets both pointers, which is why
// BuildScoreSheet dereferences them without a test.
struct SheetRow {
  engine::Label* name = nullptr;
  engine::Label* score = nullptr;
};

// One row of the table: the round (on the first player's row only), the player's name, the goals.
SheetRow BuildRow(GameObject& table, const std::string& rowName, const char* roundText, const char* nameLabel, const char* scoreLabel,
                  float y, bool shaded) {
  GameObject& row = Child(table, rowName);
  Place(row, {0.5F, 1.0F}, {kRowWidth, kRowHeight}, {0.0F, y});
  if (shaded) theme.Paint(row, {.top = palette.rowShade, .cornerRadius = 24.0F});
  CellText(row, "round", kRoundX, kRoundWidth, roundText, theme.type.body, palette.softText, engine::HorizontalAlignment::Left);
  SheetRow cells;
  cells.name = &CellText(row, nameLabel, kNameX, kNameWidth, "", theme.type.body + 8.0F, palette.text, engine::HorizontalAlignment::Left);
  cells.score = &CellText(row, scoreLabel, kGoalsX, kGoalsWidth, "0", theme.type.readout, palette.gold, engine::HorizontalAlignment::Right);
  return cells;
}

// Adds the score sheet manager to the shared holder, builds its page and table, and gives the
// manager a reference to each label it fills. The winner manager must already exist, since the
// Continue button's handler captures it.
ScoreSheetManager_Network& BuildScoreSheet(engine::World& world, GameObject& canvas, GameObject& holder, WinnerPageManager_Network& winner) {
  const Page page = BuildPage(canvas, "cg_scoreSheetPanel", 1460.0F);
  GameObject& card = page.card;
  auto& sheet = holder.AddComponent<ScoreSheetManager_Network>();
  sheet.cg_scoreSheetPanel = world.MakeRef(page.group);
  theme.Header(card, "scoreSheetHeader", "Score sheet", {0.5F, 0.92F});

  // Each round's two rows and the line naming who took it, then the totals the winner is decided by.
  GameObject& table = Child(card, "scoreTable");
  Place(table, {0.5F, 0.5F}, {kRowWidth, 920.0F}, {0.0F, 60.0F});
  GameObject& headings = Child(table, "headings");
  Place(headings, {0.5F, 1.0F}, {kRowWidth, 80.0F}, {0.0F, -20.0F});
  CellText(headings, "roundHeading", kRoundX, kRoundWidth, "Round", theme.type.caption, palette.softText, engine::HorizontalAlignment::Left);
  CellText(headings, "playerHeading", kNameX, kNameWidth, "Player", theme.type.caption, palette.softText, engine::HorizontalAlignment::Left);
  CellText(headings, "goalsHeading", kGoalsX, kGoalsWidth, "Goals", theme.type.caption, palette.softText, engine::HorizontalAlignment::Right);

  const SheetRow hostR1 = BuildRow(table, "rowHostR1", "Round 1", "hostPlayerNameR1", "hostScoreR1", -110.0F, true);
  const SheetRow clientR1 = BuildRow(table, "rowClientR1", "", "clientPlayerNameR1", "clientScoreR1", -210.0F, false);
  sheet.roundOneResult = world.MakeRef(BuildResultLine(table, "roundOneResult", -315.0F));
  const SheetRow hostR2 = BuildRow(table, "rowHostR2", "Round 2", "hostPlayerNameR2", "hostScoreR2", -400.0F, true);
  const SheetRow clientR2 = BuildRow(table, "rowClientR2", "", "clientPlayerNameR2", "clientScoreR2", -500.0F, false);
  sheet.roundTwoResult = world.MakeRef(BuildResultLine(table, "roundTwoResult", -605.0F));
  const SheetRow hostTotal = BuildRow(table, "rowHostTotal", "Total", "hostPlayerNameTotal", "hostTotal", -700.0F, true);
  const SheetRow clientTotal = BuildRow(table, "rowClientTotal", "", "clientPlayerNameTotal", "clientTotal", -800.0F, false);
  sheet.hostPlayerNameR1 = world.MakeRef(*hostR1.name);
  sheet.hostScoreR1 = world.MakeRef(*hostR1.score);
  sheet.clientPlayerNameR1 = world.MakeRef(*clientR1.name);
  sheet.clientScoreR1 = world.MakeRef(*clientR1.score);
  sheet.hostPlayerNameR2 = world.MakeRef(*hostR2.name);
  sheet.hostScoreR2 = world.MakeRef(*hostR2.score);
  sheet.clientPlayerNameR2 = world.MakeRef(*clientR2.name);
  sheet.clientScoreR2 = world.MakeRef(*clientR2.score);
  sheet.hostPlayerNameTotal = world.MakeRef(*hostTotal.name);
  sheet.hostTotal = world.MakeRef(*hostTotal.score);
  sheet.clientPlayerNameTotal = world.MakeRef(*clientTotal.name);
  sheet.clientTotal = world.MakeRef(*clientTotal.score);

  engine::Button& next = theme.Button(card, "scoreSheetContinueButton", "Continue", Sized(theme.primaryButton, {560.0F, 150.0F}, theme.type.cardTitle),
                                      {0.5F, 0.1F});
  // The sheet is hidden before the winner page shows, so the two full-screen pages do not overlap.
  // Both managers are captured by reference and must outlive the button, which sits under a
  // different root object.
  next.onClick.Subscribe([&sheet, &winner] {
    sheet.HideScore();
    winner.ShowWinnerPage();
  });
  return sheet;
}

// Fills in a winner manager that already exists. The card's lower part holds two panels in the
// same place, one to ask for a rematch and one to answer such a request; both start hidden, and
// showing both at once would stack their buttons.
void BuildWinnerPage(engine::World& world, GameObject& canvas, WinnerPageManager_Network& winner) {
  const Page page = BuildPage(canvas, "cg_WinnerPanel", 1000.0F);
  GameObject& card = page.card;
  winner.cg_WinnerPanel = world.MakeRef(page.group);
  theme.Header(card, "winnerHeader", "Winner", {0.5F, 0.9F});
  GameObject& name = Child(card, "winnerLabel");
  Place(name, {0.5F, 0.7F}, {kCardWidth - 80.0F, 200.0F});
  engine::Label& winnerText = theme.Text(name, "", theme.type.callout, palette.gold);
  theme.Shadow(name, theme.shadow.raised);
  winner.winnerLabel = world.MakeRef(winnerText);
  GameObject& stat = Child(card, "rematchStat");
  Place(stat, {0.5F, 0.5F}, {kCardWidth - 80.0F, 90.0F});
  winner.rematchStat = world.MakeRef(theme.Text(stat, "", theme.type.body + 6.0F, palette.softText));

  GameObject& pre = Child(card, "cg_preRematchPanel");
  Place(pre, {0.5F, 0.0F}, {kCardWidth, 420.0F}, {0.0F, 40.0F});
  winner.cg_preRematchPanel = world.MakeRef(HiddenGroup(pre));
  // Centred on their anchors: pivoted at them, the two met.
  engine::Button& rematch = Centred(theme.Button(pre, "rematchButton", "Rematch", Sized(theme.primaryButton, {560.0F, 150.0F}, theme.type.cardTitle),
                                                 {0.5F, 0.68F}));
  winner.rematchButton = world.MakeRef(rematch);
  // In the 420-unit panel Rematch is centred at about 286 and Home at 92; being 150 and 120 tall,
  // they leave about 58 units between them.
  engine::Button& home = Centred(theme.Button(pre, "winnerHomeButton", "Home", Sized(theme.secondaryButton, {400.0F, 120.0F}, theme.type.body + 6.0F),
                                              {0.5F, 0.22F}));

  GameObject& confirm = Child(card, "cg_rematchConfimrationPanel");
  Place(confirm, {0.5F, 0.0F}, {kCardWidth, 420.0F}, {0.0F, 40.0F});
  winner.cg_rematchConfimrationPanel = world.MakeRef(HiddenGroup(confirm));
  // On the 900-unit panel the centres fall at 252 and 648, so the 360-wide buttons cover 72 to 432
  // and 468 to 828, with 36 units between them.
  engine::Button& accept = Centred(theme.Button(confirm, "acceptRematchButton", "Accept", Sized(theme.primaryButton, {360.0F, 150.0F}, theme.type.cardTitle),
                                                {0.28F, 0.55F}));
  engine::Button& deny = Centred(theme.Button(confirm, "denyRematchButton", "Deny", Sized(theme.secondaryButton, {360.0F, 150.0F}, theme.type.cardTitle),
                                              {0.72F, 0.55F}));

  rematch.onClick.Subscribe([&winner] { winner.Rematch(); });
  home.onClick.Subscribe([&winner] { winner.GoHome(); });
  accept.onClick.Subscribe([&winner] { winner.AcceptRematchChallenge(); });
  deny.onClick.Subscribe([&winner] { winner.DenyRematchRequest(); });
}

// Under the banners, in the open court: what the coming round asks, on a pill that holds two lines.
void BuildRoundRules(engine::World& world, GameObject& canvas, ChallengeManager_Network& challenge) {
  GameObject& pill = Child(canvas, "roundRules");
  Place(pill, {0.5F, 0.56F}, {kCardWidth, 170.0F});
  theme.Paint(pill, {.top = palette.labelBacking, .bottom = palette.labelBacking, .cornerRadius = 50.0F});
  auto& group = pill.AddComponent<engine::CanvasGroup>();
  // Invisible until its group is faded in, and open to taps passing through even then, because the
  // pill lies over the court.
  group.alpha = 0.0F;
  group.blocksRaycasts = false;
  GameObject& text = Child(pill, "roundRulesLine");
  Fill(text, {40.0F, 10.0F}, {40.0F, 10.0F});
  engine::Label& line = theme.Text(text, "", theme.type.body + 6.0F, palette.text);
  line.wrap = true;
  challenge.roundRulesLine = world.MakeRef(line);
  challenge.roundRulesGroup = world.MakeRef(group);
}

}  // namespace

// Call this after the play field and BuildNetworkLobby, whose objects it links, and before
// ActivateNetworkLobby, because it sets the menu's challengeManager_Network.
void AddNetworkMatchScreens(engine::World& world, const NetworkLobby& lobby, const NetworkPlayfieldRefs& playfield) {
  GameObject& canvasObject = world.CreateObject("MatchCanvas");
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  canvas.matchWidthOrHeight = 0.5F;
  // This is 27, from (15 + 40) / 2 in whole numbers; it stays strictly between the two orders as
  // long as they differ by at least 2.
  canvas.sortingOrder = kMatchCanvasOrder;
  GameObject& safe = Child(canvasObject, "SafeArea");
  safe.AddComponent<SafeArea>();

  GameObject& holder = world.CreateObject("Match_Network");
  // Kept inactive while the components are added and linked, so none of them wakes before its
  // links are made; the last line of this function switches it on.
  holder.SetActive(false);
  holder.AddComponent<netcode::NetworkObject>().SetSceneObjectId(kMatchSceneIds);
  auto& challenge = holder.AddComponent<ChallengeManager_Network>();
  // Half a minute of round two: long enough to be a round; its prompt reads "Score as many in 0.5 mins".
  challenge.roundTwoMaxTimeInSecs = kRoundTwoSeconds;
  auto& listener = holder.AddComponent<RoundOneChallengeListener_Network>();
  auto& winner = holder.AddComponent<WinnerPageManager_Network>();
  BuildRoundRules(world, safe, challenge);
  ScoreSheetManager_Network& sheet = BuildScoreSheet(world, safe, holder, winner);
  BuildWinnerPage(world, safe, winner);

  listener.challengeManager_Network = world.MakeRef(challenge);
  // After the score's own subscription, which the play field made: a goal is counted before it is judged.
  listener.Bind(Hoop_Network::GoalSuccessBroadcast_Local,
                [&listener](std::uint64_t clientID, std::int32_t goalValue) { listener.OnGoalSuccess_Local(clientID, goalValue); });
  challenge.hoopManager_Network = playfield.matchHoop;
  challenge.timer_Network = playfield.timer;
  challenge.scoreManager_Network = playfield.scoreManager;
  // The link runs both ways. The play field's references may be empty, so the way back is set only
  // where there is an object to set it on.
  if (playfield.timer) playfield.timer->challengeManager_Network = world.MakeRef(challenge);
  if (playfield.scoreManager) playfield.scoreManager->challengeManager_Network = world.MakeRef(challenge);
  challenge.scoreSheetManager_Network = world.MakeRef(sheet);
  winner.scoreSheetManager_Network = world.MakeRef(sheet);
  winner.challengeManager_Network = world.MakeRef(challenge);
  // The menu knows the match only as a MatchChallenge, so it gets this link component, converted
  // to that type, rather than the challenge manager itself.
  auto& start = holder.AddComponent<MatchChallengeLink>();
  start.challengeManager_Network = world.MakeRef(challenge);
  lobby.menu.challengeManager_Network = world.MakeRef<MatchChallenge>(start);
  // The sheet shares the name labels shown during the match; these lines copy references that
  // BuildPlayerNames has already set.
  sheet.inGameHostPlayerName = lobby.menu.inGameHostPlayerName;
  sheet.inGameClientPlayerName = lobby.menu.inGameClientPlayerName;
  holder.SetActive(true);
}

}  // namespace game::scenes
