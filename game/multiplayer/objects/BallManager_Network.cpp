/*
 * Takes each player from connecting to having a ball that both phones know. The host answers a
 * connection by asking that phone for its ball name, and the reply makes it spawn the ball and
 * announce the catalogue index. The host itself acts on that announcement, writing the index and
 * recording the ball's controller. Once both controllers are recorded, a last call lets each phone
 * store the two balls, grey the opponent's if needed and set its camera. LocalBall, OpponentBall
 * and WriteState read those stored handles.
 */
#include "game/multiplayer/objects/BallManager_Network.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/multiplayer/connection/MenuManager_Network.hpp"
#include "game/multiplayer/objects/BallController_Network.hpp"
#include "game/save/SaveManager.hpp"
#include "netcode/manager/NetworkManager.hpp"
#include "netcode/manager/NetworkObject.hpp"

namespace game {
namespace {

// The two balls start side by side, each on its own half of the court.
constexpr float kStartOffsetX = 1.2F;

}  // namespace

engine::WorldInstance<BallManager_Network> BallManager_Network::instance;
engine::WorldBroadcast<std::uint64_t> BallManager_Network::PlayerSpawnedBroadcast;

// Registering and instantiating both build the name here, so the two cannot drift apart. A ball
// called "Fire" becomes "NetworkBall/Fire".
std::string BallManager_Network::TemplateName(const std::string& ballName) { return "NetworkBall/" + ballName; }

void BallManager_Network::Awake() {
  // The first manager keeps the place; a later one does not replace it.
  if (instance == nullptr) instance = this;
  RegisterBallTemplates();
}

void BallManager_Network::OnDestroy() {
  // The subscribed callbacks capture this object, so they must be gone before it is.
  Unsubscribe();
  if (instance == this) instance = nullptr;
}

void BallManager_Network::RegisterBallTemplates() {
  netcode::NetworkManager* net = networkManager();
  if (net == nullptr || !ballsDatabaseScriptableObj) {
    engine::log::Warn("BallManager_Network: no networking layer or no ball catalogue; no ball can be spawned");
    return;
  }
  for (const BallsDatabase& entry : ballsDatabaseScriptableObj->ballsDatabase) {
    // Entries without a prefab get no template. A name that is registered already is skipped, so a
    // repeated catalogue name or a second manager's Awake does not register it again.
    if (entry.playingBall && !net->HasTemplate(TemplateName(entry.ballName))) net->RegisterTemplate(TemplateName(entry.ballName), entry.playingBall);
  }
}

void BallManager_Network::OnEnable() {
  // At once when the manager is there already: hosting may start before this object's next frame.
  if (networkManager() != nullptr) {
    Subscribe();
    return;
  }
  StartSequence(SubscribeWhenManagerExists(), "SubscribeWhenManagerExists");
}

void BallManager_Network::OnDisable() { Unsubscribe(); }

engine::Sequence BallManager_Network::SubscribeWhenManagerExists() {
  // Subscribe dereferences the manager without a check, so the sequence must not go on before
  // there is one.
  co_await engine::Until([this] { return networkManager() != nullptr; });
  Subscribe();
}

void BallManager_Network::Subscribe() {
  // Without this guard a second call would handle each connection twice and overwrite the tokens
  // needed to remove the first pair of callbacks.
  if (subscribed_) return;
  netcode::NetworkManager& net = *networkManager();
  connectedToken_ = net.onClientConnected.Subscribe([this](std::uint64_t id) { OnClientConnectedCallback(id); });
  disconnectedToken_ = net.onClientDisconnected.Subscribe([this](std::uint64_t id) { OnClientDisconnectCallback(id); });
  subscribed_ = true;
}

void BallManager_Network::Unsubscribe() {
  if (!subscribed_) return;
  // Cleared before the manager is looked up, so that even when the manager is already gone the
  // next OnEnable can subscribe afresh.
  subscribed_ = false;
  netcode::NetworkManager* net = networkManager();
  if (net == nullptr) return;
  net->onClientConnected.Unsubscribe(connectedToken_);
  net->onClientDisconnected.Unsubscribe(disconnectedToken_);
}

void BallManager_Network::OnClientConnectedCallback(std::uint64_t clientId) {
  engine::log::Info("client connected {}", clientId);
  if (!IsServer()) return;
  // The list doubles as the target of the call below, so it holds just the newcomer; phones that
  // joined earlier are not asked again.
  lastConnectedClient.clear();
  lastConnectedClient.push_back(clientId);
  GetActiveBallNameClientRPC.SendTo(lastConnectedClient);
}

void BallManager_Network::OnClientDisconnectCallback(std::uint64_t clientId) {
  engine::log::Info("client stopped {}", clientId);
  if (!IsServer()) return;
  engine::GameObject* ball = world().Resolve(clientPlayerBall);
  auto* object = ball != nullptr ? ball->GetComponent<netcode::NetworkObject>() : nullptr;
  // The stored ball is removed only if it is still spawned and belongs to the client that left, so
  // another client's disconnect leaves it alone.
  if (object != nullptr && object->IsSpawned() && object->OwnerClientId() == clientId) object->Despawn(true);
}

void BallManager_Network::OnGetActiveBallName() {
  std::string name = SaveManager::instance != nullptr ? SaveManager::instance->playerData.activeBall : std::string();
  // A player with no saved choice, or a phone without a save manager, gets the first ball of the
  // catalogue.
  if (name.empty() && ballsDatabaseScriptableObj && !ballsDatabaseScriptableObj->ballsDatabase.empty()) {
    name = ballsDatabaseScriptableObj->ballsDatabase.front().ballName;
  }
  // The id must be this phone's own: OnEquipBall refuses a request whose id differs from its
  // sender.
  EquipBallServerRPC(networkManager()->LocalClientId(), name);
}

void BallManager_Network::OnEquipBall(std::uint64_t clientID, const std::optional<std::string>& ballName, const netcode::RpcContext& context) {
  netcode::NetworkManager& net = *networkManager();
  // A phone asks for its own ball only, and only once: a request naming another player, or a second
  // ball for one who has one, would take over or pile up player objects.
  if (clientID != context.senderClientId) {
    engine::log::Warn("EquipBallServerRPC from client {} names client {}; refused", context.senderClientId, clientID);
    return;
  }
  if (net.FindClient(clientID) == nullptr) {
    engine::log::Warn("EquipBallServerRPC for client {}, who is no longer connected; dropped", clientID);
    return;
  }
  if (net.PlayerObjectOf(clientID) != nullptr) {
    engine::log::Warn("EquipBallServerRPC: client {} has a ball already; refused", clientID);
    return;
  }
  // A request without a name, or a host without a catalogue, ends here with no ball spawned.
  if (!ballName || !ballsDatabaseScriptableObj) return;
  const auto& entries = ballsDatabaseScriptableObj->ballsDatabase;
  for (std::size_t index = 0; index < entries.size(); ++index) {
    // The name must match exactly, and the position of the match in the catalogue becomes the
    // ball's type id. A name that matches nothing spawns nothing.
    if (entries[index].ballName != *ballName) continue;
    engine::GameObject* ball = net.InstantiateTemplate(TemplateName(*ballName));
    if (ball == nullptr) return;
    engine::log::Info("active ball asigned");
    glm::vec3 start = ball->transform().WorldPosition();
    // With a template at x = 0, the host's ball starts at -1.2 and the other at +1.2, which puts
    // them 2.4 apart.
    start.x += clientID == netcode::kServerClientId ? -kStartOffsetX : kStartOffsetX;
    // Done before the spawn, so the ball is already in place when it becomes a network object.
    ball->transform().SetWorldPosition(start);
    auto& object = *ball->GetComponent<netcode::NetworkObject>();
    object.SpawnAsPlayerObject(clientID, true);
    // Raised after the spawn, so listeners can already look up the player object.
    PlayerSpawnedBroadcast.Raise(clientID);
    SetBallTypeIDClientRPC(clientID, object.Ref(), static_cast<std::int32_t>(index));
    return;
  }
}

void BallManager_Network::OnSetBallTypeID(std::uint64_t clientID, const netcode::NetworkObjectRef& networkBallRef, std::int32_t ballTypeID) {
  // The call goes out to the phones, but ballTypeID is written by the host, so the others stop
  // here.
  if (!IsServer()) return;
  netcode::NetworkManager& net = *networkManager();
  netcode::NetworkObject* ball = net.Resolve(networkBallRef);
  auto* controller = ball != nullptr ? ball->FindBehaviour<BallController_Network>() : nullptr;
  if (controller == nullptr) {
    engine::log::Error("ball network object not found");
    return;
  }
  // Must come before SetPlayerBallsServerRPC, whose handler reads this value to pass it on to both
  // phones.
  controller->ballTypeID.SetValue(ballTypeID);
  engine::log::Info("connected client counbt: {}", net.ConnectedClientsList().size());
  SetPlayerBallsServerRPC(clientID);
}

void BallManager_Network::OnSetPlayerBalls(std::uint64_t clientID) {
  const netcode::NetworkManager& net = *networkManager();
  const auto& clients = net.ConnectedClientsList();
  for (std::size_t index = 0; index < clients.size(); ++index) engine::log::Info("connected clients: {} : {}", index, clients[index].clientId);
  // The player object is looked up again from the id because its client may have left since the
  // ball was spawned.
  netcode::NetworkObject* player = net.PlayerObjectOf(clientID);
  auto* controller = player != nullptr ? player->FindBehaviour<BallController_Network>() : nullptr;
  if (controller == nullptr) {
    engine::log::Warn("SetPlayerBallsServerRPC: client {} has no ball (gone already); dropped", clientID);
    return;
  }
  (player->IsOwnedByServer() ? hostPlayerBallController : clientPlayerBallController) = world().MakeRef(*controller);
  // This runs once per ball. The first run fills one of the two references and stops here; the run
  // for the other player's ball finds both and goes on.
  if (!hostPlayerBallController || !clientPlayerBallController) return;
  // The type ids travel as arguments, so a phone can compare them without relying on the
  // ballTypeID variables having reached it yet.
  SetPlayerBallsClientRPC(hostPlayerBallController->networkObject()->Ref(), clientPlayerBallController->networkObject()->Ref(),
                          hostPlayerBallController->ballTypeID.Value(), clientPlayerBallController->ballTypeID.Value());
}

void BallManager_Network::OnSetPlayerBallsOnPhone(const netcode::NetworkObjectRef& hostPlayer, const netcode::NetworkObjectRef& clientPlayer,
                                                  std::int32_t hostPlayerBallTypeID, std::int32_t clientPlayerBallTypeID) {
  const netcode::NetworkManager& net = *networkManager();
  netcode::NetworkObject* hostObject = net.Resolve(hostPlayer);
  netcode::NetworkObject* clientObject = net.Resolve(clientPlayer);
  auto* hostBall = hostObject != nullptr ? hostObject->FindBehaviour<BallController_Network>() : nullptr;
  auto* clientBall = clientObject != nullptr ? clientObject->FindBehaviour<BallController_Network>() : nullptr;
  if (hostBall == nullptr) engine::log::Error("host ball network object not found");
  if (clientBall == nullptr) engine::log::Error("client ball network object not found");
  // All or nothing: with one ball missing, neither handle is stored and the camera is left as it
  // was.
  if (hostBall == nullptr || clientBall == nullptr) return;

  engine::log::Info("host and client player ball is set");
  hostPlayerBall = hostObject->gameObject().handle();
  clientPlayerBall = clientObject->gameObject().handle();
  engine::log::Info("host ball type: {}", hostBall->ballTypeID.Value());
  engine::log::Info("client ball type: {}", clientBall->ballTypeID.Value());
  // If both players use catalogue entry 2, the host's phone owns the host ball and greys the
  // client's, while the client's phone does the reverse. Each player's own ball keeps its colours.
  if (hostPlayerBallTypeID == clientPlayerBallTypeID) {
    engine::log::Info("ball ids are same");
    if (!hostObject->IsOwner()) {
      hostBall->SetBallColorTogrey();
      engine::log::Info("host must be dull");
    }
    if (!clientObject->IsOwner()) {
      engine::log::Info("client must be dull");
      clientBall->SetBallColorTogrey();
    }
  }
  engine::log::Info("ball dull iss set");
  // The last argument tells the camera which of the two balls is this phone's own: the first on
  // the host, the second on the client.
  if (cameraFollow) cameraFollow->SetTwoPlayers(hostPlayerBall, clientPlayerBall, IsServer());
}

// Goes by ownership rather than by role, so the same code works on both phones. A handle that no
// longer resolves is passed over, so the result can turn null again after a ball is gone.
BallController_Network* BallManager_Network::LocalBall() const {
  for (const engine::ObjectHandle handle : {hostPlayerBall, clientPlayerBall}) {
    engine::GameObject* ball = world().Resolve(handle);
    auto* controller = ball != nullptr ? ball->GetComponent<BallController_Network>() : nullptr;
    if (controller != nullptr && controller->IsOwner()) return controller;
  }
  return nullptr;
}

// The mirror of LocalBall: it returns the stored ball this phone does not own, and null once that
// ball has been removed, so callers need to check on each use.
BallController_Network* BallManager_Network::OpponentBall() const {
  for (const engine::ObjectHandle handle : {hostPlayerBall, clientPlayerBall}) {
    engine::GameObject* ball = world().Resolve(handle);
    auto* controller = ball != nullptr ? ball->GetComponent<BallController_Network>() : nullptr;
    if (controller != nullptr && !controller->IsOwner()) return controller;
  }
  return nullptr;
}

void BallManager_Network::WriteState(nlohmann::ordered_json& state) const {
  // The names the lobby shows over the two scores.
  const MenuManager_Network* lobby = world().FindFirst<MenuManager_Network>();
  // An unset label gives an empty name instead of being dereferenced.
  const auto shownName = [](const engine::Ref<engine::Label>& label) { return label ? label->text : std::string(); };
  const auto describe = [this](engine::ObjectHandle handle, const std::string& playerName) {
    nlohmann::ordered_json ball;
    const engine::GameObject* object = world().Resolve(handle);
    const auto* controller = object != nullptr ? object->GetComponent<BallController_Network>() : nullptr;
    // A default-built json value is null, so a ball that does not exist yet, or no longer does, is
    // written as null rather than as an object with empty fields.
    if (controller == nullptr) return ball;
    const glm::vec3 position = object->transform().WorldPosition();
    ball["owner"] = controller->OwnerClientId();
    ball["isLocalPlayer"] = controller->IsOwner();
    ball["playerName"] = playerName;
    ball["name"] = controller->ballName;
    ball["ballTypeID"] = controller->ballTypeID.Value();
    ball["greyed"] = controller->isGreyed;
    ball["isBallBurning"] = controller->isBallBurning;
    ball["position"] = {position.x, position.y, position.z};
    return ball;
  };
  // The lobby may be absent from the world; the ball is then still described, just without a
  // player name.
  state["hostPlayerBall"] = describe(hostPlayerBall, lobby != nullptr ? shownName(lobby->inGameHostPlayerName) : std::string());
  state["clientPlayerBall"] = describe(clientPlayerBall, lobby != nullptr ? shownName(lobby->inGameClientPlayerName) : std::string());
  state["lastConnectedClient"] = lastConnectedClient;
}

}  // namespace game
