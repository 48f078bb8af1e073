/*
 * Draws each frame with OpenGL into an offscreen scene target, grades that into a screen-sized
 * target, lays overlays on top and copies the result to the window. A frame runs from BeginFrame
 * through DrawScene, ApplyPostProcess or HideScene, and DrawOverlay to EndFrame. Two flags,
 * sceneDrawn_ and sceneFinished_, record how far it has come, so that a skipped scene or
 * post-process step is filled in before overlays or presenting need it. Draw counts gather in
 * current_ and are published as finished_ when the frame ends. Passes share GL's global state, so
 * each sets what it depends on and undoes what would disturb the next.
 */
#include "engine/render/GlRenderBackend.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "engine/core/Log.hpp"
#include "engine/render/Letterbox.hpp"
#include "engine/render/ShaderSources.hpp"

namespace engine {
namespace {

std::optional<gl::ShaderProgram> BuildProgram(const shaders::Source& source, gl::GlslDialect dialect) {
  return gl::ShaderProgram::Build(source.name, dialect, source.vertex, source.fragment);
}

glm::mat3 NormalMatrix(const glm::mat4& model) {
  const glm::mat3 linear(model);
  // A scale of zero (an object popping in) has no inverse; its triangles are degenerate anyway.
  if (std::abs(glm::determinant(linear)) < 1e-12F) return glm::mat3(1.0F);
  // The inverse transpose keeps normals perpendicular to their surface under uneven scaling: a
  // model scaled by (2, 1, 1) gives a normal matrix scaled by (0.5, 1, 1).
  return glm::transpose(glm::inverse(linear));
}

// The number is sent as the uniform uPattern, so it has to agree with the shader that reads it. A
// value outside the enum falls back to no pattern.
int PatternIndex(SurfacePattern pattern) {
  switch (pattern) {
    case SurfacePattern::None: return 0;
    case SurfacePattern::Seams: return 1;
    case SurfacePattern::Stripes: return 2;
    case SurfacePattern::Segments: return 3;
  }
  return 0;
}

int LookIndex(ParticleLook look) {
  switch (look) {
    case ParticleLook::SoftCircle: return 0;
    case ParticleLook::Square: return 1;
    case ParticleLook::Star: return 2;
    case ParticleLook::Ring: return 3;
  }
  return 0;
}

// A batch without a texture is 0 whatever its mode says; an unknown mode with a texture is treated
// as plain RGBA.
int OverlayModeIndex(const OverlayBatch& batch) {
  if (!batch.texture) return 0;
  switch (batch.mode) {
    case OverlayTextureMode::Rgba: return 1;
    case OverlayTextureMode::AlphaMask: return 2;
    case OverlayTextureMode::DistanceField: return 3;
  }
  return 1;
}

// While a buffer is bound, glVertexAttribPointer takes its pointer argument as a byte offset into
// that buffer.
const void* ByteOffset(std::size_t offset) { return reinterpret_cast<const void*>(offset); }

// An opaque surface being faded out (its alpha tweened below 1) blends until it is whole again.
BlendMode EffectiveBlend(const Material& material) {
  // A base alpha of 0.5 turns an opaque material into an alpha-blended one, which also moves its
  // mesh to the transparent pass; at 1.0 it stays opaque. Materials that already blend keep their
  // mode.
  if (material.blend == BlendMode::Opaque && material.baseColor.a < 0.999F) return BlendMode::Alpha;
  return material.blend;
}

}  // namespace

// Returns null without a window or when a shader fails to build. The context is made current
// first, because both the shader builds and the constructor issue GL calls.
std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(std::shared_ptr<Window> window) {
  if (!window) return nullptr;
  window->MakeCurrent();
  const gl::GlslDialect dialect = window->dialect();
  auto lit = BuildProgram(shaders::kLit, dialect);
  auto litPattern = BuildProgram(shaders::kLitPattern, dialect);
  auto unlit = BuildProgram(shaders::kUnlit, dialect);
  auto background = BuildProgram(shaders::kBackground, dialect);
  auto shadow = BuildProgram(shaders::kShadow, dialect);
  auto particle = BuildProgram(shaders::kParticle, dialect);
  auto postProcess = BuildProgram(shaders::kPostProcess, dialect);
  auto postProcessEdges = BuildProgram(shaders::kPostProcessEdges, dialect);
  auto overlay = BuildProgram(shaders::kOverlay, dialect);
  if (!lit || !litPattern || !unlit || !background || !shadow || !particle || !postProcess || !postProcessEdges || !overlay) {
    log::Error("render: the GL backend is unusable because a shader failed to build");
    return nullptr;
  }
  // The programs are matched to the members of Programs by position, so this order must follow
  // their declaration.
  return std::make_unique<GlRenderBackend>(
      std::move(window), Programs{std::move(*lit), std::move(*litPattern), std::move(*unlit), std::move(*background), std::move(*shadow), std::move(*particle),
                       std::move(*postProcess), std::move(*postProcessEdges), std::move(*overlay)});
}

GlRenderBackend::GlRenderBackend(std::shared_ptr<Window> window, Programs programs)
    : window_(std::move(window)), programs_(std::move(programs)) {
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
  // Core OpenGL refuses to draw without a vertex array bound, even when no attributes are read;
  // the full-screen passes bind this one.
  emptyVertexArray_ = gl::Object::MakeVertexArray();

  // A unit square centred on the origin, in triangle-strip order. Shadows and particles share it.
  const std::array<glm::vec2, 4> corners{{{-0.5F, -0.5F}, {0.5F, -0.5F}, {-0.5F, 0.5F}, {0.5F, 0.5F}}};
  cornerBuffer_ = gl::Object::MakeBuffer();
  glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer_.get());
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners.data(), GL_STATIC_DRAW);

  shadowVertexArray_ = gl::Object::MakeVertexArray();
  glBindVertexArray(shadowVertexArray_.get());
  glEnableVertexAttribArray(0);
  // The attribute records whichever array buffer is bound at this moment, so the corner buffer has
  // to stay bound until the particle array's attribute 0 is set as well.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);

  particleVertexArray_ = gl::Object::MakeVertexArray();
  particleInstanceBuffer_ = gl::Object::MakeBuffer();
  glBindVertexArray(particleVertexArray_.get());
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, particleInstanceBuffer_.get());
  const auto stride = static_cast<GLsizei>(sizeof(ParticleInstance));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, ByteOffset(offsetof(ParticleInstance, centerSize)));
  // A divisor of 1 advances the attribute once per instance instead of once per vertex, so all
  // four corners of a particle read the same values.
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, ByteOffset(offsetof(ParticleInstance, color)));
  glVertexAttribDivisor(2, 1);
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, ByteOffset(offsetof(ParticleInstance, rotation)));
  glVertexAttribDivisor(3, 1);

  overlayVertexArray_ = gl::Object::MakeVertexArray();
  overlayVertexBuffer_ = gl::Object::MakeBuffer();
  overlayIndexBuffer_ = gl::Object::MakeBuffer();
  glBindVertexArray(overlayVertexArray_.get());
  glBindBuffer(GL_ARRAY_BUFFER, overlayVertexBuffer_.get());
  // The index buffer binding is stored in the vertex array itself, so DrawOverlay gets it back
  // just by binding the array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIndexBuffer_.get());
  const auto overlayStride = static_cast<GLsizei>(sizeof(OverlayVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, overlayStride, ByteOffset(offsetof(OverlayVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, overlayStride, ByteOffset(offsetof(OverlayVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, overlayStride, ByteOffset(offsetof(OverlayVertex, color)));
  // Unbound so that a later index buffer binding cannot replace the one stored in the overlay's
  // vertex array.
  glBindVertexArray(0);
}

// GL objects are deleted in whichever context is current, so make it ours first.
GlRenderBackend::~GlRenderBackend() { window_->MakeCurrent(); }

void GlRenderBackend::BeginFrame(const FrameSetup& setup) {
  setup_ = setup;
  // A size of 0 on either axis becomes 1, since targets need at least one pixel and later steps
  // divide the work by this size.
  setup_.screenSize = glm::max(setup.screenSize, glm::ivec2(1));
  current_ = {};
  sceneFinished_ = false;
  sceneDrawn_ = false;
  window_->MakeCurrent();
  EnsureTargets();
}

void GlRenderBackend::ClearScene(GLbitfield buffers) {
  scene_->Bind();
  // glClear obeys the scissor rectangle and the depth mask, so both are reset first; otherwise
  // part of the target, or its depth, would keep old values.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0.0F, 0.0F, 0.0F, 1.0F);
  glClear(buffers);
}

void GlRenderBackend::EnsureTargets() {
  const float scale = std::clamp(setup_.sceneScale, 0.1F, 1.0F);
  // The scene may be smaller than the screen: 540x960 at a scale of 0.5 is drawn at 270x480 and
  // stretched in post-processing. The scale is held to 0.1..1, and each side to at least one
  // pixel.
  const glm::ivec2 sceneSize = glm::max(glm::ivec2(glm::round(glm::vec2(setup_.screenSize) * scale)), glm::ivec2(1));
  // A request for 8 samples on a driver that allows 4 gives 4; zero or negative requests give 1,
  // which means no multisampling.
  int samples = std::clamp(setup_.msaaSamples, 1, std::max(maxSamples_, 1));
  if (!scene_ || !scene_->Matches(sceneSize, samples)) {
    scene_ = gl::RenderTarget::Create(sceneSize, samples, true);
    if (!scene_ && samples > 1) {
      log::Warn("render: {}x multisampling unavailable; drawing without it", samples);
      samples = 1;
      scene_ = gl::RenderTarget::Create(sceneSize, samples, true);
    }
    // Dropped first so that a change to one sample leaves none behind: ApplyPostProcess takes the
    // presence of this target as the sign that the scene must be resolved.
    sceneResolve_.reset();
    if (samples > 1) sceneResolve_ = gl::RenderTarget::Create(sceneSize, 1, false);
  }
  if (!screen_ || !screen_->Matches(setup_.screenSize, 1)) screen_ = gl::RenderTarget::Create(setup_.screenSize, 1, false);
  // Failure is only logged here. The drawing methods test the targets they need and return early
  // when one is absent.
  if (!scene_ || !screen_ || (samples > 1 && !sceneResolve_)) {
    log::Error("render: offscreen targets for {}x{} could not be made", setup_.screenSize.x, setup_.screenSize.y);
  }
}

void GlRenderBackend::DrawScene(const SceneDrawList& scene) {
  if (!scene_) return;
  // The background covers every pixel, so only depth needs clearing: a full-screen colour clear of a
  // multisampled target costs as much as drawing it.
  ClearScene(sceneDrawn_ ? 0 : GL_DEPTH_BUFFER_BIT);
  sceneDrawn_ = true;
  ++current_.sceneDraws;
  DrawBackground(scene);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Opaque meshes go first to fill the depth buffer. Shadows, transparent meshes and particles
  // then test against that depth without writing it, so they are hidden behind solid surfaces yet
  // blend over whatever lies behind them.
  DrawMeshes(scene, false);
  DrawShadows(scene);
  DrawMeshes(scene, true);
  DrawParticles(scene);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
}

void GlRenderBackend::DrawBackground(const SceneDrawList& scene) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  // With depth writes off the gradient leaves the cleared depth alone, so every mesh in view can
  // draw over it.
  glDepthMask(GL_FALSE);
  programs_.background.Use();
  programs_.background.Set("uTop", scene.backgroundTop);
  programs_.background.Set("uBottom", scene.backgroundBottom);
  glBindVertexArray(emptyVertexArray_.get());
  // One triangle covers the whole target; its three vertices carry no attributes.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
}

void GlRenderBackend::DrawMeshes(const SceneDrawList& scene, bool transparent) {
  std::vector<const MeshDraw*> draws;
  for (const MeshDraw& draw : scene.meshes) {
    if (!draw.mesh || draw.material == nullptr) continue;
    // The two calls from DrawScene split the list by effective blend, so each drawable mesh lands
    // in exactly one pass. Entries without a mesh or material are dropped above, and DrawMesh
    // relies on that.
    if ((EffectiveBlend(*draw.material) != BlendMode::Opaque) == transparent) draws.push_back(&draw);
  }
  if (draws.empty()) return;
  if (transparent) {
    // Back to front, so nearer see-through surfaces blend over further ones.
    const glm::vec3 eye = scene.camera.position;
    const glm::vec3 forward = scene.camera.forward();
    std::stable_sort(draws.begin(), draws.end(), [&](const MeshDraw* a, const MeshDraw* b) {
      // Compares the distance of each model's origin along the view direction: of two at 3 and 8,
      // the one at 8 is drawn first. The stable sort keeps list order for equal distances.
      return glm::dot(glm::vec3(a->model[3]) - eye, forward) > glm::dot(glm::vec3(b->model[3]) - eye, forward);
    });
  }
  // A transparent surface that wrote depth would reject other transparent surfaces crossing behind
  // it.
  glDepthMask(transparent ? GL_FALSE : GL_TRUE);
  const gl::ShaderProgram* current = nullptr;
  for (const MeshDraw* draw : draws) {
    gl::ShaderProgram& program = SurfaceProgram(*draw->material);
    // Camera and light values are set again only when the program changes, because uniforms stay
    // with their program between draws.
    if (&program != current) {
      UseSurfaceProgram(program, scene);
      current = &program;
    }
    DrawMesh(*draw, program);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Unlit materials ignore their pattern; the pattern program is used only by lit materials that
// have one.
gl::ShaderProgram& GlRenderBackend::SurfaceProgram(const Material& material) {
  if (!material.lit) return programs_.unlit;
  return material.pattern == SurfacePattern::None ? programs_.lit : programs_.litPattern;
}

void GlRenderBackend::UseSurfaceProgram(gl::ShaderProgram& program, const SceneDrawList& scene) {
  program.Use();
  // Matrices apply from right to left: world to camera first, then camera to clip space.
  program.Set("uViewProjection", scene.camera.ProjectionMatrix() * scene.camera.ViewMatrix());
  program.Set("uLightDirection", glm::normalize(scene.lighting.direction));
  program.Set("uLightColor", glm::vec3(scene.lighting.color) * scene.lighting.intensity);
  program.Set("uAmbient", glm::vec3(scene.lighting.ambient));
  program.Set("uViewDirection", scene.camera.forward());
  program.Set("uTexture", 0);
}

// Needs the given program to be in use already, with its scene-wide uniforms set by
// UseSurfaceProgram. Despite its name, the parameter may also be the unlit or the pattern program.
void GlRenderBackend::DrawMesh(const MeshDraw& draw, gl::ShaderProgram& lit) {
  const Material& material = *draw.material;
  SetBlend(EffectiveBlend(material));
  if (material.doubleSided) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
  }
  lit.Set("uModel", draw.model);
  lit.Set("uNormalMatrix", NormalMatrix(draw.model));
  lit.Set("uBaseColor", material.baseColor);
  lit.Set("uSpecular", material.specular);
  lit.Set("uShininess", std::max(material.shininess, 1.0F));
  lit.Set("uRim", material.rim);
  lit.Set("uEmission", material.emission);
  lit.Set("uPattern", PatternIndex(material.pattern));
  lit.Set("uPatternColor", material.patternColor);
  lit.Set("uPatternWidth", material.patternWidth);
  lit.Set("uPatternCount", static_cast<float>(std::max(material.patternCount, 1)));
  lit.Set("uHasTexture", material.texture ? 1 : 0);
  glActiveTexture(GL_TEXTURE0);
  // Without a texture, name 0 is bound so none from the previous mesh lingers, and uHasTexture
  // tells the shader which case it has.
  glBindTexture(GL_TEXTURE_2D, material.texture ? textures_.Get(material.texture) : 0);
  // The reference is valid only until the next Get, so it is used at once and not kept.
  const gl::GpuMesh& gpu = meshes_.Get(draw.mesh);
  glBindVertexArray(gpu.vertexArray.get());
  glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
  glDisable(GL_CULL_FACE);
  ++current_.meshDraws;
}

void GlRenderBackend::DrawShadows(const SceneDrawList& scene) {
  if (scene.shadows.empty()) return;
  gl::ShaderProgram& shadow = programs_.shadow;
  shadow.Use();
  shadow.Set("uViewProjection", scene.camera.ProjectionMatrix() * scene.camera.ViewMatrix());
  SetBlend(BlendMode::Alpha);
  // Shadows leave depth untouched so that overlapping ones blend instead of cutting each other
  // off.
  glDepthMask(GL_FALSE);
  // Pulled towards the camera so the disc wins against the floor it lies on.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0F, -4.0F);
  glBindVertexArray(shadowVertexArray_.get());
  // Each shadow is its own draw of the four shared corners, with its place, size and slant passed
  // as uniforms.
  for (const ShadowDraw& draw : scene.shadows) {
    shadow.Set("uCenter", draw.center);
    shadow.Set("uRadius", draw.radius);
    shadow.Set("uAxisU", draw.axisU);
    shadow.Set("uAxisV", draw.axisV);
    shadow.Set("uColor", draw.color);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++current_.shadowDraws;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GlRenderBackend::DrawParticles(const SceneDrawList& scene) {
  if (scene.particles.empty()) return;
  gl::ShaderProgram& particle = programs_.particle;
  particle.Use();
  particle.Set("uViewProjection", scene.camera.ProjectionMatrix() * scene.camera.ViewMatrix());
  particle.Set("uCameraRight", scene.camera.right());
  particle.Set("uCameraUp", scene.camera.up());
  glDepthMask(GL_FALSE);
  glBindVertexArray(particleVertexArray_.get());
  for (const ParticleDraw& draw : scene.particles) {
    if (draw.particles.empty()) continue;
    // The vector is a member so that its memory is reused from one batch to the next.
    instances_.clear();
    // Position and size share one vec4. The values follow the member order of ParticleInstance,
    // whose offsets the constructor gave to attributes 1 to 3.
    for (const Particle& p : draw.particles) instances_.push_back({glm::vec4(p.position, p.size), p.color, p.rotation});
    glBindBuffer(GL_ARRAY_BUFFER, particleInstanceBuffer_.get());
    // Respecifying the whole buffer lets the driver supply new storage instead of waiting for the
    // previous batch's draw to finish with the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(ParticleInstance)), instances_.data(),
                 GL_STREAM_DRAW);
    particle.Set("uToWorld", draw.toWorld);
    particle.Set("uLook", LookIndex(draw.look));
    // Opaque is drawn as Alpha, so blending stays on for every particle batch.
    SetBlend(draw.blend == BlendMode::Opaque ? BlendMode::Alpha : draw.blend);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(instances_.size()));
    current_.particles += static_cast<int>(instances_.size());
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GlRenderBackend::ApplyPostProcess(const PostProcessSettings& settings) {
  if (!scene_ || !screen_) return;
  // When nothing was drawn this frame, the target still holds an earlier picture; clearing makes
  // the result start from black.
  if (!sceneDrawn_) ClearScene(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  sceneDrawn_ = true;
  const gl::RenderTarget* source = &*scene_;
  if (sceneResolve_) {
    // A multisampled image cannot be read through an ordinary 2D sampler, so the blit first
    // averages it into a single-sample target.
    scene_->BlitTo(*sceneResolve_);
    source = &*sceneResolve_;
  }
  screen_->Bind();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  // The filter reads the scene texel by texel, so it runs only where the scene has the screen's size.
  const bool filterEdges = setup_.edgeFilter && !sceneResolve_ && source->size() == screen_->size();
  gl::ShaderProgram& post = filterEdges ? programs_.postProcessEdges : programs_.postProcess;
  post.Use();
  post.Set("uScene", 0);
  post.Set("uWeight", settings.weight);
  post.Set("uExposure", settings.grade.exposure);
  post.Set("uContrast", settings.grade.contrast);
  post.Set("uSaturation", settings.grade.saturation);
  post.Set("uColorFilter", settings.grade.colorFilter);
  post.Set("uWarmth", settings.grade.warmth);
  post.Set("uVignetteIntensity", settings.vignette.intensity);
  post.Set("uVignetteSmoothness", settings.vignette.smoothness);
  post.Set("uVignetteColor", settings.vignette.color);
  post.Set("uVignetteCenter", settings.vignette.center);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, source->colorTexture());
  // At full scale every pixel samples its own texel's centre, where filtering changes nothing but
  // costs a software rasteriser four reads instead of one.
  const GLint filter = source->size() == screen_->size() ? GL_NEAREST : GL_LINEAR;
  // These settings belong to the texture and would outlast the frame, so they are set each time to
  // follow the current scale.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glBindVertexArray(emptyVertexArray_.get());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // Keeps DrawOverlay and EndFrame from running this again, which would paint over overlays
  // already drawn.
  sceneFinished_ = true;
}

void GlRenderBackend::HideScene() {
  if (!screen_) return;
  // Cheap next to the scene's passes, and leaves no stale picture should an edge pixel show.
  screen_->Bind();
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.0F, 0.0F, 0.0F, 1.0F);
  glClear(GL_COLOR_BUFFER_BIT);
  // Both flags are set so that a later overlay or EndFrame does not post-process the scene target
  // over this black screen.
  sceneDrawn_ = true;
  sceneFinished_ = true;
}

void GlRenderBackend::DrawOverlay(const OverlayBatch& batch) {
  if (batch.vertices.empty() || batch.indices.empty() || !screen_) return;
  // The first overlay of a frame whose scene was not graded grades it with default settings, so
  // the picture is in place beneath it.
  if (!sceneFinished_) ApplyPostProcess({});
  screen_->Bind();
  glDisable(GL_DEPTH_TEST);
  SetBlend(BlendMode::Alpha);
  if (batch.clip) {
    glEnable(GL_SCISSOR_TEST);
    // The rectangle is in pixels from the bottom-left corner. GL rejects negative sizes, so an
    // inverted clip becomes empty and draws nothing.
    glScissor(batch.clip->origin.x, batch.clip->origin.y, std::max(batch.clip->size.x, 0), std::max(batch.clip->size.y, 0));
  }
  gl::ShaderProgram& overlay = programs_.overlay;
  overlay.Use();
  overlay.Set("uScreenSize", glm::vec2(setup_.screenSize));
  overlay.Set("uTexture", 0);
  overlay.Set("uMode", OverlayModeIndex(batch));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, batch.texture ? textures_.Get(batch.texture) : 0);
  glBindVertexArray(overlayVertexArray_.get());
  glBindBuffer(GL_ARRAY_BUFFER, overlayVertexBuffer_.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertices.size_bytes()), batch.vertices.data(), GL_STREAM_DRAW);
  // Fills the index buffer stored in the vertex array, so that array must already be bound.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.indices.size_bytes()), batch.indices.data(),
               GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indices.size()), GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
  // The scissor would otherwise also limit later clears and the blit to the window.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  current_.overlayTriangles += static_cast<int>(batch.indices.size() / 3);
}

void GlRenderBackend::EndFrame() {
  if (!sceneFinished_) ApplyPostProcess({});
  if (presentToWindow_) Present();
  // Pruning comes after the frame's last draw, when its cached copies are no longer needed for
  // drawing.
  meshes_.Prune();
  textures_.Prune();
  // Copied at the end, so finished_ holds the counts of a complete frame while the next one is
  // being gathered.
  finished_ = current_;
}

void GlRenderBackend::Present() {
  if (!screen_) return;
  window_->MakeCurrent();
  const glm::ivec2 drawable = window_->drawableSize();
  const Letterbox box = Letterbox::Fit(glm::vec2(setup_.screenSize), glm::vec2(drawable));
  const glm::ivec2 origin = glm::ivec2(glm::round(box.origin));
  const glm::ivec2 size = glm::ivec2(glm::round(box.size));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, drawable.x, drawable.y);
  // The bars only show where the frame does not fill the window; a frame that fills it is copied as is.
  const bool fills = origin == glm::ivec2(0) && size == drawable;
  if (!fills) {
    glClearColor(0.02F, 0.02F, 0.03F, 1.0F);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  const bool sameSize = size == setup_.screenSize;
  // Reads from the offscreen screen target and writes to framebuffer 0, the window's own. Linear
  // filtering is used only when the picture changes size.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, screen_->framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, setup_.screenSize.x, setup_.screenSize.y, origin.x, origin.y, origin.x + size.x,
                    origin.y + size.y, GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  window_->SwapBuffers();
}

std::optional<Texture> GlRenderBackend::ReadScreen(std::optional<glm::ivec2> outputSize) {
  if (!screen_) {
    log::Error("render: no frame has been drawn yet, so there is nothing to read");
    return std::nullopt;
  }
  window_->MakeCurrent();
  const gl::RenderTarget* source = &*screen_;
  std::optional<gl::RenderTarget> scaled;
  // Without an output size, or with one equal to the screen's, the screen is read directly;
  // otherwise it is first blitted into a temporary target of the wanted size, at least 1x1.
  if (outputSize && *outputSize != screen_->size()) {
    scaled = gl::RenderTarget::Create(glm::max(*outputSize, glm::ivec2(1)), 1, false);
    if (!scaled) return std::nullopt;
    screen_->BlitTo(*scaled);
    source = &*scaled;
  }
  Texture image(source->size(), TextureFormat::Rgba8);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source->framebuffer());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // glReadPixels waits for drawing to finish and returns rows from the bottom up, so the image's
  // first row is the bottom of the screen.
  glReadPixels(0, 0, image.size().x, image.size().y, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels().data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return image;
}

// Blocks until the GPU has carried out every command issued so far.
void GlRenderBackend::Finish() const { glFinish(); }

void GlRenderBackend::SetBlend(BlendMode mode) {
  if (mode == BlendMode::Opaque) {
    glDisable(GL_BLEND);
    return;
  }
  glEnable(GL_BLEND);
  const GLenum destination = mode == BlendMode::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA;
  // At source alpha 0.25, Alpha gives a quarter of the new colour plus three quarters of the old,
  // while Additive adds that quarter to the whole old colour. The target's alpha has its own rule
  // in both modes: 0.5 over 0.5 gives 0.75, and drawing over 1 keeps it at 1.
  glBlendFuncSeparate(GL_SRC_ALPHA, destination, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace engine
