/*
 * Turns the frame's input into calls on buttons, input fields and pointer targets. OnPostUpdate
 * reads Input and feeds the pointer and text methods: PointerDown raycasts and records who owns
 * the press, PointerMove may turn it into a drag, and PointerUp ends it and may click. These three
 * share the press state, so a move or release without a press in effect only records the position.
 * Owners are kept as handles or refs and resolved at each use, since an object can go away between
 * events.
 */
#include "engine/ui/EventSystem.hpp"

#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/PointerTarget.hpp"
#include "engine/ui/UiTraversal.hpp"

namespace engine {
namespace {

bool IsRaycastTarget(const GameObject& object) {
  if (const auto* image = object.GetComponent<Image>(); image != nullptr && image->enabled() && image->raycastTarget) return true;
  const auto* label = object.GetComponent<Label>();
  return label != nullptr && label->enabled() && label->raycastTarget;
}

}  // namespace

EventSystem& EventSystem::For(World& world) {
  if (auto* events = world.FindSystem<EventSystem>()) return *events;
  return world.AddSystem<EventSystem>(world);
}

// The answer is reused only inside a frame, for the same point, frame number and structure
// version. A hit on its way to destruction is not reused, so the search runs again.
GameObject* EventSystem::Raycast(glm::vec2 screenPoint) const {
  const std::uint64_t frame = world_->time().frameCount;
  const std::uint64_t structure = world_->structureVersion();
  if (world_->InFrame() && lastRaycast_ && lastRaycast_->frame == frame && lastRaycast_->structure == structure &&
      lastRaycast_->point == screenPoint && (lastRaycast_->hit == nullptr || !lastRaycast_->hit->IsBeingDestroyed())) {
    return lastRaycast_->hit;
  }
  GameObject* top = nullptr;
  VisitUiUnderPoint(*world_, screen_, screenPoint, [&](const UiNode& node) {
    // Each match overwrites the one before, so the element visited last wins; the result is
    // topmost only while the traversal goes from back to front.
    if (!node.blocksRaycasts || !IsRaycastTarget(node.object)) return;
    if (node.clip && !node.clip->Contains(screenPoint)) return;
    if (node.placement.ContainsScreenPoint(screenPoint)) top = &node.object;
  });
  lastRaycast_ = RaycastAnswer{frame, structure, screenPoint, top};
  return top;
}

bool EventSystem::IsPointerOverGameObject() const { return pointer_ && IsPointerOverGameObject(*pointer_); }

template <class T>
T* EventSystem::Handler(GameObject* hit) const {
  for (const Transform* t = hit != nullptr ? &hit->transform() : nullptr; t != nullptr; t = t->parent()) {
    if (auto* handler = t->gameObject().GetComponent<T>(); handler != nullptr && handler->enabled()) return handler;
  }
  return nullptr;
}

void EventSystem::OnPostUpdate(float /*dt*/, float /*realDt*/) {
  const auto* input = world_->FindSystem<Input>();
  if (input == nullptr) return;
  const PointerState& pointer = input->pointer();
  // A tap pressed and released within one frame arrives as both, in that order.
  if (pointer.wasPressedThisFrame) {
    // PointerDown records the position itself, so a jump to the press point is not sent as a move.
    PointerDown(pointer.position);
  } else if (pointer_ != pointer.position) {
    PointerMove(pointer.position);
  }
  if (pointer.wasReleasedThisFrame) PointerUp(pointer.position);
  for (const TextEdit& edit : input->textEditsThisFrame()) {
    switch (edit.kind) {
      case TextEdit::Kind::Text: TextTyped(edit.text); break;
      case TextEdit::Kind::Backspace: BackspacePressed(); break;
      case TextEdit::Kind::Enter: EnterPressed(); break;
    }
  }
}

// With stopAtButton, a button nearer than the target keeps the press to itself. On one object
// holding both, the PointerTarget wins, as it is tested first.
ObjectHandle EventSystem::TargetOf(GameObject* hit, bool stopAtButton) const {
  for (const Transform* t = hit != nullptr ? &hit->transform() : nullptr; t != nullptr; t = t->parent()) {
    GameObject& object = t->gameObject();
    if (object.GetComponent<PointerTarget>() != nullptr) return object.handle();
    if (stopAtButton && object.GetComponent<Button>() != nullptr) return {};
  }
  return {};
}

// Null too when the object has been deactivated, so a hidden target gets no further calls, not
// even the end of a drag.
PointerTarget* EventSystem::Target(ObjectHandle owner) const {
  GameObject* object = owner.IsNull() ? nullptr : world_->Resolve(owner);
  return object != nullptr && object->activeInHierarchy() ? object->GetComponent<PointerTarget>() : nullptr;
}

void EventSystem::PointerDown(glm::vec2 screenPoint) {
  pointer_ = screenPoint;
  GameObject* hit = Raycast(screenPoint);
  pressStart_ = screenPoint;
  dragging_ = false;
  // For a button inside a drag area, the press target is null but the drag target is the area: a
  // plain press goes to the button alone, while a drag can still start on it.
  pressTarget_ = TargetOf(hit, true);
  dragTarget_ = TargetOf(hit, false);
  if (PointerTarget* target = Target(pressTarget_)) target->OnPointerDown(screenPoint);
  Button* button = Handler<Button>(hit);
  // A switched-off button follows the press too, to tell its page that it refused it.
  pressed_ = button != nullptr && (button->IsInteractable() || button->IsRefusing()) ? world_->MakeRef(*button) : Ref<Button>{};
  InputField* field = Handler<InputField>(hit);
  // A press anywhere else passes null, which ends the current edit.
  Focus(field != nullptr && field->IsInteractable() ? field : nullptr);
}

void EventSystem::PointerMove(glm::vec2 screenPoint) {
  const glm::vec2 previous = pointer_.value_or(screenPoint);
  pointer_ = screenPoint;
  if (!pressStart_) return;
  PointerTarget* target = Target(dragTarget_);
  if (target == nullptr) return;
  if (!dragging_) {
    const glm::vec2 moved = screenPoint - *pressStart_;
    if (moved.x * moved.x + moved.y * moved.y < PointerTarget::kDragThreshold * PointerTarget::kDragThreshold) return;
    // A press that turns into a drag clicks nothing.
    dragging_ = true;
    pressed_.Reset();
    target->OnBeginDrag(screenPoint);
  }
  // The step is measured from the previous pointer position, so the first OnDrag does not include
  // earlier distance covered below the threshold.
  target->OnDrag(screenPoint, screenPoint - previous);
}

void EventSystem::PointerUp(glm::vec2 screenPoint) {
  pointer_ = screenPoint;
  if (dragging_) {
    if (PointerTarget* target = Target(dragTarget_)) target->OnEndDrag(screenPoint);
  }
  if (PointerTarget* target = Target(pressTarget_)) target->OnPointerUp(screenPoint);
  pressStart_.reset();
  pressTarget_ = dragTarget_ = {};
  dragging_ = false;
  // Read and reset before Click, so a click handler that asks IsPressed gets false.
  Button* pressed = pressed_.Get();
  pressed_.Reset();
  // A press dragged off the button before release is no click.
  if (pressed != nullptr && Handler<Button>(Raycast(screenPoint)) == pressed) pressed->Click();
}

void EventSystem::TextTyped(std::string_view utf8) {
  if (InputField* field = focused(); field != nullptr && !utf8.empty()) field->Append(utf8);
}

void EventSystem::BackspacePressed() {
  if (InputField* field = focused()) field->Backspace();
}

void EventSystem::EnterPressed() {
  if (InputField* field = focused()) field->Submit();
}

bool EventSystem::IsPressed(const Button& button) const { return pressed_.Get() == &button; }

InputField* EventSystem::focused() const {
  InputField* field = focused_.Get();
  return field != nullptr && field->IsInteractable() ? field : nullptr;
}

void EventSystem::Focus(InputField* field) {
  InputField* previous = focused();
  // Set before onEndEdit is raised, so a handler sees the new focus. previous came from focused(),
  // so a field that is gone or no longer interactable raises nothing.
  focused_ = field != nullptr ? world_->MakeRef(*field) : Ref<InputField>{};
  if (previous != nullptr && previous != field) previous->onEndEdit.Raise(previous->text());
}

}  // namespace engine
