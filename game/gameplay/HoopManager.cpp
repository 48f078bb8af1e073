/*
 * Reacts to broadcasts from the game, the tutorial, the pause and the shop by building, showing,
 * hiding or moving one hoop model. The model is held by handle in activeHoop and looked up again
 * at each use, because a newly equipped backboard replaces it at any time. BuildModel leaves it
 * inactive, EnableHoop shows it, and DisableHoop shrinks it and then switches it off. Each goal
 * starts a move that runs on across a real-time wait, beside a separate "+N" animation, so code
 * after that wait must first check that the model is still the same one.
 */
#include "game/gameplay/HoopManager.hpp"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiTweens.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/PauseBroadcasts.hpp"
#include "game/gameplay/Hoop.hpp"
#include "game/gameplay/TutorialManager.hpp"
#include "game/save/SaveManager.hpp"
#include "game/shop/BackboardListScroller.hpp"
#include "game/shop/EquipChoice.hpp"

namespace game {
namespace {

constexpr const char* kFeedbackTween = "ScoreTween";
constexpr float kFeedbackScaleSeconds = 0.5F;
constexpr float kFeedbackFadeDelay = 1.0F;
constexpr float kFeedbackFadeSeconds = 0.25F;
constexpr float kMaterialFadeSeconds = 0.25F;

// A missing GameManager counts as no level running, so EnableHoop then shows nothing.
bool LevelRunning() { return GameManager::instance != nullptr && !GameManager::instance->isGameOver; }

}  // namespace

engine::WorldInstance<HoopManager> HoopManager::instance;

void HoopManager::Awake() {
  if (instance == nullptr) instance = this;
  if (scoreFeedbackLabel) {
    // The colour and the pill's alpha are copied before they are cleared, because DoUIFeedback
    // starts from these copies. Copied afterwards, the pill's alpha would be 0 and the pill would
    // never appear.
    scoreFeedbackColorAtStart = scoreFeedbackLabel->color;
    scoreFeedbackLabel->text = "+1";
    scoreFeedbackLabel->color.a = 0.0F;
  }
  if (engine::Image* backing = scoreFeedbackBacking ? scoreFeedbackBacking->gameObject().GetComponent<engine::Image>() : nullptr) {
    scoreFeedbackBackingAlpha = backing->color.a;
    backing->color.a = 0.0F;
  }
  SetLegScaleY(0.0F, 0.0F);
  if (cg_scoreFeedbackCanvas) cg_scoreFeedbackCanvas->alpha = 0.0F;
}

void HoopManager::OnDestroy() {
  // Awake takes the instance only when it is free, so a second manager must not clear the first
  // one's claim as it goes.
  if (instance == this) instance = nullptr;
}

// Pause and resume use the same hide and show as the end and start of a level. A resume that comes
// after the game is over brings nothing back, since EnableHoop checks for a running level itself.
void HoopManager::OnEnable() {
  Bind(Hoop::GoalSuccessBroadcast, [this](std::int32_t value) { OnGoalSuccess(value); });
  Bind(GameManager::LevelStartedBroadcast, [this] { OnLevelStarted(); });
  Bind(GameManager::LevelEndedBroadcast, [this] { OnLevelEnded(); });
  Bind(GameManager::LevelContinuedBroadcast, [this] { OnLevelContinued(); });
  Bind(TutorialManager::TutorialCompletedBroadcast, [this] { DisableHoop(); });
  Bind(PauseBroadcasts::GamePausedBroadcast, [this] { DisableHoop(); });
  Bind(PauseBroadcasts::GameResumeBroadcast, [this] { EnableHoop(); });
  Bind(BackboardListScroller::NewBackboardEquipedBroadcast, [this](const std::string& name) { NewBackboardEquipped(name); });
}

void HoopManager::Start() { InitBackboard(); }

// Null when the handle resolves to nothing, which callers must allow for.
engine::GameObject* HoopManager::Model() const { return world().Resolve(activeHoop); }

void HoopManager::InitBackboard() {
  EquipStartingEntry(backboardDataScriptableObj.get(), "HoopManager", "hoop", [this](const BackboardDatabase& entry) { BuildModel(entry); },
                     activeBackboardName);
}

void HoopManager::NewBackboardEquipped(const std::string& newBackboardName) {
  if (const BackboardDatabase* entry = EntryToEquip(backboardDataScriptableObj.get(), newBackboardName, activeBackboardName)) BuildModel(*entry);
}

// The template and anchor are checked before the old model is destroyed, so a failed build leaves
// the present hoop and its name in place.
void HoopManager::BuildModel(const BackboardDatabase& entry) {
  if (!entry.playingBackboard || !hoopController) {
    engine::log::Error("The backboard '{}' cannot be built: no playing template or no anchor", entry.backboardName);
    return;
  }
  if (engine::GameObject* old = Model()) world().Destroy(*old);
  engine::GameObject& model = entry.playingBackboard(world());
  // The model stays inactive and at the hidden scale until EnableHoop pops it in, even when it is
  // built during a level.
  model.SetActive(false);
  model.transform().SetParent(transform().parent(), false);
  model.transform().SetWorldPosition(hoopController->transform().WorldPosition());
  if (auto* joint = model.GetComponent<engine::ConfigurableJoint>()) joint->SetConnectedBody(hoopController.Get());
  model.transform().localScale = glm::vec3(HoopMotionFeel::kHiddenScale);
  // The new handle also tells a MoveSequence still waiting on the old model to give up.
  activeHoop = model.handle();
  activeBackboardName = entry.backboardName;
}

void HoopManager::OnLevelStarted() {
  // Without a TutorialManager the tutorial counts as completed, and the hoop appears at once.
  const TutorialManager* tutorial = TutorialManager::instance;
  if (tutorial == nullptr || tutorial->isTutorialCompleted) {
    engine::log::Info("tutorial is completed, enabling hoop");
    EnableHoop();
    return;
  }
  engine::log::Info("tutorial not complete");
  StartSequence(WaitForTutorial(), "WaitForTutorial");
}

engine::Sequence HoopManager::WaitForTutorial() {
  // The wait also ends if the TutorialManager disappears. EnableHoop then checks the level again,
  // so a game that ended meanwhile shows no hoop.
  co_await engine::Until([] { return TutorialManager::instance == nullptr || TutorialManager::instance->enableHoop; });
  EnableHoop();
}

void HoopManager::OnLevelEnded() {
  engine::log::Info("on gameover called");
  DisableHoop();
}

void HoopManager::OnLevelContinued() { EnableHoop(); }

void HoopManager::EnableHoop() {
  engine::GameObject* model = Model();
  if (!LevelRunning() || model == nullptr || !hoopController) return;
  // While hidden, the model may be off its anchor or at an angle left by a swing, so position and
  // tilt are set afresh before it is shown.
  model->transform().SetWorldPosition(hoopController->transform().WorldPosition());
  model->transform().SetWorldRotation(glm::angleAxis(glm::radians(HoopMotionFeel::kEnableTiltDegrees), glm::vec3(1.0F, 0.0F, 0.0F)));
  model->SetActive(true);
  PopHoopModel(world(), model->transform(), glm::vec3(1.0F), engine::Ease::OutBack, activeHoop);
  if (scoreFeedbackLabel) {
    scoreFeedbackLabel->text = "+1";
    // The canvas group becomes visible below, but the label keeps alpha 0, so no "+1" shows until
    // a goal gives it a colour.
    scoreFeedbackLabel->color = engine::Color(1.0F, 1.0F, 1.0F, 0.0F);
  }
  if (cg_scoreFeedbackCanvas) cg_scoreFeedbackCanvas->alpha = 1.0F;
  SetLegScaleY(HoopMotionFeel::kLegShownScale, 0.5F);
  // DisableHoop may have stopped a move before its second half gave the rim back, so the rim and
  // the moving flag are restored here.
  if (auto* hoop = model->GetComponent<Hoop>()) {
    hoop->SetRingCollidersActive(true);
    hoop->isHoopMoving = false;
  }
}

void HoopManager::DisableHoop() {
  // Left running, this move would pop the model back to full size when its wait ended, after the
  // hoop had been hidden.
  if (!moveSequence.empty()) StopSequence(moveSequence);
  if (engine::GameObject* model = Model()) {
    // The callback keeps this handle rather than reading activeHoop later, so it switches off the
    // model that was shrunk and not one equipped during the pop.
    const engine::ObjectHandle handle = activeHoop;
    PopHoopModel(world(), model->transform(), glm::vec3(0.0F), engine::Ease::InBack, handle, [this, handle] {
      if (engine::GameObject* hidden = world().Resolve(handle)) hidden->SetActive(false);
    });
  }
  SetLegScaleY(0.0F, 0.25F);
  if (cg_scoreFeedbackCanvas) engine::ui::FadeGroup(*cg_scoreFeedbackCanvas, 0.0F, {.duration = 0.2F, .realTime = true});
}

// Every goal moves the hoop, even one worth 0: a rim goal under a card that asks for clean shots
// shows "+0" and the hoop still travels.
void HoopManager::OnGoalSuccess(std::int32_t scoreValue) {
  // Each move gets its own name, HoopMove1 and then HoopMove2, and moveSequence keeps the latest
  // for DisableHoop to stop.
  moveSequence = fmt::format("HoopMove{}", ++movesStarted_);
  StartSequence(MoveSequence(), moveSequence);
  DoUIFeedback(scoreValue);
}

void HoopManager::SetSwingLimits(float degrees) {
  engine::GameObject* model = Model();
  auto* joint = model != nullptr ? model->GetComponent<engine::ConfigurableJoint>() : nullptr;
  if (joint != nullptr) SetHoopSwingLimits(*joint, angularXLimit, degrees);
}

void HoopManager::FadeMaterials(float alpha, float duration) {
  engine::GameObject* model = Model();
  Hoop* hoop = model != nullptr ? model->GetComponent<Hoop>() : nullptr;
  if (hoop == nullptr) return;
  engine::TweenManager& tweens = engine::TweenManager::For(world());
  for (const auto& renderer : hoop->hoopMaterials) {
    if (!renderer) continue;
    // The tween writes through a reference into this renderer's material, so it must not outlive
    // the renderer; the guard ties it to the renderer's object.
    engine::Material& material = renderer->material();
    tweens.Number(material.baseColor.a, alpha, {.duration = duration, .guard = renderer->gameObject().handle()},
                  [&material](float value) { material.baseColor.a = value; });
  }
}

// Works in two halves around a real-time wait. The first takes the rim away, shrinks the model,
// stiffens the joint and sends the anchor off; the second undoes this at the new place. Whatever
// the first half changes needs its counterpart in the second.
engine::Sequence HoopManager::MoveSequence() {
  engine::GameObject* model = Model();
  Hoop* hoop = model != nullptr ? model->GetComponent<Hoop>() : nullptr;
  if (hoop == nullptr || !hoopController) co_return;
  const engine::ObjectHandle movedModel = activeHoop;
  hoop->SetRingCollidersActive(false);
  hoop->isHoopMoving = true;
  // The hoop shrinks away while it travels without its rim, rather than showing a see-through ghost
  // that a falling ball would pass through, and pops up solid where it lands.
  PopHoopModel(world(), model->transform(), glm::vec3(HoopMotionFeel::kHiddenScale), engine::Ease::InBack, movedModel);
  auto* joint = model->GetComponent<engine::ConfigurableJoint>();
  // With the Y axis locked and the swing limits changed for travel, the model follows the anchor
  // without vertical slack. The second half sets the axis back to Limited.
  if (joint != nullptr) joint->SetMotion(engine::JointAxis::Y, engine::JointMotion::Locked);
  SetSwingLimits(HoopMotionFeel::kMovingLimitDegrees);
  const glm::vec3 target = GetRandomHoopPositions();
  movingTo = target;
  // Only x and y come from the random spot. The anchor glides to z 0, while movingTo keeps the z
  // that was returned.
  engine::TweenManager::For(world()).Position(hoopController->transform(), {target.x, target.y, 0.0F},
                                              {.duration = HoopMotionFeel::kMoveSeconds, .ease = engine::Ease::OutQuint, .realTime = true});
  SetLegScaleY(0.0F, 0.0F);

  // The hold is a constant separate from the glide's duration, so the hoop reappears when the hold
  // ends, whether or not the anchor has arrived. Adjust the two together.
  co_await engine::RealSeconds(HoopMotionFeel::kMoveHoldSeconds);

  // A backboard swapped during the move has its own state; leave it alone.
  if (activeHoop != movedModel) co_return;
  // model, hoop and joint are plain pointers taken before the wait. The handle check above must
  // stay ahead of their use, since BuildModel destroys the old model when it changes activeHoop.
  if (joint != nullptr) joint->SetMotion(engine::JointAxis::Y, engine::JointMotion::Limited);
  SetSwingLimits(HoopMotionFeel::kSwingLimitDegrees);
  FadeMaterials(1.0F, kMaterialFadeSeconds);
  PopHoopModel(world(), model->transform(), glm::vec3(1.0F), engine::Ease::OutBack, movedModel);
  hoop->SetRingCollidersActive(true);
  hoop->isHoopMoving = false;
  movingTo.reset();
  SetLegScaleY(HoopMotionFeel::kLegShownScale, 0.5F);
}

glm::vec3 HoopManager::GetRandomHoopPositions() {
  const engine::Camera* camera = engine::Camera::Main(world());
  // Without a main camera there is no view to measure, so the manager's own position is the
  // answer.
  if (camera == nullptr) return transform().WorldPosition();
  const glm::vec2 screen = camera->pixelSize();
  const glm::vec3 corner = camera->ScreenToWorldPoint({screen.x, screen.y, camera->transform().WorldPosition().z});
  engine::Random& random = world().random();
  // The middle half of the view's height, measured from its bottom edge over at most a 9:16 screen's
  // height, so a taller screen's extra sky above never takes the hoop out of a kick's reach; across,
  // the middle two fifths of the width, so a first shot seldom has to travel far sideways.
  const float bottom = camera->ScreenToWorldPoint({0.0F, 0.0F, camera->transform().WorldPosition().z}).y;
  // For a view from x -5 to 5 and y -10 to 12, the height is 22 but 10 * 16 / 9 is about 17.8, so
  // span is 17.8 and y falls between about -5.6 and 3.3.
  const float span = std::min(corner.y - bottom, (corner.x - camera->ScreenToWorldPoint({0.0F, 0.0F, 0.0F}).x) * 16.0F / 9.0F);
  // The range is mirrored about x 0, so it matches the middle of the view only while the camera is
  // centred there. A right edge at 5 gives -2 to 2.
  const float x = random.Range(-corner.x * 0.4F, corner.x * 0.4F);
  const float y = random.Range(bottom + span * 0.25F, bottom + span * 0.75F);
  return {x, y, transform().WorldPosition().z};
}

void HoopManager::SetLegScaleY(float yValue, float duration) { SetHoopLegScaleY(world(), hoopLeg, yValue, duration); }

void HoopManager::DoUIFeedback(std::int32_t scoreValue) {
  engine::TweenManager& tweens = engine::TweenManager::For(world());
  // A second goal can come while the last "+N" is still showing. Its tween must stop first, or
  // both would write the same scale and alpha.
  tweens.Kill(kFeedbackTween);
  if (!scoreFeedbackLabel) return;
  engine::Label& label = *scoreFeedbackLabel;
  label.text = fmt::format("+{}", scoreValue);
  label.transform().localScale = glm::vec3(0.0F);
  label.color = streakLook.ColorFor(scoreValue, scoreFeedbackColorAtStart);
  const float height = BannerHeightClearOfPlay(world()) + kFeedbackAboveBanner;
  std::vector<engine::RectTransform*> popped;
  if (auto* rect = label.gameObject().GetComponent<engine::RectTransform>()) popped.push_back(rect);
  if (scoreFeedbackBacking) popped.push_back(scoreFeedbackBacking.Get());
  for (engine::RectTransform* rect : popped) {
    // Equal lower and upper anchors with no offset hold the label and its pill at one height,
    // given as a fraction of their parent.
    rect->anchorMin.y = height;
    rect->anchorMax.y = height;
    rect->anchoredPosition.y = 0.0F;
    rect->transform().localScale = glm::vec3(0.0F);
  }
  const float startAlpha = label.color.a;
  const float grown = StreakLook::Scale(scoreValue);
  const float total = kFeedbackFadeDelay + kFeedbackFadeSeconds;
  engine::Image* backing = scoreFeedbackBacking ? scoreFeedbackBacking->gameObject().GetComponent<engine::Image>() : nullptr;
  const float backingAlpha = scoreFeedbackBackingAlpha;
  // A tween killed during its fade leaves the pill partly clear, so its alpha is restored for each
  // goal.
  if (backing != nullptr) backing->color.a = backingAlpha;
  // One tween carries the pop (back-out over 0.5 s) and the later fade, so "ScoreTween" stops both.
  tweens.Start({.duration = total, .id = kFeedbackTween, .guard = label.gameObject().handle()}, nullptr,
               [&label, popped, backing, backingAlpha, startAlpha, grown, total](float progress) {
                 // The whole run lasts 1.25 s. Progress 0.4 is 0.5 s, when the pop is complete;
                 // 0.8 is 1 s, when the fade starts; 0.9 is 1.125 s, when half the alpha is gone.
                 const float seconds = progress * total;
                 const float pop = std::min(seconds / kFeedbackScaleSeconds, 1.0F);
                 for (engine::RectTransform* rect : popped) rect->transform().localScale = glm::vec3(grown * engine::Evaluate(engine::Ease::OutBack, pop));
                 const float fade = std::clamp((seconds - kFeedbackFadeDelay) / kFeedbackFadeSeconds, 0.0F, 1.0F);
                 label.color.a = startAlpha * (1.0F - fade);
                 if (backing != nullptr) backing->color.a = backingAlpha * (1.0F - fade);
               });
}

void HoopManager::WriteState(nlohmann::ordered_json& state) const {
  // With no anchor a null goes in, and the anchor's position is then left out of the state.
  WriteHoopPlacementState(state, activeBackboardName, Model(), hoopController ? hoopController.Get() : nullptr);
  state["scoreFeedbackLabel"] = scoreFeedbackLabel ? scoreFeedbackLabel->text : "";
}

}  // namespace game
