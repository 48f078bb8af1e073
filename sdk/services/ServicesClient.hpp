#pragma once
// The game's HTTP client of the services API: requests go to a worker thread (cpp-httplib), and
// their callbacks run inside Poll(), on the thread that calls it (the game's main thread). A server
// that does not answer fails the request within the connect time-out; nothing ever waits on the
// network in the calling thread.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace httplib {
class Client;
}

namespace sdk::services {

inline constexpr const char* kDefaultServicesAddress = "127.0.0.1:7780";

struct ServicesClientSettings {
  std::string address = kDefaultServicesAddress;  // HOST:PORT; "https://HOST:PORT" sets https
  bool https = false;
  std::string caCertificateFile;  // for HTTPS: trust this PEM file (a self-signed server) beside the system's
  std::chrono::milliseconds connectTimeout{800};
  std::chrono::milliseconds readTimeout{3000};
};

struct HttpReply {
  int status = 0;      // 0: the server was not reached
  std::string body;
  std::string error;   // why it was not reached
  bool Reached() const { return status != 0; }
  bool Ok() const { return status >= 200 && status < 300; }
};

class ServicesClient {
 public:
  using Done = std::function<void(const HttpReply&)>;

  explicit ServicesClient(ServicesClientSettings settings = {});
  ~ServicesClient();
  ServicesClient(const ServicesClient&) = delete;
  ServicesClient& operator=(const ServicesClient&) = delete;

  // token may be empty (the manifest needs none). readTimeout, when given, replaces the settings' for
  // this request (a score waits for its replay to be played again).
  void Send(std::string method, std::string path, std::string body, std::string token, Done done,
            std::optional<std::chrono::milliseconds> readTimeout = std::nullopt);
  void Poll();
  // Requests sent whose callbacks have not run yet.
  std::size_t Outstanding() const;
  const ServicesClientSettings& Settings() const { return settings_; }

 private:
  struct Job {
    std::string method, path, body, token;
    Done done;
    std::optional<std::chrono::milliseconds> readTimeout;
  };
  struct Finished {
    HttpReply reply;
    Done done;
  };

  void Work();
  HttpReply Perform(httplib::Client& client, const Job& job) const;

  ServicesClientSettings settings_;
  std::string host_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::deque<Finished> finished_;
  std::size_t outstanding_ = 0;
  httplib::Client* active_ = nullptr;  // the worker's client while a request runs, so shutdown can cut it short
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace sdk::services
