/*
 * Builds the two-player lobby out of UI objects and wires it to its managers. BuildNetworkLobby
 * creates three canvases and a connection object, each inactive, adds the menu component, and
 * passes that menu to the page builders, which store references to their controls in it. Once the
 * pages exist, BindControls finds the buttons by name and subscribes the menu's operations; the
 * share and pop-up buttons are subscribed where they are built. The lobby's objects stay inactive
 * until ActivateNetworkLobby runs, so the caller must finish setting the menu's remaining
 * references before that call.
 */
#include "game/scenes/network/NetworkLobby.hpp"

#include <memory>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/base/GameSettings.hpp"
#include "game/gameplay/SafeArea.hpp"
#include "game/multiplayer/connection/ClientManager.hpp"
#include "game/multiplayer/connection/ConnectionCheck_Network.hpp"
#include "game/multiplayer/connection/HostManager.hpp"
#include "game/multiplayer/connection/IPManager.hpp"
#include "game/multiplayer/connection/NetworkStatus.hpp"
#include "game/multiplayer/connection/ShareJoinCode_Network.hpp"
#include "game/multiplayer/connection/ToggleNetworkScripts.hpp"
#include "game/scenes/network/NetworkSceneIds.hpp"
#include "game/ui/Theme.hpp"
#include "game/ui/Layout.hpp"
#include "netcode/manager/NetworkObject.hpp"
#include "sdk/share/ClipboardShareSheet.hpp"
#include "sdk/share/RecordingShareSheet.hpp"

