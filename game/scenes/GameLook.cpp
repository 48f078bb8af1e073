/*
 * Builds the look of the splash and game scenes in code: meshes, painted textures, materials,
 * particle settings and small looping animations. DressSplashScene registers a painted logo, while
 * DressGameScene creates a GameLook object, loads the catalogues into it and dresses the fixed
 * stage at once. The ball and the hoop model can be swapped during play, so GameLook checks them
 * every LateUpdate and dresses a new one when its handle differs from the last. The looks hang as
 * children under the gameplay objects and take their sizes from the colliders where these exist.
 * Handles stored while dressing let later frames move the shadow's floor, switch the coin's
 * sparkle and kick the net.
 */
#include "game/scenes/GameLook.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/render/BlobShadow.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/DirectionalLight.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/MeshSway.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/PostProcessVolume.hpp"
#include "engine/render/Primitives.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/FontLibrary.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/SpriteLibrary.hpp"
#include "game/gameplay/BallController.hpp"
#include "game/gameplay/BallManager.hpp"
#include "game/gameplay/Hoop.hpp"
#include "game/gameplay/HoopManager.hpp"
#include "game/gameplay/HoopRingCoins.hpp"
#include "game/shop/CatalogueLoader.hpp"

namespace game::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;

// The field's palette: a bright sky that the warm ball stands out against, a honey-wood court.
constexpr Color kSkyTop{0.17F, 0.38F, 0.82F, 1.0F};
constexpr Color kSkyBottom{0.60F, 0.84F, 0.99F, 1.0F};
constexpr Color kCloud{0.90F, 0.95F, 1.0F, 1.0F};
constexpr Color kSkylineFar{0.47F, 0.68F, 0.93F, 1.0F};
constexpr Color kSkylineNear{0.38F, 0.58F, 0.88F, 1.0F};
constexpr Color kCourt{0.90F, 0.63F, 0.36F, 1.0F};
constexpr Color kCourtLine{1.0F, 0.97F, 0.90F, 1.0F};
constexpr Color kWall{0.96F, 0.95F, 0.98F, 1.0F};
constexpr Color kWallAccent{1.0F, 0.52F, 0.16F, 1.0F};
constexpr Color kPost{0.28F, 0.31F, 0.38F, 1.0F};
constexpr Color kCoinGold{1.0F, 0.77F, 0.18F, 1.0F};
constexpr Color kCoinFace{1.0F, 0.86F, 0.38F, 1.0F};
// Particles fade out in their own colour, never through black.
constexpr Color kFadedWhite{1.0F, 1.0F, 1.0F, 0.0F};
// How far the court's top leans towards the camera, degrees.
constexpr float kCourtTiltDegrees = 16.0F;

// Blending follows from the colour: an alpha below 1 switches the material to alpha blending, so
// callers choose transparency through the colour alone.
std::shared_ptr<Material> Lit(Color color, float specular = 0.2F, float shininess = 24.0F, float rim = 0.12F) {
  auto material = std::make_shared<Material>();
  material->baseColor = color;
  material->specular = specular;
  material->shininess = shininess;
  material->rim = rim;
  if (color.a < 1.0F) material->blend = engine::BlendMode::Alpha;
  return material;
}

std::shared_ptr<Material> Unlit(Color color) {
  auto material = Lit(color, 0.0F, 1.0F, 0.0F);
  material->lit = false;
  return material;
}

// The mesh and material are shared pointers, so many parts can use the same ones. The skyline does
// this with a single unit box, giving each tower its size through localScale.
GameObject& AddPart(engine::World& world, GameObject& parent, const char* name, std::shared_ptr<const engine::Mesh> mesh,
                    std::shared_ptr<Material> material, const glm::vec3& position,
                    const glm::quat& rotation = glm::quat(1.0F, 0.0F, 0.0F, 0.0F)) {
  GameObject& part = world.CreateObject(name, &parent.transform());
  part.transform().localPosition = position;
  part.transform().localRotation = rotation;
  part.AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
  return part;
}

// The match is exact, including case. An unknown or empty name gives a plain surface, not an
// error.
engine::SurfacePattern PatternNamed(const std::string& name) {
  if (name == "Seams") return engine::SurfacePattern::Seams;
  if (name == "Stripes") return engine::SurfacePattern::Stripes;
  if (name == "Segments") return engine::SurfacePattern::Segments;
  return engine::SurfacePattern::None;
}

Color Darker(Color color, float factor) { return {color.r * factor, color.g * factor, color.b * factor, color.a}; }
// Each channel is capped at 1. kCoinFace times 1.08 becomes about (1.0, 0.93, 0.41), where red
// would otherwise reach 1.08. Alpha is not scaled.
Color Lighter(Color color, float factor) { return glm::min(Darker(color, factor), glm::vec4(1.0F)); }

// A hanging net of diamond mesh: rows of knots around a narrowing ring, joined by thin ribbons that
// face the camera. The top ring sits at y = 0 and the net hangs to y = -depth.
std::shared_ptr<engine::Mesh> NetMesh(float topRadius, float bottomRadius, float depth, float strand) {
  constexpr int kAround = 14;
  constexpr int kRows = 4;
  // Position of one knot. The square root makes the net narrow quickly at the top and hang
  // straighter below: at row 1 of 4, t is 0.25 but half of the narrowing is already done. Odd rows
  // are turned by half a column, which is what makes the cells diamonds and not rectangles.
  const auto knot = [&](int row, int column) {
    const float t = static_cast<float>(row) / kRows;
    const float radius = topRadius + (bottomRadius - topRadius) * std::sqrt(t);
    const float shift = row % 2 == 0 ? 0.0F : 0.5F;
    const float angle = glm::two_pi<float>() * (static_cast<float>(column) + shift) / kAround;
    return glm::vec3(std::cos(angle) * radius, -depth * t, std::sin(angle) * radius);
  };
  std::vector<engine::Vertex> vertices;
  std::vector<std::uint32_t> indices;
  // Adds one flat strip of width strand as four vertices and two triangles. The side vector is
  // perpendicular to both the strand and the z axis, so the strip shows its full width to a viewer
  // looking along z. A strand running along z itself has no such perpendicular, and normalizing a
  // zero vector would give NaNs, so it takes the x axis instead.
  const auto ribbon = [&](const glm::vec3& from, const glm::vec3& to) {
    const glm::vec3 along = to - from;
    glm::vec3 side = glm::cross(along, glm::vec3(0.0F, 0.0F, 1.0F));
    side = glm::length(side) > 1e-5F ? glm::normalize(side) * (strand * 0.5F) : glm::vec3(strand * 0.5F, 0.0F, 0.0F);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const glm::vec3 normal{0.0F, 0.0F, 1.0F};
    vertices.push_back({from - side, normal, {0.0F, 0.0F}});
    vertices.push_back({from + side, normal, {1.0F, 0.0F}});
    vertices.push_back({to + side, normal, {1.0F, 1.0F}});
    vertices.push_back({to - side, normal, {0.0F, 1.0F}});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  };
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kAround; ++column) {
      // Each knot joins the two nearest knots of the next row, half a column to either side. From
      // an even row these are the same column and the one before it; from an odd row, the same
      // column and the one after. Adding kAround before the modulo keeps column 0 with lean -1 at
      // 13 and not at a negative index.
      const int lean = row % 2 == 0 ? -1 : 1;
      ribbon(knot(row, column), knot(row + 1, column));
      ribbon(knot(row, column), knot(row + 1, (column + lean + kAround) % kAround));
    }
  }
  // Closes the bottom edge with a ring of strands. Together with two strands for each of the 4 x
  // 14 knots above, that makes 126 ribbons, or 504 vertices and 756 indices.
  for (int column = 0; column < kAround; ++column) ribbon(knot(kRows, column), knot(kRows, (column + 1) % kAround));
  return std::make_shared<engine::Mesh>(std::move(vertices), std::move(indices));
}

