/*
 * Carries out HTTP requests one at a time, in the order sent, on a single worker thread. Send()
 * queues a job and wakes Work(), which runs Perform() without the lock and puts the reply and its
 * callback on finished_ for Poll() to deliver. mutex_ guards the queues, outstanding_, active_ and
 * stopping_; settings_, host_ and port_ are fixed before the worker starts and are read without
 * it.
 */
#include "sdk/services/ServicesClient.hpp"

#include <httplib.h>

#include "sdk/online/RelayAddress.hpp"

namespace sdk::services {

namespace {

template <class Duration>
std::pair<time_t, time_t> Split(Duration duration) {
  // httplib takes whole seconds and the remaining microseconds: 800 ms gives {0, 800000}, 35000 ms
  // gives {35, 0}.
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
  return {static_cast<time_t>(micros / 1'000'000), static_cast<time_t>(micros % 1'000'000)};
}

}  // namespace

ServicesClient::ServicesClient(ServicesClientSettings settings) : settings_(std::move(settings)) {
  std::string_view hostPort = settings_.address;
  // A scheme in the address overrides settings_.https; without one the setting stands.
  for (const auto& [scheme, secure] : {std::pair{std::string_view("https://"), true}, std::pair{std::string_view("http://"), false}}) {
    if (hostPort.substr(0, scheme.size()) == scheme) {
      hostPort.remove_prefix(scheme.size());
      settings_.https = secure;
    }
  }
  // An address that does not parse leaves port_ at 0, which Perform() answers with an error for
  // each request.
  if (const auto address = online::ParseRelayAddress(hostPort)) {
    host_ = address->host;
    port_ = address->port;
  }
  worker_ = std::thread([this] { Work(); });
}

ServicesClient::~ServicesClient() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    // Can break off a request in flight, so that join() need not wait out its read time-out. The
    // client lives in Work(), which cannot have returned while active_ is set.
    if (active_ != nullptr) active_->stop();
  }
  wake_.notify_all();
  worker_.join();
}

void ServicesClient::Send(std::string method, std::string path, std::string body, std::string token, Done done,
                          std::optional<std::chrono::milliseconds> readTimeout) {
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back({std::move(method), std::move(path), std::move(body), std::move(token), std::move(done), readTimeout});
    ++outstanding_;
  }
  wake_.notify_one();
}

void ServicesClient::Poll() {
  // Most frames have nothing back: they make no queue of their own.
  std::unique_lock lock(mutex_);
  if (finished_.empty()) return;
  std::deque<Finished> ready;
  ready.swap(finished_);
  outstanding_ -= ready.size();
  // A callback may call Send(), which would deadlock if mutex_ were still held.
  lock.unlock();
  for (Finished& finished : ready) {
    if (finished.done) finished.done(finished.reply);
  }
}

std::size_t ServicesClient::Outstanding() const {
  const std::lock_guard lock(mutex_);
  return outstanding_;
}

HttpReply ServicesClient::Perform(httplib::Client& client, const Job& job) const {
  HttpReply reply;
  if (port_ == 0) {
    reply.error = "the services address \"" + settings_.address + "\" is not HOST:PORT";
    return reply;
  }
  httplib::Headers headers;
  if (!job.token.empty()) headers.emplace("Authorization", "Bearer " + job.token);
  const auto [readSeconds, readMicros] = Split(job.readTimeout.value_or(settings_.readTimeout));
  // Set for each job because the client is reused: a score's 35 s would otherwise stay for the
  // next request.
  client.set_read_timeout(readSeconds, readMicros);
  httplib::Result result = job.method == "GET" ? client.Get(job.path.c_str(), headers)
                                               : client.Post(job.path.c_str(), headers, job.body, "application/json");
  // False means no HTTP response came; a 404 or 500 passes on with its status and body.
  if (!result) {
    reply.error = "services server " + settings_.address + " unreachable: " + httplib::to_string(result.error());
    return reply;
  }
  reply.status = result->status;
  reply.body = result->body;
  return reply;
}

void ServicesClient::Work() {
  const std::string scheme = settings_.https ? "https://" : "http://";
  httplib::Client client(scheme + host_ + ":" + std::to_string(port_));
  const auto [connectSeconds, connectMicros] = Split(settings_.connectTimeout);
  const auto [readSeconds, readMicros] = Split(settings_.readTimeout);
  client.set_connection_timeout(connectSeconds, connectMicros);
  client.set_read_timeout(readSeconds, readMicros);
  client.set_write_timeout(readSeconds, readMicros);
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  if (!settings_.caCertificateFile.empty()) client.set_ca_cert_path(settings_.caCertificateFile.c_str());
  while (true) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // Jobs still queued at shutdown are dropped, and their callbacks never run.
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      active_ = &client;
    }
    HttpReply reply = Perform(client, job);
    const std::lock_guard lock(mutex_);
    active_ = nullptr;
    finished_.push_back({std::move(reply), std::move(job.done)});
  }
}

}  // namespace sdk::services
