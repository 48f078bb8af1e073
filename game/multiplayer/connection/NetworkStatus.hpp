#pragma once
// Shows the networking layer's session in the state snapshot: this device's role, its client id and
// the connected clients.
#include "engine/core/Component.hpp"

namespace game {

class NetworkStatus : public engine::Component {
 public:
  void WriteState(nlohmann::ordered_json& state) const override;
};

}  // namespace game