// Horizontal boards with darker joints and a faint grain, for the court's side.
std::shared_ptr<engine::Texture> CourtTexture() {
  // Four boards of 32 rows each, the first two rows of each being the dark joint. The pixels are
  // neutral grey, so the court's top and side can share the texture and differ in base colour.
  constexpr glm::ivec2 kSize{16, 128};
  auto texture = std::make_shared<engine::Texture>(kSize, engine::TextureFormat::Rgba8);
  for (int y = 0; y < kSize.y; ++y) {
    const int inBoard = y % 32;
    const float joint = inBoard < 2 ? 0.78F : 1.0F;
    // A sine along y gives the grain, and every other board is shifted by 0.02 up or down so that
    // neighbours differ slightly. Grain stays between 0.90 and 1.02 before the joint's factor of
    // 0.78.
    const float grain = 0.96F + 0.04F * std::sin(static_cast<float>(y) * 1.7F) + (y / 32 % 2 == 0 ? 0.02F : -0.02F);
    for (int x = 0; x < kSize.x; ++x) texture->SetPixel({x, y}, {joint * grain, joint * grain, joint * grain, 1.0F});
  }
  return texture;
}

// The coin's face, mapped radially onto its caps: a dark milled edge, a bright ring and a raised star.
std::shared_ptr<engine::Texture> CoinTexture() {
  constexpr int kSize = 64;
  auto texture = std::make_shared<engine::Texture>(glm::ivec2(kSize), engine::TextureFormat::Rgba8);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Takes the pixel's centre into the range -1 to 1 with the coin's middle at 0. For x = 0 of
      // 64 this gives 0.5 / 64 * 2 - 1, about -0.98.
      const glm::vec2 p = (glm::vec2(x, y) + 0.5F) / static_cast<float>(kSize) * 2.0F - 1.0F;
      const float d = glm::length(p);
      const float angle = std::atan2(p.y, p.x);
      // A five-lobed outline: the radius swings between 0.28 and 0.72 as the angle goes round,
      // with one point at 270 degrees. After the factor 0.95 below, its tips reach 0.684, which
      // stays clear of the bright ring starting at 0.74.
      const float star = 0.5F + 0.22F * std::cos(5.0F * angle + glm::half_pi<float>());
      Color color = kCoinGold;
      if (d > 0.88F) {
        color = Darker(kCoinGold, 0.8F);
      } else if (d > 0.74F) {
        color = kCoinFace;
      } else if (d < star * 0.95F) {
        color = Lighter(kCoinFace, 1.08F);
      }
      texture->SetPixel({x, y}, color);
    }
  }
  return texture;
}

// A soft step around edge, softness wide in total. With edge 0.5 and softness 0.04, a distance of
// 0.48 gives 0, 0.5 gives 0.5 and 0.52 gives 1. Softness must not be zero.
float Coverage(float distance, float edge, float softness) { return std::clamp((distance - edge) / softness + 0.5F, 0.0F, 1.0F); }

// Paints a colour over a pixel with the given coverage.
void Blend(engine::Texture& texture, glm::ivec2 at, Color color, float coverage) {
  if (coverage <= 0.0F) return;
  const Color under = texture.GetPixel(at);
  const float a = color.a * coverage;
  const float outA = a + under.a * (1.0F - a);
  // Colours are stored without being multiplied by alpha, so the weighted sum is divided by the
  // resulting alpha. Half-covering an empty pixel with orange then stores full orange at alpha
  // 0.5, not a darkened orange. The zero check avoids dividing by nothing when both layers are
  // transparent.
  const glm::vec3 rgb = outA > 0.0F ? (glm::vec3(color) * a + glm::vec3(under) * under.a * (1.0F - a)) / outA : glm::vec3(0.0F);
  texture.SetPixel(at, {rgb, outA});
}

