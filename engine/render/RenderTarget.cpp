/*
 * Creates, binds and copies OpenGL framebuffers, so a current GL context is needed throughout.
 * Create attaches either a texture or a multisampled renderbuffer as colour, and returns a target
 * only if GL reports it complete. Multisampled drawing goes through Bind, then BlitTo into a plain
 * target whose texture can be sampled.
 */
#include "engine/render/RenderTarget.hpp"

#include <glm/common.hpp>

#include "engine/core/Log.hpp"

namespace engine::gl {

std::optional<RenderTarget> RenderTarget::Create(glm::ivec2 size, int samples, bool withDepth) {
  RenderTarget target;
  // A zero or negative size becomes 1, since GL cannot complete a framebuffer with an empty
  // attachment.
  target.size_ = glm::max(size, glm::ivec2(1));
  target.samples_ = samples > 1 ? samples : 1;
  target.framebuffer_ = Object::MakeFramebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer_.get());
  if (target.samples_ > 1) {
    target.colorBuffer_ = Object::MakeRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, target.colorBuffer_.get());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, target.samples_, GL_RGBA8, target.size_.x, target.size_.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.colorBuffer_.get());
  } else {
    target.colorTexture_ = Object::MakeTexture();
    glBindTexture(GL_TEXTURE_2D, target.colorTexture_.get());
    // The null pointer reserves storage without filling it, so the contents are undefined until
    // something is drawn or cleared.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, target.size_.x, target.size_.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter expects mipmaps; only level 0 exists here, so the texture
    // could not be sampled without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.colorTexture_.get(), 0);
  }
  if (withDepth) {
    target.depthBuffer_ = Object::MakeRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, target.depthBuffer_.get());
    // Depth must have the same sample count as colour or the framebuffer is incomplete; 0 asks for
    // plain storage.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, target.samples_ > 1 ? target.samples_ : 0, GL_DEPTH24_STENCIL8,
                                     target.size_.x, target.size_.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target.depthBuffer_.get());
  }
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // Unbinding before the test leaves the default framebuffer bound on success and failure alike.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    log::Error("render target {}x{} ({} samples) is incomplete: status 0x{:x}", target.size_.x, target.size_.y,
               target.samples_, status);
    return std::nullopt;
  }
  return target;
}

void RenderTarget::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
  // The viewport is not part of the framebuffer, so it would otherwise keep the previous target's
  // size.
  glViewport(0, 0, size_.x, size_.y);
}

void RenderTarget::BlitTo(const RenderTarget& destination) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_.get());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination.framebuffer());
  // A multisample resolve may not scale, so sizes must match then.
  const GLenum filter = size_ == destination.size() ? GL_NEAREST : GL_LINEAR;
  // Only colour is copied; depth stays behind.
  glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, destination.size().x, destination.size().y, GL_COLOR_BUFFER_BIT, filter);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine::gl
