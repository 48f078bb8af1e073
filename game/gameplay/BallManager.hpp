#pragma once
// Creates the equipped ball from the ball catalogue and swaps it when another ball is equipped.
#include <memory>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "game/shop/BallsDatabase.hpp"

namespace game {

class BallManager : public engine::Component {
 public:
  static engine::WorldInstance<BallManager> instance;

  std::shared_ptr<const BallCatalogue> ballsDatabaseScriptableObj;
  engine::ObjectHandle activeBall;
  std::string activeBallName;

  // Handler of NewBallEquipedBroadcast; a name the catalogue lacks keeps the current ball.
  void NewBallEquipped(const std::string& equippedBallName);
  void DisbaleActiveBall();

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void CreateBall(const BallsDatabase& entry);
};

}  // namespace game
