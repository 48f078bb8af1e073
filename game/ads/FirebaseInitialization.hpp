#pragma once
// Checks at its first frame that the analytics SDK's dependencies are present and, if so, switches
// collection on with a 30-minute session timeout.
#include "engine/core/Component.hpp"
#include "sdk/analytics/Analytics.hpp"

namespace game {

class FirebaseInitialization : public engine::Component {
 public:
  sdk::analytics::DependencyStatus dependencyStatus = sdk::analytics::DependencyStatus::UnavailableOther;
  bool firebaseInitialized = false;
  // The analytics SDK in place (the event log on a desktop), set by the scene.
  sdk::analytics::Analytics* analytics = nullptr;

  void InitializeFirebase();

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Start() override;
};

}  // namespace game
