/*
 * Drives the lobby as a set of pages that are shown and hidden by events from the ads, the
 * sign-in, the host and client managers and the networking layer. A rewarded ad opens the way to
 * sign-in, sign-in opens the choice page, and a join code or a spawned ball moves the status lines
 * on. The match start and the names travel by RPC, with the host relaying them to both phones.
 * CurrentPage works out the page from what is shown plus inMatch_, and GoBack acts on its answer,
 * so showing and hiding must go through the page methods.
 */
#include "game/multiplayer/connection/MenuManager_Network.hpp"

#include <cctype>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/UiTweens.hpp"
#include "game/core/SceneLoader.hpp"
#include "game/multiplayer/connection/ClientManager.hpp"
#include "game/multiplayer/connection/ConnectionPopUps.hpp"
#include "game/multiplayer/connection/GamingServiceManager.hpp"
#include "game/multiplayer/connection/HostManager.hpp"
#include "game/multiplayer/connection/NotificationPopUp_Network.hpp"
#include "game/multiplayer/connection/PlayerNames.hpp"
#include "game/save/SaveManager.hpp"
#include "game/services/GoogleAdsManager.hpp"
#include "netcode/manager/NetworkManager.hpp"

namespace game {

namespace {

constexpr const char* kAdStatusFade = "AdStatusFade";
constexpr const char* kRequestNewRewardAdLoad = "RequestNewRewardAdLoad";
constexpr const char* kHideAdStatus = "HideAdStatus";

// Tests blocksRaycasts and not alpha, since ShowPage sets it at once while alpha is still
// climbing: a page counts as shown from the first moment of its fade. A missing group counts as
// hidden.
bool IsShown(const engine::Ref<engine::CanvasGroup>& group) { return group && group->blocksRaycasts; }

// Join codes are upper-case letters and digits; people type them in lower case too, and a pasted one
// often brings spaces along.
std::string JoinCodeAsTyped(std::string_view typed) {
  // For two spaces, "ab12" and one more space, first is 2 and last is 5, so 5 - 2 + 1 = 4
  // characters are kept and become "AB12". Input of nothing but spaces and tabs gives an empty
  // code, which JoinGame_Client turns down.
  const std::size_t first = typed.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = typed.find_last_not_of(" \t");
  std::string code(typed.substr(first, last - first + 1));
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char can hold for non-ASCII input.
  for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return code;
}

}  // namespace

// Sets every page and the gate explicitly, however the scene was saved, so CurrentPage starts at
// "gate". The pages are hidden at once, with no fade.
void MenuManager_Network::Awake() {
  DisbaleHostClientRootPanel();
  DisableHostClientMainPage();
  DisableHostJoinCodePage();
  DisableClientJoinCodePage();
  if (clientJoinStat) clientJoinStat->text.clear();
  if (cg_watchAdToContinue) {
    cg_watchAdToContinue->alpha = 1.0F;
    cg_watchAdToContinue->interactable = cg_watchAdToContinue->blocksRaycasts = true;
  }
  SetPlayerNameShown(false);
  // Names come from the other phone: never read as markup.
  if (inGameHostPlayerName) inGameHostPlayerName->richText = false;
  if (inGameClientPlayerName) inGameClientPlayerName->richText = false;
  if (playerName) {
    playerName->characterLimit = kPlayerNameInputLimit;
    Bind(playerName->onEndEdit, [](const std::string& name) { KeepPlayerName(name); });
  }
}

void MenuManager_Network::Start() {
  // The name last played under is back in its field, for the next match.
  if (playerName && playerName->text().empty() && SaveManager::instance != nullptr) {
    playerName->SetText(SaveManager::instance->accessSettings.playerName);
  }
}

void MenuManager_Network::KeepPlayerName(const std::string& name) {
  SaveManager* save = SaveManager::instance;
  // An unchanged name returns before the write, so ending an edit and then starting the match
  // under the same name saves the settings once.
  if (save == nullptr || save->accessSettings.playerName == name) return;
  save->accessSettings.playerName = name;
  save->SaveAccessSettings();
}

void MenuManager_Network::OnEnable() {
  Bind(GamingServiceManager::OnGSInitialized, [this] { OnGSInitialized(); });
  Bind(GoogleAdsManager::AdStatusUpdateBroadcast, [this](const std::string& message) { UpdateAdStatus(message); });
  Bind(GoogleAdsManager::AdRewardedBroadcast, [this] { PlayerAdRewarded(); });
  Bind(GoogleAdsManager::RewardAdFailedBroadcast, [this] { RewardAdFailedToLoad(); });
  // The pointer is read only here, so the scene must set it before this component is enabled;
  // otherwise OnNewPlayerSpawn is not called and the start button stays off.
  if (playerSpawnedBroadcast != nullptr) {
    Bind(*playerSpawnedBroadcast, [this](std::uint64_t clientID) { OnNewPlayerSpawn(clientID); });
  }
}

void MenuManager_Network::Update() {
  const auto* input = world().FindSystem<engine::Input>();
  if (input != nullptr && input->GetKeyDown(engine::Key::Escape)) GoBack();
}

// The gate.

void MenuManager_Network::WatchAdsForServerCost() {
  // Off before anything else, so a second press cannot ask for another ad while one is loading.
  // PlayerAdRewarded and RewardAdFailedToLoad turn it back on, as does the branch below when there
  // is no ads manager.
  if (continueButton) continueButton->interactable = false;
  GoogleAdsManager* ads = GoogleAdsManager::instance;
  if (ads == nullptr) {
    engine::log::Error("the lobby's gate needs the ads manager, which is not running");
    if (continueButton) continueButton->interactable = true;
    return;
  }
  if (ads->isRewardAdLoadedAndReadyToShow) {
    ads->ShowRewardedAd();
    return;
  }
  StartSequence(RequestNewRewardAdLoad(), kRequestNewRewardAdLoad);
}

engine::Sequence MenuManager_Network::RequestNewRewardAdLoad() {
  if (GoogleAdsManager::instance != nullptr) GoogleAdsManager::instance->LoadRewardedAd();
  // Reads instance afresh at each check, since the manager may go away during the wait. The wait
  // ends only when it exists and has an ad ready, which is what lets the next line use it without
  // a test.
  co_await engine::Until([] { return GoogleAdsManager::instance != nullptr && GoogleAdsManager::instance->isRewardAdLoadedAndReadyToShow; });
  GoogleAdsManager::instance->ShowRewardedAd();
}

// Closes the gate and then takes one of two ways. A player already signed in, as on a second visit
// to the scene, goes straight to the choice page; otherwise the connecting indicator stays up
// until OnGSInitialized opens the same pages.
void MenuManager_Network::PlayerAdRewarded() {
  if (cg_watchAdToContinue) {
    cg_watchAdToContinue->alpha = 0.0F;
    cg_watchAdToContinue->interactable = cg_watchAdToContinue->blocksRaycasts = false;
  }
  if (continueButton) continueButton->interactable = true;
  SetPlayerNameShown(true);
  GamingServiceManager* services = GamingServiceManager::instance;
  if (services != nullptr && services->isInitialized) {
    SetConnectingShown(false);
    EnableHostClientRootPanel();
    EnableHostClientMainPage();
    return;
  }
  SetConnectingShown(true);
  if (services == nullptr) {
    engine::log::Error("cannot sign in: the online services manager is not running");
    return;
  }
  services->InitializeGS();
}

void MenuManager_Network::RewardAdFailedToLoad() {
  if (continueButton) continueButton->interactable = true;
}

void MenuManager_Network::UpdateAdStatus(const std::string& message) {
  // Both the pending countdown and a running fade belong to the previous message and would take
  // the new one away too early. With messages at 0 s and 2 s, the second stays until 5 s, not 3 s,
  // and has faded out by 5.5 s.
  StopSequence(kHideAdStatus);
  engine::TweenManager::For(world()).Kill(kAdStatusFade);
  StartSequence(HideAdStatus(), kHideAdStatus);
  if (!adStatusLabel) return;
  adStatusLabel->color.a = 1.0F;
  adStatusLabel->text = "Ad Status: " + message;
}

engine::Sequence MenuManager_Network::HideAdStatus() {
  co_await engine::Seconds(kAdStatusShownSeconds);
  if (!adStatusLabel) co_return;
  engine::TweenSettings settings;
  settings.duration = kAdStatusFadeSeconds;
  settings.id = kAdStatusFade;
  settings.guard = adStatusLabel->gameObject().handle();
  // The fade holds a Ref and looks the label up on each step, so a label destroyed halfway through
  // is skipped instead of written to.
  const engine::Ref<engine::Label> label = adStatusLabel;
  engine::TweenManager::For(world()).Number(adStatusLabel->color.a, 0.0F, std::move(settings), [label](float alpha) {
    if (engine::Label* live = label.Get()) live->color.a = alpha;
  });
}

void MenuManager_Network::OnGSInitialized() {
  const GamingServiceManager* services = GamingServiceManager::instance;
  if (services == nullptr || !services->isInitialized) return;
  SetConnectingShown(false);
  EnableHostClientRootPanel();
  EnableHostClientMainPage();
}

// Hosting and joining.

void MenuManager_Network::StartHostManager() {
  // The indicator stays on while HostManager waits for its allocation and code; SetJoinCodeToHost
  // turns it off when the code arrives.
  SetConnectingShown(true);
  if (!hostManager) {
    engine::log::Error("the lobby has no host manager to start hosting with");
    return;
  }
  hostManager->StartHost();
}

void MenuManager_Network::StopHostManager() {
  if (hostManager) hostManager->StopHost();
}

void MenuManager_Network::SetJoinCodeToHost(const std::string& joinCode) {
  SetConnectingShown(false);
  if (hostCodeField) hostCodeField->SetText(joinCode);
  DisableHostClientMainPage();
  EnableHostJoinCodePage();
  SetHostWaiting();
}

void MenuManager_Network::JoinGame_Client() {
  const auto* net = networkManager();
  if (net != nullptr && net->IsClient()) {
    ShowConnectionPopUp(false, kAlreadyConnected);
    return;
  }
  if (clientJoinStat) clientJoinStat->text = kConnectingToHost;
  const std::string code = JoinCodeAsTyped(clientCodeInputField ? clientCodeInputField->text() : std::string());
  if (code.empty()) {
    // The status line already says the phone is connecting, so it is cleared again when no join
    // will follow.
    if (clientJoinStat) clientJoinStat->text.clear();
    ShowConnectionPopUp(false, kJoinCodeNull);
    return;
  }
  if (!clientManager) {
    engine::log::Error("the lobby has no client manager to join with");
    return;
  }
  clientManager->StartClient(code);
}

void MenuManager_Network::StopClient() {
  if (clientJoinStat) clientJoinStat->text.clear();
  if (clientCodeInputField) clientCodeInputField->SetText("");
  if (clientManager) clientManager->StopClient();
}

// The waiting line and the disabled start button go together: the host can press start only after
// OnNewPlayerSpawn has seen a friend's ball.
void MenuManager_Network::SetHostWaiting() {
  if (hostJoinStat) hostJoinStat->text = kWaitingOnFriend;
  if (startGameButton) startGameButton->interactable = false;
}

void MenuManager_Network::OnNewPlayerSpawn(std::uint64_t clientID) {
  const auto* net = networkManager();
  if (net == nullptr || !net->IsHost()) return;
  const netcode::NetworkObject* player = net->PlayerObjectOf(clientID);
  if (player == nullptr) {
    engine::log::Warn("a spawned ball for client {}, which is no longer connected or has no ball: ignored", clientID);
    return;
  }
  // The broadcast comes for the host's own ball as well. That one only puts the page into waiting;
  // a ball owned by another client means the friend is in, which enables the start button and
  // tells the joining phone.
  if (player->IsOwnedByServer()) {
    SetHostWaiting();
    return;
  }
  if (hostJoinStat) hostJoinStat->text = kConnectedAndReady;
  if (startGameButton) startGameButton->interactable = true;
  AllPlayersReadyClientRPC();
}

void MenuManager_Network::OnAllPlayersReady() {
  // The host keeps its own status line, set in OnNewPlayerSpawn; only the joining phone shows this
  // one.
  if (IsServer()) return;
  if (clientJoinStat) clientJoinStat->text = kWaitingOnHost;
}

// The match.

void MenuManager_Network::StartGameByServer() {
  if (!IsHost()) return;
  StartGameClientRpc();
}

void MenuManager_Network::OnStartGame() {
  engine::log::Info("start game client rpc");
  // From here CurrentPage answers "match" whatever is still on screen, and the back key is left
  // alone until a page is enabled again.
  inMatch_ = true;
  if (MatchChallenge* challenge = challengeManager_Network.Get()) {
    challenge->SetIsRoundOneComplete(false);
    challenge->SetIsRoundTwoComplete(false);
  }
  const std::string name = playerName ? playerName->text() : std::string();
  KeepPlayerName(name);
  SetPlayerName(name);
  SetPlayerNameShown(false);
  // The host starts the rounds after both flags were reset above, and leaves here; the page hiding
  // below is for the joining phone.
  if (IsServer()) {
    if (MatchChallenge* challenge = challengeManager_Network.Get()) {
      challenge->StartChallenge();
    } else {
      engine::log::Warn("the match starts with no rounds to run: the challenge manager is missing");
    }
    return;
  }
  DisableClientJoinCodePage();
  DisbaleHostClientRootPanel();
}

// First leg of a name's path: this phone sends it to the host, OnHostName or OnClientName checks
// the sender, and a client RPC carries it to the labels on both phones. PlainPlayerName is applied
// at each of the three stages, so the shown text is stripped and within the limit even if an
// earlier stage did not do it.
void MenuManager_Network::SetPlayerName(const std::string& name) {
  if (IsServer()) {
    SetHostNameServerRPC(PlainPlayerName(name, kDefaultHostName, kPlayerNameLimit));
    return;
  }
  SetClientNameServerRPC(PlainPlayerName(name, kDefaultClientName, kPlayerNameLimit));
}

void MenuManager_Network::OnHostName(const std::string& name, const netcode::RpcContext& context) {
  if (context.senderClientId != netcode::kServerClientId) {
    engine::log::Warn("refused the host's name from client {}, which is not the host", context.senderClientId);
    return;
  }
  SetHostNameClientRPC(PlainPlayerName(name, kDefaultHostName, kPlayerNameLimit));
}

void MenuManager_Network::OnClientName(const std::string& name, const netcode::RpcContext& context) {
  const auto* net = networkManager();
  // This RPC takes calls from anyone, so the test here ties the name to a sender that is connected
  // and is not the host.
  if (context.senderClientId == netcode::kServerClientId || net == nullptr || net->FindClient(context.senderClientId) == nullptr) {
    engine::log::Warn("refused the joining player's name from client {}, which is not the joined friend", context.senderClientId);
    return;
  }
  SetClientNameClientRPC(PlainPlayerName(name, kDefaultClientName, kPlayerNameLimit));
}

void MenuManager_Network::OnHostNameShown(const std::string& name) {
  if (!inGameHostPlayerName) {
    engine::log::Warn("the host's name arrived with no label to show it: dropped");
    return;
  }
  inGameHostPlayerName->text = PlainPlayerName(name, kDefaultHostName, kPlayerNameLimit);
}

void MenuManager_Network::OnClientNameShown(const std::string& name) {
  if (!inGameClientPlayerName) {
    engine::log::Warn("the joining player's name arrived with no label to show it: dropped");
    return;
  }
  inGameClientPlayerName->text = PlainPlayerName(name, kDefaultClientName, kPlayerNameLimit);
}

void MenuManager_Network::GoHome() {
  if (auto* net = networkManager()) net->Shutdown();
  if (SceneLoader::instance != nullptr) SceneLoader::instance->LoadScene(kGameScene);
}

// Back from a lost match.

void MenuManager_Network::ReturnToFreshHostCodePage() {
  // The code field is left as it is, which keeps the same code on show. SetHostWaiting turns start
  // off again until the next friend's ball is spawned.
  EnableHostClientRootPanel();
  EnableHostJoinCodePage();
  SetHostWaiting();
  if (shareStatus) shareStatus->text.clear();
  if (inGameHostPlayerName) inGameHostPlayerName->text.clear();
  if (inGameClientPlayerName) inGameClientPlayerName->text.clear();
  if (MatchChallenge* challenge = challengeManager_Network.Get()) challenge->ClearLastMatchScores();
  SetPlayerNameShown(true);
}

void MenuManager_Network::ReturnToClientCodePage(const char* status) {
  EnableHostClientRootPanel();
  EnableClientJoinCodePage();
  if (clientJoinStat) clientJoinStat->text = status;
  if (clientCodeInputField) clientCodeInputField->SetText("");
  SetPlayerNameShown(true);
}

void MenuManager_Network::ReturnToMainPage() {
  DisableHostJoinCodePage();
  EnableHostClientRootPanel();
  EnableHostClientMainPage();
  SetPlayerNameShown(true);
}

// The pages: shown by fading in over a quarter second while taking input at once, hidden at once.

namespace {

void ShowPage(engine::World& world, const engine::Ref<engine::CanvasGroup>& group) {
  if (!group) return;
  group->interactable = group->blocksRaycasts = true;
  engine::TweenSettings settings;
  settings.duration = MenuManager_Network::kPanelFadeSeconds;
  // The page's object name is the tween id, so showing a page again replaces its own fade. Pages
  // therefore need distinct object names, or one would stop the fade of another.
  settings.id = group->gameObject().name();
  engine::TweenManager::For(world).Kill(settings.id);
  engine::ui::FadeGroup(*group, 1.0F, std::move(settings));
}

void HidePage(engine::World& world, const engine::Ref<engine::CanvasGroup>& group) {
  if (!group) return;
  // The fade-in has to be stopped before alpha is set. A page hidden 0.1 s into its 0.25 s fade
  // would otherwise keep climbing to full alpha while taking no input.
  engine::TweenManager::For(world).Kill(group->gameObject().name());
  group->alpha = 0.0F;
  group->interactable = group->blocksRaycasts = false;
}

}  // namespace

void MenuManager_Network::EnableHostClientRootPanel() {
  // Each of the four Enable methods clears the match flag, so coming back to any page gives the
  // back key its work again. The hiding methods leave it alone, because OnStartGame hides pages
  // with the match already on.
  inMatch_ = false;
  ShowPage(world(), cg_hostClientRootPanel);
}
void MenuManager_Network::DisbaleHostClientRootPanel() { HidePage(world(), cg_hostClientRootPanel); }
void MenuManager_Network::EnableHostClientMainPage() {
  inMatch_ = false;
  ShowPage(world(), cg_hostClientMainPage);
}
void MenuManager_Network::DisableHostClientMainPage() { HidePage(world(), cg_hostClientMainPage); }
void MenuManager_Network::EnableHostJoinCodePage() {
  inMatch_ = false;
  ShowPage(world(), cg_hostJoinCodePage);
}
void MenuManager_Network::DisableHostJoinCodePage() { HidePage(world(), cg_hostJoinCodePage); }
void MenuManager_Network::EnableClientJoinCodePage() {
  inMatch_ = false;
  ShowPage(world(), cg_clientJoinCodePage);
}
void MenuManager_Network::DisableClientJoinCodePage() { HidePage(world(), cg_clientJoinCodePage); }

void MenuManager_Network::SetConnectingShown(bool shown) {
  if (engine::GameObject* indicator = world().Resolve(connecting)) indicator->SetActive(shown);
}

void MenuManager_Network::SetPlayerNameShown(bool shown) {
  if (playerName) playerName->gameObject().SetActive(shown);
}

// The back key.

bool MenuManager_Network::GoBack() {
  // The order decides who gets the key: a notice first, then an ad, then the match, and only then
  // the page underneath. An error notice leads home, while another one just closes. True means the
  // key was used here.
  if (NotificationPopUp_Network* popUp = NotificationPopUp_Network::instance; popUp != nullptr && popUp->IsShown()) {
    popUp->IsError() ? GoHome() : popUp->ClosePopUp();
    return true;
  }
  // An ad on screen takes the back key itself.
  if (GoogleAdsManager::instance != nullptr && std::string(GoogleAdsManager::instance->adOnScreen()) != "none") return false;
  const std::string page = CurrentPage();
  if (page == "match") return false;
  if (page == "hostCode") {
    // The session is stopped before the pages change, so the player is not back at the choice with
    // the old hosting still running.
    StopHostManager();
    DisableHostJoinCodePage();
    EnableHostClientMainPage();
    return true;
  }
  if (page == "clientCode") {
    StopClient();
    // Leaving on purpose is no lost connection: the stop's notice has nothing to tell this player.
    if (NotificationPopUp_Network* popUp = NotificationPopUp_Network::instance) popUp->ClosePopUp();
    DisableClientJoinCodePage();
    EnableHostClientMainPage();
    return true;
  }
  // Reached from the gate, the sign-in and the choice, and also from "none", when no page is
  // shown.
  GoHome();
  return true;
}

std::string MenuManager_Network::CurrentPage() const {
  // The first match wins, so the order matters. The match comes first because the host's pages are
  // not hidden by OnStartGame. The indicator comes last: while a host waits for a code it is on
  // over the choice page, and the answer is still "choice".
  if (inMatch_) return "match";
  if (IsShown(cg_watchAdToContinue)) return "gate";
  if (IsShown(cg_hostJoinCodePage)) return "hostCode";
  if (IsShown(cg_clientJoinCodePage)) return "clientCode";
  if (IsShown(cg_hostClientMainPage)) return "choice";
  const engine::GameObject* indicator = world().Resolve(connecting);
  if (indicator != nullptr && indicator->activeSelf()) return "signingIn";
  return "none";
}

void MenuManager_Network::WriteState(nlohmann::ordered_json& state) const {
  // A missing label, field or button is written as an empty string or false, so the same keys are
  // there in every state. "connecting" is separate from "page" because the indicator can be on
  // over a page.
  state["page"] = CurrentPage();
  const engine::GameObject* indicator = world().Resolve(connecting);
  state["connecting"] = indicator != nullptr && indicator->activeSelf();
  state["hostCodeField"] = hostCodeField ? hostCodeField->text() : std::string();
  state["clientCodeInputField"] = clientCodeInputField ? clientCodeInputField->text() : std::string();
  state["hostJoinStat"] = hostJoinStat ? hostJoinStat->text : std::string();
  state["clientJoinStat"] = clientJoinStat ? clientJoinStat->text : std::string();
  state["startGameButton"] = startGameButton && startGameButton->interactable;
  state["continueButton"] = continueButton && continueButton->interactable;
  state["playerName"] = playerName ? playerName->text() : std::string();
  state["inGameHostPlayerName"] = inGameHostPlayerName ? inGameHostPlayerName->text : std::string();
  state["inGameClientPlayerName"] = inGameClientPlayerName ? inGameClientPlayerName->text : std::string();
  state["adStatus"] = adStatusLabel ? adStatusLabel->text : std::string();
}

}  // namespace game
