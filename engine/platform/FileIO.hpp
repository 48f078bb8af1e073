#pragma once
// Whole-file reads and crash-safe whole-file writes.
#include <chrono>
#include <cstddef>
#include <cstdint>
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

// Large enough for any file the game or its servers read whole (fonts are the largest).
inline constexpr std::size_t kDefaultMaxReadBytes = std::size_t{32} << 20U;

// The bytes of a regular file (a symlink to one is fine) of at most maxBytes, or nullopt when it cannot
// be read (error says why). Devices, FIFOs, sockets and folders are refused without blocking on them.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string* error = nullptr,
                                         std::size_t maxBytes = kDefaultMaxReadBytes);

struct FileTail {
  std::uintmax_t fileSize = 0;  // of the whole file, when it was read
  std::string bytes;            // its last bytes: all of them when the file is no longer than asked for
};

// The last maxBytes bytes of a regular file, read without touching what comes before them; the file is
// checked as ReadWholeFile checks it.
std::optional<FileTail> ReadFileTail(const std::filesystem::path& path, std::size_t maxBytes, std::string* error = nullptr);

// Removes the temporary files WriteFileAtomically left beside this target when a run died mid-write:
// only ".<name>.tmp-XXXXXX" regular files not changed for at least minAge (younger ones may belong to a
// write in progress). Returns how many it removed.
int RemoveStaleTemporaries(const std::filesystem::path& target, std::chrono::seconds minAge);

// Renames a file to "<name>.corrupt-<stamp><ext>" (never over an existing file) and returns the new path.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, std::string_view stamp, std::string* error = nullptr);

}  // namespace engine::platform
