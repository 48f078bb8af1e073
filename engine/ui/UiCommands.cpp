/*
 * Looks an object up by name or path, checks that it has the wanted component and is active in the
 * hierarchy, then acts on it and reports through a UiCommandResult. The shared lookup writes the
 * error itself, so both commands can return the result as it stands when they get a null
 * component.
 */
#include "engine/ui/UiCommands.hpp"

#include "engine/core/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/InputField.hpp"

namespace engine {
namespace {

template <class T>
T* FindComponent(World& world, const std::string& nameOrPath, const char* kind, UiCommandResult& result) {
  GameObject* object = world.Find(nameOrPath);
  if (object == nullptr) {
    result.error = "no object named '" + nameOrPath + "'";
    return nullptr;
  }
  // Set before the remaining checks, so that a failure past this point still reports the full path
  // even when the caller gave a bare name.
  result.object = object->Path();
  auto* component = object->GetComponent<T>();
  if (component == nullptr) {
    result.error = "'" + result.object + "' has no " + kind;
    return nullptr;
  }
  if (!object->activeInHierarchy()) {
    result.error = "'" + result.object + "' is hidden";
    return nullptr;
  }
  return component;
}

}  // namespace

UiCommandResult PressButton(World& world, const std::string& nameOrPath) {
  UiCommandResult result;
  Button* button = FindComponent<Button>(world, nameOrPath, "Button", result);
  if (button == nullptr) return result;
  if (!button->Click()) {
    result.error = "'" + result.object + "' is not interactable";
    return result;
  }
  result.ok = true;
  return result;
}

UiCommandResult TypeText(World& world, const std::string& nameOrPath, const std::string& text) {
  UiCommandResult result;
  InputField* field = FindComponent<InputField>(world, nameOrPath, "InputField", result);
  if (field == nullptr) return result;
  if (!field->IsInteractable()) {
    result.error = "'" + result.object + "' is not interactable";
    return result;
  }
  EventSystem::For(world).Focus(field);
  field->SetText(text);
  field->Submit();
  result.ok = true;
  // Read back from the field, since it may hold a cleaned or shortened form of what was passed.
  result.text = field->text();
  return result;
}

}  // namespace engine
