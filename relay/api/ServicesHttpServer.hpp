#pragma once
// Serves ServicesApi over HTTP: plain HTTP, meant for loopback, or HTTPS when a certificate and a
// private key are configured. Event-driven (Boost.Beast on Asio): a connection that is slow to send its
// request costs a socket, never a thread, and is bounded in time and in number per address; the API's
// own work runs on a small pool of workers.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "relay/api/ServicesApi.hpp"

namespace relay::api {

struct HttpServerSettings {
  std::string bindAddress = "127.0.0.1";
  std::uint16_t port = kDefaultServicesPort;  // 0 picks a free one
  std::optional<std::filesystem::path> certificateFile;  // PEM; HTTPS needs both files
  std::optional<std::filesystem::path> privateKeyFile;
  // From the connection (or the previous answer on it) to the end of the request's headers (including
  // the TLS handshake), and to the end of its body; a request late for either is dropped unanswered.
  std::chrono::milliseconds headerDeadline{3000};
  std::chrono::milliseconds requestDeadline{10000};
  std::chrono::milliseconds writeDeadline{5000};
  // Open connections, taken before anything is read from them: a connection over either is closed at once.
  std::size_t maxConnectionsPerAddress = 8;
  std::size_t maxConnections = 8192;
  std::size_t maxRequestsPerConnection = 100;
  std::size_t maxHeaderBytes = 8 * 1024;
};

class ServicesHttpServer {
 public:
  ServicesHttpServer(ServicesApi& api, HttpServerSettings settings);
  ~ServicesHttpServer();
  ServicesHttpServer(const ServicesHttpServer&) = delete;
  ServicesHttpServer& operator=(const ServicesHttpServer&) = delete;

  // Binds and starts serving on threads of its own; false with the reason when it cannot.
  bool Start(std::string& error);
  // Closes every connection and returns once no thread of the server runs.
  void Stop();
  std::uint16_t Port() const { return port_; }
  bool Secure() const { return secure_; }

 private:
  class Running;

  ServicesApi& api_;
  HttpServerSettings settings_;
  std::unique_ptr<Running> running_;
  std::uint16_t port_ = 0;
  bool secure_ = false;
};

}  // namespace relay::api
