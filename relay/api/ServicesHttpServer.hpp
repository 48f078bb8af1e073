#pragma once
// Serves ServicesApi over HTTP (cpp-httplib) on its own thread pool: plain HTTP, meant for loopback,
// or HTTPS when a certificate and a private key are configured.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "relay/api/ServicesApi.hpp"

namespace httplib {
class Server;
}

namespace relay::api {

struct HttpServerSettings {
  std::string bindAddress = "127.0.0.1";
  std::uint16_t port = kDefaultServicesPort;  // 0 picks a free one
  std::optional<std::filesystem::path> certificateFile;  // PEM; HTTPS needs both files
  std::optional<std::filesystem::path> privateKeyFile;
};

class ServicesHttpServer {
 public:
  ServicesHttpServer(ServicesApi& api, HttpServerSettings settings);
  ~ServicesHttpServer();
  ServicesHttpServer(const ServicesHttpServer&) = delete;
  ServicesHttpServer& operator=(const ServicesHttpServer&) = delete;

  // Binds and starts serving on a thread of its own; false with the reason when it cannot.
  bool Start(std::string& error);
  void Stop();
  std::uint16_t Port() const { return port_; }
  bool Secure() const { return secure_; }

 private:
  ServicesApi& api_;
  HttpServerSettings settings_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  std::uint16_t port_ = 0;
  bool secure_ = false;
};

}  // namespace relay::api
