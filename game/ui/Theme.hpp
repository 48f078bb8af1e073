#pragma once
// The game's one look: named colours, type sizes, shadows, panel, button and header styles and motion
// durations, and builders that put them on UI objects. The HUD, the menus, the panels and the play
// field's dressing take their colours from here, so no screen defines its own.
//
//   const Theme& theme = Theme::Game();
//   engine::Button& play = theme.Button(page, "playButton", "Play", theme.primaryButton, {0.5F, 0.4F});
//   theme.Text(label, "Coins", theme.type.body, theme.palette.softText);
#include <cstdint>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Color.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "game/save/AccessSettings.hpp"

namespace game {

// The screens' colours: white type over deep-blue glass, warm orange and gold accents.
struct Palette {
  engine::Color text = engine::kWhite;
  engine::Color softText{1.0F, 1.0F, 1.0F, 0.72F};  // secondary lines: taglines, captions, rules
  // The ball's orange, lighter at the top of a gradient and deeper at the bottom, and the coin's gold.
  engine::Color accent{1.0F, 0.56F, 0.18F, 1.0F};
  engine::Color accentDeep{0.95F, 0.33F, 0.12F, 1.0F};
  engine::Color gold{1.0F, 0.84F, 0.25F, 1.0F};
  // Two more hues for choices that must tell themselves apart (the modes).
  engine::Color blue{0.3F, 0.8F, 1.0F, 1.0F};
  engine::Color blueDeep{0.12F, 0.48F, 0.95F, 1.0F};
  engine::Color green{0.45F, 0.9F, 0.42F, 1.0F};
  engine::Color greenDeep{0.16F, 0.66F, 0.32F, 1.0F};
  // Glass: thin over the play field (HUD), denser over the menu's veil (cards, buttons), with a light edge.
  engine::Color hudGlass{0.06F, 0.11F, 0.24F, 0.55F};
  engine::Color glass{0.1F, 0.17F, 0.36F, 0.8F};
  engine::Color glassEdge{1.0F, 1.0F, 1.0F, 0.22F};
  // Every other row of a table on glass: faint, so the row's own type reads on it in every palette.
  engine::Color rowShade{1.0F, 1.0F, 1.0F, 0.16F};
  // The veil a menu lays over the play field, and the shade that keeps the top bar readable over the sky.
  engine::Color veilTop{0.03F, 0.07F, 0.2F, 0.62F};
  engine::Color veilBottom{0.02F, 0.03F, 0.1F, 0.88F};
  engine::Color topShade{0.02F, 0.05F, 0.16F, 0.32F};
  // The deep evening blue behind the splash and the two-player screens.
  engine::Color night{0.09F, 0.11F, 0.24F, 1.0F};
  // Dials and guides drawn over the play field.
  engine::Color track{1.0F, 1.0F, 1.0F, 0.18F};
  engine::Color highlight{1.0F, 1.0F, 1.0F, 0.34F};
  engine::Color highlightFade{1.0F, 1.0F, 1.0F, 0.12F};
  engine::Color guide{1.0F, 1.0F, 1.0F, 0.8F};
  // A basketball's seams when one is drawn flat.
  engine::Color seam{0.3F, 0.1F, 0.04F, 0.85F};
  // Full-screen washes while a hazard is in force, and the gravity ring's pulse.
  // Light enough that the field keeps its own colours under them.
  engine::Color lowGravityTint{0.45F, 0.3F, 1.0F, 0.08F};
  engine::Color highGravityTint{1.0F, 0.3F, 0.12F, 0.1F};
  engine::Color windTint{0.72F, 0.96F, 1.0F, 0.12F};
  engine::Color hazardPulse{1.0F, 1.0F, 1.0F, 0.6F};
  // Challenge cards are paper over the veil: cream faces in navy ink, warm gold once met, and the
  // orange bar that fills while a card is held for discarding.
  engine::Color paper{0.99F, 0.97F, 0.92F, 1.0F};
  engine::Color paperLow{0.93F, 0.9F, 0.84F, 1.0F};
  engine::Color paperMet{1.0F, 0.88F, 0.5F, 1.0F};
  engine::Color ink{0.08F, 0.12F, 0.28F, 1.0F};
  engine::Color softInk{0.08F, 0.12F, 0.28F, 0.62F};
  engine::Color coinDeep{0.86F, 0.6F, 0.08F, 1.0F};
  engine::Color holdFill{1.0F, 0.56F, 0.18F, 0.75F};
  engine::Color panelVeil{0.02F, 0.04F, 0.13F, 0.94F};
  // A clean-shot streak heats up past the orange: a hot red-pink, then a blazing violet.
  engine::Color streakHot{1.0F, 0.22F, 0.42F, 1.0F};
  engine::Color streakBlaze{0.72F, 0.3F, 1.0F, 1.0F};
  // Behind a figure that pops up over the field, so it reads on sky, cloud and court alike.
  engine::Color labelBacking{0.03F, 0.06F, 0.18F, 0.62F};
};

// The play field's colours: a bright sky that the warm ball stands out against, a honey-wood court.
struct FieldPalette {
  engine::Color skyTop{0.17F, 0.38F, 0.82F, 1.0F};
  engine::Color skyBottom{0.60F, 0.84F, 0.99F, 1.0F};
  engine::Color cloud{0.90F, 0.95F, 1.0F, 1.0F};
  engine::Color skylineFar{0.47F, 0.68F, 0.93F, 1.0F};
  engine::Color skylineNear{0.38F, 0.58F, 0.88F, 1.0F};
  engine::Color court{0.90F, 0.63F, 0.36F, 1.0F};
  engine::Color courtLine{1.0F, 0.97F, 0.90F, 1.0F};
  engine::Color wall{0.96F, 0.95F, 0.98F, 1.0F};
  engine::Color wallAccent{1.0F, 0.52F, 0.16F, 1.0F};
  engine::Color post{0.28F, 0.31F, 0.38F, 1.0F};
  engine::Color coinGold{1.0F, 0.77F, 0.18F, 1.0F};
  engine::Color coinFace{1.0F, 0.86F, 0.38F, 1.0F};
  engine::Color ballShadow{0.12F, 0.07F, 0.04F, 0.45F};
  engine::Color sunlight{1.0F, 0.97F, 0.92F, 1.0F};
  engine::Color ambient{0.50F, 0.53F, 0.62F, 1.0F};
  engine::Color vignette{0.05F, 0.08F, 0.25F, 1.0F};
  engine::Color fadeInVignette{0.03F, 0.05F, 0.16F, 1.0F};  // the grade that fades in over the first seconds
  engine::Color asteroid{0.55F, 0.42F, 0.33F, 1.0F};
  engine::Color asteroidTrail{1.0F, 0.6F, 0.22F, 0.9F};  // the hot dust a falling rock drags behind it
  // A falling asteroid's smoke trail, and its blast of fire cooling to soot.
  engine::Color asteroidSmoke{0.42F, 0.40F, 0.40F, 0.7F};
  engine::Color asteroidFire{1.0F, 0.62F, 0.18F, 1.0F};
  engine::Color asteroidSoot{0.30F, 0.22F, 0.18F, 0.0F};
  // Effects: the tap's sparks cooling to embers, the coin's sparkle and burst, the goal's confetti.
  engine::Color tapSpark{1.0F, 0.85F, 0.45F, 1.0F};
  engine::Color tapEmber{1.0F, 0.5F, 0.2F, 0.0F};
  engine::Color coinSparkle{1.0F, 0.92F, 0.55F, 1.0F};
  engine::Color coinBurst{1.0F, 0.85F, 0.3F, 1.0F};
  engine::Color confettiOrange{1.0F, 0.55F, 0.12F, 1.0F};
  engine::Color confettiBlue{0.25F, 0.85F, 1.0F, 1.0F};
  engine::Color confettiGold{1.0F, 0.9F, 0.3F, 1.0F};
  // Particles fade out in their own colour, never through black.
  engine::Color fadedWhite{1.0F, 1.0F, 1.0F, 0.0F};
};

// Type sizes in canvas units per em (the canvas is 1080 wide at its reference size), largest first.
struct TypeSizes {
  float display = 180.0F;    // the score
  float title = 176.0F;      // the game's name
  float callout = 110.0F;    // a number that pops up, "+3"
  float badge = 80.0F;       // a letter on a badge
  float dial = 76.0F;        // the figure inside a dial
  float button = 70.0F;      // a big button's label
  float cardTitle = 68.0F;   // the name on a card
  float heading = 64.0F;     // a page's heading
  float subtitle = 52.0F;    // the line under a title
  float readout = 50.0F;     // a clock's figures
  float banner = 58.0F;      // a cheer banner
  float body = 35.0F;        // running text on a card
  float caption = 26.0F;     // a word under a figure
};

// Drop shadows: one colour, a depth that grows with what casts it.
struct ShadowStyle {
  engine::Color color{0.02F, 0.05F, 0.15F, 0.45F};
  float low = 6.0F;       // banners
  float medium = 7.0F;    // callouts
  float raised = 10.0F;   // buttons, cards, big type
  float high = 12.0F;     // a floating emblem
};

// A painted rectangle: a colour (a gradient when bottom is set), rounded corners, an optional edge
// band drawn by a child "edge", and an optional drop shadow.
struct SurfaceStyle {
  engine::Color top = engine::kWhite;
  std::optional<engine::Color> bottom;
  float cornerRadius = 0.0F;
  engine::Color edge = engine::kClear;
  float edgeWidth = 0.0F;
  float shadowDepth = 0.0F;
};

struct ButtonStyle {
  SurfaceStyle surface;
  glm::vec2 size{760.0F, 170.0F};
  float labelSize = 70.0F;
  engine::Color labelColor = engine::kWhite;
  engine::Color pressedTint{0.85F, 0.85F, 0.85F, 1.0F};
};

// A page's heading: a line of type in a box of its own.
struct HeaderStyle {
  glm::vec2 size{900.0F, 90.0F};
  float textSize = 64.0F;
  engine::Color textColor = engine::kWhite;
};

// How long the screens' own motions take, seconds. Timings the game's design fixes stay with the
// component that runs them.
struct Motion {
  float quick = 0.2F;     // a menu fading in or out
  float standard = 0.25F; // a panel's fade, a header sliding in, a banner growing
  float pop = 0.3F;       // an item popping up with back-out easing
  float slow = 0.35F;     // leaving a screen for another scene
};

class Theme {
 public:
  explicit Theme(Palette palette = {}, FieldPalette field = {}, TypeSizes type = {});

