/*
 * Checks the depth limit put on JSON text: first the bracket count alone, on texts that need not
 * be valid JSON, then the parser that returns a discarded value when the limit is passed.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "netcode/codec/JsonNesting.hpp"

namespace {

using netcode::JsonNestsWithin;

// Nested(2) is "[[]]", valid JSON exactly two levels deep.
std::string Nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonNesting, CountsBracketsOutsideStringsOnly) {
  struct Case {
    std::string text;
    std::size_t maxDepth;
    bool within;
  };
  // The mixed text opens [ { [ { { before anything closes, so it fits in 5 and not in 4.
  const Case cases[] = {
      {"", 0, true},
      {"12", 0, true},
      {"{}", 0, false},
      {"{}", 1, true},
      {R"([{"a": [1, {"b": {}}]}])", 5, true},
      {R"([{"a": [1, {"b": {}}]}])", 4, false},
      {R"([[], [], [], []])", 2, true},
      {R"(["[[[[", "{{{{"])", 1, true},
      {R"(["a \" [[[ \\", "]"])", 1, true},
      {R"(["\\"], [[[)", 1, false},  // the string ends after the escaped backslash
      {R"(]]]]]] [[[)", 2, false},   // closers with nothing open do not buy depth
      {Nested(32), 32, true},
      {Nested(33), 32, false},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonNestsWithin(c.text, c.maxDepth), c.within) << c.text << " within " << c.maxDepth;
}

TEST(JsonNesting, ParsesWhatIsWithinTheBoundAndDiscardsTheRest) {
  using Json = nlohmann::json;
  EXPECT_EQ(netcode::ParseJsonWithinDepth<Json>(R"({"a": [1, 2]})"), (Json{{"a", {1, 2}}}));
  EXPECT_TRUE(netcode::ParseJsonWithinDepth<Json>("{").is_discarded()) << "not JSON";
  // The object adds one level around the arrays, so this valid JSON is one too deep, while the
  // bare arrays below sit exactly on the limit.
  const std::string deep = "{\"a\":" + Nested(netcode::kMaxJsonDepth) + "}";
  EXPECT_TRUE(netcode::ParseJsonWithinDepth<nlohmann::ordered_json>(deep).is_discarded());
  EXPECT_FALSE(netcode::ParseJsonWithinDepth<Json>(Nested(netcode::kMaxJsonDepth)).is_discarded());
}

}  // namespace
