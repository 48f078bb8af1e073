/*
 * Builds the visible side of the play field as child objects, leaving the objects passed in to
 * keep their own colliders. Most pieces follow one path: Lit or Unlit makes a material, AddPart
 * hangs a mesh with it under a parent, and the caller then adds scale or animation. Ground and
 * wall take their measures from a BoxCollider, the backdrop from the camera, and the rest from a
 * radius. The court's tilt is shared by the ground and the ball's shadow, so both follow one
 * constant.
 */
#include "game/scenes/look/FieldLooks.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/BoxCollider.hpp"
#include "engine/render/BlobShadow.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/MeshSway.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Primitives.hpp"
#include "engine/ui/Animator.hpp"
#include "game/scenes/look/NetMesh.hpp"
#include "game/scenes/look/ParticlePresets.hpp"
#include "game/scenes/look/ProceduralTextures.hpp"
#include "game/ui/Theme.hpp"

namespace game::scenes {
namespace {

using engine::GameObject;
using engine::Material;

// How far the court's top leans towards the camera, degrees.
constexpr float kCourtTiltDegrees = 16.0F;

// Makes a new material on each call, so a caller may still set its pattern, texture or blending
// without touching other parts. A colour with alpha below 1 turns on alpha blending.
std::shared_ptr<Material> Lit(engine::Color color, float specular = 0.2F, float shininess = 24.0F, float rim = 0.12F) {
  auto material = std::make_shared<Material>();
  material->baseColor = color;
  material->specular = specular;
  material->shininess = shininess;
  material->rim = rim;
  if (color.a < 1.0F) material->blend = engine::BlendMode::Alpha;
  return material;
}

// Goes through Lit so that a translucent colour still gets alpha blending; highlight and rim are
// zeroed as well as the lighting.
std::shared_ptr<Material> Unlit(engine::Color color) {
  auto material = Lit(color, 0.0F, 1.0F, 0.0F);
  material->lit = false;
  return material;
}

// Position and rotation are in the parent's axes. Mesh and material are shared pointers, so many
// parts can use the same ones, and a later change to a shared material shows on them all. The
// scale is left for the caller to set on the returned part.
GameObject& AddPart(engine::World& world, GameObject& parent, const char* name, std::shared_ptr<const engine::Mesh> mesh,
                    std::shared_ptr<Material> material, const glm::vec3& position,
                    const glm::quat& rotation = glm::quat(1.0F, 0.0F, 0.0F, 0.0F)) {
  GameObject& part = world.CreateObject(name, &parent.transform());
  part.transform().localPosition = position;
  part.transform().localRotation = rotation;
  part.AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
  return part;
}

// Matches the exact spelling, case included. An unknown or empty name gives a plain surface
// instead of an error.
engine::SurfacePattern PatternNamed(const std::string& name) {
  if (name == "Seams") return engine::SurfacePattern::Seams;
  if (name == "Stripes") return engine::SurfacePattern::Stripes;
  if (name == "Segments") return engine::SurfacePattern::Segments;
  return engine::SurfacePattern::None;
}


// Goes from one x to the other and back, so the first and last keys agree and the loop has no
// jump: with 40 seconds the keys lie at 0, 20 and 40. The y and z in the keys are zero, so an
// object that rests elsewhere needs them filled in, as AddBackdrop does.
engine::AnimationClip Drift(float from, float to, float seconds) {
  engine::AnimationClip clip;
  clip.length = seconds;
  clip.loop = true;
  clip.tracks.push_back({"", engine::AnimatedProperty::Position,
                         {{0.0F, {from, 0.0F, 0.0F, 0.0F}}, {seconds * 0.5F, {to, 0.0F, 0.0F, 0.0F}}, {seconds, {from, 0.0F, 0.0F, 0.0F}}}});
  return clip;
}

// The repeating comes from the clip's own loop flag, which the caller must have set. Each call
// adds another Animator, so use it once per object.
void AddLoop(GameObject& object, engine::AnimationClip clip) {
  auto& animator = object.AddComponent<engine::Animator>();
  animator.states.push_back({"Idle", std::move(clip), 1.0F});
}

}  // namespace

GameObject& AddBallLook(engine::World& world, GameObject& ball, const BallLook& look, float radius) {
  auto material = Lit(look.baseColor, 0.35F, 28.0F, 0.22F);
  material->pattern = PatternNamed(look.pattern);
  material->patternColor = look.patternColor;
  material->patternWidth = look.patternWidth;
  // A count of zero or less in the look's data is raised to 1.
  material->patternCount = std::max(look.patternCount, 1);
  GameObject& part = AddPart(world, ball, "BallLook", engine::primitives::Sphere(radius, 40, 20), std::move(material), glm::vec3(0.0F));
  return part;
}

// The sizes are multiples of the ring's radius, so the whole look scales with the hoop. A radius
// of 0.5 gives a board 2.3 wide, 1.5 high and 0.07 thick.
GameObject& AddBackboardLook(engine::World& world, GameObject& model, const BackboardLook& look, const glm::vec3& ringCenter,
                             float ringRadius, const glm::vec3& boardCenter) {
  GameObject& root = world.CreateObject("BackboardLook", &model.transform());
  const float r = ringRadius;
  const glm::vec3 boardSize{r * 4.6F, r * 3.0F, r * 0.14F};
  const glm::vec3 board = boardCenter;
  // The board's face on the +z side, where the ring is. Frame and square bars are centred on this
  // plane, so half of their depth stands out from the board.
  const float front = board.z + boardSize.z * 0.5F;
  AddPart(world, root, "Board", engine::primitives::Box(boardSize), Lit(look.boardColor, 0.45F, 40.0F, 0.1F), board);

  // The frame round the board's face and the square over the ring, as thin bars just in front of it.
  const auto frameMaterial = Lit(look.frameColor, 0.3F, 24.0F, 0.05F);
  const float edge = r * 0.16F;
  const glm::vec3 half = boardSize * 0.5F;
  for (const float side : {-1.0F, 1.0F}) {
    // Bars are centred on the board's edges; the extra edge length carries them half a bar past
    // each end, which closes the corners.
    AddPart(world, root, "Frame", engine::primitives::Box({boardSize.x + edge, edge, edge}), frameMaterial,
            {board.x, board.y + side * half.y, front});
    AddPart(world, root, "Frame", engine::primitives::Box({edge, boardSize.y + edge, edge}), frameMaterial,
            {board.x + side * half.x, board.y, front});
  }
  const glm::vec2 square{r * 1.7F, r * 1.25F};
  const float bar = r * 0.1F;
  // The square is placed by the ring's height, not the board's centre: its lower bar is centred
  // 0.12 radii above the ring and its upper bar 1.37 radii above it.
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
  // The gap from the board's face to the nearest point of the ring's circle. With the ring's
  // centre at z 0.8, radius 0.5 and the face at 0.1 it is 0.2. The box below is kept at least a
  // tenth of a radius deep, so a ring touching or overlapping the board still gets a solid
  // bracket.
  const float bracketDepth = ringCenter.z - r - front;
  AddPart(world, root, "Bracket", engine::primitives::Box({r * 0.5F, r * 0.14F, std::max(bracketDepth, r * 0.1F)}),
          Lit(Darker(look.rimColor, 0.8F), 0.6F), {ringCenter.x, ringCenter.y - r * 0.05F, front + bracketDepth * 0.5F});

  // Opaque: strands crossing in front of each other would otherwise blend twice where they meet.
  auto netMaterial = Lit({look.netColor.r, look.netColor.g, look.netColor.b, 1.0F}, 0.15F, 12.0F, 0.2F);
  netMaterial->doubleSided = true;
  GameObject& net = AddPart(world, root, "Net", NetMesh(r * 0.98F, r * 0.58F, r * 1.5F, r * 0.07F), std::move(netMaterial),
                            ringCenter - glm::vec3(0.0F, r * 0.04F, 0.0F));
  auto& sway = net.AddComponent<engine::MeshSway>();
  // The same 1.5 radii as handed to NetMesh above; change the two together.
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
  // The 90 degrees about x are held in each key while y runs from 0 to 360, so the last pose
  // equals the first and the turn repeats without a jump.
  idle.tracks.push_back({"", engine::AnimatedProperty::Rotation,
                         {{0.0F, {90.0F, 0.0F, 0.0F, 0.0F}}, {1.2F, {90.0F, 180.0F, 0.0F, 0.0F}}, {2.4F, {90.0F, 360.0F, 0.0F, 0.0F}}}});
  // One bob per turn around the part's resting place at zero: a radius of 0.5 moves it 0.06 up,
  // then 0.06 down.
  idle.tracks.push_back({"", engine::AnimatedProperty::Position,
                         {{0.0F, {0.0F, 0.0F, 0.0F, 0.0F}}, {0.6F, {0.0F, radius * 0.12F, 0.0F, 0.0F}}, {1.2F, {0.0F, 0.0F, 0.0F, 0.0F}},
                          {1.8F, {0.0F, -radius * 0.12F, 0.0F, 0.0F}}, {2.4F, {0.0F, 0.0F, 0.0F, 0.0F}}}});
  AddLoop(look, std::move(idle));

  // A child of the coin and not of the look, so the emitter doesn't turn or bob with the disc.
  world.CreateObject("Sparkle", &coin.transform()).AddComponent<engine::ParticleSystem>(CoinSparkleSettings(radius));
  return look;
}

void AddGroundLook(engine::World& world, GameObject& ground) {
  const FieldPalette& field = Theme::Game().field;
  const auto* box = ground.GetComponent<engine::BoxCollider>();
  // Without a BoxCollider a default box at the object's origin is used, so the ground is still
  // drawn.
  const glm::vec3 size = box != nullptr ? box->size : glm::vec3(14.0F, 2.0F, 4.0F);
  const glm::vec3 center = box != nullptr ? box->center : glm::vec3(0.0F);
  GameObject& root = world.CreateObject("GroundLook", &ground.transform());
  root.transform().localPosition = center;
  // The court's top slants towards the camera through the collider's top at the ball's depth, so a
  // side-on camera sees a band of floor with the ball standing on it; the front face drops below it.
  const float tilt = glm::radians(kCourtTiltDegrees);
  const float halfDepth = size.z * 0.5F;
  // How far the slanted top falls from the middle to the front edge: a depth of 4 at 16 degrees
  // gives 2 * 0.287, about 0.57.
  const float drop = halfDepth * std::tan(tilt);
  const auto texture = CourtTexture();
  auto top = Lit(Lighter(field.court, 1.06F), 0.3F, 20.0F, 0.04F);
  top->texture = texture;
  // Tilting shortens the quad's reach in depth, so it is lengthened by the cosine to span the
  // collider: 4 becomes about 4.16. Turning it by the tilt less a quarter turn, here -74 degrees,
  // lays it down with the front edge low.
  AddPart(world, root, "CourtTop", engine::primitives::Quad({size.x, size.z / std::cos(tilt)}), std::move(top),
          {0.0F, size.y * 0.5F, 0.0F}, glm::angleAxis(tilt - glm::half_pi<float>(), glm::vec3(1.0F, 0.0F, 0.0F)));
  auto side = Lit(Darker(field.court, 0.88F), 0.15F, 16.0F, 0.04F);
  side->texture = texture;
  // Shortened by the drop and moved down by half of it, which keeps the bottom at the collider's
  // bottom and brings the top level with the quad's front edge. The collider must be taller than
  // the drop for the box to have any height.
  AddPart(world, root, "CourtSide", engine::primitives::Box({size.x, size.y - drop, size.z}), std::move(side),
          {0.0F, -drop * 0.5F, 0.0F});
  // A twentieth of the ground's height, at most 0.1, centred on the front edge where top and side
  // meet.
  const float line = std::min(size.y * 0.05F, 0.1F);
  AddPart(world, root, "CourtLine", engine::primitives::Box({size.x, line, line}), Lit(field.courtLine, 0.2F),
          {0.0F, size.y * 0.5F - drop, halfDepth});
}

// The side comes from the sign of the collider's centre, not from the wall object's position; a
// centre at zero counts as the right side.
void AddWallLook(engine::World& world, GameObject& wall) {
  const FieldPalette& field = Theme::Game().field;
  const auto* box = wall.GetComponent<engine::BoxCollider>();
  const glm::vec3 size = box != nullptr ? box->size : glm::vec3(1.0F, 30.0F, 4.0F);
  const glm::vec3 center = box != nullptr ? box->center : glm::vec3(0.0F);
  // The collider stands just outside the screen; the pillar shows a strip of it on the screen's edge,
  // drawn behind the ball so a ball against the wall is never cut by it.
  const float outward = center.x >= 0.0F ? 1.0F : -1.0F;
  // The collider's face towards the field. With centre 5 and width 1 it is 4.5; the pillar then
  // runs from 4.3 to 5.5, reaching kInset into view and ending at the collider's outer face.
  const float inner = center.x - outward * size.x * 0.5F;
  constexpr float kInset = 0.2F;
  constexpr float kDepth = 1.2F;
  constexpr float kBack = -1.0F;
  GameObject& root = world.CreateObject("WallLook", &wall.transform());
  AddPart(world, root, "Pillar", engine::primitives::Box({size.x + kInset, size.y, kDepth}), Lit(field.wall, 0.15F, 16.0F, 0.1F),
          {inner + outward * (size.x - kInset) * 0.5F, center.y, kBack});
  // Lies within the strip that shows, 4.325 to 4.395 in the same example. The extra 0.01 in z is
  // half its thickness, so its back rests on the pillar's front.
  AddPart(world, root, "Stripe", engine::primitives::Box({0.07F, size.y, 0.02F}), Lit(field.wallAccent, 0.2F),
          {inner - outward * (kInset - 0.06F), center.y, kBack + kDepth * 0.5F + 0.01F});
}

void AddBallShadow(GameObject& ballLook, float radius, float floorHeight) {
  auto& shadow = ballLook.AddComponent<engine::BlobShadow>();
  shadow.radius = radius * 1.05F;
  shadow.floorHeight = floorHeight;
  shadow.fadeHeight = 9.0F;
  // Must be the court's own tilt, or the shadow would not lie along the slanted floor.
  shadow.floorTiltDegrees = kCourtTiltDegrees;
  shadow.spread = 0.8F;
  shadow.color = Theme::Game().field.ballShadow;
}

// The half unit offset keeps the cylinder's top at the leg's origin, so a y scale of 3 reaches
// from 0 down to -3 without changing the radius.
GameObject& AddPostLook(engine::World& world, GameObject& leg, float radius) {
  const FieldPalette& field = Theme::Game().field;
  // The post is one unit long below its object's origin; its object's y scale sets its length.
  GameObject& look = AddPart(world, leg, "PostLook", engine::primitives::Cylinder(radius, 1.0F, 20, false),
                             Lit(field.post, 0.5F, 30.0F, 0.15F), {0.0F, -0.5F, 0.0F});
  return look;
}

// The camera's size and shape are read once, here; a later change to either does not resize the
// scenery.
void AddBackdrop(engine::World& w, engine::Camera& camera) {
  const FieldPalette& field = Theme::Game().field;
  // Far scenery rides with the camera, so it stays put on screen as the camera pans: it reads as distant.
  const float halfHeight = camera.orthographicSize;
  const glm::vec2 pixels = camera.pixelSize();
  // Half the height times the aspect ratio: a half height of 5 on 1080 by 1920 pixels gives about
  // 2.81. The lower limit of 1 avoids dividing by a zero pixel height.
  const float halfWidth = halfHeight * pixels.x / std::max(pixels.y, 1.0F);
  // Halfway to the far clip plane, so the scenery isn't clipped, and no farther than 200.
  const float depth = std::min(camera.farClip * 0.5F, 200.0F);
  GameObject& backdrop = w.CreateObject("Backdrop", &camera.transform());
  backdrop.transform().localPosition = {0.0F, 0.0F, -depth};
  // One unit cube serves both rows of towers; each tower gets its size from its scale.
  const auto box = engine::primitives::Box(glm::vec3(1.0F));
  struct Tower {
    float x, width, height;
  };
  // x runs in half widths from the screen's centre, width is a share of the full width, and height
  // feeds the formulas below.
  const std::array<Tower, 9> far{{{-1.0F, 0.16F, 0.34F}, {-0.8F, 0.12F, 0.46F}, {-0.6F, 0.2F, 0.28F}, {-0.36F, 0.14F, 0.52F},
                                  {-0.1F, 0.22F, 0.36F}, {0.15F, 0.12F, 0.6F}, {0.38F, 0.2F, 0.4F}, {0.62F, 0.14F, 0.5F},
                                  {0.88F, 0.22F, 0.32F}}};
  const auto farMaterial = Unlit(field.skylineFar);
  const auto nearMaterial = Unlit(field.skylineNear);
  // Towers stand on the screen's bottom edge; the court hides their feet.
  const float bottom = -halfHeight;
  for (const Tower& t : far) {
    // The base of 0.3 keeps low towers visible: a height of 0.6 becomes 0.66 of the half height,
    // and 0.28 becomes about 0.47.
    const glm::vec3 size{t.width * halfWidth * 2.0F, halfHeight * (0.3F + t.height * 0.6F), 1.0F};
    GameObject& tower = AddPart(w, backdrop, "Skyline", box, farMaterial, {t.x * halfWidth * 1.1F, bottom + size.y * 0.5F, 0.0F});
    tower.transform().localScale = size;
    const glm::vec3 nearSize{size.x * 0.8F, halfHeight * (0.2F + t.height * 0.35F), 1.0F};
    // The nearer tower is lower, narrower and shifted sideways, so the far one still shows behind
    // it; z 2 brings it towards the camera.
    GameObject& low = AddPart(w, backdrop, "Skyline", box, nearMaterial,
                              {(t.x + 0.11F) * halfWidth * 1.05F, bottom + nearSize.y * 0.5F, 2.0F});
    low.transform().localScale = nearSize;
  }
  const auto cloudMaterial = Unlit(field.cloud);
  const auto puff = engine::primitives::Sphere(0.5F, 24, 12);
  struct Cloud {
    glm::vec2 at;
    float width;
    float seconds;
  };
  // Places are in half widths and half heights from the centre. The periods differ, so the clouds
  // don't drift in step.
  const std::array<Cloud, 3> clouds{{{{-0.45F, 0.62F}, 0.9F, 40.0F}, {{0.55F, 0.34F}, 0.7F, 52.0F}, {{-0.2F, 0.05F}, 0.55F, 46.0F}}};
  for (const Cloud& c : clouds) {
    GameObject& cloud = w.CreateObject("Cloud", &backdrop.transform());
    const float width = c.width * halfWidth;
    for (const glm::vec3 lump : {glm::vec3(-0.3F, 0.0F, 0.0F), glm::vec3(0.05F, 0.12F, 0.1F), glm::vec3(0.32F, 0.02F, 0.2F)}) {
      // Lumps are offset in cloud widths, so a cloud keeps its shape at any size. The added 5 and
      // the cloud's own 4 put the puffs in front of both rows of towers.
      GameObject& part = AddPart(w, cloud, "Puff", puff, cloudMaterial, lump * width + glm::vec3(0.0F, 0.0F, 5.0F));
      part.transform().localScale = {width * 0.55F, width * 0.3F, 0.2F};
    }
    const float x = c.at.x * halfWidth;
    cloud.transform().localPosition = {x, c.at.y * halfHeight, 4.0F};
    auto clip = Drift(x - halfWidth * 0.15F, x + halfWidth * 0.15F, c.seconds);
    // Drift left y and z at zero in its keys; without these values the animation would pull the
    // cloud away from its height and depth.
    for (engine::Keyframe& key : clip.tracks.front().keys) {
      key.value.y = c.at.y * halfHeight;
      key.value.z = 4.0F;
    }
    AddLoop(cloud, std::move(clip));
  }
}

}  // namespace game::scenes
