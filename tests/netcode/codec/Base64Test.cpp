/*
 * Checks the Base64 codec in both directions on known pairs, then that decoding returns nullopt
 * for malformed text.
 */
#include <gtest/gtest.h>

#include <string>

#include "netcode/codec/Base64.hpp"

namespace {

TEST(Base64, EncodesTheStandardVectorsAndReadsThemBack) {
  // The last input needs its explicit length because it starts with a zero byte: 00 ff 10 splits
  // into 0, 15, 60, 16, "AP8Q".
  const std::vector<std::pair<std::string, std::string>> vectors = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"}, {std::string("\0\xff\x10", 3), "AP8Q"}};
  for (const auto& [bytes, text] : vectors) {
    EXPECT_EQ(netcode::Base64Encode(bytes), text);
    EXPECT_EQ(netcode::Base64Decode(text), bytes) << text;
  }
}

TEST(Base64, RefusesWhatIsNotCanonicalBase64) {
  // "Zh==" and "Zm9=" have valid letters and padding, but their unused low bits are not zero.
  for (const char* text : {"Zg", "Zg=", "Z===", "Zh==", "Zm9=", "Zm 9v", "Zm9v\n", "Zg==Zm9v", "Zm-v", "=Zm9"}) {
    EXPECT_EQ(netcode::Base64Decode(text), std::nullopt) << text;
  }
}

}  // namespace
