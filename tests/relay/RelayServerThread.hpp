#pragma once
// A real relay server on a free port of 127.0.0.1, serviced on its own thread for the test's life.

#include <atomic>
#include <stdexcept>
#include <thread>

#include "relay/RelayServer.hpp"

namespace relay::test {

class RelayServerThread {
 public:
  explicit RelayServerThread(RelayServerSettings settings = Defaults()) : server_(std::move(settings)) {
    std::string error;
    if (!server_.Start(error)) throw std::runtime_error(error);
    port_ = server_.Port();
    thread_ = std::thread([this] { server_.Run(stop_); });
  }
  ~RelayServerThread() { StopNow(); }

  std::uint16_t Port() const { return port_; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  // Stops the server (its connections are told) and joins its thread; then Stats() may be read.
  void StopNow() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  const RelayStats& Stats() const { return server_.Stats(); }

  static RelayServerSettings Defaults() {
    RelayServerSettings settings;
    settings.bindAddress = "127.0.0.1";
    settings.port = 0;
    settings.config.signingKey.fill(42);
    return settings;
  }

 private:
  RelayServer server_;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace relay::test
