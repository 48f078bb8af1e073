#pragma once
// The relay for end-to-end tests: swishvale-relay in the foreground, its relay and services on free
// loopback ports (tests of several checkouts run at once), each with its own data folder.
#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/ChildProcess.hpp"

namespace e2e {

using namespace std::chrono_literals;

// swishvale-relay in the foreground on a free loopback port, read from its "listening on" line.
class Relay {
 public:
  explicit Relay(const std::filesystem::path& dataDir, const std::vector<std::string>& extra = {})
      : process_(Arguments(dataDir, extra)) {
    const std::regex services(R"(services API on http://127\.0\.0\.1:(\d+))");
    const std::regex listening(R"(listening on 127\.0\.0\.1:(\d+))");
    while (const auto line = process_.ReadLine(5s)) {
      std::smatch match;
      if (std::regex_search(*line, match, services)) servicesPort_ = std::stoi(match[1]);
      if (std::regex_search(*line, match, listening)) {
        port_ = std::stoi(match[1]);
        return;
      }
    }
  }
  [[nodiscard]] std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  [[nodiscard]] int Port() const { return port_; }
  [[nodiscard]] int ServicesPort() const { return servicesPort_; }
  [[nodiscard]] pid_t Pid() const { return process_.Pid(); }
  // Ends the relay at once, as a service that goes down.
  void Kill() { process_.Kill(); }

 private:
  static std::vector<std::string> Arguments(const std::filesystem::path& dataDir, const std::vector<std::string>& extra) {
    std::vector<std::string> argv{SWISHVALE_RELAY_BINARY, "--port", "0", "--http-port", "0", "--foreground", "--data-dir",
                                  dataDir.string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
  }

  testsupport::ChildProcess process_;
  int port_ = 0;
  int servicesPort_ = 0;
};

}  // namespace e2e
