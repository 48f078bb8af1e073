#pragma once
// The images UI elements name in `sprite`: registered by the game (drawn in code or loaded),
// looked up by name when drawing. A name nobody registered is reported once and drawn as a plain
// rectangle.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/System.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

class World;

class SpriteLibrary final : public System {
 public:
  static SpriteLibrary& For(World& world);

  void Register(const std::string& name, std::shared_ptr<const Texture> texture);
  [[nodiscard]] std::shared_ptr<const Texture> Find(const std::string& name);

 private:
  std::map<std::string, std::shared_ptr<const Texture>> sprites_;
  std::set<std::string> reportedMissing_;
};

}  // namespace engine
