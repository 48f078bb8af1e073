#include "relay/api/ServicesHttpServer.hpp"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>

namespace relay::api {

namespace {

void Serve(ServicesApi& api, const httplib::Request& request, httplib::Response& response) {
  ApiRequest call;
  call.method = request.method;
  call.path = request.path;
  call.query.insert(request.params.begin(), request.params.end());
  call.authorization = request.get_header_value("Authorization");
  call.remoteAddress = request.remote_addr;
  call.body = request.body;
  const ApiResponse answer = api.Handle(call);
  response.status = answer.status;
  response.set_content(answer.body, "application/json");
}

}  // namespace

ServicesHttpServer::ServicesHttpServer(ServicesApi& api, HttpServerSettings settings)
    : api_(api), settings_(std::move(settings)) {}

ServicesHttpServer::~ServicesHttpServer() { Stop(); }

bool ServicesHttpServer::Start(std::string& error) {
  const bool wantsTls = settings_.certificateFile || settings_.privateKeyFile;
  if (wantsTls) {
    if (!settings_.certificateFile || !settings_.privateKeyFile) {
      error = "HTTPS needs both a certificate file and a private key file";
      return false;
    }
    auto secure = std::make_unique<httplib::SSLServer>(settings_.certificateFile->c_str(), settings_.privateKeyFile->c_str());
    if (!secure->is_valid()) {
      error = "cannot load the certificate " + settings_.certificateFile->string() + " or the key " +
              settings_.privateKeyFile->string();
      return false;
    }
    server_ = std::move(secure);
    secure_ = true;
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  const std::size_t maxBody = api_.Settings().limits.maxBodyBytes;
  server_->set_payload_max_length(maxBody);
  server_->set_read_timeout(5, 0);
  server_->set_write_timeout(5, 0);
  server_->set_keep_alive_max_count(100);
  // A worker waits this long on an idle kept-alive connection before it lets it go, and a stop waits for
  // every worker: with the library's 5 s, one game's open connection held the relay's stop for 5 s.
  server_->set_keep_alive_timeout(1);
  // Small JSON answers: without this, Nagle's algorithm and delayed acknowledgements add ~40 ms each.
  server_->set_tcp_nodelay(true);
  // cpp-httplib's default also sets SO_REUSEPORT, which lets a second server bind the same port and
  // take a share of the requests (another secret, another database). Only address reuse is wanted.
  server_->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
    Serve(api_, request, response);
  };
  server_->Get(".*", handler);
  server_->Post(".*", handler);
  server_->Put(".*", handler);
  server_->Delete(".*", handler);

  if (settings_.port == 0) {
    const int port = server_->bind_to_any_port(settings_.bindAddress);
    if (port <= 0) {
      error = "cannot bind the services API to " + settings_.bindAddress;
      return false;
    }
    port_ = static_cast<std::uint16_t>(port);
  } else {
    if (!server_->bind_to_port(settings_.bindAddress, settings_.port)) {
      error = "cannot bind the services API to " + settings_.bindAddress + ":" + std::to_string(settings_.port);
      return false;
    }
    port_ = settings_.port;
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // A stop before the listening loop runs would be lost (the loop would then run for ever), so Start
  // returns only once it runs.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!server_->is_running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!server_->is_running()) {
    error = "the services API did not start listening";
    Stop();
    return false;
  }
  return true;
}

void ServicesHttpServer::Stop() {
  if (!server_) return;
  server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

}  // namespace relay::api
