#pragma once
// GPU copies of CPU textures, made on first use, refreshed when a texture's revision changes and
// dropped once the texture itself is gone.
#include <memory>
#include <unordered_map>

#include "engine/render/GlObject.hpp"
#include "engine/render/Texture.hpp"

namespace engine::gl {

class TextureCache {
 public:
  // Uploads when needed and returns the GL texture name.
  GLuint Get(const std::shared_ptr<const Texture>& texture);
  void Prune();

 private:
  struct Entry {
    std::weak_ptr<const Texture> texture;
    Object name;
    std::uint64_t revision = 0;
  };
  static void Upload(const Texture& texture, Entry& entry);

  std::unordered_map<const Texture*, Entry> entries_;
};

}  // namespace engine::gl
