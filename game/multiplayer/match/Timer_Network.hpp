#pragma once
// Round two's countdown. It runs on the host only, which sends the minutes and seconds left to both
// phones each time the whole-second count changes (about once a second, never every frame); each phone
// formats the text itself. At zero the host hides the panel and ends the round.
#include <cstdint>
#include <string>

#include "engine/core/Handle.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Label.hpp"
#include "netcode/manager/NetworkBehaviour.hpp"
#include "netcode/manager/Rpc.hpp"

namespace game {

class ChallengeManager_Network;

class Timer_Network : public netcode::NetworkBehaviour {
 public:
  static engine::WorldInstance<Timer_Network> instance;

  float totalSecondsLeft = 0.0F;
  std::int32_t totalSecondsLeftInteger = 0;
  // The whole-second value last sent; kept from one match to the next.
  std::int32_t lastTotalSeconds = 0;
  bool isTimerOn = false;
  engine::Ref<engine::CanvasGroup> cg_timer;
  engine::Ref<engine::Label> timerText;
  engine::Ref<ChallengeManager_Network> challengeManager_Network;

  // Host only: starts round two's countdown.
  void StartRoundTwoTimer(float totalSeconds);
  // Handler of NotificationPopUp_Network's PlayerDisconnectedBroadcast.
  void OnPlayerDisconnect();
  // "{0:00} : {1:00}".
  [[nodiscard]] static std::string FormatTime(std::int32_t minutes, std::int32_t seconds);

  netcode::ClientRpc<bool> ToggleTimerDisplayClientRPC{this, "ToggleTimerDisplayClientRPC",
                                                      &Timer_Network::OnToggleTimerDisplay};
  netcode::ServerRpc<> UpdateTimerDisplayServerRPC{this, "UpdateTimerDisplayServerRPC",
                                                   &Timer_Network::OnUpdateTimerDisplayRequest,
                                                   netcode::RpcOwnership::OwnerOnly};
  netcode::ClientRpc<std::int32_t, std::int32_t> UpdateTimerDisplayClientRPC{
      this, "UpdateTimerDisplayClientRPC", &Timer_Network::OnUpdateTimerDisplay};

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnToggleTimerDisplay(bool isEnable);
  void OnUpdateTimerDisplayRequest();
  void OnUpdateTimerDisplay(std::int32_t remainingMinutes, std::int32_t remainingSeconds);
  void EndCountdown();
};

}  // namespace game
