#pragma once
// The asteroid shower's rocks as a player sees them: lit, tumbling low-poly stones, each dragging a
// short trail of hot dust along its flight. The shower's particles stay what the rocks are (where they
// fly, what they hit) and are no longer drawn themselves; each frame a pool of meshes takes their places.
#include <memory>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"

namespace game::scenes {

class AsteroidLook final : public engine::Component {
 public:
  static constexpr int kRockShapes = 4;

  engine::Ref<engine::ParticleSystem> shower;

  // Rocks drawn in the last frame: the shower's live particles, up to the pool's size.
  [[nodiscard]] int shownRocks() const { return shown_; }

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  struct Slot {
    engine::Ref<engine::MeshRenderer> rock;
    engine::Ref<engine::MeshRenderer> trail;
  };
  void Show(const Slot& slot, const engine::Particle& particle, float dt) const;
  static void Hide(const Slot& slot);

  std::vector<std::shared_ptr<const engine::Mesh>> shapes_;
  std::shared_ptr<const engine::Mesh> trailMesh_;
  std::vector<Slot> slots_;
  int shown_ = 0;
};

// Puts the rocks' look on the shower and stops drawing its particles as flat sprites.
AsteroidLook& AddAsteroidLook(engine::World& world, engine::ParticleSystem& shower);

}  // namespace game::scenes
