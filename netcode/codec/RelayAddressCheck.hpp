#pragma once
// The datagrams of the relay's address check, exchanged on the relay's UDP port before ENet's own
// handshake: a client sends Hello, the relay answers with a Cookie (a MAC of the client's address and
// port under a secret that rotates), and the client echoes it back as Proof, which shows it receives at
// that address. Only then does the relay let the client's ENet CONNECT through.
//
// Every message has the same size, so the relay's one reply is never larger than what asked for it.
// The first byte has ENet's "compressed" header bit set: neither side installs a compressor, so ENet
// drops any such datagram that reaches it, and no ENet datagram can be taken for one of these.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace netcode {

inline constexpr std::array<std::uint8_t, 4> kAddressCheckMagic = {0x53, 0x57, 0x43, 0x4B};  // "SWCK"
inline constexpr std::size_t kAddressCookieBytes = 16;
inline constexpr std::size_t kAddressCheckBytes = kAddressCheckMagic.size() + 1 + kAddressCookieBytes;

enum class AddressCheckType : std::uint8_t { Hello = 1, Cookie = 2, Proof = 3 };

using AddressCookie = std::array<std::uint8_t, kAddressCookieBytes>;
using AddressCheckDatagram = std::array<std::uint8_t, kAddressCheckBytes>;

struct AddressCheckMessage {
  AddressCheckType type = AddressCheckType::Hello;
  AddressCookie cookie{};  // zero in a Hello
};

// Whether the datagram starts like an address-check message (and so is not ENet traffic).
bool IsAddressCheckDatagram(std::span<const std::uint8_t> datagram);
// The message, when the datagram is exactly one well-formed address-check message.
std::optional<AddressCheckMessage> ParseAddressCheck(std::span<const std::uint8_t> datagram);
AddressCheckDatagram EncodeAddressCheck(const AddressCheckMessage& message);

}  // namespace netcode
