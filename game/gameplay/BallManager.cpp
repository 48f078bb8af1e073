/*
 * Keeps the playing ball in step with the equipped catalogue entry, both at Start and when an
 * equip broadcast arrives. Both paths lead to CreateBall, which replaces the object, records its
 * handle and name, and hands the handle to the camera. The ball is held by handle, so each later
 * use resolves it first and copes with one that is gone.
 */
#include "game/gameplay/BallManager.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/gameplay/CameraFollow.hpp"
#include "game/save/SaveManager.hpp"
#include "game/shop/BallListScroller.hpp"
#include "game/shop/EquipChoice.hpp"

namespace game {

engine::WorldInstance<BallManager> BallManager::instance;

void BallManager::Awake() {
  if (instance == nullptr) instance = this;
}

void BallManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void BallManager::OnEnable() {
  Bind(BallListScroller::NewBallEquipedBroadcast, [this](const std::string& ballName) { NewBallEquipped(ballName); });
}

void BallManager::Start() {
  EquipStartingEntry(ballsDatabaseScriptableObj.get(), "BallManager", "ball", [this](const BallsDatabase& entry) { CreateBall(entry); },
                     activeBallName);
}

void BallManager::NewBallEquipped(const std::string& equippedBallName) {
  if (const BallsDatabase* entry = EntryToEquip(ballsDatabaseScriptableObj.get(), equippedBallName, activeBallName)) CreateBall(*entry);
}

void BallManager::CreateBall(const BallsDatabase& entry) {
  // The old ball goes before the template is checked, so an entry without one leaves no ball, an
  // empty handle and the previous activeBallName.
  if (engine::GameObject* old = world().Resolve(activeBall)) world().Destroy(*old);
  activeBall = {};
  if (!entry.playingBall) {
    engine::log::Error("The ball '{}' has no playing template", entry.ballName);
    return;
  }
  activeBall = entry.playingBall(world()).handle();
  activeBallName = entry.ballName;
  // The following camera keeps to whichever ball is in play.
  if (auto* follow = world().FindFirst<CameraFollow>()) follow->target = activeBall;
}

void BallManager::DisbaleActiveBall() {
  // Deactivated, not destroyed: the handle is kept, and the next CreateBall removes the object.
  if (engine::GameObject* ball = world().Resolve(activeBall)) ball->SetActive(false);
}

void BallManager::WriteState(nlohmann::ordered_json& state) const {
  const engine::GameObject* ball = world().Resolve(activeBall);
  state["activeBallName"] = activeBallName;
  state["activeBallShown"] = ball != nullptr && ball->activeInHierarchy();
}

}  // namespace game
