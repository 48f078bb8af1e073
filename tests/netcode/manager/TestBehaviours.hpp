/*
 * Supplies the networked behaviours and object builders that the manager tests run on both
 * devices. Handlers mostly just record in public fields what reached them, and a test compares the
 * fields of the host's and the client's copy to see where a call ran and with which arguments.
 * Each call member ties a name to a handler, and server calls also state who may invoke them. The
 * match object is built separately in each world under a shared scene id, while balls are built
 * through a template and spawned during the test.
 */
#pragma once
// Networked behaviours for the manager tests, declared the way the game declares its own.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/World.hpp"
#include "netcode/manager/NetworkBehaviour.hpp"
#include "netcode/manager/NetworkObject.hpp"
#include "netcode/manager/NetworkVariable.hpp"
#include "netcode/manager/Rpc.hpp"

namespace netcode::test {

// One handled call: the call's name and the client id it came from. Equality compares both, so a
// test can check them in one line.
struct Call {
  std::string name;
  std::uint64_t sender = 0;
  bool operator==(const Call&) const = default;
};

// Stands in for a scene manager such as the lobby or the score manager.
class MatchBehaviour : public NetworkBehaviour {
 public:
  // In the order the handlers ran. OnCountClient and OnUpdateScore leave no entry here; they have
  // their own lists.
  std::vector<Call> calls;
  // Filled by the server call, while broadcastCounts is filled by the client call, so the two
  // directions never mix.
  std::vector<std::int32_t> counted;
  std::vector<std::int32_t> broadcastCounts;
  std::vector<std::string> scoreLog;
  // Written by both OnSetHostName and OnShow, so a test that reads it should use only one of them.
  std::string lastText;
  glm::vec2 lastVector{0.0F};
  float lastFloat = 0;
  bool lastFlag = false;
  NetworkObjectRef lastRef;

  ServerRpc<std::int32_t> CountServerRPC{this, "CountServerRPC", &MatchBehaviour::OnCount, RpcOwnership::Anyone};
  ClientRpc<std::int32_t> CountClientRPC{this, "CountClientRPC", &MatchBehaviour::OnCountClient};
  // The host owns the match object in these tests, so a client's call is refused here, unlike
  // CountServerRPC, which is open to anyone.
  ServerRpc<std::string> SetHostNameServerRPC{this, "SetHostNameServerRPC", &MatchBehaviour::OnSetHostName,
                                              RpcOwnership::OwnerOnly};
  // Trusts nothing of the client id it is given: the sender must be that client.
  ServerRpc<std::uint64_t, std::int32_t> UpdateScoreServerRPC{this, "UpdateScoreServerRPC",
                                                              &MatchBehaviour::OnUpdateScore, RpcOwnership::Anyone};
  ClientRpc<std::string, bool, float, glm::vec2, NetworkObjectRef> ShowClientRPC{this, "ShowClientRPC",
                                                                                 &MatchBehaviour::OnShow};
  // A handler may take the call context or leave it out: this one reads the sender from it, while
  // OnCountClient takes only the value.
  ClientRpc<> PingClientRPC{this, "PingClientRPC", [this](const RpcContext& context) {
                              calls.push_back({"PingClientRPC", context.senderClientId});
                            }};

  NetworkVariable<std::int32_t> ballTypeID{this, -1};
  // Readable by everyone but written by the owner, which has to be stated here; ballTypeID above
  // keeps the defaults.
  NetworkVariable<glm::vec2> clientStageWidthLimits{this, glm::vec2(0.0F), VariableRead::Everyone,
                                                    VariableWrite::Owner};

 private:
  void OnCount(std::int32_t value, const RpcContext& context) {
    counted.push_back(value);
    calls.push_back({"CountServerRPC", context.senderClientId});
  }
  void OnCountClient(std::int32_t value) { broadcastCounts.push_back(value); }
  void OnSetHostName(const std::string& name, const RpcContext& context) {
    lastText = name;
    calls.push_back({"SetHostNameServerRPC", context.senderClientId});
  }
  void OnUpdateScore(std::uint64_t clientID, std::int32_t goalValue, const RpcContext& context) {
    // Client 1 reporting for id 1 is counted; client 1 reporting for id 0 logs "refused 0 from 1"
    // and the goal value is dropped.
    if (clientID != context.senderClientId) {
      scoreLog.push_back("refused " + std::to_string(clientID) + " from " + std::to_string(context.senderClientId));
      return;
    }
    scoreLog.push_back("counted " + std::to_string(goalValue) + " for " + std::to_string(clientID));
  }
  void OnShow(const std::string& text, bool flag, float number, glm::vec2 vector, NetworkObjectRef ref) {
    // This handler takes no context, so the 0 is a fixed entry and not the real sender.
    calls.push_back({"ShowClientRPC", 0});
    lastText = text;
    lastFlag = flag;
    lastFloat = number;
    lastVector = vector;
    // Kept unresolved; the test resolves it against the device it is checking.
    lastRef = ref;
  }
};

// Stands in for a player's ball: owner-only calls, and calls to one client.
class BallBehaviour : public NetworkBehaviour {
 public:
  std::vector<std::int32_t> taps;
  int equipCalls = 0;
  std::optional<std::string> equippedName;

  ServerRpc<std::int32_t> BallTappedServerRPC{this, "BallTappedServerRPC", &BallBehaviour::OnTapped,
                                              RpcOwnership::OwnerOnly};
  // Counts the runs on this copy only, which shows which devices a targeted call reached.
  ClientRpc<> GetActiveBallNameClientRPC{this, "GetActiveBallNameClientRPC", [this] { ++equipCalls; }};
  // A call without a name clears any earlier one, since the optional is stored as it arrives.
  ServerRpc<std::optional<std::string>> EquipServerRPC{this, "EquipServerRPC",
                                                        [this](const std::optional<std::string>& name) {
                                                          equippedName = name;
                                                        },
                                                        RpcOwnership::Anyone};

 private:
  void OnTapped(std::int32_t tapPosition) { taps.push_back(tapPosition); }
};

// Any further scene object in the same world needs another id.
inline constexpr std::uint32_t kMatchSceneId = 11;

// The scene both devices build: one networked manager object placed in the scene.
inline MatchBehaviour& BuildMatchScene(engine::World& world) {
  engine::GameObject& object = world.CreateObject("MatchManager");
  // Both devices set the same id, which lets two separately built objects stand for one networked
  // object.
  object.AddComponent<NetworkObject>().SetSceneObjectId(kMatchSceneId);
  return object.AddComponent<MatchBehaviour>();
}

// Sets no scene id, because a ball is not placed in the scene but spawned from the "ball"
// template. The world owns the object; the caller gets a reference.
inline engine::GameObject& BuildBall(engine::World& world) {
  engine::GameObject& ball = world.CreateObject("PlayerBall");
  ball.tag = "Ball";
  ball.AddComponent<NetworkObject>();
  ball.AddComponent<BallBehaviour>();
  return ball;
}

}  // namespace netcode::test