// The splash logo: a lit basketball with its seams over a soft shadow, the game's name beneath in white
// with an orange edge. Transparent elsewhere.
std::shared_ptr<engine::Texture> SplashLogo(const engine::FontFace* font) {
  constexpr glm::ivec2 kSize{512, 640};
  auto texture = std::make_shared<engine::Texture>(kSize, engine::TextureFormat::Rgba8);
  // Positions here have y growing upwards: the ball sits at 400, its shadow at 236 and the name's
  // baseline at 110.
  const glm::vec2 centre{256.0F, 400.0F};
  constexpr float kRadius = 150.0F;
  const glm::vec3 light = glm::normalize(glm::vec3(-0.45F, 0.55F, 0.7F));
  for (int y = 0; y < kSize.y; ++y) {
    for (int x = 0; x < kSize.x; ++x) {
      const glm::vec2 p = glm::vec2(x, y) + 0.5F;
      // Scales the offset from the shadow's middle by the ellipse's half-axes, 135 and 16 pixels,
      // so a length of 1 is its rim. Strength falls evenly from the middle to nothing there.
      const glm::vec2 shadow = (p - glm::vec2(centre.x, centre.y - kRadius - 14.0F)) / glm::vec2(kRadius * 0.9F, 16.0F);
      Blend(*texture, {x, y}, {0.0F, 0.0F, 0.08F, 0.35F}, 1.0F - std::min(glm::length(shadow), 1.0F));
      const glm::vec2 q = (p - centre) / kRadius;
      const float d = glm::length(q);
      // Past this the ball adds nothing, and only the shadow remains on the pixel. The limit lies
      // slightly beyond 1 because the ball's smoothed edge reaches to about 1.005.
      if (d > 1.02F) continue;
      // Treats the disc as the front half of a unit sphere to get a normal for the lighting.
      // Between d = 1 and 1.02 the root's argument would be negative, so it is held at 0.
      const glm::vec3 n{q.x, q.y, std::sqrt(std::max(0.0F, 1.0F - d * d))};
      const float diffuse = std::max(glm::dot(n, light), 0.0F);
      const float shine = std::pow(std::max(glm::dot(glm::reflect(-light, n), glm::vec3(0.0F, 0.0F, 1.0F)), 0.0F), 24.0F);
      glm::vec3 color = glm::vec3(0.95F, 0.47F, 0.14F) * (0.45F + 0.7F * diffuse) + glm::vec3(0.35F * shine);
      const float seamWidth = 0.035F;
      // Distance, measured along x, to the two bowed seams. They cross the middle at |x| = 0.4 and
      // spread outwards with height: at y = 0.5 they stand at 0.49.
      const float curved = std::abs(std::abs(q.x) - (0.4F + 0.36F * q.y * q.y));
      const float seam = std::min({std::abs(q.x), std::abs(q.y), curved});
      // The nearest of the straight and bowed seams decides the shade. Within 0.035 of a seam,
      // about 5 pixels at this radius, the colour turns to the dark seam tone, with a blend 1.5
      // pixels wide between them.
      color = glm::mix(glm::vec3(0.12F, 0.06F, 0.04F), color, Coverage(seam, seamWidth, 1.5F / kRadius));
      Blend(*texture, {x, y}, {glm::min(color, glm::vec3(1.0F)), 1.0F}, Coverage(1.0F - d, 0.0F, 1.5F / kRadius));
    }
  }
  // Without a font the logo is still usable, just without the name.
  if (font == nullptr) return texture;
  // The name, centred under the ball, from the bold face's distance glyphs: orange edge, white fill.
  constexpr float kEm = 80.0F;
  constexpr int kSpread = 10;
  const std::u32string name = U"Swishvale";
  float width = 0.0F;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // Adds up the same advances and kerning that the drawing loop below uses, so that the name is
    // centred. A width of 400 would start the pen at (512 - 400) / 2 = 56. The last letter has no
    // following pair to kern.
    width += font->Glyph(name[i]).advance * kEm + (i + 1 < name.size() ? font->Kerning(name[i], name[i + 1]) * kEm : 0.0F);
  }
  glm::vec2 pen{(static_cast<float>(kSize.x) - width) * 0.5F, 110.0F};
  for (std::size_t i = 0; i < name.size(); ++i) {
    // A character for which no glyph image is returned draws nothing, but the pen still moves on
    // after it.
    if (const auto glyph = font->RenderDistance(name[i], kEm, kSpread)) {
      for (int gy = 0; gy < glyph->size.y; ++gy) {
        for (int gx = 0; gx < glyph->size.x; ++gx) {
          const float distance = static_cast<float>(glyph->pixels[static_cast<std::size_t>(gy * glyph->size.x + gx)]) / 255.0F;
          const glm::ivec2 at = glm::ivec2(glm::round(pen + glyph->origin)) + glm::ivec2(gx, gy);
          // A glyph's box may reach past the texture when the name is wide, and those pixels are
          // dropped.
          if (at.x < 0 || at.y < 0 || at.x >= kSize.x || at.y >= kSize.y) continue;
          // The lower threshold takes in a wider shape than the letter's outline at 0.5. The
          // orange must go first: the white fill then covers its inside and leaves only the margin
          // as an edge.
          Blend(*texture, at, {1.0F, 0.52F, 0.12F, 1.0F}, Coverage(distance, 0.34F, 0.04F));
          Blend(*texture, at, engine::kWhite, Coverage(distance, 0.5F, 0.04F));
        }
      }
    }
    pen.x += font->Glyph(name[i]).advance * kEm + (i + 1 < name.size() ? font->Kerning(name[i], name[i + 1]) * kEm : 0.0F);
  }
  return texture;
}

// Goes out and back within one length, ending on the key it began with, so the loop has no jump.
// Only x is filled; y and z are 0 in every key, and a caller whose object sits elsewhere must set
// them, as DressStage does for the clouds.
engine::AnimationClip Drift(float from, float to, float seconds) {
  engine::AnimationClip clip;
  clip.length = seconds;
  clip.loop = true;
  clip.tracks.push_back({"", engine::AnimatedProperty::Position,
                         {{0.0F, {from, 0.0F, 0.0F, 0.0F}}, {seconds * 0.5F, {to, 0.0F, 0.0F, 0.0F}}, {seconds, {from, 0.0F, 0.0F, 0.0F}}}});
  return clip;
}

// Wraps the clip as the animator's one state. Repetition comes from the clip's own loop flag,
// which the caller has to set.
void AddLoop(GameObject& object, engine::AnimationClip clip) {
  auto& animator = object.AddComponent<engine::Animator>();
  animator.states.push_back({"Idle", std::move(clip), 1.0F});
}

// World y of the top of the ground's collider.
float GroundTop(const GameObject& ground) {
  const auto* box = ground.GetComponent<engine::BoxCollider>();
  // The collider's offset and height are local, so they are scaled before being added to the
  // object's height. An object at y = -5 with a centred box 2 high and scale 1 has its top at -4.
  // Without a collider the object's own height serves. Rotation is not taken into account.
  const float localTop = box != nullptr ? box->center.y + box->size.y * 0.5F : 0.0F;
  return ground.transform().WorldPosition().y + localTop * ground.transform().WorldScale().y;
}

struct Ring {
  glm::vec3 center{0.0F};
  float radius = 0.8F;
};

// The ring as its colliders lay it out, in the model's axes: the pieces' mean position and spread.
Ring MeasureRing(const engine::World& world, const Hoop* hoop) {
  // The default radius of 0.8 and zero centre are returned when there is no hoop, no collider set
  // or no piece in it, which also keeps the divisions below from dividing by zero.
  Ring ring;
  const GameObject* set = hoop != nullptr ? world.Resolve(hoop->torusColliderSet) : nullptr;
  if (set == nullptr || set->transform().children().empty()) return ring;
  const auto& pieces = set->transform().children();
  glm::vec3 sum{0.0F};
  for (const engine::Transform* piece : pieces) sum += piece->localPosition;
  const glm::vec3 mean = sum / static_cast<float>(pieces.size());
  float spread = 0.0F;
  // The radius is the mean distance of the pieces from their middle. Four pieces at 0.8 along plus
  // and minus x and z give a middle of 0 and a radius of 0.8. The set's own position is added to
  // the centre, but its rotation and scale are not applied.
  for (const engine::Transform* piece : pieces) spread += glm::length(piece->localPosition - mean);
  ring.center = set->transform().localPosition + mean;
  ring.radius = spread / static_cast<float>(pieces.size());
  return ring;
}

}  // namespace

