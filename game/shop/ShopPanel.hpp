#pragma once
// What both shop panels share: a sliding header, a backdrop, the panel's own alpha-and-input group
// (taken at creation), the showcase area (the first child of the model scroller) shown only while the
// panel is open, and the open and close buttons. BallsInventory and BackboardInventory are this panel
// with their own names; both run their tweens under the one id "BallsInventory".
#include <functional>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/ClickBindings.hpp"
#include "engine/ui/RectTransform.hpp"

namespace game {

class ShopPanel : public engine::Component {
 public:
  static constexpr const char* kTweenId = "BallsInventory";
  static constexpr float kSeconds = 0.25F;

  engine::Ref<engine::RectTransform> header_Rect;
  engine::ObjectHandle bgPanel;
  engine::Ref<engine::Button> openButton;
  engine::Ref<engine::Button> closeButton;
  engine::ObjectHandle modelScroller;
  // Called on every opening to show the list's current item again; and when the panel opens or closes.
  std::function<void()> refreshList;
  std::function<void(bool)> onToggled;

  void Open();
  void Close();
  [[nodiscard]] bool IsOpen() const { return isOpen_; }
  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ShowShowcase(bool shown) const;
  void SlideHeader(float x);
  [[nodiscard]] float ScreenWidth() const;

  engine::ClickBindings clicks_;
  engine::Ref<engine::CanvasGroup> cg_Inventory;
  bool isOpen_ = false;
};

}  // namespace game
