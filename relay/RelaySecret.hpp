#pragma once
// Where the relay's token-signing secret comes from, in this order: a file named by a setting
// (--secret-file), the environment variable SWISHVALE_RELAY_SECRET, or the file "relay-secret.key" in
// the relay's data folder, generated on first start with owner-only (0600) permissions.
// A file holds 64 hex digits (32 bytes); any other text, in a file or the variable, is hashed
// (BLAKE2b) into the key. The secret itself is never logged: only where it came from.

#include <filesystem>
#include <optional>
#include <string>

#include "relay/RelayConfig.hpp"

namespace relay {

inline constexpr const char* kSecretEnvironmentVariable = "SWISHVALE_RELAY_SECRET";
inline constexpr const char* kSecretFileName = "relay-secret.key";

struct SecretSettings {
  std::optional<std::filesystem::path> secretFile;
  std::optional<std::string> environmentValue;
  std::filesystem::path dataDirectory;
};

struct LoadedSecret {
  SigningKey key{};
  std::string origin;  // for the log: "file F", "environment", "generated F"
};

std::optional<LoadedSecret> LoadSigningSecret(const SecretSettings& settings, std::string& error);

// Creates a file that only its owner may read or write, atomically (temporary file, fsync, rename).
bool WritePrivateFile(const std::filesystem::path& path, const std::string& contents, std::string& error);

// $XDG_DATA_HOME/swishvale-relay, else ~/.local/share/swishvale-relay.
std::filesystem::path DefaultRelayDataDirectory();

}  // namespace relay