GameObject& AddBallLook(engine::World& world, GameObject& ball, const BallLook& look, float radius) {
  auto material = Lit(look.baseColor, 0.35F, 28.0F, 0.22F);
  material->pattern = PatternNamed(look.pattern);
  material->patternColor = look.patternColor;
  material->patternWidth = look.patternWidth;
  // A count below 1 from the catalogue is raised to 1.
  material->patternCount = std::max(look.patternCount, 1);
  GameObject& part = AddPart(world, ball, "BallLook", engine::primitives::Sphere(radius, 40, 20), std::move(material), glm::vec3(0.0F));
  return part;
}

GameObject& AddBackboardLook(engine::World& world, GameObject& model, const BackboardLook& look, const glm::vec3& ringCenter,
                             float ringRadius, const glm::vec3& boardCenter) {
  GameObject& root = world.CreateObject("BackboardLook", &model.transform());
  const float r = ringRadius;
  // Every measure of the model is a multiple of the ring's radius, so the board, frame and net
  // keep their proportions for a ring of any size. With a radius of 0.8 the board is 3.68 wide,
  // 2.4 high and 0.112 thick.
  const glm::vec3 boardSize{r * 4.6F, r * 3.0F, r * 0.14F};
  const glm::vec3 board = boardCenter;
  const float front = board.z + boardSize.z * 0.5F;
  AddPart(world, root, "Board", engine::primitives::Box(boardSize), Lit(look.boardColor, 0.45F, 40.0F, 0.1F), board);

  // The frame round the board's face and the square over the ring, as thin bars just in front of it.
  const auto frameMaterial = Lit(look.frameColor, 0.3F, 24.0F, 0.05F);
  // The bars are centred on the board's edges and front plane, so half of each stands out from the
  // face. Making each one longer by a bar's width fills the corners where they meet.
  const float edge = r * 0.16F;
  const glm::vec3 half = boardSize * 0.5F;
  for (const float side : {-1.0F, 1.0F}) {
    AddPart(world, root, "Frame", engine::primitives::Box({boardSize.x + edge, edge, edge}), frameMaterial,
            {board.x, board.y + side * half.y, front});
    AddPart(world, root, "Frame", engine::primitives::Box({edge, boardSize.y + edge, edge}), frameMaterial,
            {board.x + side * half.x, board.y, front});
  }
  const glm::vec2 square{r * 1.7F, r * 1.25F};
  const float bar = r * 0.1F;
  // The square hangs on the ring's height and not on the board's middle, so it stays just above
  // the rim wherever the board is placed. Sideways it follows the board.
  const float squareBottom = ringCenter.y + r * 0.12F;
  for (const float side : {-1.0F, 1.0F}) {
    AddPart(world, root, "Square", engine::primitives::Box({bar, square.y, bar * 0.5F}), frameMaterial,
            {board.x + side * square.x * 0.5F, squareBottom + square.y * 0.5F, front});
  }
  AddPart(world, root, "Square", engine::primitives::Box({square.x + bar, bar, bar * 0.5F}), frameMaterial,
          {board.x, squareBottom + square.y, front});
  AddPart(world, root, "Square", engine::primitives::Box({square.x + bar, bar, bar * 0.5F}), frameMaterial,
          {board.x, squareBottom, front});

  const auto rimMaterial = Lit(look.rimColor, 0.8F, 48.0F, 0.1F);
  AddPart(world, root, "Rim", engine::primitives::Torus(r, r * 0.075F, 48, 12), rimMaterial, ringCenter);
  // The gap between the board's front and the ring's nearest point. With the fallback board
  // position of DressBackboard, 1.25 radii behind the ring, it is 0.18 radii. If the ring touches
  // or overlaps the board the gap is zero or negative, and the box then keeps a least depth of 0.1
  // radii.
  const float bracketDepth = ringCenter.z - r - front;
  AddPart(world, root, "Bracket", engine::primitives::Box({r * 0.5F, r * 0.14F, std::max(bracketDepth, r * 0.1F)}),
          Lit(Darker(look.rimColor, 0.8F), 0.6F), {ringCenter.x, ringCenter.y - r * 0.05F, front + bracketDepth * 0.5F});

  // The catalogue's alpha is replaced by 0.95, which also makes Lit turn on alpha blending. Both
  // sides are drawn because the far half of the net is seen from its inside.
  auto netMaterial = Lit({look.netColor.r, look.netColor.g, look.netColor.b, 0.95F}, 0.05F, 8.0F, 0.2F);
  netMaterial->doubleSided = true;
  GameObject& net = AddPart(world, root, "Net", NetMesh(r * 0.98F, r * 0.58F, r * 1.5F, r * 0.05F), std::move(netMaterial),
                            ringCenter - glm::vec3(0.0F, r * 0.04F, 0.0F));
  auto& sway = net.AddComponent<engine::MeshSway>();
  // Equal to the depth handed to NetMesh above; change the two together.
  sway.hangLength = r * 1.5F;
  sway.maxSwing = r * 0.4F;
  sway.idleAmplitude = r * 0.03F;
  return root;
}

