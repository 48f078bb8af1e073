#pragma once
// Where the game keeps its save file and log: the platform's per-user data folder
// (~/.local/share/swishvale/ on Linux) unless the command line names another.
#include <filesystem>
#include <optional>

namespace engine::platform {

// Creates the folder when missing; nullopt when it cannot be made.
std::optional<std::filesystem::path> ResolveDataDirectory(const std::optional<std::filesystem::path>& overridePath);

}  // namespace engine::platform
