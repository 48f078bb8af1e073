/*
 * Mirrors a particle system's live particles as round UI images. Start makes a fixed pool of
 * hidden discs, as many as the effect's maxParticles, and a particle buffer of the same size. Each
 * LateUpdate refills the buffer, projects the particles through the main camera and shows one disc
 * for each. A disc belongs to a buffer slot, not to a particle, so its place, size and fade are
 * written afresh every frame.
 */
#include "game/ui/UiParticleView.hpp"

#include <algorithm>
#include <span>
#include <string>

#include <glm/mat4x4.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiLayout.hpp"
#include "game/ui/Layout.hpp"

namespace game {

void UiParticleView::Start() {
  const engine::ParticleSystem* system = source.Get();
  // The source has to be set before Start, since the pool is sized from it.
  if (system == nullptr) return;
  const auto room = static_cast<std::size_t>(std::max(system->settings().maxParticles, 0));
  particles_.resize(room);
  for (std::size_t i = 0; i < room; ++i) {
    engine::GameObject& object = layout::Child(gameObject(), "particle" + std::to_string(i));
    auto& rect = object.AddComponent<engine::RectTransform>();
    // Anchored at the canvas's lower left corner with a centred pivot, so anchoredPosition is the
    // disc's centre measured from that corner.
    rect.anchorMin = rect.anchorMax = glm::vec2(0.0F);
    rect.pivot = glm::vec2(0.5F);
    auto& image = object.AddComponent<engine::Image>();
    image.color = color;
    image.bottomColor = bottomColor;
    image.raycastTarget = false;
    image.SetEnabled(false);
    discs_.push_back({world().MakeRef(rect), world().MakeRef(image)});
  }
}

void UiParticleView::LateUpdate() {
  const engine::ParticleSystem* system = source.Get();
  const engine::Camera* camera = engine::Camera::Main(world());
  const engine::Canvas* canvas = engine::RootCanvas(gameObject());
  std::size_t count = 0;
  // If the source, camera or canvas is missing, count stays 0 and the loop hides every disc before
  // it would use the camera.
  if (system != nullptr && camera != nullptr && canvas != nullptr) count = system->GetParticles(particles_);
  // Dividing by this turns screen pixels into canvas units: at scale 2, pixel 400 lands at 200.
  // The lower bound keeps the division away from zero.
  const float scale = canvas != nullptr ? std::max(canvas->ScaleFactor(engine::EventSystem::For(world()).screen().size), 1e-4F) : 1.0F;
  const glm::mat4 toWorld = system != nullptr && system->settings().space == engine::SimulationSpace::Local ? system->transform().WorldMatrix()
                                                                                                             : glm::mat4(1.0F);
  for (std::size_t i = 0; i < discs_.size(); ++i) {
    engine::Image* image = discs_[i].image.Get();
    engine::RectTransform* rect = discs_[i].rect.Get();
    if (image == nullptr || rect == nullptr) continue;
    const bool shows = i < count;
    if (image->enabled() != shows) image->SetEnabled(shows);
    if (!shows) continue;
    const engine::Particle& particle = particles_[i];
    const glm::vec3 onScreen = camera->WorldToScreenPoint(glm::vec3(toWorld * glm::vec4(particle.position, 1.0F)));
    // A particle at half its start size gets half of particleSize, 28 for the default 56.
    const float size = particleSize * (particle.startSize > 0.0F ? particle.size / particle.startSize : 1.0F);
    rect->anchoredPosition = glm::vec2(onScreen) / scale;
    rect->sizeDelta = glm::vec2(size);
    image->cornerRadius = size * 0.5F;
    const float life = particle.startLifetime > 0.0F ? particle.remainingLifetime / particle.startLifetime : 0.0F;
    // With fadeFraction 0.2, a particle with a tenth of its life left has alpha 0.5; a fraction of
    // 0 turns the fade off.
    image->tint.a = fadeFraction > 0.0F ? std::clamp(life / fadeFraction, 0.0F, 1.0F) : 1.0F;
  }
  shown_ = static_cast<int>(count);
}

void UiParticleView::WriteState(nlohmann::ordered_json& state) const { state["shown"] = shown_; }

}  // namespace game