GameObject& AddCoinLook(engine::World& world, GameObject& coin, float radius) {
  // One mesh, so that hiding the coin's first renderer hides all of it: the face's design is painted.
  auto material = Lit(engine::kWhite, 0.9F, 40.0F, 0.2F);
  material->texture = CoinTexture();
  GameObject& look = AddPart(world, coin, "CoinLook", engine::primitives::Cylinder(radius, radius * 0.22F, 40), std::move(material),
                             glm::vec3(0.0F));
  // Standing face-on, turning about its upright axis with a gentle bob.
  engine::AnimationClip idle;
  idle.length = 2.4F;
  idle.loop = true;
  // The 90 degrees about x stand the cylinder's cap towards the viewer and stay fixed while y
  // turns. The middle key at 180 spells out the direction of the turn, and 360 at the end matches
  // 0 at the start, so the loop is seamless.
  idle.tracks.push_back({"", engine::AnimatedProperty::Rotation,
                         {{0.0F, {90.0F, 0.0F, 0.0F, 0.0F}}, {1.2F, {90.0F, 180.0F, 0.0F, 0.0F}}, {2.4F, {90.0F, 360.0F, 0.0F, 0.0F}}}});
  // One rise and one dip of 0.12 radii in each turn, both ending at zero with the rotation. For a
  // radius of 0.35 that is 0.042 units each way.
  idle.tracks.push_back({"", engine::AnimatedProperty::Position,
                         {{0.0F, {0.0F, 0.0F, 0.0F, 0.0F}}, {0.6F, {0.0F, radius * 0.12F, 0.0F, 0.0F}}, {1.2F, {0.0F, 0.0F, 0.0F, 0.0F}},
                          {1.8F, {0.0F, -radius * 0.12F, 0.0F, 0.0F}}, {2.4F, {0.0F, 0.0F, 0.0F, 0.0F}}}});
  AddLoop(look, std::move(idle));

  engine::ParticleSettings sparkle;
  sparkle.rateOverTime = 5.0F;
  sparkle.startLifetime = {0.5F, 0.9F};
  sparkle.startSpeed = {0.1F, 0.3F};
  sparkle.startSize = {radius * 0.25F, radius * 0.45F};
  sparkle.shape = engine::EmitterShape::Sphere;
  sparkle.shapeRadius = radius * 0.9F;
  sparkle.look = engine::ParticleLook::Star;
  sparkle.blend = engine::BlendMode::Additive;
  sparkle.startColor = {1.0F, 0.92F, 0.55F, 1.0F};
  sparkle.colorOverLifetime = {{{0.0F, kFadedWhite}, {0.3F, engine::kWhite}, {1.0F, kFadedWhite}}};
  // Five particles a second living at most 0.9 seconds means about five alive at once, well under
  // this limit.
  sparkle.maxParticles = 16;
  // Placed under the coin and not under its look, so the emitter does not spin with the mesh.
  // DressStage finds it again by this name.
  world.CreateObject("Sparkle", &coin.transform()).AddComponent<engine::ParticleSystem>(sparkle);
  return look;
}

void AddGroundLook(engine::World& world, GameObject& ground) {
  const auto* box = ground.GetComponent<engine::BoxCollider>();
  const glm::vec3 size = box != nullptr ? box->size : glm::vec3(14.0F, 2.0F, 4.0F);
  const glm::vec3 center = box != nullptr ? box->center : glm::vec3(0.0F);
  // The root is moved to the collider's centre, so the parts below are placed relative to the
  // middle of the box.
  GameObject& root = world.CreateObject("GroundLook", &ground.transform());
  root.transform().localPosition = center;
  // The court's top slants towards the camera through the collider's top at the ball's depth, so a
  // side-on camera sees a band of floor with the ball standing on it; the front face drops below it.
  const float tilt = glm::radians(kCourtTiltDegrees);
  const float halfDepth = size.z * 0.5F;
  // How far the slanted top falls from the middle of the court to its front edge. For the fallback
  // depth of 4 this is 2 * tan(16°), about 0.57.
  const float drop = halfDepth * std::tan(tilt);
  const auto texture = CourtTexture();
  auto top = Lit(Lighter(kCourt, 1.06F), 0.3F, 20.0F, 0.04F);
  top->texture = texture;
  // The slanted surface must be longer than the collider is deep to span it: 4 / cos(16°) is about
  // 4.16. Turning the upright quad by tilt - 90, here -74 degrees, lays it down with its near edge
  // low.
  AddPart(world, root, "CourtTop", engine::primitives::Quad({size.x, size.z / std::cos(tilt)}), std::move(top),
          {0.0F, size.y * 0.5F, 0.0F}, glm::angleAxis(tilt - glm::half_pi<float>(), glm::vec3(1.0F, 0.0F, 0.0F)));
  auto side = Lit(Darker(kCourt, 0.88F), 0.15F, 16.0F, 0.04F);
  side->texture = texture;
  // Shortened by the drop and lowered by half of it, so the bottom stays level with the collider's
  // while the top meets the front edge of the slope. A height of 2 becomes about 1.43, reaching
  // from -1 to 0.43.
  AddPart(world, root, "CourtSide", engine::primitives::Box({size.x, size.y - drop, size.z}), std::move(side),
          {0.0F, -drop * 0.5F, 0.0F});
  // The light strip covers the join between the slope and the front face. It is a twentieth of the
  // ground's height, but never thicker than 0.1.
  const float line = std::min(size.y * 0.05F, 0.1F);
  AddPart(world, root, "CourtLine", engine::primitives::Box({size.x, line, line}), Lit(kCourtLine, 0.2F),
          {0.0F, size.y * 0.5F - drop, halfDepth});
}

void AddWallLook(engine::World& world, GameObject& wall) {
  const auto* box = wall.GetComponent<engine::BoxCollider>();
  const glm::vec3 size = box != nullptr ? box->size : glm::vec3(1.0F, 30.0F, 4.0F);
  const glm::vec3 center = box != nullptr ? box->center : glm::vec3(0.0F);
  // The collider stands just outside the screen; the pillar shows a strip of it on the screen's edge,
  // drawn behind the ball so a ball against the wall is never cut by it.
  const float outward = center.x >= 0.0F ? 1.0F : -1.0F;
  const float inner = center.x - outward * size.x * 0.5F;
  constexpr float kInset = 0.2F;
  constexpr float kDepth = 1.2F;
  constexpr float kBack = -1.0F;
  GameObject& root = world.CreateObject("WallLook", &wall.transform());
  // The pillar runs from kInset inside the inner face to the collider's outer face. A box 1 wide
  // centred at 0 has its inner face at -0.5, and the pillar covers -0.7 to 0.5.
  AddPart(world, root, "Pillar", engine::primitives::Box({size.x + kInset, size.y, kDepth}), Lit(kWall, 0.15F, 16.0F, 0.1F),
          {inner + outward * (size.x - kInset) * 0.5F, center.y, kBack});
  // Lies within the visible inset, and 0.01 in front of the pillar's face so that the two surfaces
  // do not fight for the same depth.
  AddPart(world, root, "Stripe", engine::primitives::Box({0.07F, size.y, 0.02F}), Lit(kWallAccent, 0.2F),
          {inner - outward * (kInset - 0.06F), center.y, kBack + kDepth * 0.5F + 0.01F});
}

void AddBallShadow(GameObject& ballLook, float radius, float floorHeight) {
  auto& shadow = ballLook.AddComponent<engine::BlobShadow>();
  shadow.radius = radius * 1.05F;
  // Only a starting value when the stage has a ground: LateUpdate then sets it again every frame.
  shadow.floorHeight = floorHeight;
  shadow.fadeHeight = 9.0F;
  // The same angle as the court's top, so the shadow lies along the slope.
  shadow.floorTiltDegrees = kCourtTiltDegrees;
  shadow.spread = 0.8F;
  shadow.color = {0.12F, 0.07F, 0.04F, 0.45F};
}

