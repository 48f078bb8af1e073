#pragma once
// A few replay verifier processes (swishvale-verify) kept running beside the services: each is fed one
// replay a line on its standard input and answers one verdict a line. A verifier that dies is started
// again, one that takes longer than the timeout over a replay is killed, and when every verifier is
// busy and the queue behind them is full a submission is turned away at once rather than queued.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "relay/api/ScoreVerifier.hpp"

namespace relay::api {

inline constexpr const char* kVerifierProgramName = "swishvale-verify";

struct VerifierPoolSettings {
  std::filesystem::path program;
  std::size_t processes = 2;
  std::size_t maxWaiting = 8;  // submissions waiting for a free verifier, beyond the ones being judged
  // Longer than the longest level the replay reader admits takes to play (half an hour of play is
  // about ten seconds of simulation).
  std::chrono::milliseconds verdictTimeout{30000};
};

class VerifierPool final : public ScoreVerifier {
 public:
  explicit VerifierPool(VerifierPoolSettings settings);
  ~VerifierPool() override;
  VerifierPool(const VerifierPool&) = delete;
  VerifierPool& operator=(const VerifierPool&) = delete;

  // Starts every verifier; false with the reason when the program cannot be run.
  bool Start(std::string& error);
  // Ends the verifiers; whatever still waits is answered Failed. Later submissions fail at once.
  void Stop();
  void Verify(std::string replayText, std::function<void(ScoreVerdict)> done) override;

  // The running verifiers' process ids (0 for one being started again), and how many were replaced.
  std::vector<pid_t> ProcessIds() const;
  std::uint64_t Restarts() const;
  const VerifierPoolSettings& Settings() const { return settings_; }

 private:
  class Process;
  struct Job {
    std::string text;
    std::function<void(ScoreVerdict)> done;
  };

  void Work(std::size_t slot);
  ScoreVerdict Judge(std::size_t slot, const std::string& text);
  // Starts the slot's verifier when it is not running; false when it cannot be started.
  bool EnsureRunning(std::size_t slot, std::string& error);

  const VerifierPoolSettings settings_;
  std::vector<std::unique_ptr<Process>> processes_;
  std::vector<std::thread> workers_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> waiting_;
  std::size_t admitted_ = 0;  // waiting or being judged
  std::uint64_t restarts_ = 0;
  bool stopping_ = false;
};

}  // namespace relay::api
