#pragma once
// A vertical scrolling list: it stacks the active children of `content` from the top (each as tall as
// its RectTransform's height, never less than 0) and a vertical drag moves them, kept within the
// list's ends. Put it on the visible window (with a RectMask); `content` is a child of that window.
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/ui/PointerTarget.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

class ScrollList : public Component, public PointerTarget {
 public:
  Ref<RectTransform> content;
  float spacing = 24.0F;
  float padding = 24.0F;
  // How far the content has moved up, canvas units: 0 shows the top.
  float scrollOffset = 0.0F;

  void OnBeginDrag(glm::vec2 screenPoint) override;
  void OnDrag(glm::vec2 screenPoint, glm::vec2 screenDelta) override;
  void OnEndDrag(glm::vec2 screenPoint) override;

  [[nodiscard]] bool isDragging() const { return dragging_; }
  [[nodiscard]] float contentHeight() const { return contentHeight_; }
  // How far it can move: the content's height beyond the window's.
  [[nodiscard]] float MaxOffset() const;

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void LateUpdate() override;

 private:
  void Layout();
  [[nodiscard]] float ViewHeight() const;

  bool dragging_ = false;
  float contentHeight_ = 0.0F;
};

}  // namespace engine