// A single burst that starts by itself. Each hit makes a new object with these settings, as
// DressBall's hit effect shows, so destroyWhenDone is needed to keep spent ones from piling up in
// the world.
engine::ParticleSettings TapEffectSettings() {
  engine::ParticleSettings tap;
  tap.playOnAwake = true;
  tap.looping = false;
  tap.duration = 0.5F;
  tap.rateOverTime = 0.0F;
  tap.bursts = {{0.0F, 14}};
  tap.startLifetime = {0.25F, 0.45F};
  tap.startSpeed = {2.5F, 5.0F};
  tap.startSize = {0.12F, 0.24F};
  tap.shape = engine::EmitterShape::Sphere;
  tap.shapeRadius = 0.05F;
  tap.drag = 4.0F;
  tap.sizeAtDeath = 0.2F;
  tap.look = engine::ParticleLook::Star;
  tap.blend = engine::BlendMode::Additive;
  tap.startColor = {1.0F, 0.85F, 0.45F, 1.0F};
  tap.colorOverLifetime = {{{0.0F, engine::kWhite}, {1.0F, {1.0F, 0.5F, 0.2F, 0.0F}}}};
  tap.maxParticles = 32;
  tap.destroyWhenDone = true;
  return tap;
}

engine::ParticleSettings CoinBurstSettings() {
  engine::ParticleSettings burst;
  // Unlike the tap effect, this system stays on the coin and waits to be played, so it neither
  // starts on its own nor destroys itself.
  burst.playOnAwake = false;
  burst.looping = false;
  burst.duration = 0.6F;
  burst.rateOverTime = 0.0F;
  burst.bursts = {{0.0F, 18}};
  burst.startLifetime = {0.35F, 0.6F};
  burst.startSpeed = {2.0F, 4.0F};
  burst.startSize = {0.14F, 0.26F};
  burst.drag = 3.0F;
  burst.sizeAtDeath = 0.3F;
  burst.look = engine::ParticleLook::Star;
  burst.blend = engine::BlendMode::Additive;
  burst.startColor = {1.0F, 0.85F, 0.3F, 1.0F};
  // Must stay at or above the 18 particles of the burst, or part of it would be lost.
  burst.maxParticles = 24;
  return burst;
}

// Variant 0 gives orange squares, 1 light blue squares and 2 yellow stars. The colour index is
// clamped to stay inside the array, while the star shape is tied to exactly 2. All three shoot
// upwards in a cone and are pulled back down by gravity.
engine::ParticleSettings GoalEffectSettings(int variant) {
  constexpr std::array<Color, 3> kConfetti{{{1.0F, 0.55F, 0.12F, 1.0F}, {0.25F, 0.85F, 1.0F, 1.0F}, {1.0F, 0.9F, 0.3F, 1.0F}}};
  engine::ParticleSettings goal;
  goal.playOnAwake = false;
  goal.looping = false;
  goal.duration = 1.5F;
  goal.rateOverTime = 0.0F;
  goal.bursts = {{0.0F, 36}};
  goal.startLifetime = {0.9F, 1.5F};
  goal.startSpeed = {4.0F, 8.0F};
  goal.startSize = {0.12F, 0.22F};
  goal.startRotation = {0.0F, 6.28F};
  goal.angularVelocity = {-9.0F, 9.0F};
  goal.shape = engine::EmitterShape::Cone;
  goal.coneDirection = {0.0F, 1.0F, 0.0F};
  goal.coneAngleDegrees = 40.0F;
  goal.gravity = {0.0F, -9.0F, 0.0F};
  goal.drag = 1.2F;
  goal.look = variant == 2 ? engine::ParticleLook::Star : engine::ParticleLook::Square;
  goal.startColor = kConfetti[static_cast<std::size_t>(std::clamp(variant, 0, 2))];
  goal.colorOverLifetime = {{{0.0F, engine::kWhite}, {0.75F, engine::kWhite}, {1.0F, kFadedWhite}}};
  goal.maxParticles = 48;
  return goal;
}

GameObject& AddPostLook(engine::World& world, GameObject& leg, float radius) {
  // The post is one unit long below its object's origin; its object's y scale sets its length.
  GameObject& look = AddPart(world, leg, "PostLook", engine::primitives::Cylinder(radius, 1.0F, 20, false),
                             Lit(kPost, 0.5F, 30.0F, 0.15F), {0.0F, -0.5F, 0.0F});
  return look;
}

void DressSplashScene(engine::World& world) {
  auto* render = world.FindSystem<engine::RenderSystem>();
  // Painting the logo visits 512 x 640 pixels one by one, which is wasted on a backend that draws
  // nothing.
  if (render == nullptr || !render->backend().draws()) return;
  engine::SpriteLibrary::For(world).Register("splash_logo", SplashLogo(engine::FontLibrary::For(world).Face(true)));
  // The logo keeps its shape on any screen, on the splash's own colour.
  if (GameObject* logo = world.Find("SplashManager/cg_splash/splashLogo")) {
    if (auto* image = logo->GetComponent<engine::Image>()) image->preserveAspect = true;
  }
}

void DressGameScene(engine::World& world) {
  GameObject& object = world.CreateObject("GameLook");
  auto& look = object.AddComponent<GameLook>();
  // Both catalogues must be filled before the first LateUpdate, which looks up the active ball and
  // backboard in them.
  look.balls = LoadBallCatalogue();
  look.backboards = LoadBackboardCatalogue();
  // Now, not at the first frame: the coin picks its renderer up at its own first frame.
  look.DressStage();
}

void GameLook::OnEnable() {
  // The number sent with the goal is not used; each goal moves the net in the same way.
  Bind(Hoop::GoalSuccessBroadcast, [this](std::int32_t) { OnGoal(); });
}

