/*
 * Turns bytes into padded Base64 and back, three bytes at a time as 24 bits cut into four 6-bit
 * digits. Both directions share one alphabet, the decoder through a reverse table built at compile
 * time. Decoding accepts only canonical text, so encoding its result gives the same text again.
 */
#include "netcode/codec/Base64.hpp"

#include <array>
#include <cstdint>

namespace netcode {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> ReverseAlphabet() {
  std::array<std::int8_t, 256> values{};
  // -1 marks bytes outside the alphabet, '=' among them, so misplaced padding fails the lookup.
  values.fill(-1);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return values;
}

constexpr std::array<std::int8_t, 256> kValues = ReverseAlphabet();

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  // Rounds up to whole groups: 4 bytes make 2 groups, 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16U;
    if (left > 1) group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8U;
    if (left > 2) group |= static_cast<unsigned char>(bytes[i + 2]);
    out.push_back(kAlphabet[(group >> 18U) & 63U]);
    out.push_back(kAlphabet[(group >> 12U) & 63U]);
    out.push_back(left > 1 ? kAlphabet[(group >> 6U) & 63U] : '=');
    out.push_back(left > 2 ? kAlphabet[group & 63U] : '=');
  }
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Only the last group may be padded: "TWE=" gives 1 and "TQ==" gives 2.
    const int padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
    std::uint32_t group = 0;
    for (int k = 0; k < 4 - padding; ++k) {
      const std::int8_t value = kValues[static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)])];
      if (value < 0) return std::nullopt;
      // The first digit lands in the top six bits. For "TQ==", 19 and 16 make 0x4D0000, whose top
      // byte is 'M'.
      group |= static_cast<std::uint32_t>(value) << (18U - 6U * static_cast<unsigned>(k));
    }
    // Canonical only: the bits a padded group leaves over are zero.
    if ((padding == 1 && (group & 0xFFU) != 0) || (padding == 2 && (group & 0xFFFFU) != 0)) return std::nullopt;
    out.push_back(static_cast<char>((group >> 16U) & 0xFFU));
    if (padding < 2) out.push_back(static_cast<char>((group >> 8U) & 0xFFU));
    if (padding < 1) out.push_back(static_cast<char>(group & 0xFFU));
  }
  return out;
}

}  // namespace netcode
