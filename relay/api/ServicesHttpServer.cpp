#include "relay/api/ServicesHttpServer.hpp"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <string_view>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace relay::api {

namespace {

namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;
using beast::error_code;

// Threads that move bytes; the API's work happens on the workers, so these never wait on the store.
constexpr unsigned kNetworkThreads = 2;
constexpr unsigned kWorkerThreads = 4;
// How long a refused request's remaining input is read and thrown away before the connection closes,
// so that closing does not reset the connection before the client has read the refusal.
constexpr auto kLinger = std::chrono::milliseconds(500);
constexpr auto kAcceptRetry = std::chrono::milliseconds(50);

// Open connections per source address, and in all.
class ConnectionCounts {
 public:
  ConnectionCounts(std::size_t perAddress, std::size_t total) : perAddress_(perAddress), total_(total) {}

  bool TryTake(const std::string& address) {
    const std::lock_guard lock(mutex_);
    std::size_t& count = counts_[address];
    if (count >= perAddress_ || open_ >= total_) {
      if (count == 0) counts_.erase(address);
      return false;
    }
    ++count;
    ++open_;
    return true;
  }

  void Give(const std::string& address) {
    const std::lock_guard lock(mutex_);
    auto count = counts_.find(address);
    if (count != counts_.end() && --count->second == 0) counts_.erase(count);
    --open_;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, std::size_t> counts_;
  std::size_t open_ = 0;
  const std::size_t perAddress_;
  const std::size_t total_;
};

// One connection's place in the counts, given back when the connection ends.
class ConnectionSlot {
 public:
  ConnectionSlot(ConnectionCounts& counts, std::string address) : counts_(&counts), address_(std::move(address)) {}
  ~ConnectionSlot() {
    if (counts_) counts_->Give(address_);
  }
  ConnectionSlot(ConnectionSlot&& other) noexcept
      : counts_(std::exchange(other.counts_, nullptr)), address_(std::move(other.address_)) {}
  ConnectionSlot(const ConnectionSlot&) = delete;
  ConnectionSlot& operator=(const ConnectionSlot&) = delete;
  ConnectionSlot& operator=(ConnectionSlot&&) = delete;
  const std::string& Address() const { return address_; }

 private:
  ConnectionCounts* counts_;
  std::string address_;
};

// What every connection shares; it outlives them all.
struct Shared {
  Shared(ServicesApi& api, const HttpServerSettings& settings)
      : api(api), settings(settings), counts(settings.maxConnectionsPerAddress, settings.maxConnections) {}

  ServicesApi& api;
  const HttpServerSettings& settings;
  ConnectionCounts counts;
  net::thread_pool workers{kWorkerThreads};
  std::optional<ssl::context> tls;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX escapes decoded (and '+' as a space in a query); a malformed escape is kept as it is.
std::string Decoded(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
      i += 2;
    } else {
      out.push_back(plusIsSpace && c == '+' ? ' ' : c);
    }
  }
  return out;
}

std::multimap<std::string, std::string> QueryOf(std::string_view query) {
  std::multimap<std::string, std::string> params;
  while (!query.empty()) {
    const std::size_t end = std::min(query.find('&'), query.size());
    const std::string_view pair = query.substr(0, end);
    query.remove_prefix(std::min(end + 1, query.size()));
    if (pair.empty()) continue;
    const std::size_t equals = pair.find('=');
    const std::string_view key = pair.substr(0, equals);
    const std::string_view value = equals == std::string_view::npos ? std::string_view{} : pair.substr(equals + 1);
    params.emplace(Decoded(key, true), Decoded(value, true));
  }
  return params;
}

ApiRequest ToApiRequest(http::request<http::string_body>& request, const std::string& remoteAddress) {
  ApiRequest call;
  call.method = std::string(request.method_string());
  const beast::string_view beastTarget = request.target();
  const std::string_view target(beastTarget.data(), beastTarget.size());
  const std::size_t question = target.find('?');
  call.path = Decoded(target.substr(0, question), false);
  if (question != std::string_view::npos) call.query = QueryOf(target.substr(question + 1));
  call.authorization = std::string(request[http::field::authorization]);
  call.remoteAddress = remoteAddress;
  call.body = std::move(request.body());
  return call;
}

std::string ErrorBody(std::string_view why) { return std::string(R"({"error": ")") + std::string(why) + "\"}"; }

template <class Stream>
class Connection : public std::enable_shared_from_this<Connection<Stream>> {
 public:
  Connection(Stream stream, Shared& shared, ConnectionSlot slot)
      : stream_(std::move(stream)), shared_(shared), slot_(std::move(slot)) {}

  void Start() {
    Socket().expires_after(shared_.settings.headerDeadline);
    waitingSince_ = std::chrono::steady_clock::now();
    if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
      ReadHeader();
    } else {
      stream_.async_handshake(ssl::stream_base::server, [self = this->shared_from_this()](error_code ec) {
        if (!ec) self->ReadHeader();
      });
    }
  }

 private:
  using Parser = http::request_parser<http::string_body>;

