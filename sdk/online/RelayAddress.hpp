#pragma once
// The relay service's address as a setting: "HOST:PORT" (the game's --relay option). The default is
// this machine's loopback and the relay's default port.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sdk::online {

inline constexpr std::string_view kDefaultRelayAddress = "127.0.0.1:7778";

struct RelayAddress {
  std::string host;
  std::uint16_t port = 0;
  std::string ToString() const { return host + ":" + std::to_string(port); }
};

// nullopt unless the text is HOST:PORT with a non-empty host and a port from 1 to 65535.
std::optional<RelayAddress> ParseRelayAddress(std::string_view text);

}  // namespace sdk::online
