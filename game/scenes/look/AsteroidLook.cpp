#include "game/scenes/look/AsteroidLook.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Texture.hpp"
#include "game/ui/Theme.hpp"

namespace game::scenes {
namespace {

// A rock shrinks away over the last moments of its particle's life instead of popping out.
constexpr float kFadeSeconds = 0.35F;
// The trail's length in rock sizes: a base plus a share of the speed, so faster rocks streak longer.
constexpr float kTrailBase = 1.2F;
constexpr float kTrailPerSpeed = 0.45F;
constexpr float kTrailWidth = 0.8F;

using Triangle = std::array<std::uint32_t, 3>;

// An icosahedron split once (80 faces): round enough to read as a stone, few enough faces to show them.
std::pair<std::vector<glm::vec3>, std::vector<Triangle>> Icosphere() {
  const float t = (1.0F + std::sqrt(5.0F)) * 0.5F;
  std::vector<glm::vec3> points{{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  const std::vector<Triangle> coarse{{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                                     {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
                                     {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> midpoints;
  const auto midpoint = [&](std::uint32_t a, std::uint32_t b) {
    const auto key = std::minmax(a, b);
    if (const auto found = midpoints.find(key); found != midpoints.end()) return found->second;
    points.push_back((points[a] + points[b]) * 0.5F);
    const auto index = static_cast<std::uint32_t>(points.size() - 1);
    midpoints.emplace(key, index);
    return index;
  };
  std::vector<Triangle> fine;
  for (const Triangle& f : coarse) {
    const std::uint32_t ab = midpoint(f[0], f[1]);
    const std::uint32_t bc = midpoint(f[1], f[2]);
    const std::uint32_t ca = midpoint(f[2], f[0]);
    fine.insert(fine.end(), {Triangle{f[0], ab, ca}, Triangle{f[1], bc, ab}, Triangle{f[2], ca, bc}, Triangle{ab, bc, ca}});
  }
  for (glm::vec3& point : points) point = glm::normalize(point);
  return {std::move(points), std::move(fine)};
}

// A lumpy, squashed stone of mean radius 0.5 (a particle's size is its diameter), flat-shaded: every
// face keeps its own normal, so the light picks the facets out.
std::shared_ptr<const engine::Mesh> RockMesh(std::uint32_t seed) {
  auto [points, faces] = Icosphere();
  std::minstd_rand random(seed);
  std::uniform_real_distribution<float> bump(-0.2F, 0.16F);
  std::uniform_real_distribution<float> squash(0.72F, 0.95F);
  const glm::vec3 axes{1.0F, squash(random), squash(random)};
  float sum = 0.0F;
  for (glm::vec3& point : points) {
    point *= axes * (1.0F + bump(random));
    sum += glm::length(point);
  }
  const float scale = 0.5F * static_cast<float>(points.size()) / sum;
  std::vector<engine::Vertex> vertices;
  std::vector<std::uint32_t> indices;
  vertices.reserve(faces.size() * 3);
  for (const Triangle& face : faces) {
    glm::vec3 a = points[face[0]] * scale;
    glm::vec3 b = points[face[1]] * scale;
    glm::vec3 c = points[face[2]] * scale;
    glm::vec3 normal = glm::normalize(glm::cross(b - a, c - a));
    if (glm::dot(normal, a + b + c) < 0.0F) {
      std::swap(b, c);
      normal = -normal;
    }
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({a, normal, {0.0F, 0.0F}});
    vertices.push_back({b, normal, {1.0F, 0.0F}});
    vertices.push_back({c, normal, {0.5F, 1.0F}});
    indices.insert(indices.end(), {base, base + 1, base + 2});
  }
  return std::make_shared<engine::Mesh>(std::move(vertices), std::move(indices));
}

// A tapering streak from the rock (x = 0) back to its tail (x = -1), one unit wide at the rock.
std::shared_ptr<const engine::Mesh> TrailMesh() {
  constexpr int kSegments = 10;
  std::vector<engine::Vertex> vertices;
  std::vector<std::uint32_t> indices;
  const glm::vec3 normal{0.0F, 0.0F, 1.0F};
  for (int i = 0; i <= kSegments; ++i) {
    const float u = static_cast<float>(i) / kSegments;
    const float half = 0.5F * std::pow(1.0F - u, 0.6F);
    vertices.push_back({{-u, -half, 0.0F}, normal, {u, 0.0F}});
    vertices.push_back({{-u, half, 0.0F}, normal, {u, 1.0F}});
    if (i == 0) continue;
    const auto base = static_cast<std::uint32_t>(vertices.size() - 4);
    indices.insert(indices.end(), {base, base + 2, base + 3, base, base + 3, base + 1});
  }
  return std::make_shared<engine::Mesh>(std::move(vertices), std::move(indices));
}

// White, thinning out towards the tail and to the streak's edges.
std::shared_ptr<const engine::Texture> TrailTexture() {
  constexpr glm::ivec2 kSize{32, 8};
  auto texture = std::make_shared<engine::Texture>(kSize, engine::TextureFormat::Rgba8);
  for (int y = 0; y < kSize.y; ++y) {
    const float across = (static_cast<float>(y) + 0.5F) / kSize.y * 2.0F - 1.0F;
    for (int x = 0; x < kSize.x; ++x) {
      const float along = (static_cast<float>(x) + 0.5F) / kSize.x;
      const float alpha = std::pow(1.0F - along, 1.5F) * (1.0F - across * across);
      texture->SetPixel({x, y}, {1.0F, 1.0F, 1.0F, alpha});
    }
  }
  return texture;
}

// Which of the shapes a rock wears and the axis it tumbles about, from values its particle keeps for
// life: the same rock looks the same in every frame, however the pool's order changes.
std::uint32_t RockKey(const engine::Particle& particle) {
  return std::bit_cast<std::uint32_t>(particle.startLifetime) * 2654435761U ^ std::bit_cast<std::uint32_t>(particle.startSize);
}

glm::vec3 TumbleAxis(std::uint32_t key) {
  const float yaw = static_cast<float>(key & 0xFFFU) / 4096.0F * glm::two_pi<float>();
  const float pitch = static_cast<float>((key >> 12U) & 0xFFFU) / 4096.0F * glm::pi<float>() - glm::half_pi<float>();
  return {std::cos(pitch) * std::cos(yaw), std::sin(pitch), std::cos(pitch) * std::sin(yaw)};
}

}  // namespace

void AsteroidLook::Start() {
  if (!shower) return;
  const FieldPalette& field = Theme::Game().field;
  for (int shape = 0; shape < kRockShapes; ++shape) shapes_.push_back(RockMesh(static_cast<std::uint32_t>(shape) * 7919U + 17U));
  trailMesh_ = TrailMesh();

  auto stone = std::make_shared<engine::Material>();
  stone->baseColor = Darker(field.asteroid, 0.85F);
  stone->specular = 0.12F;
  stone->shininess = 10.0F;
  stone->rim = 0.35F;
  auto dust = std::make_shared<engine::Material>();
  dust->baseColor = field.asteroidTrail;
  dust->texture = TrailTexture();
  dust->blend = engine::BlendMode::Alpha;
  dust->lit = false;
  dust->doubleSided = true;

  engine::World& w = world();
  engine::GameObject& root = w.CreateObject("AsteroidRocks");
  for (int i = 0; i < shower->settings().maxParticles; ++i) {
    engine::GameObject& trail = w.CreateObject("AsteroidTrail", &root.transform());
    engine::GameObject& rock = w.CreateObject("AsteroidRock", &root.transform());
    slots_.push_back({w.MakeRef(rock.AddComponent<engine::MeshRenderer>(nullptr, stone)),
                      w.MakeRef(trail.AddComponent<engine::MeshRenderer>(nullptr, dust))});
  }
}

void AsteroidLook::LateUpdate() {
  if (!shower) return;
  const auto particles = shower->particles();
  // The particles move once more before this frame is drawn: the rocks are put where they will be.
  const float dt = time().deltaTime;
  shown_ = static_cast<int>(std::min(particles.size(), slots_.size()));
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (i < particles.size()) {
      Show(slots_[i], particles[i], dt);
    } else {
      Hide(slots_[i]);
    }
  }
}

void AsteroidLook::Show(const Slot& slot, const engine::Particle& particle, float dt) const {
  if (!slot.rock || !slot.trail) return;
  const std::uint32_t key = RockKey(particle);
  const glm::vec3 at = particle.position + particle.velocity * dt;
  const float fade = std::clamp(particle.remainingLifetime / kFadeSeconds, 0.0F, 1.0F);
  const float size = particle.size * fade;
  slot.rock->mesh = shapes_[key % shapes_.size()];
  engine::Transform& rock = slot.rock->transform();
  rock.localPosition = at;
  rock.localScale = glm::vec3(size);
  rock.localRotation = glm::angleAxis(particle.rotation * 1.3F + static_cast<float>(key >> 24U), TumbleAxis(key));

  slot.trail->mesh = trailMesh_;
  engine::Transform& trail = slot.trail->transform();
  const float speed = glm::length(glm::vec2(particle.velocity));
  // Behind the rock, so the stone covers the streak's broad end.
  trail.localPosition = at - glm::vec3(0.0F, 0.0F, size * 0.4F);
  trail.localRotation = glm::angleAxis(std::atan2(particle.velocity.y, particle.velocity.x), glm::vec3(0.0F, 0.0F, 1.0F));
  trail.localScale = {size * (kTrailBase + kTrailPerSpeed * speed), size * kTrailWidth, 1.0F};
}

void AsteroidLook::Hide(const Slot& slot) {
  if (slot.rock) slot.rock->mesh = nullptr;
  if (slot.trail) slot.trail->mesh = nullptr;
}

void AsteroidLook::WriteState(nlohmann::ordered_json& state) const { state["shownRocks"] = shown_; }

AsteroidLook& AddAsteroidLook(engine::World& world, engine::ParticleSystem& shower) {
  // The particles stay for what the rocks do; the meshes are what is seen.
  shower.settings().startColor = engine::kClear;
  auto& look = shower.gameObject().AddComponent<AsteroidLook>();
  look.shower = world.MakeRef(shower);
  return look;
}

}  // namespace game::scenes
