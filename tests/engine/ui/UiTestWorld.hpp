#pragma once
// A world with one canvas on a 1080x1920 screen (one pixel per canvas unit) and helpers to place
// UI elements on it.
#include <string>

#include "engine/core/World.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine::test {

struct UiTestWorld {
  engine::World world;
  engine::GameObject& canvasObject = world.CreateObject("Canvas");
  engine::Canvas& canvas = canvasObject.AddComponent<engine::Canvas>();
  engine::EventSystem& events = engine::EventSystem::For(world);

  UiTestWorld() { events.SetScreen(engine::UiScreen::Full({1080.0F, 1920.0F})); }

  // An element with its bottom-left corner at `corner` (screen pixels) and the given size.
  engine::GameObject& Element(const std::string& name, glm::vec2 corner, glm::vec2 size, engine::GameObject* parent = nullptr) {
    auto& object = world.CreateObject(name, &(parent != nullptr ? *parent : canvasObject).transform());
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = glm::vec2(0.0F);
    rect.anchoredPosition = corner;
    rect.sizeDelta = size;
    return object;
  }
  // A full-screen container.
  engine::GameObject& Panel(const std::string& name) { return world.CreateObject(name, &canvasObject.transform()); }

  void Frame() { world.Frame(1.0F / 60.0F); }
};

}  // namespace engine::test
