/*
 * Finds each texture's entry by address and returns a GL name whose contents match the texture's
 * current revision. Get creates a missing entry and calls Upload when the stored revision differs;
 * Prune clears out entries whose texture has died.
 */
#include "engine/render/GlTextureCache.hpp"

namespace engine::gl {

GLuint TextureCache::Get(const std::shared_ptr<const Texture>& texture) {
  auto found = entries_.find(texture.get());
  // A new texture can be allocated at a freed one's address, so an expired entry under this key
  // must go, or its GL copy could pass for the new texture's.
  if (found != entries_.end() && found->second.texture.expired()) {
    entries_.erase(found);
    found = entries_.end();
  }
  if (found == entries_.end()) {
    Entry entry;
    entry.texture = texture;
    entry.name = Object::MakeTexture();
    found = entries_.emplace(texture.get(), std::move(entry)).first;
  }
  if (found->second.revision != texture->revision()) Upload(*texture, found->second);
  return found->second.name.get();
}

void TextureCache::Prune() {
  std::erase_if(entries_, [](const auto& item) { return item.second.texture.expired(); });
}

void TextureCache::Upload(const Texture& texture, Entry& entry) {
  glBindTexture(GL_TEXTURE_2D, entry.name.get());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const bool rgba = texture.format() == TextureFormat::Rgba8;
  glTexImage2D(GL_TEXTURE_2D, 0, rgba ? GL_RGBA8 : GL_R8, texture.size().x, texture.size().y, 0, rgba ? GL_RGBA : GL_RED,
               GL_UNSIGNED_BYTE, texture.pixels().data());
  // Only level 0 is uploaded, so the minifying filter has to be one that needs no mipmaps.
  const GLint filter = texture.filter == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST;
  const GLint wrap = texture.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  entry.revision = texture.revision();
}

}  // namespace engine::gl
