#pragma once
// Whole-file reads and crash-safe whole-file writes.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::platform {

struct WriteResult {
  bool ok = false;
  std::string error;  // why it failed, naming the path
};

// Writes to a temporary file beside the target, flushes it to disk, renames it over the target and
// flushes the folder: the target is always either the old bytes or the new ones, never missing or partial.
WriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The file's bytes, or nullopt when it cannot be read (error says why).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string* error = nullptr);

// Renames a file to "<name>.corrupt-<stamp><ext>" (never over an existing file) and returns the new path.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, std::string_view stamp, std::string* error = nullptr);

}  // namespace engine::platform
