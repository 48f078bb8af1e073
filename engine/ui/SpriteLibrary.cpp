/*
 * Keeps shared textures by name in a per-world system that For creates on first use; registering a
 * name again replaces its texture.
 */
#include "engine/ui/SpriteLibrary.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace engine {

SpriteLibrary& SpriteLibrary::For(World& world) {
  if (auto* library = world.FindSystem<SpriteLibrary>()) return *library;
  return world.AddSystem<SpriteLibrary>();
}

void SpriteLibrary::Register(const std::string& name, std::shared_ptr<const Texture> texture) { sprites_[name] = std::move(texture); }

std::shared_ptr<const Texture> SpriteLibrary::Find(const std::string& name) {
  if (const auto it = sprites_.find(name); it != sprites_.end()) return it->second;
  // insert reports true only for a name not yet in the set, so a sprite looked up repeatedly while
  // missing is logged once.
  if (reportedMissing_.insert(name).second) log::Warn("No sprite named '{}' is registered; it draws as a plain rectangle", name);
  return nullptr;
}

}  // namespace engine
