#pragma once
// A private redis-server for a test: on a free port of 127.0.0.1, its files in a folder of its own,
// stopped with the test. Stop() and Start() again keep its port and (append-only file) its data, for
// tests of a node that loses Redis and gets it back. Available() is false when redis-server is not
// installed, so a test can skip with a clear message.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "support/ChildProcess.hpp"
#include "support/TempDir.hpp"

namespace testsupport {

class RedisServer {
 public:
  static constexpr const char* kMissing = "redis-server is not installed (scripts/setup installs it)";

  RedisServer() {
    TempDir::RemoveOrphans();
    dir_ = std::filesystem::temp_directory_path() /
           ("swish-" + std::to_string(::getpid()) + "-redis-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    if (!Available()) return;
    for (int attempt = 0; attempt < 5 && !child_; ++attempt) {
      port_ = FreePort();
      if (!Start()) child_.reset();
    }
  }

  static std::optional<std::filesystem::path> Program() {
    for (const char* folder : {"/usr/bin", "/usr/local/bin", "/usr/sbin"}) {
      const std::filesystem::path path = std::filesystem::path(folder) / "redis-server";
      if (::access(path.c_str(), X_OK) == 0) return path;
    }
    return std::nullopt;
  }
  static bool Available() { return Program().has_value(); }

  [[nodiscard]] bool Running() const { return child_ != nullptr; }
  [[nodiscard]] std::uint16_t Port() const { return port_; }
  [[nodiscard]] std::string Url() const { return "redis://127.0.0.1:" + std::to_string(port_); }

  // Starts it on its port; false when it does not accept connections within a few seconds.
  bool Start() {
    child_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        Program()->string(), "--port", std::to_string(port_), "--bind", "127.0.0.1", "--dir", dir_.string(),
        "--logfile", (dir_ / "redis.log").string(), "--save", "", "--appendonly", "yes", "--protected-mode",
        "no"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      if (Accepts()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // Shuts it down as a service manager would (its data is written out first) and waits for it.
  void Stop() {
    if (!child_) return;
    child_->Kill(SIGTERM);
    child_->Wait();
    child_.reset();
  }

  RedisServer(const RedisServer&) = delete;
  RedisServer& operator=(const RedisServer&) = delete;
  ~RedisServer() {
    Stop();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

 private:
  static std::uint16_t FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
  }

  [[nodiscard]] bool Accepts() const {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port_);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
  }

  std::filesystem::path dir_;
  std::uint16_t port_ = 0;
  std::unique_ptr<ChildProcess> child_;
};

}  // namespace testsupport
