#pragma once
// Shows this device's local IPv4 address and points the networking layer's direct transport at it, on
// the game port. Hosting or joining through the relay replaces that transport.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Label.hpp"

namespace game {

class IPManager : public engine::Component {
 public:
  static engine::WorldInstance<IPManager> instance;

  engine::Ref<engine::Label> ipText;
  engine::Ref<engine::InputField> ipInputField;

  // The first IPv4 address of this device's own host name, dotted; empty when it has none.
  [[nodiscard]] std::string GetLocalIPv4() const;
  [[nodiscard]] std::string GetInputIP() const;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace game