void GameLook::DressStage() {
  engine::World& w = world();
  engine::Camera* camera = engine::Camera::Main(w);
  // Returning here leaves the ground and coin handles unset. LateUpdate copes with that: it skips
  // the shadow's floor and the sparkle but still dresses the ball and backboard.
  if (camera == nullptr) {
    engine::log::Warn("GameLook: the scene has no camera; the field keeps its plain look");
    return;
  }
  camera->backgroundTop = kSkyTop;
  camera->backgroundBottom = kSkyBottom;

  GameObject& sun = w.CreateObject("Sun", &gameObject().transform());
  sun.transform().localRotation = glm::angleAxis(glm::radians(-38.0F), glm::vec3(1.0F, 0.0F, 0.0F)) *
                                  glm::angleAxis(glm::radians(-28.0F), glm::vec3(0.0F, 1.0F, 0.0F));
  auto& light = sun.AddComponent<engine::DirectionalLight>();
  light.color = {1.0F, 0.97F, 0.92F, 1.0F};
  light.intensity = 0.95F;
  light.ambient = {0.50F, 0.53F, 0.62F, 1.0F};

  auto& post = w.CreateObject("PostProcess", &gameObject().transform()).AddComponent<engine::PostProcessVolume>();
  post.grade.saturation = 1.08F;
  post.grade.contrast = 1.04F;
  post.vignette.intensity = 0.22F;
  post.vignette.smoothness = 0.55F;
  post.vignette.color = {0.05F, 0.08F, 0.25F, 1.0F};

  // Far scenery rides with the camera, so it stays put on screen as the camera pans: it reads as distant.
  const float halfHeight = camera->orthographicSize;
  const glm::vec2 pixels = camera->pixelSize();
  // The width follows from the screen's shape: half a height of 10 on 1080 x 1920 pixels gives
  // 5.625. The lower bound of 1 prevents a division by zero while the screen has no height.
  const float halfWidth = halfHeight * pixels.x / std::max(pixels.y, 1.0F);
  // Half of the far clip distance at most, so that the scenery is not clipped away.
  const float depth = std::min(camera->farClip * 0.5F, 200.0F);
  GameObject& backdrop = w.CreateObject("Backdrop", &camera->transform());
  backdrop.transform().localPosition = {0.0F, 0.0F, -depth};
  const auto box = engine::primitives::Box(glm::vec3(1.0F));
  struct Tower {
    float x, width, height;
  };
  const std::array<Tower, 9> far{{{-1.0F, 0.16F, 0.34F}, {-0.8F, 0.12F, 0.46F}, {-0.6F, 0.2F, 0.28F}, {-0.36F, 0.14F, 0.52F},
                                  {-0.1F, 0.22F, 0.36F}, {0.15F, 0.12F, 0.6F}, {0.38F, 0.2F, 0.4F}, {0.62F, 0.14F, 0.5F},
                                  {0.88F, 0.22F, 0.32F}}};
  const auto farMaterial = Unlit(kSkylineFar);
  const auto nearMaterial = Unlit(kSkylineNear);
  // Towers stand on the screen's bottom edge; the court hides their feet.
  const float bottom = -halfHeight;
  for (const Tower& t : far) {
    // Tower figures are fractions of the visible area, so the skyline fills any screen shape. With
    // half sizes of 5.625 and 10, the first tower is 0.16 * 5.625 * 2 = 1.8 wide and 10 * (0.3 +
    // 0.34 * 0.6) = 5.04 high. Raising it by half its height puts its foot on the bottom edge.
    const glm::vec3 size{t.width * halfWidth * 2.0F, halfHeight * (0.3F + t.height * 0.6F), 1.0F};
    GameObject& tower = AddPart(w, backdrop, "Skyline", box, farMaterial, {t.x * halfWidth * 1.1F, bottom + size.y * 0.5F, 0.0F});
    tower.transform().localScale = size;
    const glm::vec3 nearSize{size.x * 0.8F, halfHeight * (0.2F + t.height * 0.35F), 1.0F};
    // A lower, narrower tower beside each far one, two units nearer to the camera so that it is
    // drawn in front.
    GameObject& low = AddPart(w, backdrop, "Skyline", box, nearMaterial,
                              {(t.x + 0.11F) * halfWidth * 1.05F, bottom + nearSize.y * 0.5F, 2.0F});
    low.transform().localScale = nearSize;
  }
  const auto cloudMaterial = Unlit(kCloud);
  const auto puff = engine::primitives::Sphere(0.5F, 24, 12);
  struct Cloud {
    glm::vec2 at;
    float width;
    float seconds;
  };
  const std::array<Cloud, 3> clouds{{{{-0.45F, 0.62F}, 0.9F, 40.0F}, {{0.55F, 0.34F}, 0.7F, 52.0F}, {{-0.2F, 0.05F}, 0.55F, 46.0F}}};
  for (const Cloud& c : clouds) {
    GameObject& cloud = w.CreateObject("Cloud", &backdrop.transform());
    const float width = c.width * halfWidth;
    for (const glm::vec3 lump : {glm::vec3(-0.3F, 0.0F, 0.0F), glm::vec3(0.05F, 0.12F, 0.1F), glm::vec3(0.32F, 0.02F, 0.2F)}) {
      GameObject& part = AddPart(w, cloud, "Puff", puff, cloudMaterial, lump * width + glm::vec3(0.0F, 0.0F, 5.0F));
      // The sphere has a radius of 0.5, so the scale is directly the puff's size. It is flattened
      // in depth to keep the lumps thin.
      part.transform().localScale = {width * 0.55F, width * 0.3F, 0.2F};
    }
    const float x = c.at.x * halfWidth;
    cloud.transform().localPosition = {x, c.at.y * halfHeight, 4.0F};
    auto clip = Drift(x - halfWidth * 0.15F, x + halfWidth * 0.15F, c.seconds);
    // The position track sets all three axes, and Drift leaves y and z at 0. Without this the
    // animation would pull each cloud down to the middle of the screen and back among the towers.
    for (engine::Keyframe& key : clip.tracks.front().keys) {
      key.value.y = c.at.y * halfHeight;
      key.value.z = 4.0F;
    }
    AddLoop(cloud, std::move(clip));
  }

  if (GameObject* ground = w.Find("Stage/ground")) {
    AddGroundLook(w, *ground);
    ground_ = ground->handle();
  }
  // Every stage piece is looked up by its path, and a scene lacking one simply goes without that
  // decoration.
  for (const char* wall : {"Stage/wall_LT", "Stage/wall_RT"}) {
    if (GameObject* found = w.Find(wall)) AddWallLook(w, *found);
  }
  if (GameObject* leg = w.Find("HoopManager/hoopController/hoopLeg")) AddPostLook(w, *leg, 0.08F);
  if (GameObject* coin = w.Find("HoopRingCoins")) {
    GameObject& look = AddCoinLook(w, *coin, 0.35F);
    auto* coins = coin->GetComponent<HoopRingCoins>();
    // Only an empty reference is filled, so an animation or effect already set on the coins is
    // kept. The animator is sure to exist, since AddCoinLook adds it to the look it returns.
    if (coins != nullptr && !coins->anim) coins->anim = w.MakeRef(*look.GetComponent<engine::Animator>());
    if (coins != nullptr && !coins->disappearEfx) {
      GameObject& burst = w.CreateObject("CoinBurst", &coin->transform());
      coins->disappearEfx = w.MakeRef(burst.AddComponent<engine::ParticleSystem>(CoinBurstSettings()));
    }
    if (const engine::Transform* sparkle = coin->transform().Find("Sparkle")) coinSparkle_ = sparkle->gameObject().handle();
    if (coins != nullptr) coins_ = w.MakeRef(*coins);
  }
}