  Palette palette;
  FieldPalette field;
  TypeSizes type;
  ShadowStyle shadow;
  Motion motion;

  // A glass card over the menu's veil, with a light edge.
  SurfaceStyle card{.top = palette.glass, .bottom = palette.glass, .cornerRadius = 48.0F, .edge = palette.glassEdge, .edgeWidth = 4.0F,
                    .shadowDepth = shadow.raised};
  // Glass over the play field: no edge, no shadow, so it never hides the field.
  SurfaceStyle hudPanel{.top = palette.hudGlass};
  // The main choice: a filled orange pill; the other choices: a glass pill with an edge.
  ButtonStyle primaryButton{.surface = {.top = palette.accent, .bottom = palette.accentDeep, .cornerRadius = 85.0F, .shadowDepth = shadow.raised},
                            .labelSize = type.button};
  ButtonStyle secondaryButton{.surface = {.top = palette.glass, .bottom = palette.glass, .cornerRadius = 85.0F, .edge = palette.glassEdge,
                                          .edgeWidth = 5.0F, .shadowDepth = shadow.raised},
                              .labelSize = type.button};
  HeaderStyle header{.textSize = type.heading, .textColor = palette.softText};

  // The game's theme, in the palette and at the text size last chosen with Use.
  [[nodiscard]] static const Theme& Game();
  // Remakes the game's theme in that palette, its type sizes scaled by textSizePercent; the screens
  // built after it (the next scene load) wear it.
  static void Use(ColourPalette palette, std::int32_t textSizePercent);
  [[nodiscard]] static Palette PaletteFor(ColourPalette palette);
  [[nodiscard]] static FieldPalette FieldFor(ColourPalette palette);
  [[nodiscard]] static TypeSizes TypeAt(std::int32_t textSizePercent);

