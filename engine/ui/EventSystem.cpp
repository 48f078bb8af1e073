#include "engine/ui/EventSystem.hpp"

#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Label.hpp"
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

GameObject* EventSystem::Raycast(glm::vec2 screenPoint) const {
  GameObject* top = nullptr;
  VisitUi(*world_, screen_, false, [&](const UiNode& node) {
    if (!node.blocksRaycasts || !IsRaycastTarget(node.object)) return;
    if (node.clip && !node.clip->Contains(screenPoint)) return;
    if (node.placement.ContainsScreenPoint(screenPoint)) top = &node.object;
  });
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

void EventSystem::PointerDown(glm::vec2 screenPoint) {
  pointer_ = screenPoint;
  GameObject* hit = Raycast(screenPoint);
  Button* button = Handler<Button>(hit);
  pressed_ = button != nullptr && button->IsInteractable() ? world_->MakeRef(*button) : Ref<Button>{};
  InputField* field = Handler<InputField>(hit);
  Focus(field != nullptr && field->IsInteractable() ? field : nullptr);
}

void EventSystem::PointerMove(glm::vec2 screenPoint) { pointer_ = screenPoint; }

void EventSystem::PointerUp(glm::vec2 screenPoint) {
  pointer_ = screenPoint;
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
  focused_ = field != nullptr ? world_->MakeRef(*field) : Ref<InputField>{};
  if (previous != nullptr && previous != field) previous->onEndEdit.Raise(previous->text());
}

}  // namespace engine
