/*
 * Finds or creates the key that signs session tokens. LoadSigningSecret tries the sources in order
 * of precedence and stops at the first one that is set; text from any of them is trimmed and goes
 * through KeyFromText. Only when no source has a secret is a key generated, and it is returned
 * only after WritePrivateFile has stored it, so that the next start finds the same one. Failures
 * come back as an empty optional or false, with the reason in error.
 */
#include "relay/RelaySecret.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "relay/SessionTokens.hpp"

namespace relay {

namespace {

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Text of 64 characters that are not all hex digits is hashed like any other. The hash fills all
// 32 bytes, so nothing of a half-finished decoding stays in the key.
SigningKey KeyFromText(const std::string& text) {
  SigningKey key{};
  std::size_t length = 0;
  if (text.size() == 64 &&
      sodium_hex2bin(key.data(), key.size(), text.data(), text.size(), nullptr, &length, nullptr) == 0 &&
      length == key.size()) {
    return key;
  }
  crypto_generichash(key.data(), key.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                     nullptr, 0);
  return key;
}

// A secret is a line of text; anything longer is not one.
constexpr off_t kMaxSecretFileBytes = 4096;

// Regular files only, opened without blocking: a FIFO would hang the start, a device never ends.
std::optional<std::string> ReadSecretFile(const std::filesystem::path& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read the secret file " + path.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat info {};
  std::string raw;
  // fstat asks about the descriptor already open, so the file checked is the file read, even if
  // the path is changed meanwhile.
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxSecretFileBytes;
  if (regular) {
    char chunk[1024];
    ssize_t got = 0;
    // The file may grow after fstat, so the loop has its own bound: it stops once raw exceeds 4096
    // bytes, at most one chunk over, and the test below then refuses the file. A read interrupted
    // by a signal is tried again.
    while (raw.size() <= static_cast<std::size_t>(kMaxSecretFileBytes) &&
           ((got = ::read(fd, chunk, sizeof chunk)) > 0 || (got < 0 && errno == EINTR))) {
      if (got > 0) raw.append(chunk, static_cast<std::size_t>(got));
    }
  }
  ::close(fd);
  if (!regular || raw.size() > static_cast<std::size_t>(kMaxSecretFileBytes)) {
    error = "the secret file " + path.string() + " is not a regular file of at most " + std::to_string(kMaxSecretFileBytes) + " bytes";
    return std::nullopt;
  }
  std::string text = Trim(raw);
  if (text.empty()) {
    error = "the secret file " + path.string() + " is empty";
    return std::nullopt;
  }
  return text;
}

}  // namespace

// A variable that is set but empty counts as unset. With neither usable, the folder lies under the
// current directory and so depends on where the relay is started.
std::filesystem::path DefaultRelayDataDirectory() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "swishvale-relay";
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / "swishvale-relay";
  }
  return std::filesystem::current_path() / "swishvale-relay-data";
}

bool WritePrivateFile(const std::filesystem::path& path, const std::string& contents, std::string& error) {
  const std::filesystem::path temporary = path.string() + ".tmp";
  ::unlink(temporary.c_str());
  // Created 0600 from the first byte: never readable by others, whatever the umask.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) {
    error = "cannot create " + temporary.string() + ": " + std::strerror(errno);
    return false;
  }
  // A short write counts as failure. The fsync has to precede the rename, or a crash could leave
  // the final name on contents that never reached the disk.
  const bool written = ::write(fd, contents.data(), contents.size()) == static_cast<ssize_t>(contents.size()) &&
                       ::fsync(fd) == 0;
  ::close(fd);
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    error = "cannot write " + path.string() + ": " + std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  // Syncing the folder makes the rename itself last through a crash. The new file is already in
  // place by now, so a failure here does not change the result.
  const int dir = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

std::optional<LoadedSecret> LoadSigningSecret(const SecretSettings& settings, std::string& error) {
  if (sodium_init() < 0) {
    error = "cannot initialise libsodium";
    return std::nullopt;
  }
  LoadedSecret loaded;
  if (settings.secretFile) {
    const auto text = ReadSecretFile(*settings.secretFile, error);
    // A named file that cannot be used is an error, not a reason to try the next source: the relay
    // would otherwise start under another key without anyone noticing.
    if (!text) return std::nullopt;
    loaded.key = KeyFromText(*text);
    loaded.origin = "file " + settings.secretFile->string();
    return loaded;
  }
  // A variable holding only blanks is passed over, and the search goes on to the data folder.
  if (settings.environmentValue && !Trim(*settings.environmentValue).empty()) {
    loaded.key = KeyFromText(Trim(*settings.environmentValue));
    loaded.origin = std::string("environment variable ") + kSecretEnvironmentVariable;
    return loaded;
  }
  std::error_code ec;
  std::filesystem::create_directories(settings.dataDirectory, ec);
  if (ec) {
    error = "cannot create the data folder " + settings.dataDirectory.string() + ": " + ec.message();
    return std::nullopt;
  }
  const std::filesystem::path path = settings.dataDirectory / kSecretFileName;
  if (std::filesystem::exists(path, ec)) {
    const auto text = ReadSecretFile(path, error);
    // An existing but unusable key file is not replaced, since tokens signed with the old key
    // would no longer verify under a new one.
    if (!text) return std::nullopt;
    loaded.key = KeyFromText(*text);
    loaded.origin = "file " + path.string();
    return loaded;
  }
  RandomBytes(loaded.key.data(), loaded.key.size());
  if (!WritePrivateFile(path, ToHex(loaded.key.data(), loaded.key.size()) + "\n", error)) return std::nullopt;
  loaded.origin = "generated " + path.string();
  return loaded;
}

}  // namespace relay
