#pragma once
// Draws every canvas over the finished 3D image, after the post-process. It owns the UI atlas and
// keeps the event system measuring the pointer on the screen the UI is drawn on. Its draw list is
// built while the frame prepares, so a page covering the screen spares the world pass.
#include <string_view>

#include "engine/render/RenderPass.hpp"
#include "engine/ui/UiAtlas.hpp"
#include "engine/ui/UiDrawList.hpp"
#include "engine/ui/UiScreen.hpp"

namespace engine {

class RenderSystem;
class Screen;
class World;

class UiRenderPass final : public RenderPass {
 public:
  // Makes the systems the UI draws from (fonts, sprites, events) now, so that none of them is first
  // made in the middle of a frame, while the world walks its systems.
  explicit UiRenderPass(World& world);

  [[nodiscard]] int order() const override { return render_order::kOverlay; }
  [[nodiscard]] std::string_view name() const override { return "ui"; }
  void Prepare(RenderContext& context) override;
  void Render(RenderContext& context) override;

  // The render system's UI pass, added on first use.
  static UiRenderPass& For(World& world, RenderSystem& render);

  [[nodiscard]] const UiDrawList& lastDrawList() const { return drawList_; }

 private:
  UiAtlas atlas_;
  UiDrawList drawList_;
};

// The screen's resolution and safe area as the UI measures them.
[[nodiscard]] UiScreen ToUiScreen(const Screen& screen);

}  // namespace engine