namespace game::scenes {
namespace {

using engine::GameObject;
using layout::Child;
using layout::Fill;
using layout::HiddenGroup;
using layout::Place;

const Theme& theme = Theme::Game();
const Palette& palette = theme.palette;

// Where the pages put their parts, as heights of the safe area. The name input keeps its band on every
// page, so the player can still change the name until the match starts.
constexpr float kHeadingY = 0.8F;
constexpr float kNameCaptionOffset = 80.0F;
constexpr float kNameFieldY = 0.655F;
constexpr float kBackY = 0.06F;
constexpr glm::vec2 kFieldSize{760.0F, 150.0F};
constexpr float kCodeTextSize = 120.0F;
constexpr float kNamesY = 0.93F;
constexpr glm::vec2 kNameSize{440.0F, 70.0F};
constexpr float kNameInset = 60.0F;
constexpr float kPopUpScale = 1.0F;
constexpr float kPopUpSpeed = 0.3F;
// The notice's backing: a card around its message and button (a disc this large showed a jagged rim
// and left its corners empty).
constexpr glm::vec2 kPopUpSize{900.0F, 700.0F};
// Positive y is up: the 700-unit card reaches 390 units above the screen's middle and 310 below
// it.
constexpr glm::vec2 kPopUpOffset{0.0F, 40.0F};  // clear of the page's status line below it
constexpr float kPopUpCorner = 60.0F;

// Works on a copy, so the theme's own secondary button keeps its size. The radius is half the
// height (130 / 2 = 65), which makes the ends full half circles; change the two together. The host
// page's Share button uses this style as well.
ButtonStyle BackStyle() {
  ButtonStyle back = theme.secondaryButton;
  back.size = {420.0F, 130.0F};
  back.surface.cornerRadius = 65.0F;
  back.labelSize = theme.type.cardTitle;
  return back;
}

ButtonStyle SmallPrimary() {
  ButtonStyle style = theme.primaryButton;
  style.size = {420.0F, 140.0F};
  style.surface.cornerRadius = 70.0F;
  style.labelSize = theme.type.cardTitle;
  return style;
}

// Creates a canvas that is switched off before its first component goes on, so neither the canvas
// nor what is later built under it wakes until ActivateNetworkLobby.
GameObject& MakeCanvas(engine::World& world, const char* name, int sortingOrder) {
  GameObject& object = world.CreateObject(name);
  object.SetActive(false);
  auto& canvas = object.AddComponent<engine::Canvas>();
  canvas.matchWidthOrHeight = 0.5F;
  canvas.sortingOrder = sortingOrder;
  return object;
}

// A full-screen page over the play field: a veil like the menu's, dense enough at the top that the
// match's score panels under it never read through the page's heading; it takes every tap the page's
// controls miss. A safe-area child holds the controls.
GameObject& VeiledPage(GameObject& parent, const char* name) {
  GameObject& page = Child(parent, name);
  Fill(page);
  theme.Paint(page, {.top = palette.panelVeil, .bottom = palette.veilBottom}, true);
  GameObject& safe = Child(page, "SafeArea");
  safe.AddComponent<SafeArea>();
  // Callers get the inner safe area, not the page. Whatever has to cover the veil as well, such as
  // a CanvasGroup or SetActive, must go on the page itself, which they reach through the
  // transform's parent.
  return safe;
}

// A page with no veil of its own, inside the root panel's.
GameObject& Page(GameObject& parent, const char* name) {
  GameObject& page = Child(parent, name);
  Fill(page);
  GameObject& safe = Child(page, "SafeArea");
  safe.AddComponent<SafeArea>();
  return safe;
}

engine::Label& Line(GameObject& parent, const char* name, const std::string& text, glm::vec2 anchor, glm::vec2 size, float textSize,
                    engine::Color color) {
  GameObject& object = Child(parent, name);
  Place(object, anchor, size);
  engine::Label& label = theme.Text(object, text, textSize, color);
  // Status lines and messages may run long; they wrap inside their box.
  label.wrap = true;
  return label;
}

engine::Label& Caption(GameObject& parent, const char* name, const std::string& text, float y) {
  engine::Label& label = Line(parent, name, text, {0.5F, y}, {900.0F, 70.0F}, theme.type.body, palette.softText);
  label.bold = false;
  return label;
}

// A glass pill that takes typed text, with its placeholder in soft type.
engine::InputField& TextField(engine::World& world, GameObject& parent, const char* name, glm::vec2 anchor, float textSize,
                              const std::string& placeholderText) {
  GameObject& object = Child(parent, name);
  Place(object, anchor, kFieldSize);
  theme.Paint(object, {.top = palette.glass, .bottom = palette.glass, .cornerRadius = kFieldSize.y * 0.5F, .edge = palette.glassEdge, .edgeWidth = 5.0F}, true);
  auto& field = object.AddComponent<engine::InputField>();
  GameObject& text = Child(object, "text");
  // Typed text and placeholder get the same 40-unit side insets, so both occupy the same 680 of
  // the field's 760 units.
  Fill(text, {40.0F, 0.0F}, {40.0F, 0.0F});
  field.textComponent = world.MakeRef(theme.Text(text, "", textSize));
  GameObject& placeholder = Child(object, "placeholder");
  Fill(placeholder, {40.0F, 0.0F}, {40.0F, 0.0F});
  engine::Label& hint = theme.Text(placeholder, placeholderText, theme.type.subtitle, palette.softText);
  hint.bold = false;
  field.placeholder = world.MakeRef(hint);
  return field;
}

// Only builds the button; BindControls attaches the click later by this name, so each page needs a
// name of its own.
engine::Button& BackButton(GameObject& page, const char* name, const char* caption = "Back") {
  return theme.Button(page, name, caption, BackStyle(), {0.5F, kBackY});
}

// The gate: a rewarded ad opens the lobby.
void BuildGate(engine::World& world, GameObject& canvas, MenuManager_Network& menu) {
  GameObject& safe = VeiledPage(canvas, "cg_watchAdToContinue");
  // The group sits on the page, one level above the safe area, so it governs the veil together
  // with the controls. It is a plain group, not a HiddenGroup like those of the root panel and its
  // pages, so building the gate does not hide it.
  menu.cg_watchAdToContinue = world.MakeRef(safe.transform().parent()->gameObject().AddComponent<engine::CanvasGroup>());
  engine::Label& title = Line(safe, "title", "Two Players", {0.5F, 0.78F}, {900.0F, 170.0F}, 140.0F, palette.gold);
  theme.Shadow(title.gameObject(), theme.shadow.raised);
  Line(safe, "tagline", "One court. Two devices. One hoop.", {0.5F, 0.70F}, {900.0F, 70.0F}, theme.type.subtitle, palette.softText).bold = false;

  GameObject& card = Child(safe, "gateCard");
  Place(card, {0.5F, 0.45F}, {900.0F, 580.0F});
  theme.Paint(card, theme.card, true);
  Line(card, "gateHeading", "Play a friend", {0.5F, 0.86F}, {800.0F, 90.0F}, theme.type.heading, palette.text);
  Line(card, "gateText", "Watch a short ad to open<br>the two-player lobby", {0.5F, 0.6F}, {800.0F, 140.0F}, theme.type.body + 6.0F,
       palette.softText)
      .bold = false;
  menu.continueButton = world.MakeRef(theme.Button(card, "continueButton", "Watch ad", theme.primaryButton, {0.5F, 0.12F}));
  BackButton(safe, "gateBackButton");
}

// Builds the page that offers hosting or joining. The ipText label goes back through the reference
// parameter because its user, the IPManager, is only created later, on the connection object.
void BuildMainPage(engine::World& world, GameObject& root, MenuManager_Network& menu, engine::Label*& ipText) {
  GameObject& safe = Page(root, "cg_hostClientMainPage");
  // Two hidden groups are nested here: the root panel's, which carries the veil, and this page's
  // own. Pages can be swapped while the veil stays, but a page shows only when both groups do.
  menu.cg_hostClientMainPage = world.MakeRef(HiddenGroup(safe.transform().parent()->gameObject()));
  theme.Header(safe, "mainHeading", "Two Players", {0.5F, kHeadingY}).color = palette.gold;
  theme.Button(safe, "hostButton", "Host a game", theme.primaryButton, {0.5F, 0.45F});
  Caption(safe, "hostCaption", "Get a code to send your friend", 0.385F);
  theme.Button(safe, "joinButton", "Join a friend", theme.secondaryButton, {0.5F, 0.285F});
  Caption(safe, "joinCaption", "Type the code your friend sent", 0.22F);
  BackButton(safe, "mainBackButton");
  engine::Label& ip = Caption(safe, "ipText", "", 0.0F);
  ip.fontSize = theme.type.caption;
  layout::DeveloperOnly(ip.gameObject());
  ipText = &ip;
}

// Builds the host's page. The menu and the share component hold references to the same code field
// and the same status label, so there is one copy of each to keep current.
void BuildHostPage(engine::World& world, GameObject& root, MenuManager_Network& menu) {
  GameObject& safe = Page(root, "cg_hostJoinCodePage");
  menu.cg_hostJoinCodePage = world.MakeRef(HiddenGroup(safe.transform().parent()->gameObject()));
  theme.Header(safe, "hostHeading", "Host a game", {0.5F, kHeadingY}).color = palette.gold;
  Caption(safe, "hostCodeCaption", "Your game code", 0.575F);

  GameObject& codeCard = Child(safe, "hostCodeCard");
  Place(codeCard, {0.5F, 0.49F}, {760.0F, 190.0F});
  theme.Paint(codeCard, theme.card);
  GameObject& codeObject = Child(codeCard, "hostCodeField");
  Fill(codeObject);
  auto& codeField = codeObject.AddComponent<engine::InputField>();
  codeField.interactable = false;
  codeField.textComponent = world.MakeRef(theme.Text(codeObject, "", kCodeTextSize, palette.gold));
  menu.hostCodeField = world.MakeRef(codeField);

  engine::Button& share = theme.Button(safe, "shareButton", "Share", BackStyle(), {0.5F, 0.385F});
  engine::Label& shareStatus = Caption(safe, "shareStatus", "", 0.33F);
  auto& sharer = share.gameObject().AddComponent<ShareJoinCode_Network>();
  sharer.joinCodeField = world.MakeRef(codeField);
  sharer.shareStatus = world.MakeRef(shareStatus);
  menu.shareStatus = sharer.shareStatus;
  const auto* settings = world.FindSystem<GameSettings>();
  // A world without GameSettings counts as headless and gets the recording sheet; the clipboard
  // sheet is chosen only when settings exist and headless is false. The null test has to come
  // first, as the second half reads through the pointer.
  if (settings == nullptr || settings->headless) {
    sharer.UseShareSheet(std::make_unique<sdk::share::RecordingShareSheet>());
  } else {
    sharer.UseShareSheet(std::make_unique<sdk::share::ClipboardShareSheet>());
  }
  // The lambda keeps a plain reference, which holds because the share component is on the button's
  // own object, so the two go away together.
  share.onClick.Subscribe([&sharer] { sharer.ShareJoinCode(); });

  engine::Label& status = Line(safe, "hostJoinStat", "", {0.5F, 0.265F}, {820.0F, 80.0F}, theme.type.subtitle, palette.text);
  menu.hostJoinStat = world.MakeRef(status);
  engine::Button& start = theme.Button(safe, "startGameButton", "Start", theme.primaryButton, {0.5F, 0.17F});
  start.interactable = false;
  menu.startGameButton = world.MakeRef(start);
  BackButton(safe, "hostBackButton");
}

// Builds the joining player's page. The Join handler passes no text, so the menu reaches the typed
// code through the clientCodeInputField reference stored here.
void BuildClientPage(engine::World& world, GameObject& root, MenuManager_Network& menu) {
  GameObject& safe = Page(root, "cg_clientJoinCodePage");
  menu.cg_clientJoinCodePage = world.MakeRef(HiddenGroup(safe.transform().parent()->gameObject()));
  theme.Header(safe, "clientHeading", "Join a friend", {0.5F, kHeadingY}).color = palette.gold;
  Caption(safe, "clientCodeCaption", "Your friend's game code", 0.575F);
  engine::InputField& code = TextField(world, safe, "clientCodeInputField", {0.5F, 0.49F}, kCodeTextSize * 0.8F, "6-character code");
  menu.clientCodeInputField = world.MakeRef(code);
  theme.Button(safe, "joinGameButton", "Join", SmallPrimary(), {0.5F, 0.38F});
  engine::Label& status = Line(safe, "clientJoinStat", "", {0.5F, 0.27F}, {820.0F, 150.0F}, theme.type.subtitle, palette.text);
  menu.clientJoinStat = world.MakeRef(status);
  BackButton(safe, "clientBackButton");
}

// Over the pages, on the lobby's canvas: the busy indicator with its own veil, the name input and the
// ad status line, which each show on more than one page.
void BuildSharedParts(engine::World& world, GameObject& canvas, MenuManager_Network& menu) {
  GameObject& connectingSafe = VeiledPage(canvas, "connecting");
  engine::Label& busy = Line(connectingSafe, "connectingLabel", "Connecting..", {0.5F, 0.45F}, {900.0F, 120.0F}, theme.type.heading, palette.text);
  theme.Shadow(busy.gameObject(), theme.shadow.low);
  Caption(connectingSafe, "connectingCaption", "Talking to the game service", 0.39F);
  // The whole page is switched off, not only the safe area, so its veil neither covers the lobby
  // nor catches taps while nothing is connecting. The menu gets an object handle, since this part
  // has no CanvasGroup to show it by.
  GameObject& connecting = connectingSafe.transform().parent()->gameObject();
  connecting.SetActive(false);
  menu.connecting = connecting.handle();

  GameObject& nameArea = Child(canvas, "playerNameArea");
  Fill(nameArea);
  nameArea.AddComponent<SafeArea>();
  GameObject& nameBox = Child(nameArea, "playerNameBox");
  Fill(nameBox);
  engine::InputField& name = TextField(world, nameBox, "playerName", {0.5F, kNameFieldY}, theme.type.heading, "Player name");
  // The caption hangs above the field, so it shows and hides with it.
  GameObject& caption = Child(name.gameObject(), "playerNameCaption");
  // The field is the parent, so height 1.0 is its top edge and the offset lifts the caption 80
  // units from there.
  Place(caption, {0.5F, 1.0F}, {900.0F, 70.0F}, {0.0F, kNameCaptionOffset});
  theme.Text(caption, "Your name", theme.type.body, palette.softText).bold = false;
  menu.playerName = world.MakeRef(name);

  GameObject& statusArea = Child(canvas, "adStatusArea");
  Fill(statusArea);
  statusArea.AddComponent<SafeArea>();
  engine::Label& adStatus = Caption(statusArea, "adStatusLabel", "", 0.975F);
  // Caption makes a box 70 units high; this doubles it to 140, so that a long status has space to
  // wrap.
  adStatus.gameObject().GetComponent<engine::RectTransform>()->sizeDelta = {880.0F, 140.0F};
  menu.adStatusLabel = world.MakeRef(adStatus);
  layout::DeveloperOnly(adStatus.gameObject());
}

void BuildPlayerNames(engine::World& world, GameObject& canvas, MenuManager_Network& menu) {
  GameObject& safe = Child(canvas, "SafeArea");
  safe.AddComponent<SafeArea>();
  // Each name stands over its player's score panel, a quarter of the way in from its side.
  const auto nameLabel = [&safe](const char* name, float side) -> engine::Label& {
    GameObject& object = Child(safe, name);
    // side is 0 for the left edge and 1 for the right, and the inset changes sign with it so that
    // both names move inward: +60 for the host, -60 for the client. The exact float comparison
    // works because only the literals 0 and 1 are passed.
    Place(object, {side, kNamesY}, kNameSize, {side == 0.0F ? kNameInset : -kNameInset, 0.0F});
    engine::Label& label = theme.Text(object, "", theme.type.body + 6.0F, palette.text);
    // Players type these names, so a tag in one has to appear as plain characters; with rich text
    // on it would be read as formatting, as the line-break tag in the gate's text is.
    label.richText = false;
    theme.Shadow(object, theme.shadow.raised);
    return label;
  };
  menu.inGameHostPlayerName = world.MakeRef(nameLabel("inGameHostPlayerName", 0.0F));
  menu.inGameClientPlayerName = world.MakeRef(nameLabel("inGameClientPlayerName", 1.0F));
}

// Builds the notice as three siblings under one networked root: the veil, the backing card and the
// content. Each is handed to the pop-up component separately, so it can change one without the
// others. The component is added last, when its parts exist.
NotificationPopUp_Network& BuildPopUp(engine::World& world, GameObject& canvas, MenuManager_Network& menu) {
  GameObject& root = Child(canvas, "NotificationPopUp_Network");
  Fill(root);
  root.AddComponent<netcode::NetworkObject>().SetSceneObjectId(kPopUpSceneId);
  GameObject& veil = Child(root, "popUpVeil");
  Fill(veil);
  theme.Paint(veil, {.top = palette.panelVeil, .bottom = palette.veilBottom});
  auto& veilGroup = veil.AddComponent<engine::CanvasGroup>();
  veilGroup.alpha = 0.0F;
  // At alpha 0 the veil would be invisible yet could still catch taps meant for the lobby; with
  // blocksRaycasts off they pass through.
  veilGroup.interactable = veilGroup.blocksRaycasts = false;
  GameObject& circle = Child(root, "popUpCircle");
  Place(circle, {0.5F, 0.5F}, kPopUpSize, kPopUpOffset);
  theme.Paint(circle, {.top = palette.night, .bottom = Darker(palette.night, 0.7F), .cornerRadius = kPopUpCorner, .edge = palette.glassEdge,
                       .edgeWidth = 6.0F, .shadowDepth = theme.shadow.high});

  GameObject& content = Child(root, "popUpCanvasGroup");
  Fill(content);
  auto& contentGroup = content.AddComponent<engine::CanvasGroup>();
  engine::Label& message = Line(content, "popUpMessage", "", {0.5F, 0.56F}, {720.0F, 380.0F}, theme.type.subtitle, palette.text);
  engine::Button& close = theme.Button(content, "closeNotificationButton", "Close", SmallPrimary(), {0.5F, 0.39F});
  // Close and Home are placed on the same spot, so they are alternatives: with both showing, one
  // would cover the other.
  engine::Button& home = theme.Button(content, "homeButton", "Home", SmallPrimary(), {0.5F, 0.39F});

  auto& popUp = root.AddComponent<NotificationPopUp_Network>();
  popUp.popUpCircle = circle.handle();
  popUp.popUpVeil = world.MakeRef(veilGroup);
  popUp.popUpMessage = world.MakeRef(message);
  popUp.popUpCanvasGroup = world.MakeRef(contentGroup);
  popUp.closeNotificationButton = world.MakeRef(close);
  popUp.homeButton = world.MakeRef(home);
  popUp.popUpScale = kPopUpScale;
  popUp.popUpSpeed = kPopUpSpeed;
  popUp.popUpEase = engine::Ease::OutBack;
  popUp.menuManager_network = world.MakeRef(menu);
  close.onClick.Subscribe([&popUp] { popUp.ClosePopUp(); });
  // The menu belongs to another canvas and is captured by plain reference, so it has to live at
  // least as long as this button.
  home.onClick.Subscribe([&menu] { menu.GoHome(); });
  return popUp;
}

// Subscribes a handler to the button with the given name. If the name is not found, or its object
// has no Button, nothing happens and nothing is reported, so a renamed control simply stops
// responding. The canvases are still inactive when this runs, so the lookup has to reach inactive
// objects too.
void PressNamed(engine::World& world, const char* name, std::function<void()> onClick) {
  if (GameObject* object = world.Find(name)) {
    if (auto* button = object->GetComponent<engine::Button>()) button->onClick.Subscribe(std::move(onClick));
  }
}

// Which control calls which of the lobby's operations.
void BindControls(engine::World& world, MenuManager_Network& menu) {
  PressNamed(world, "continueButton", [&menu] { menu.WatchAdsForServerCost(); });
  PressNamed(world, "gateBackButton", [&menu] { menu.GoBack(); });
  PressNamed(world, "hostButton", [&menu] { menu.StartHostManager(); });
  PressNamed(world, "joinButton", [&menu] {
    menu.DisableHostClientMainPage();
    menu.EnableClientJoinCodePage();
  });
  PressNamed(world, "mainBackButton", [&menu] { menu.GoBack(); });
  PressNamed(world, "startGameButton", [&menu] {
    menu.StartGameByServer();
    // The match start leaves the host's own pages open; the control closes them.
    menu.DisableHostJoinCodePage();
    // The root panel has to close as well: its veil lies behind the pages and would otherwise stay
    // over the court.
    menu.DisbaleHostClientRootPanel();
  });
  PressNamed(world, "hostBackButton", [&menu] { menu.GoBack(); });
  PressNamed(world, "joinGameButton", [&menu] { menu.JoinGame_Client(); });
  PressNamed(world, "clientBackButton", [&menu] { menu.GoBack(); });
}

}  // namespace

// Builds in dependency order: the canvases, the menu component, the pages that fill its
// references, the click handlers, then the connection managers. The returned struct holds
// references into the world, and the objects it names are still inactive.
NetworkLobby BuildNetworkLobby(engine::World& world) {
  GameObject& namesCanvas = MakeCanvas(world, "NetworkNamesCanvas", kNetworkMatchNamesOrder);
  GameObject& lobbyCanvas = MakeCanvas(world, "NetworkLobbyCanvas", kNetworkLobbyOrder);
  GameObject& popUpCanvas = MakeCanvas(world, "NetworkPopUpCanvas", kNetworkPopUpOrder);

  GameObject& lobbyObject = Child(lobbyCanvas, "MenuManager_Network");
  Fill(lobbyObject);
  lobbyObject.AddComponent<netcode::NetworkObject>().SetSceneObjectId(kLobbySceneId);
  auto& menu = lobbyObject.AddComponent<MenuManager_Network>();

  BuildGate(world, lobbyObject, menu);
  // The pages hang from the root page itself, not from its safe area. Each page brings a safe area
  // of its own, so nesting it in rootSafe would apply the screen insets twice.
  GameObject& rootSafe = VeiledPage(lobbyObject, "cg_hostClientRootPanel");
  GameObject& root = rootSafe.transform().parent()->gameObject();
  menu.cg_hostClientRootPanel = world.MakeRef(HiddenGroup(root));
  engine::Label* ipText = nullptr;
  BuildMainPage(world, root, menu, ipText);
  BuildHostPage(world, root, menu);
  BuildClientPage(world, root, menu);
  BuildSharedParts(world, lobbyObject, menu);
  BuildPlayerNames(world, namesCanvas, menu);
  NotificationPopUp_Network& popUp = BuildPopUp(world, popUpCanvas, menu);
  // Comes after the builders because it looks the buttons up by name; a control built later would
  // stay without a handler.
  BindControls(world, menu);

  GameObject& connection = world.CreateObject("NetworkConnection");
  connection.SetActive(false);
  auto& host = connection.AddComponent<HostManager>();
  // The host is not counted: one connection besides it makes the two players.
  host.maxConnections = 1;
  host.menuManager_Network = world.MakeRef(menu);
  auto& client = connection.AddComponent<ClientManager>();
  if (ipText != nullptr) connection.AddComponent<IPManager>().ipText = world.MakeRef(*ipText);
  connection.AddComponent<NetworkStatus>();
  auto& toggle = connection.AddComponent<ToggleNetworkScripts>();
  toggle.networkScripts = {world.MakeRef<engine::Component>(host), world.MakeRef<engine::Component>(client)};
  // The managers are created after the menu, so its side of the link can only be filled in now,
  // still before anything wakes.
  menu.hostManager = world.MakeRef(host);
  menu.clientManager = world.MakeRef(client);

  // A child of its own, because it needs a NetworkObject with its own scene id, while the managers
  // on the parent have none. It wakes with the parent.
  GameObject& check = Child(connection, "ConnectionCheck_Network");
  check.AddComponent<netcode::NetworkObject>().SetSceneObjectId(kConnectionCheckSceneId);
  check.AddComponent<ConnectionCheck_Network>();

  return NetworkLobby{menu, popUp, lobbyCanvas, popUpCanvas, namesCanvas, connection};
}

// Call this once the menu's outside references are set, such as the challengeManager_Network that
// AddNetworkMatchScreens assigns. The connection object comes last, so the menu and pop-up are
// already active when the connection managers wake.
void ActivateNetworkLobby(const NetworkLobby& lobby) {
  lobby.namesCanvas.SetActive(true);
  lobby.lobbyCanvas.SetActive(true);
  lobby.popUpCanvas.SetActive(true);
  lobby.connection.SetActive(true);
}

}  // namespace game::scenes
