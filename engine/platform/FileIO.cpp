/*
 * Reads, replaces and moves files with POSIX calls, turning a failure into text built from errno.
 * Both readers open through OpenRegularFile and then loop, because one read may return fewer bytes
 * than asked. The writer and the cleaner of leftovers share one pattern for temporary names, so
 * what the first leaves behind the second can recognise. Writing and moving aside both end by
 * flushing the folder, so that the changed name reaches the disk too.
 */
#include "engine/platform/FileIO.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include <sys/stat.h>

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
  // Gives up ownership: the destructor then sees -1 and closes nothing. The caller must close the
  // descriptor returned.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Reads errno, so it must run before any other call that could change it.
std::string Describe(const char* what, const std::filesystem::path& path) {
  return fmt::format("{} {}: {}", what, path.string(), std::strerror(errno));
}

// One write may take only part of the bytes: if 4 of 10 are written, the next turn offers the
// remaining 6. A call interrupted by a signal is repeated.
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
  // An empty folder means the target was a bare file name, which lives in the current directory.
  // Failure here is not reported to the caller.
  const FileDescriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

// ".<name>.tmp-", to which mkostemp adds six characters.
std::string TemporaryPrefix(const std::filesystem::path& target) {
  // Appended piecewise: GCC 12 gives a false -Wrestrict on the one-expression form.
  std::string prefix = ".";
  prefix += target.filename().string();
  prefix += ".tmp-";
  return prefix;
}
// Both the X's handed to mkostemp and the length check in RemoveStaleTemporaries use this, so the
// two stay in step.
constexpr std::size_t kTemporarySuffixLength = 6;

// A descriptor of a regular file (or -1 with why set) and its size. Non-blocking, so that opening a
// FIFO with no writer returns at once instead of waiting for one.
int OpenRegularFile(const std::filesystem::path& path, std::uintmax_t& size, std::string& why) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    why = Describe("Cannot open", path);
    return -1;
  }
  struct stat info {};
  // Inspects the open descriptor rather than the path, so the file checked is the one read even if
  // the path is replaced meanwhile.
  if (::fstat(fd.get(), &info) != 0) {
    why = Describe("Cannot inspect", path);
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    why = fmt::format("Cannot read {}: not a regular file", path.string());
    return -1;
  }
  size = static_cast<std::uintmax_t>(info.st_size);
  return fd.release();
}

}  // namespace

WriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  const std::filesystem::path folder = path.parent_path();
  // Same folder as the target, because rename cannot cross file systems. mkostemp writes the
  // chosen characters over the X's, so the pattern afterwards holds the real name.
  std::string pattern = (folder / (TemporaryPrefix(path) + std::string(kTemporarySuffixLength, 'X'))).string();
  FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
  if (fd.get() < 0) return {false, Describe("Cannot create a temporary file beside", path)};
  const std::filesystem::path temporary = pattern;
  auto fail = [&](const char* what) {
    // The message is built before the temporary file is unlinked, as unlink may overwrite errno.
    WriteResult result{false, Describe(what, temporary)};
    ::unlink(temporary.c_str());
    return result;
  };
  ::fchmod(fd.get(), 0644);
  if (!WriteAll(fd.get(), bytes)) return fail("Cannot write");
  // The data must be on disk before the rename; otherwise a crash could leave the target's name on
  // a file whose contents never arrived.
  if (::fsync(fd.get()) != 0) return fail("Cannot flush");
  // Closed by hand because close can report a late write error; releasing first keeps the
  // destructor from closing the same number again.
  if (::close(fd.release()) != 0) return fail("Cannot close");
  if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("Cannot rename over the target");
  SyncFolder(folder);
  return {true, {}};
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string* error, std::size_t maxBytes) {
  auto fail = [error](std::string why) -> std::optional<std::string> {
    if (error != nullptr) *error = std::move(why);
    return std::nullopt;
  };
  std::string why;
  std::uintmax_t size = 0;
  const FileDescriptor fd(OpenRegularFile(path, size, why));
  if (fd.get() < 0) return fail(why);
  if (size > maxBytes) return fail(fmt::format("Cannot read {}: {} bytes, more than the {} allowed", path.string(), size, maxBytes));
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::size_t filled = 0;
  // One byte beyond the limit tells a file that grew past it while being read.
  while (true) {
    // The size found at opening is only a first guess. With a limit of 5000, a full 4096-byte
    // buffer grows to 5001, not 8192; if that last byte gets filled, the file is too long. A full
    // buffer must grow even at the end of the file, since only a read of 0 bytes ends the loop.
    if (filled == bytes.size()) bytes.resize(std::min(maxBytes + 1, std::max<std::size_t>(bytes.size() * 2, 4096)));
    const ssize_t got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(Describe("Cannot read", path));
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
    if (filled > maxBytes) return fail(fmt::format("Cannot read {}: more than the {} bytes allowed", path.string(), maxBytes));
  }
  bytes.resize(filled);
  return bytes;
}