  beast::tcp_stream& Socket() { return beast::get_lowest_layer(stream_); }

  // The header deadline runs from the connection or the previous answer; it is set by the caller.
  void ReadHeader() {
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(shared_.settings.maxHeaderBytes));
    // The parser weighs a declared length against the limit as soon as the headers are in, before the
    // route is known: it starts at the largest (a score with its replay), lowered below for the others.
    parser_->body_limit(MaxScoreBodyBytes(shared_.api.Settings().limits));
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = this->shared_from_this()](error_code ec, std::size_t) { self->OnHeader(ec); });
  }

  void OnHeader(error_code ec) {
    if (ec) return Refuse(ec);
    Socket().expires_at(waitingSince_ + shared_.settings.requestDeadline);
    // A score carries its replay: its route alone takes a body that large, and only from a signed-in
    // player, so that strangers cannot make the server hold a megabyte a connection.
    const beast::string_view target = parser_->get().target();
    const std::string_view path(target.data(), std::min(target.size(), target.find('?')));
    const std::size_t limit = shared_.api.Settings().limits.maxBodyBytes;
    const auto declared = parser_->content_length();
    if (path.starts_with("/v1/leaderboards/") && path.ends_with("/scores")) {
      const beast::string_view authorization = parser_->get()[http::field::authorization];
      const bool large = !declared || *declared > limit;
      if (large && !shared_.api.Authorizes(std::string_view(authorization.data(), authorization.size()))) {
        return Answer(401, ErrorBody("invalid or expired session token"), false);
      }
    } else {
      if (declared && *declared > limit) return Answer(413, ErrorBody("request body too large"), false);
      parser_->body_limit(limit);
    }
    if (parser_->is_done()) return Dispatch();
    http::async_read(stream_, buffer_, *parser_, [self = this->shared_from_this()](error_code readError, std::size_t) {
      if (readError) return self->Refuse(readError);
      self->Dispatch();
    });
  }

  // A request that cannot be had whole: answered when the client deserves to know why, else dropped.
  void Refuse(error_code ec) {
    if (ec == http::error::body_limit) return Answer(413, ErrorBody("request body too large"), false);
    if (ec == http::error::header_limit) return Answer(431, ErrorBody("request headers too large"), false);
    // The parser's other complaints are about what was sent; a timeout or a closed socket is not.
    const bool malformed = &ec.category() == &make_error_code(http::error::bad_target).category() &&
                           ec != http::error::end_of_stream && ec != http::error::partial_message;
    if (malformed) return Answer(400, ErrorBody("malformed request"), false);
    Close();
  }

  void Dispatch() {
    http::request<http::string_body> request = parser_->release();
    const bool keepAlive = request.keep_alive() && ++served_ < shared_.settings.maxRequestsPerConnection;
    version_ = request.version();
    // A score waits for its replay's verdict without holding a worker: the answer is written whenever
    // it comes, on the connection's own strand.
    net::post(shared_.workers, [self = this->shared_from_this(), call = ToApiRequest(request, slot_.Address()),
                                keepAlive]() mutable {
      self->shared_.api.HandleAsync(call, [self, keepAlive](ApiResponse answer) {
        net::post(self->stream_.get_executor(), [self, answer = std::move(answer), keepAlive]() mutable {
          self->Answer(answer.status, std::move(answer.body), keepAlive, answer.contentType, answer.retryAfterSeconds);
        });
      });
    });
  }

  void Answer(int status, std::string body, bool keepAlive, const std::string& contentType = "application/json",
              int retryAfterSeconds = 0) {
    response_ = {};
    response_.version(version_);
    response_.result(static_cast<unsigned>(status));
    response_.set(http::field::content_type, contentType);
    if (retryAfterSeconds > 0) response_.set(http::field::retry_after, std::to_string(retryAfterSeconds));
    response_.keep_alive(keepAlive);
    response_.body() = std::move(body);
    response_.prepare_payload();
    Socket().expires_after(shared_.settings.writeDeadline);
    http::async_write(stream_, response_,
                      [self = this->shared_from_this(), keepAlive](error_code ec, std::size_t) {
                        if (ec) return self->Close();
                        if (!keepAlive) return self->Linger();
                        self->Socket().expires_after(self->shared_.settings.headerDeadline);
                        self->waitingSince_ = std::chrono::steady_clock::now();
                        self->ReadHeader();
                      });
  }

  // After the last answer: no more to send, and whatever the client still sends is read and dropped
  // for a moment, so the answer is not lost to a reset.
  void Linger() {
    error_code ignored;
    Socket().socket().shutdown(tcp::socket::shutdown_send, ignored);
    Socket().expires_after(kLinger);
    Discard();
  }

  void Discard() {
    Socket().async_read_some(net::buffer(discard_), [self = this->shared_from_this()](error_code ec, std::size_t) {
      if (ec) return self->Close();
      self->Discard();
    });
  }

  void Close() {
    error_code ignored;
    Socket().socket().close(ignored);
  }

  Stream stream_;
  Shared& shared_;
  ConnectionSlot slot_;
  beast::flat_buffer buffer_;
  std::optional<Parser> parser_;
  http::response<http::string_body> response_;
  std::chrono::steady_clock::time_point waitingSince_{};
  std::size_t served_ = 0;
  unsigned version_ = 11;
  std::array<char, 4096> discard_{};
};

}  // namespace

