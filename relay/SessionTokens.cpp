/*
 * Makes and checks session tokens without storing any: whatever a token claims is proved by its
 * MAC, so issuer and checker need the same key. VerifyToken checks the form first, then the MAC,
 * then the age, and returns the player id only if all three hold. The random bytes and hex helpers
 * also serve ids elsewhere.
 */
#include "relay/SessionTokens.hpp"

#include <sodium.h>

#include <charconv>

namespace relay {

namespace {

bool EnsureSodium() {
  // Runs once, on first use. sodium_init returns 1 when the library was already set up, so that
  // counts as success too.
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

// Digits only, no sign, no leading zero: the way std::to_string writes a non-negative number.
bool IsCanonicalNumber(std::string_view text) {
  // "0" passes and "007" does not. Nineteen digits can still exceed the 64-bit range, which
  // from_chars catches later.
  if (text.empty() || text.size() > 19 || (text.size() > 1 && text[0] == '0')) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

void RandomBytes(void* out, std::size_t count) {
  EnsureSodium();
  randombytes_buf(out, count);
}

std::string ToHex(const std::uint8_t* bytes, std::size_t count) {
  // sodium_bin2hex also writes a terminating zero: 16 bytes need 33 characters, and 32 remain
  // after it is removed.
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
  // Only the one spelling the relay issues is accepted, and it is checked before any MAC is computed.
  if (token.size() > kMaxTokenLength || token.substr(0, 3) != "v1.") return std::nullopt;
  const std::string_view rest = token.substr(3);
  const std::size_t playerEnd = rest.find('.');
  // Without a first dot the search must stop, because npos + 1 wraps to 0 and would start over at
  // the beginning.
  const std::size_t issuedEnd = playerEnd == std::string_view::npos ? playerEnd : rest.find('.', playerEnd + 1);
  if (issuedEnd == std::string_view::npos) return std::nullopt;
  const std::string_view playerId = rest.substr(0, playerEnd);
  const std::string_view issuedText = rest.substr(playerEnd + 1, issuedEnd - playerEnd - 1);
  const std::string_view macHex = rest.substr(issuedEnd + 1);
  if (!IsPlayerIdForm(playerId) || !IsCanonicalNumber(issuedText) ||
      macHex.size() != 2 * crypto_auth_hmacsha256_BYTES || !IsLowerHex(macHex)) {
    return std::nullopt;
  }
  std::uint8_t mac[crypto_auth_hmacsha256_BYTES];
  std::size_t macLength = 0;
  if (sodium_hex2bin(mac, sizeof mac, macHex.data(), macHex.size(), nullptr, &macLength, nullptr) != 0 ||
      macLength != sizeof mac) {
    return std::nullopt;
  }
  // The text IssueToken signed, up to but not including the last dot. With a 10-digit time
  // issuedEnd is 43, so the body is 46 characters.
  const std::string_view body = token.substr(0, 3 + issuedEnd);
  // The library's verify compares in constant time, which a plain comparison of the bytes would
  // not.
  if (crypto_auth_hmacsha256_verify(mac, reinterpret_cast<const unsigned char*>(body.data()), body.size(),
                                    key.data()) != 0) {
    return std::nullopt;
  }
  std::int64_t issued = 0;
  const auto parsed = std::from_chars(issuedText.data(), issuedText.data() + issuedText.size(), issued);
  if (parsed.ec != std::errc{} || parsed.ptr != issuedText.data() + issuedText.size()) return std::nullopt;
  // A small allowance for clocks that differ between restarts.
  if (issued > nowSeconds + 60 || nowSeconds - issued > lifetimeSeconds) return std::nullopt;
  return std::string(playerId);
}

bool IsPlayerIdForm(std::string_view text) { return text.size() == kPlayerIdLength && IsLowerHex(text); }

}  // namespace relay
