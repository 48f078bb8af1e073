/*
 * Gives each object its own folder under the system's temporary directory, from construction to
 * destruction.
 */
#include "apps/swishvale/ScratchFolder.hpp"

#include <atomic>
#include <system_error>

#include <fmt/format.h>
#include <unistd.h>

namespace app {

ScratchFolder::ScratchFolder() {
  static std::atomic<int> made{0};
  // The process id separates running programs; the counter separates folders within one.
  path_ = std::filesystem::temp_directory_path() / fmt::format("swishvale-replay-{}-{}", ::getpid(), made++);
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  // With an error_code, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace app
