/*
 * Checks the path from markup to placed glyphs. Two tests parse rich text alone and need no font.
 * The fixture tests lay text out with real faces and compare lines, glyph sizes and pen positions.
 * The faces are loaded once for the suite and lent to the layout calls as raw pointers, which the
 * laid glyphs keep in turn, so a face has to outlive the layouts read here. Heights are measured
 * upwards: a later line has a smaller top than the one before it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/FontFace.hpp"
#include "engine/ui/FontLibrary.hpp"
#include "engine/ui/RichText.hpp"
#include "engine/ui/TextLayout.hpp"

namespace {

using engine::HorizontalAlignment;
using engine::LayoutText;
using engine::TextLayoutSettings;
using engine::UiRect;

class TextLayoutTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    bold_ = engine::FontFace::Load(engine::FontLibrary::DefaultDirectory() / engine::FontLibrary::kBoldFile);
    regular_ = engine::FontFace::Load(engine::FontLibrary::DefaultDirectory() / engine::FontLibrary::kRegularFile);
  }
  static void TearDownTestSuite() {
    // Frees the faces when the suite ends instead of leaving them to static destruction at program
    // exit.
    bold_.reset();
    regular_.reset();
  }
  // Runs before each fixture test, and a failed assertion here keeps the test body from running,
  // so Fonts never hands out a null face to these tests.
  void SetUp() override { ASSERT_TRUE(bold_ && regular_) << "the bundled fonts are copied into the build"; }

  // The regular face comes first and the bold one second. Ownership stays with the static members.
  static engine::TextFonts Fonts() { return {regular_.get(), bold_.get()}; }
  // The glyph box is in em units and gets multiplied by the size: a box 0.7 tall at size 60 gives
  // 42 units of ink.
  static float InkHeight(const engine::LaidGlyph& glyph) {
    const auto& metrics = glyph.face->Glyph(glyph.codepoint);
    return (metrics.boxMax.y - metrics.boxMin.y) * glyph.size;
  }

  static inline std::unique_ptr<engine::FontFace> bold_;
  static inline std::unique_ptr<engine::FontFace> regular_;
};

TEST(RichText, ReadsTagsAndShowsAnythingElseAsWritten) {
  struct Case {
    const char* markup;
    const char* shown;
  };
  // A tag whose value is refused stays in the text: a size that is no number, negative or far too
  // large, or a colour given by name. A closing tag vanishes even if its opening tag was refused.
  // Valid two-byte UTF-8 passes through, while the stray byte FF turns into U+FFFD, the bytes EF
  // BF BD.
  const Case cases[] = {
      {"Score<br><size=120>7", "Score\n7"},
      {"<SIZE=100>Game paused</size>", "Game paused"},
      {"<color=#FF8000>Wind!!</color> <b>go</b>", "Wind!! go"},
      {"a < b > c", "a < b > c"},
      {"<size=abc>x<size=-5>y<size=99999>z", "<size=abc>x<size=-5>y<size=99999>z"},
      {"<color=red>x</color>", "<color=red>x"},
      {"<<br>", "<\n"},
      {"caf\xC3\xA9 \xFF!", "caf\xC3\xA9 \xEF\xBF\xBD!"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::StripRichText(c.markup), c.shown) << c.markup;
}

TEST(RichText, StylesNestAndUnwind) {
  // Size and colour close in the order they opened, not in reverse, so each attribute has to
  // unwind by itself. That gives a at 60, b at 120, c at 120 in green, d at 60 still in green, and
  // e at 60 in white.
  const auto chars = engine::ParseRichText("a<size=120>b<color=#00FF00>c</size>d</color>e", {.size = 60.0F});
  ASSERT_EQ(chars.size(), 5U);
  const float sizes[] = {60, 120, 120, 60, 60};
  for (std::size_t i = 0; i < chars.size(); ++i) EXPECT_EQ(chars[i].style.size, sizes[i]) << i;
  EXPECT_EQ(chars[2].style.color, (engine::Color{0, 1, 0, 1}));
  EXPECT_EQ(chars[3].style.color, (engine::Color{0, 1, 0, 1})) << "closing size leaves the colour on";
  EXPECT_EQ(chars[4].style.color, engine::kWhite);
  // With markup off the three characters of the tag count as text, which makes four with the x.
  EXPECT_EQ(engine::ParseRichText("<b>x", {.size = 60, .bold = false}, false).size(), 4U) << "markup off shows tags";
}

TEST_F(TextLayoutTest, SizeTagAndLineBreakMakeATallerSecondLine) {
  const UiRect box{{0, 0}, {1000, 1000}};
  const auto layout = LayoutText("Score<br><size=120>7", {.style = {.size = 60.0F}}, box, Fonts());
  ASSERT_EQ(layout.lines.size(), 2U);
  // Five letters and one digit; the line break itself yields no glyph.
  ASSERT_EQ(layout.glyphs.size(), 6U);
  const auto& first = layout.lines[0];
  const auto& second = layout.lines[1];
  EXPECT_EQ(first.glyphCount, 5U);
  EXPECT_EQ(layout.glyphs[0].size, 60.0F);
  EXPECT_EQ(layout.glyphs[5].size, 120.0F);
  // Line height follows the font size, so 120 against 60 doubles it.
  EXPECT_NEAR(second.height, 2.0F * first.height, 1e-3F);
  EXPECT_NEAR(second.top, first.top - first.height, 1e-3F) << "lines stack without overlap";
  EXPECT_LT(second.baseline, first.baseline - first.height);
  EXPECT_NEAR(first.top - layout.size.y * 0.5F, 500.0F, 1e-3F) << "the block is centred in the box";

  // The same digit at both sizes, so ink height and width can be compared directly and must both
  // double.
  const auto sevens = LayoutText("7<br><size=120>7", {.style = {.size = 60.0F}}, box, Fonts());
  ASSERT_EQ(sevens.glyphs.size(), 2U);
  EXPECT_NEAR(InkHeight(sevens.glyphs[1]), 2.0F * InkHeight(sevens.glyphs[0]), 1e-3F);
  EXPECT_NEAR(sevens.lines[1].width, 2.0F * sevens.lines[0].width, 1e-3F);
  EXPECT_GT(InkHeight(sevens.glyphs[0]), 0.6F * 60.0F) << "a digit stands most of an em tall";
}

TEST_F(TextLayoutTest, WrapsAtBlanksAndAligns) {
  // Measures two words unwrapped, then makes the box 5 units wider than that: the third word can't
  // fit on the first line, whatever the font's widths are.
  const float oneLine = LayoutText("hello world", {.wrap = false}, {{0, 0}, {5000, 200}}, Fonts()).lines[0].width;
  const UiRect box{{100, 0}, {100 + oneLine + 5.0F, 1000}};
  for (const auto alignment : {HorizontalAlignment::Left, HorizontalAlignment::Center, HorizontalAlignment::Right}) {
    const auto layout = LayoutText("hello world again", {.alignment = alignment}, box, Fonts());
    ASSERT_EQ(layout.lines.size(), 2U);
    // Ten is the number of letters in the two words, so the blank between them makes no glyph
    // either.
    EXPECT_EQ(layout.lines[0].glyphCount, 10U) << "the blank at the break is dropped";
    EXPECT_NEAR(layout.lines[0].width, oneLine, 1e-3F);
    const auto& second = layout.lines[1];
    const float expectedLeft = alignment == HorizontalAlignment::Left     ? box.min.x
                               : alignment == HorizontalAlignment::Right ? box.max.x - second.width
                                                                          : box.center().x - second.width * 0.5F;
    EXPECT_NEAR(second.left, expectedLeft, 1e-3F);
    // The alignment has to reach the glyphs and not just the line record.
    EXPECT_NEAR(layout.glyphs[second.firstGlyph].pen.x, second.left, 1e-3F);
  }

  const UiRect narrow{{0, 0}, {100, 1000}};
  const auto word = LayoutText("abcdefghijkl", {}, narrow, Fonts());
  EXPECT_GT(word.lines.size(), 2U) << "a word too long for a line breaks inside";
  for (const auto& line : word.lines) EXPECT_LE(line.width, 100.0F);
  EXPECT_EQ(LayoutText("abcdefghijkl", {.wrap = false}, narrow, Fonts()).lines.size(), 1U);
}

TEST_F(TextLayoutTest, EmptyLinesKeepTheirHeight) {
  // Two breaks make three lines. None holds a character, so their height can only come from the
  // style's size.
  const auto layout = LayoutText("<br><br>", {.style = {.size = 50.0F}}, {{0, 0}, {500, 500}}, Fonts());
  ASSERT_EQ(layout.lines.size(), 3U);
  EXPECT_TRUE(layout.glyphs.empty());
  EXPECT_GT(layout.lines[0].height, 50.0F);
  EXPECT_EQ(layout.lines[0].height, layout.lines[2].height);
  EXPECT_TRUE(LayoutText("x", {}, {{0, 0}, {9, 9}}, {}).lines.empty()) << "no font, no layout";
}

}  // namespace
