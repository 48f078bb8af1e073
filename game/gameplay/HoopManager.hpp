#pragma once
// The hoop's life on the stage: builds the equipped backboard model (which carries the Hoop), shows it
// with a pop-in when a level starts, hides it when the level ends, and after every goal moves it to a
// new random place with a "+N" label showing the goal's value. The model hangs from the invisible
// anchor hoopController by a configurable joint, so it swings when the ball hits it; the anchor is
// what moves. The post hoopLeg shrinks away while the hoop travels and grows back when it arrives.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Color.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/physics/ConfigurableJoint.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Label.hpp"
#include "game/gameplay/HoopMotion.hpp"
#include "game/gameplay/StreakLook.hpp"
#include "game/shop/BackboardDatabase.hpp"

namespace game {

class HoopManager : public engine::Component {
 public:
  static engine::WorldInstance<HoopManager> instance;

  engine::Ref<engine::RigidBody> hoopController;
  engine::ObjectHandle activeHoop;
  engine::JointLimit angularXLimit;
  engine::ObjectHandle hoopLeg;
  engine::Ref<engine::CanvasGroup> cg_scoreFeedbackCanvas;
  engine::Ref<engine::Label> scoreFeedbackLabel;
  std::shared_ptr<const BackboardCatalogue> backboardDataScriptableObj;
  std::string activeBackboardName;
  engine::Color scoreFeedbackColorAtStart = engine::kWhite;
  // The pill behind "+N", popped and placed with it; optional.
  engine::Ref<engine::RectTransform> scoreFeedbackBacking;
  float scoreFeedbackBackingAlpha = 0.0F;  // the pill's alpha when shown, taken as the manager wakes
  StreakLook streakLook;
  // Where the hoop is gliding to after a goal, while it does.
  std::optional<glm::vec3> movingTo;
  // The name of the last move sequence started; several may run at once.
  std::string moveSequence;

  void OnGoalSuccess(std::int32_t scoreValue);
  void OnLevelStarted();
  void OnLevelEnded();
  void OnLevelContinued();
  void InitBackboard();
  void NewBackboardEquipped(const std::string& newBackboardName);
  void EnableHoop();
  void DisableHoop();
  [[nodiscard]] glm::vec3 GetRandomHoopPositions();
  void SetLegScaleY(float yValue, float duration);
  void DoUIFeedback(std::int32_t scoreValue);

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Sequence MoveSequence();
  engine::Sequence WaitForTutorial();
  void BuildModel(const BackboardDatabase& entry);
  void FadeMaterials(float alpha, float duration);
  void SetSwingLimits(float degrees);
  [[nodiscard]] engine::GameObject* Model() const;

  int movesStarted_ = 0;
};

}  // namespace game
