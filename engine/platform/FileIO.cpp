#include "engine/platform/FileIO.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/stat.h>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace engine::platform {
namespace {

// Closes a POSIX descriptor on scope exit.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  [[nodiscard]] int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

std::string Describe(const char* what, const std::filesystem::path& path) {
  return fmt::format("{} {}: {}", what, path.string(), std::strerror(errno));
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

void SyncFolder(const std::filesystem::path& folder) {
  const FileDescriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace

WriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  const std::filesystem::path folder = path.parent_path();
  // Appended piecewise: GCC 12 gives a false -Wrestrict on the one-expression form.
  std::string name = ".";
  name += path.filename().string();
  name += ".tmp-XXXXXX";
  std::string pattern = (folder / name).string();
  FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
  if (fd.get() < 0) return {false, Describe("Cannot create a temporary file beside", path)};
  const std::filesystem::path temporary = pattern;
  auto fail = [&](const char* what) {
    WriteResult result{false, Describe(what, temporary)};
    ::unlink(temporary.c_str());
    return result;
  };
  ::fchmod(fd.get(), 0644);
  if (!WriteAll(fd.get(), bytes)) return fail("Cannot write");
  if (::fsync(fd.get()) != 0) return fail("Cannot flush");
  if (::close(fd.release()) != 0) return fail("Cannot close");
  if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("Cannot rename over the target");
  SyncFolder(folder);
  return {true, {}};
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error != nullptr) *error = Describe("Cannot open", path);
    return std::nullopt;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    if (error != nullptr) *error = Describe("Cannot read", path);
    return std::nullopt;
  }
  return std::move(buffer).str();
}

std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, std::string_view stamp, std::string* error) {
  const std::string stem = path.stem().string();
  const std::string extension = path.extension().string();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string suffix = attempt == 0 ? std::string(stamp) : fmt::format("{}-{}", stamp, attempt);
    const std::filesystem::path target = path.parent_path() / fmt::format("{}.corrupt-{}{}", stem, suffix, extension);
    std::error_code exists;
    if (std::filesystem::exists(target, exists)) continue;
    // link + unlink never replaces a file that appeared meanwhile.
    if (::link(path.c_str(), target.c_str()) != 0) {
      if (errno == EEXIST) continue;
      if (error != nullptr) *error = Describe("Cannot move aside", path);
      return std::nullopt;
    }
    ::unlink(path.c_str());
    SyncFolder(path.parent_path());
    return target;
  }
  if (error != nullptr) *error = fmt::format("Cannot find a free name to move {} aside", path.string());
  return std::nullopt;
}

}  // namespace engine::platform
