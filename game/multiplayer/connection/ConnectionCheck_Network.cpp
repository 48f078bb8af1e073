/*
 * SendCheck picks the direction by role: the server sets the shared value and calls the clients,
 * while a client calls the server. The receiving handlers store what arrived, and WriteState shows
 * both directions side by side.
 */
#include "game/multiplayer/connection/ConnectionCheck_Network.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"

namespace game {

void ConnectionCheck_Network::SendCheck(const std::string& text) {
  if (IsServer()) {
    hostCheckValue.SetValue(text);
    CheckClientRPC(text);
    return;
  }
  CheckServerRPC(text);
}

void ConnectionCheck_Network::OnCheckFromClient(const std::string& text, const netcode::RpcContext& context) {
  // The text came from another device: it is shown in the state, never written into the log.
  engine::log::Info("connection check from client {}", context.senderClientId);
  // Each check replaces the last one; text and sender id are set together so they describe the
  // same call.
  lastFromClient_ = text;
  lastClientId_ = context.senderClientId;
}

void ConnectionCheck_Network::OnCheckFromHost(const std::string& text) {
  engine::log::Info("connection check from the host");
  lastFromHost_ = text;
}

void ConnectionCheck_Network::WriteState(nlohmann::ordered_json& state) const {
  state["hostCheckValue"] = hostCheckValue.Value();
  state["lastFromHost"] = lastFromHost_;
  state["lastFromClient"] = lastFromClient_;
  state["lastClientId"] = lastClientId_;
}

}  // namespace game
