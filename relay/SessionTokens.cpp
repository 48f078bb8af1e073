#include "relay/SessionTokens.hpp"

#include <sodium.h>

#include <charconv>

namespace relay {

namespace {

bool EnsureSodium() {
  static const bool ok = sodium_init() >= 0;
  return ok;
}

std::string Mac(const SigningKey& key, std::string_view body) {
  std::uint8_t mac[crypto_auth_hmacsha256_BYTES];
  crypto_auth_hmacsha256(mac, reinterpret_cast<const unsigned char*>(body.data()), body.size(), key.data());
  return ToHex(mac, sizeof mac);
}

bool IsLowerHex(std::string_view text) {
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return !text.empty();
}

}  // namespace

void RandomBytes(void* out, std::size_t count) {
  EnsureSodium();
  randombytes_buf(out, count);
}

std::string ToHex(const std::uint8_t* bytes, std::size_t count) {
  std::string hex(count * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bytes, count);
  hex.pop_back();
  return hex;
}

std::string MakePlayerId() {
  std::uint8_t bytes[16];
  RandomBytes(bytes, sizeof bytes);
  return ToHex(bytes, sizeof bytes);
}

std::string IssueToken(const SigningKey& key, std::string_view playerId, std::int64_t issuedSeconds) {
  EnsureSodium();
  std::string body = "v1." + std::string(playerId) + "." + std::to_string(issuedSeconds);
  return body + "." + Mac(key, body);
}

std::optional<std::string> VerifyToken(const SigningKey& key, std::string_view token, std::int64_t nowSeconds,
                                       std::int64_t lifetimeSeconds) {
  EnsureSodium();
  const std::size_t macDot = token.rfind('.');
  if (token.substr(0, 3) != "v1." || macDot == std::string_view::npos || macDot < 3) return std::nullopt;
  const std::string_view body = token.substr(0, macDot);
  const std::string_view macHex = token.substr(macDot + 1);
  std::uint8_t mac[crypto_auth_hmacsha256_BYTES];
  std::size_t macLength = 0;
  if (macHex.size() != 2 * sizeof mac ||
      sodium_hex2bin(mac, sizeof mac, macHex.data(), macHex.size(), nullptr, &macLength, nullptr) != 0 ||
      macLength != sizeof mac) {
    return std::nullopt;
  }
  if (crypto_auth_hmacsha256_verify(mac, reinterpret_cast<const unsigned char*>(body.data()), body.size(),
                                    key.data()) != 0) {
    return std::nullopt;
  }
  const std::string_view rest = body.substr(3);
  const std::size_t dot = rest.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view playerId = rest.substr(0, dot);
  const std::string_view issuedText = rest.substr(dot + 1);
  std::int64_t issued = 0;
  const auto parsed = std::from_chars(issuedText.data(), issuedText.data() + issuedText.size(), issued);
  if (parsed.ec != std::errc{} || parsed.ptr != issuedText.data() + issuedText.size() || !IsLowerHex(playerId)) {
    return std::nullopt;
  }
  // A small allowance for clocks that differ between restarts.
  if (issued > nowSeconds + 60 || nowSeconds - issued > lifetimeSeconds) return std::nullopt;
  return std::string(playerId);
}

}  // namespace relay