// Runs the two dressing steps first, so a ball that changed this frame has its shadow before the
// floor height is written to it. Both steps return early while the handles are unchanged.
void GameLook::LateUpdate() {
  DressBall();
  DressBackboard();
  const GameObject* ground = world().Resolve(ground_);
  if (auto* ball = world().Resolve(dressedBall_); ball != nullptr && ground != nullptr) {
    if (auto* shadow = ball->GetComponentInChildren<engine::BlobShadow>()) shadow->floorHeight = GroundTop(*ground);
  }
  // The sparkle shows only while the coin does.
  auto* sparkle = world().Resolve(coinSparkle_);
  if (!coins_ || sparkle == nullptr) return;
  auto* particles = sparkle->GetComponent<engine::ParticleSystem>();
  const bool shown = coins_->coinRenderer && coins_->coinRenderer->enabled();
  // Play and Stop are called only when the state has to change. Calling Play on every frame would
  // keep interfering with a system that is already running.
  if (shown && !particles->isEmitting()) particles->Play();
  if (!shown && particles->isEmitting()) particles->Stop(true);
}

void GameLook::DressBall() {
  const BallManager* manager = BallManager::instance;
  if (manager == nullptr) return;
  GameObject* ball = world().Resolve(manager->activeBall);
  // A swapped ball is a different object with a different handle, which is what triggers a new
  // look. The handle is stored before the catalogue lookup, so a ball without an entry is not
  // looked up again on every frame.
  if (ball == nullptr || ball->handle() == dressedBall_) return;
  dressedBall_ = ball->handle();
  const BallsDatabase* entry = balls.Find(manager->activeBallName);
  // A name the catalogue does not know falls back to its first entry. Only an empty catalogue
  // leaves the ball undressed.
  if (entry == nullptr && !balls.ballsDatabase.empty()) entry = &balls.ballsDatabase.front();
  if (entry == nullptr) return;
  ballLookName_ = entry->ballName;
  const auto* sphere = ball->GetComponent<engine::SphereCollider>();
  const float radius = sphere != nullptr ? sphere->radius : 0.5F;
  GameObject& look = AddBallLook(world(), *ball, entry->look, radius);
  const GameObject* ground = world().Resolve(ground_);
  // Without a ground, the floor is taken to be at the ball's lowest point at the moment of
  // dressing.
  AddBallShadow(look, radius, ground != nullptr ? GroundTop(*ground) : ball->transform().WorldPosition().y - radius);
  if (auto* controller = ball->GetComponent<BallController>(); controller != nullptr && !controller->ballHitEffects) {
    // Stored as a factory and run for each effect. It captures nothing and receives the world as
    // an argument, so it does not depend on this GameLook staying alive.
    controller->ballHitEffects = [](engine::World& w) -> GameObject& {
      GameObject& effect = w.CreateObject("BallHitEffect");
      effect.AddComponent<engine::ParticleSystem>(TapEffectSettings());
      return effect;
    };
  }
}

// Follows the same steps as DressBall: notice a new handle, find the entry or take the first, then
// build. It also hands the new parts over to the hoop.
void GameLook::DressBackboard() {
  const HoopManager* manager = HoopManager::instance;
  if (manager == nullptr) return;
  GameObject* model = world().Resolve(manager->activeHoop);
  if (model == nullptr || model->handle() == dressedBackboard_) return;
  dressedBackboard_ = model->handle();
  const BackboardDatabase* entry = backboards.Find(manager->activeBackboardName);
  if (entry == nullptr && !backboards.backboardDatabase.empty()) entry = &backboards.backboardDatabase.front();
  if (entry == nullptr) return;
  backboardLookName_ = entry->backboardName;
  auto* hoop = model->GetComponent<Hoop>();
  const Ring ring = MeasureRing(world(), hoop);
  const engine::Transform* board = model->transform().Find("Backboard");
  // Without a child named Backboard, the board is set one radius above the ring and 1.25 radii
  // behind it, which leaves room for the bracket.
  const glm::vec3 boardCenter = board != nullptr ? board->localPosition : ring.center + glm::vec3(0.0F, ring.radius, -ring.radius * 1.25F);
  GameObject& look = AddBackboardLook(world(), *model, entry->look, ring.center, ring.radius, boardCenter);
  if (hoop == nullptr) return;
  // The hoop fades its renderers while it travels; ours are its renderers.
  std::vector<const engine::Transform*> pending{&look.transform()};
  // Walks the whole tree of the new look with a stack and hands over each mesh renderer, twelve in
  // all: the board, eight bars, the rim, the bracket and the net. The root has no renderer and
  // only passes on its children. A part added to the look later is picked up here by itself.
  while (!pending.empty()) {
    const engine::Transform* next = pending.back();
    pending.pop_back();
    if (auto* renderer = next->gameObject().GetComponent<engine::MeshRenderer>()) hoop->hoopMaterials.push_back(world().MakeRef(*renderer));
    for (const engine::Transform* child : next->children()) pending.push_back(child);
  }
  // A hoop that already has goal effects keeps them. Otherwise it gets one system for each of the
  // three variants, placed slightly above and in front of the ring.
  if (!hoop->goalParticleSystem.empty()) return;
  for (int variant = 0; variant < 3; ++variant) {
    GameObject& confetti = world().CreateObject("GoalConfetti", &model->transform());
    confetti.transform().localPosition = ring.center + glm::vec3(0.0F, ring.radius * 0.2F, ring.radius * 0.5F);
    hoop->goalParticleSystem.push_back(world().MakeRef(confetti.AddComponent<engine::ParticleSystem>(GoalEffectSettings(variant))));
  }
}

void GameLook::OnGoal() {
  GameObject* model = world().Resolve(dressedBackboard_);
  if (model == nullptr) return;
  auto* net = model->GetComponentInChildren<engine::MeshSway>();
  if (net == nullptr) return;
  // The ball drops through: the net stretches down and swings a little the way the ball went.
  const BallController* ball = BallController::instance;
  // A quarter of the ball's sideways speed, limited to 1 either way: a speed of 2 gives 0.5, and
  // anything from 4 up gives 1. With no ball or body the net only stretches.
  const float sideways = ball != nullptr && ball->rb ? std::clamp(ball->rb->velocity().x * 0.25F, -1.0F, 1.0F) : 0.0F;
  net->Kick({sideways, 0.0F, 0.0F}, 2.2F);
}

void GameLook::WriteState(nlohmann::ordered_json& state) const {
  // These are the names of the entries really applied. After a fallback they differ from the names
  // the managers asked for, and they are empty until something has been dressed.
  state["ball"] = ballLookName_;
  state["backboard"] = backboardLookName_;
}

}  // namespace game::scenes