  // A one-line label; bold, as all of the game's type is unless a builder says otherwise.
  engine::Label& Text(engine::GameObject& object, const std::string& text, float size, engine::Color color = engine::kWhite) const;
  // The theme's drop shadow, depth canvas units below what the object draws.
  void Shadow(engine::GameObject& object, float depth) const;
  // Paints the object's rectangle; it takes taps only when asked, so art never stops a tap meant for the ball.
  engine::Image& Paint(engine::GameObject& object, const SurfaceStyle& style, bool takesTaps = false) const;
  // A button named name at an anchor of parent: its surface, a label "label" filling it, the pressed tint.
  engine::Button& Button(engine::GameObject& parent, const std::string& name, const std::string& text, const ButtonStyle& style,
                         glm::vec2 anchor) const;
  // Makes an object that already has its surface into a button with the style's pressed tint.
  engine::Button& MakeButton(engine::GameObject& object, const ButtonStyle& style) const;
  // A heading named name at an anchor of parent.
  engine::Label& Header(engine::GameObject& parent, const std::string& name, const std::string& text, glm::vec2 anchor) const;
};

// A colour's shade: each channel scaled by factor, alpha kept; Lighter clamps at white.
[[nodiscard]] engine::Color Darker(engine::Color color, float factor);
[[nodiscard]] engine::Color Lighter(engine::Color color, float factor);

}  // namespace game