class ServicesHttpServer::Running {
 public:
  Running(ServicesApi& api, const HttpServerSettings& settings)
      : shared_(api, settings) {}
  ~Running() { Stop(); }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

  bool UseTls(const std::filesystem::path& certificate, const std::filesystem::path& key, std::string& error) {
    shared_.tls.emplace(ssl::context::tls_server);
    error_code ec;
    shared_.tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                                 ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1,
                             ec);
    if (!ec) shared_.tls->use_certificate_chain_file(certificate.string(), ec);
    if (!ec) shared_.tls->use_private_key_file(key.string(), ssl::context::pem, ec);
    if (!ec) return true;
    error = "cannot load the certificate " + certificate.string() + " or the key " + key.string() + ": " + ec.message();
    return false;
  }

  // The bound port, or 0 with the reason.
  std::uint16_t Bind(const std::string& address, std::uint16_t port, std::string& error) {
    error_code ec;
    const auto ip = net::ip::make_address(address, ec);
    const tcp::endpoint endpoint(ip, port);
    if (!ec) acceptor_.open(endpoint.protocol(), ec);
    // Address reuse only: port reuse would let a second server take a share of the requests.
    if (!ec) acceptor_.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(net::socket_base::max_listen_connections, ec);
    const std::uint16_t bound = ec ? 0 : acceptor_.local_endpoint(ec).port();
    if (ec || bound == 0) {
      error = "cannot bind the services API to " + address + (port ? ":" + std::to_string(port) : "") + ": " +
              ec.message();
      return 0;
    }
    return bound;
  }

  void Serve() {
    Accept();
    for (unsigned i = 0; i < kNetworkThreads; ++i) threads_.emplace_back([this] { io_.run(); });
  }

  // Prompt: open connections are dropped, and only a request the API is handling is waited for.
  void Stop() {
    io_.stop();
    for (auto& thread : threads_) thread.join();
    threads_.clear();
    shared_.workers.stop();
    shared_.workers.join();
  }

 private:
  void Accept() {
    acceptor_.async_accept(net::make_strand(io_), [this](error_code ec, tcp::socket socket) {
      if (ec == net::error::operation_aborted) return;
      if (ec) {
        // Out of file descriptors, most likely: try again shortly rather than stop serving.
        spdlog::warn("services API cannot accept a connection: {}", ec.message());
        retry_.expires_after(kAcceptRetry);
        retry_.async_wait([this](error_code waitError) {
          if (!waitError) Accept();
        });
        return;
      }
      Admit(std::move(socket));
      Accept();
    });
  }

  void Admit(tcp::socket socket) {
    error_code ec;
    const tcp::endpoint remote = socket.remote_endpoint(ec);
    if (ec) return;
    std::string address = remote.address().to_string();
    // Over its share, the connection is closed here, before a byte of it is read.
    if (!shared_.counts.TryTake(address)) return;
    ConnectionSlot slot(shared_.counts, std::move(address));
    // Small JSON answers: without this, Nagle's algorithm and delayed acknowledgements add ~40 ms each.
    socket.set_option(tcp::no_delay(true), ec);
    beast::tcp_stream stream(std::move(socket));
    if (shared_.tls) {
      using Secure = beast::ssl_stream<beast::tcp_stream>;
      std::make_shared<Connection<Secure>>(Secure(std::move(stream), *shared_.tls), shared_, std::move(slot))->Start();
    } else {
      std::make_shared<Connection<beast::tcp_stream>>(std::move(stream), shared_, std::move(slot))->Start();
    }
  }

  Shared shared_;
  net::io_context io_{static_cast<int>(kNetworkThreads)};
  tcp::acceptor acceptor_{io_};
  net::steady_timer retry_{io_};
  std::vector<std::thread> threads_;
};

ServicesHttpServer::ServicesHttpServer(ServicesApi& api, HttpServerSettings settings)
    : api_(api), settings_(std::move(settings)) {}

ServicesHttpServer::~ServicesHttpServer() { Stop(); }

bool ServicesHttpServer::Start(std::string& error) {
  const bool wantsTls = settings_.certificateFile || settings_.privateKeyFile;
  if (wantsTls && (!settings_.certificateFile || !settings_.privateKeyFile)) {
    error = "HTTPS needs both a certificate file and a private key file";
    return false;
  }
  auto running = std::make_unique<Running>(api_, settings_);
  if (wantsTls && !running->UseTls(*settings_.certificateFile, *settings_.privateKeyFile, error)) return false;
  const std::uint16_t port = running->Bind(settings_.bindAddress, settings_.port, error);
  if (port == 0) return false;
  running->Serve();
  running_ = std::move(running);
  port_ = port;
  secure_ = wantsTls;
  return true;
}

void ServicesHttpServer::Stop() { running_.reset(); }

}  // namespace relay::api
