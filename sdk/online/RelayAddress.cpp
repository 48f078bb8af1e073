/*
 * Splits the text at its last colon, so a host may itself contain colons: "::1:7778" gives host
 * "::1" and port 7778.
 */
#include "sdk/online/RelayAddress.hpp"

#include <charconv>

namespace sdk::online {

std::optional<RelayAddress> ParseRelayAddress(std::string_view text) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size()) return std::nullopt;
  const std::string_view portText = text.substr(colon + 1);
  unsigned port = 0;
  const auto parsed = std::from_chars(portText.data(), portText.data() + portText.size(), port);
  // Digits followed by other text stop from_chars early, so "h:77x" fails on the end pointer.
  if (parsed.ec != std::errc{} || parsed.ptr != portText.data() + portText.size() || port == 0 || port > 65535) {
    return std::nullopt;
  }
  return RelayAddress{std::string(text.substr(0, colon)), static_cast<std::uint16_t>(port)};
}

}  // namespace sdk::online
