#pragma once
// Signed session tokens for anonymously signed-in players: "v1.<player id>.<issued>.<HMAC-SHA256>",
// the HMAC (libsodium crypto_auth_hmacsha256) taken over everything before it with the relay's secret.
// A token names its player and proves the relay issued it, within its lifetime. It has one spelling:
// a 32-digit lower-case hex player id, the issue time in plain decimal digits and a lower-case hex MAC;
// any other spelling (upper case, leading zeros, other lengths) is refused before the MAC is checked.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "relay/RelayConfig.hpp"

namespace relay {

inline constexpr std::size_t kPlayerIdLength = 32;
// "v1." + player id + "." + up to 19 digits + "." + 64 hex digits.
inline constexpr std::size_t kMaxTokenLength = 3 + kPlayerIdLength + 1 + 19 + 1 + 64;

// A new random player id: 32 lower-case hex digits.
std::string MakePlayerId();
// Whether the text is a player id as MakePlayerId writes it.
bool IsPlayerIdForm(std::string_view text);

std::string IssueToken(const SigningKey& key, std::string_view playerId, std::int64_t issuedSeconds);
// The token's player id when the signature holds and it is not expired (nor issued in the future).
std::optional<std::string> VerifyToken(const SigningKey& key, std::string_view token, std::int64_t nowSeconds,
                                       std::int64_t lifetimeSeconds);

// Fresh random bytes, for keys, ids and connection data.
void RandomBytes(void* out, std::size_t count);
std::string ToHex(const std::uint8_t* bytes, std::size_t count);

}  // namespace relay
