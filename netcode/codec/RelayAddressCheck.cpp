/*
 * Recognises, parses and builds the fixed-size address-check datagrams: magic, one type byte, then
 * the cookie. It handles only the layout; whether a cookie is the right one is for the caller to
 * decide.
 */
#include "netcode/codec/RelayAddressCheck.hpp"

#include <algorithm>

namespace netcode {

bool IsAddressCheckDatagram(std::span<const std::uint8_t> datagram) {
  // The size test must come first, because std::equal reads four bytes of the datagram.
  return datagram.size() >= kAddressCheckMagic.size() &&
         std::equal(kAddressCheckMagic.begin(), kAddressCheckMagic.end(), datagram.begin());
}

std::optional<AddressCheckMessage> ParseAddressCheck(std::span<const std::uint8_t> datagram) {
  // The size must be exactly 4 + 1 + 16 = 21 bytes, which also makes the fixed offsets below
  // valid.
  if (datagram.size() != kAddressCheckBytes || !IsAddressCheckDatagram(datagram)) return std::nullopt;
  const std::uint8_t type = datagram[kAddressCheckMagic.size()];
  // Tested as a raw byte before the cast, so 0 and 4 are refused.
  if (type < static_cast<std::uint8_t>(AddressCheckType::Hello) ||
      type > static_cast<std::uint8_t>(AddressCheckType::Proof)) {
    return std::nullopt;
  }
  AddressCheckMessage message;
  message.type = static_cast<AddressCheckType>(type);
  // The cookie starts at offset 5 and fills the remaining 16 bytes, exactly the array's size.
  std::copy(datagram.begin() + kAddressCheckMagic.size() + 1, datagram.end(), message.cookie.begin());
  return message;
}

AddressCheckDatagram EncodeAddressCheck(const AddressCheckMessage& message) {
  AddressCheckDatagram datagram{};
  std::copy(kAddressCheckMagic.begin(), kAddressCheckMagic.end(), datagram.begin());
  datagram[kAddressCheckMagic.size()] = static_cast<std::uint8_t>(message.type);
  std::copy(message.cookie.begin(), message.cookie.end(), datagram.begin() + kAddressCheckMagic.size() + 1);
  return datagram;
}

}  // namespace netcode