std::optional<FileTail> ReadFileTail(const std::filesystem::path& path, std::size_t maxBytes, std::string* error) {
  std::string why;
  FileTail tail;
  const FileDescriptor fd(OpenRegularFile(path, tail.fileSize, why));
  if (fd.get() < 0) {
    if (error != nullptr) *error = std::move(why);
    return std::nullopt;
  }
  // A 1000-byte file with maxBytes 300 is read from offset 700; a 200-byte file is read from 0.
  const std::uintmax_t start = tail.fileSize > maxBytes ? tail.fileSize - maxBytes : 0;
  tail.bytes.resize(static_cast<std::size_t>(tail.fileSize - start));
  std::size_t filled = 0;
  while (filled < tail.bytes.size()) {
    const ssize_t got = ::pread(fd.get(), tail.bytes.data() + filled, tail.bytes.size() - filled, static_cast<off_t>(start + filled));
    if (got < 0) {
      if (errno == EINTR) continue;
      if (error != nullptr) *error = Describe("Cannot read", path);
      return std::nullopt;
    }
    if (got == 0) break;  // cut short while being read
    filled += static_cast<std::size_t>(got);
  }
  tail.bytes.resize(filled);
  return tail;
}

int RemoveStaleTemporaries(const std::filesystem::path& target, std::chrono::seconds minAge) {
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  const std::string prefix = TemporaryPrefix(target);
  const auto now = std::filesystem::file_time_type::clock::now();
  int removed = 0;
  std::error_code error;
  // A folder that cannot be opened gives an empty iteration, so the result is 0.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    // For "save.json" the prefix ".save.json.tmp-" has 15 characters, so only names of exactly 21
    // that start with it go on.
    if (name.size() != prefix.size() + kTemporarySuffixLength || !name.starts_with(prefix)) continue;
    std::error_code inspect;
    if (!entry.is_regular_file(inspect) || entry.is_symlink(inspect)) continue;
    const auto changed = entry.last_write_time(inspect);
    if (inspect || now - changed < minAge) continue;
    if (std::filesystem::remove(entry.path(), inspect)) ++removed;
  }
  return removed;
}

std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, std::string_view stamp, std::string* error) {
  const std::string stem = path.stem().string();
  const std::string extension = path.extension().string();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    // For "save.json" and stamp S the names tried are "save.corrupt-S.json",
    // "save.corrupt-S-1.json", and so on up to 999.
    const std::string suffix = attempt == 0 ? std::string(stamp) : fmt::format("{}-{}", stamp, attempt);
    const std::filesystem::path target = path.parent_path() / fmt::format("{}.corrupt-{}{}", stem, suffix, extension);
    std::error_code exists;
    if (std::filesystem::exists(target, exists)) continue;
    // link + unlink never replaces a file that appeared meanwhile.
    if (::link(path.c_str(), target.c_str()) != 0) {
      // The name was taken after the check above, so the next number is tried.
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
