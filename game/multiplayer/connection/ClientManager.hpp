#pragma once
// Joining a friend through the relay: the allocation that a join code names, then the networking layer
// started as client on the relay settings built from it. The code goes to the relay exactly as typed.
#include <string>

#include "engine/core/Component.hpp"

namespace game {

class ClientManager : public engine::Component {
 public:
  void StartClient(const std::string& joinCode);
  void StopClient();

 private:
  engine::Sequence JoinSequence(std::string joinCode);
};

}  // namespace game
