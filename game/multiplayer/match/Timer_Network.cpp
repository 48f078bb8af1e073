/*
 * Holds the countdown's state on the server and passes it to the phones in two steps.
 * StartRoundTwoTimer arms it, Update counts down, and a change of the whole second goes through
 * UpdateTimerDisplayServerRPC to a split into minutes and seconds, then by client RPC to the
 * label. EndCountdown closes the panel and reports the round's end to challengeManager_Network. A
 * lost player stops the count without ending the round.
 */
#include "game/multiplayer/match/Timer_Network.hpp"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "game/multiplayer/connection/NotificationPopUp_Network.hpp"
#include "game/multiplayer/match/ChallengeManager_Network.hpp"

namespace game {

engine::WorldInstance<Timer_Network> Timer_Network::instance;

void Timer_Network::Awake() {
  if (instance == nullptr) instance = this;
  if (cg_timer) cg_timer->alpha = 0.0F;
}

void Timer_Network::OnEnable() { Bind(NotificationPopUp_Network::PlayerDisconnectedBroadcast, [this] { OnPlayerDisconnect(); }); }

void Timer_Network::OnDestroy() {
  if (instance == this) instance = nullptr;
}

std::string Timer_Network::FormatTime(std::int32_t minutes, std::int32_t seconds) { return fmt::format("{:02} : {:02}", minutes, seconds); }

void Timer_Network::StartRoundTwoTimer(float totalSeconds) {
  if (!IsServer()) {
    engine::log::Warn("Timer_Network: only the host runs the countdown");
    return;
  }
  // No text is sent here: the label follows from the next Update that finds a new whole second.
  totalSecondsLeft = totalSeconds;
  isTimerOn = true;
  ToggleTimerDisplayClientRPC(true);
}

void Timer_Network::Update() {
  if (!IsServer() || !isTimerOn) return;
  totalSecondsLeft -= time().deltaTime;
  // Truncation goes toward zero, so the last step from 0.01 to -0.01 stays at 0 and sends nothing
  // new.
  totalSecondsLeftInteger = static_cast<std::int32_t>(std::trunc(totalSecondsLeft));
  if (totalSecondsLeftInteger != lastTotalSeconds) {
    lastTotalSeconds = totalSecondsLeftInteger;
    UpdateTimerDisplayServerRPC();
  }
  if (totalSecondsLeft <= 0.0F) EndCountdown();
}

void Timer_Network::EndCountdown() {
  // Cleared first, so Update leaves at its guard from the next frame on and the round is reported
  // once per countdown.
  isTimerOn = false;
  totalSecondsLeft = 0.0F;
  ToggleTimerDisplayClientRPC(false);
  if (challengeManager_Network) {
    challengeManager_Network->RoundTwoCompleteServerRPC();
  } else {
    engine::log::Warn("Timer_Network: round two ran out but no round controller is set");
  }
}

void Timer_Network::OnPlayerDisconnect() {
  isTimerOn = false;
  if (cg_timer) cg_timer->alpha = 0.0F;
}

void Timer_Network::OnToggleTimerDisplay(bool isEnable) {
  if (cg_timer) cg_timer->alpha = isEnable ? 1.0F : 0.0F;
}

void Timer_Network::OnUpdateTimerDisplayRequest() {
  // With 89.6 seconds left, 89.6 / 60 floors to 1 and the remainder 29.6 floors to 29, which shows
  // as "01 : 29".
  const auto minutes = static_cast<std::int32_t>(std::floor(totalSecondsLeft / 60.0F));
  const auto seconds = static_cast<std::int32_t>(std::floor(std::fmod(totalSecondsLeft, 60.0F)));
  UpdateTimerDisplayClientRPC(minutes, seconds);
}

void Timer_Network::OnUpdateTimerDisplay(std::int32_t remainingMinutes, std::int32_t remainingSeconds) {
  if (timerText) timerText->text = FormatTime(remainingMinutes, remainingSeconds);
}

void Timer_Network::WriteState(nlohmann::ordered_json& state) const {
  state["totalSecondsLeft"] = totalSecondsLeft;
  state["totalSecondsLeftInteger"] = totalSecondsLeftInteger;
  state["lastTotalSeconds"] = lastTotalSeconds;
  state["isTimerOn"] = isTimerOn;
  state["timerShown"] = cg_timer && cg_timer->alpha > 0.0F;
  state["timerText"] = timerText ? timerText->text : "";
}

}  // namespace game
