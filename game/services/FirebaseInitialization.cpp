/*
 * Checks the analytics SDK's dependencies at start and, once they are available, turns collection
 * on and sets the session length. Start passes the check a callback, which records the status and
 * goes on to InitializeFirebase.
 */
#include "game/services/FirebaseInitialization.hpp"

#include <chrono>

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace game {

void FirebaseInitialization::Start() {
  if (analytics == nullptr) {
    engine::log::Error("Could not resolve all Firebase dependencies: {}", sdk::analytics::ToString(dependencyStatus));
    return;
  }
  // The answer can arrive after this component is gone, so the callback holds a handle and
  // resolves it before touching any field.
  analytics->CheckAndFixDependenciesAsync([self = world().MakeRef(*this)](sdk::analytics::DependencyStatus status) {
    FirebaseInitialization* initialization = self.Get();
    if (initialization == nullptr) return;
    initialization->dependencyStatus = status;
    if (status == sdk::analytics::DependencyStatus::Available) {
      initialization->InitializeFirebase();
      return;
    }
    engine::log::Error("Could not resolve all Firebase dependencies: {}", sdk::analytics::ToString(status));
  });
}

void FirebaseInitialization::InitializeFirebase() {
  analytics->SetAnalyticsCollectionEnabled(true);
  // The three parts add up to 30 minutes.
  analytics->SetSessionTimeoutDuration(std::chrono::hours(0) + std::chrono::minutes(30) + std::chrono::seconds(0));
  firebaseInitialized = true;
  engine::log::Info("Fire base initialized");
}

void FirebaseInitialization::WriteState(nlohmann::ordered_json& state) const {
  state["dependencyStatus"] = sdk::analytics::ToString(dependencyStatus);
  state["firebaseInitialized"] = firebaseInitialized;
  // Without an SDK the "sdk" key is left out rather than written empty.
  if (analytics != nullptr) {
    nlohmann::ordered_json sdkState;
    analytics->WriteState(sdkState);
    state["sdk"] = std::move(sdkState);
  }
}

}  // namespace game
