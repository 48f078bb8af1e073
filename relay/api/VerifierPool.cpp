#include "relay/api/VerifierPool.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

extern char** environ;

namespace relay::api {

namespace {

using Clock = std::chrono::steady_clock;

// A verdict is a short JSON object; a longer answer is not one.
constexpr std::size_t kMaxVerdictBytes = 64 * 1024;
// How often an idle worker looks whether its verifier still runs.
constexpr auto kIdleCheck = std::chrono::milliseconds(500);

// A write to a verifier that has died raises SIGPIPE in the writing thread; the workers keep it blocked
// and take it back, so the write fails with EPIPE whatever the program does with the signal.
sigset_t PipeSignal() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  return set;
}

void DropPendingPipeSignal() {
  const sigset_t set = PipeSignal();
  const timespec now{};
  while (::sigtimedwait(&set, nullptr, &now) == SIGPIPE) {
  }
}

int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// Both ends of a pipe, closed unless handed on.
struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int ends[2];
    // Close-on-exec: a verifier started later must not hold another's pipe open.
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    read = ends[0];
    write = ends[1];
  }
  ~Pipe() {
    if (read >= 0) ::close(read);
    if (write >= 0) ::close(write);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  bool Open() const { return read >= 0 && write >= 0; }
  int Take(int& end) { return std::exchange(end, -1); }
};

}  // namespace

// One verifier process and the pipes to it.
class VerifierPool::Process {
 public:
  ~Process() { Kill(); }

  bool Spawn(const std::filesystem::path& program, std::string& error) {
    Pipe input;
    Pipe output;
    if (!input.Open() || !output.Open()) {
      error = std::string("cannot make a pipe: ") + std::strerror(errno);
      return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input.read, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output.write, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The program is run directly, never through a shell, with no argument from outside.
    const std::string path = program.string();
    std::vector<char*> argv{const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
      error = "cannot run " + path + ": " + std::strerror(failed);
      return false;
    }
    pid_.store(pid);
    toChild_ = input.Take(input.write);
    fromChild_ = output.Take(output.read);
    ::fcntl(toChild_, F_SETFL, ::fcntl(toChild_, F_GETFL) | O_NONBLOCK);
    ::fcntl(fromChild_, F_SETFL, ::fcntl(fromChild_, F_GETFL) | O_NONBLOCK);
    pending_.clear();
    return true;
  }

  pid_t Id() const { return pid_.load(); }

  // False once the process has ended (it is then reaped), with how it ended.
  bool Running(std::string& ended) {
    const pid_t pid = pid_.load();
    if (pid <= 0) return false;
    int status = 0;
    const pid_t reaped = ::waitpid(pid, &status, WNOHANG);
    if (reaped == 0) return true;
    ended = WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                : "exited with status " + std::to_string(WEXITSTATUS(status));
    Forget();
    return false;
  }

  // Sends one line and reads the answer line; nullopt with the reason when none came by the deadline.
  std::optional<std::string> Exchange(const std::string& line, Clock::time_point deadline, bool& timedOut,
                                      std::string& error) {
    timedOut = false;
    if (!WriteAll(line, deadline, timedOut, error)) return std::nullopt;
    return ReadLine(deadline, timedOut, error);
  }

  void Kill() {
    const pid_t pid = pid_.load();
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    Forget();
  }

  // Closing its input asks the verifier to finish; it is killed when it has not by the deadline.
  void Finish(Clock::time_point deadline) {
    if (toChild_ >= 0) ::close(std::exchange(toChild_, -1));
    std::string ended;
    while (Running(ended) && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Kill();
  }

 private:
  void Forget() {
    pid_.store(0);
    if (toChild_ >= 0) ::close(std::exchange(toChild_, -1));
    if (fromChild_ >= 0) ::close(std::exchange(fromChild_, -1));
    pending_.clear();
  }

  bool WriteAll(const std::string& line, Clock::time_point deadline, bool& timedOut, std::string& error) {
    std::size_t sent = 0;
    while (sent < line.size()) {
      pollfd ready{toChild_, POLLOUT, 0};
      const int polled = ::poll(&ready, 1, MillisecondsUntil(deadline));
      if (polled == 0) {
        timedOut = true;
        return false;
      }
      if (polled < 0 && errno == EINTR) continue;
      const ssize_t wrote = ::write(toChild_, line.data() + sent, line.size() - sent);
      if (wrote < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (wrote <= 0) {
        DropPendingPipeSignal();
        error = "the verifier stopped reading";
        return false;
      }
      sent += static_cast<std::size_t>(wrote);
    }
    return true;
  }

  std::optional<std::string> ReadLine(Clock::time_point deadline, bool& timedOut, std::string& error) {
    while (true) {
      if (const std::size_t end = pending_.find('\n'); end != std::string::npos) {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        return line;
      }
      if (pending_.size() > kMaxVerdictBytes) {
        error = "the verifier answered something other than a verdict";
        return std::nullopt;
      }
      pollfd ready{fromChild_, POLLIN, 0};
      const int polled = ::poll(&ready, 1, MillisecondsUntil(deadline));
      if (polled == 0) {
        timedOut = true;
        return std::nullopt;
      }
      if (polled < 0 && errno == EINTR) continue;
      char chunk[4096];
      const ssize_t got = ::read(fromChild_, chunk, sizeof chunk);
      if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (got <= 0) {
        error = "the verifier stopped during the check";
        return std::nullopt;
      }
      pending_.append(chunk, static_cast<std::size_t>(got));
    }
  }

  std::atomic<pid_t> pid_{0};
  int toChild_ = -1;
  int fromChild_ = -1;
  std::string pending_;
};

VerifierPool::VerifierPool(VerifierPoolSettings settings) : settings_(std::move(settings)) {}

VerifierPool::~VerifierPool() { Stop(); }

bool VerifierPool::Start(std::string& error) {
  if (::access(settings_.program.c_str(), X_OK) != 0) {
    error = "the score verifier " + settings_.program.string() + " cannot be run: " + std::strerror(errno);
    return false;
  }
  const std::size_t count = std::max<std::size_t>(settings_.processes, 1);
  for (std::size_t slot = 0; slot < count; ++slot) {
    processes_.push_back(std::make_unique<Process>());
    if (!processes_.back()->Spawn(settings_.program, error)) {
      processes_.clear();
      error = "the score verifier cannot start: " + error;
      return false;
    }
  }
  for (std::size_t slot = 0; slot < count; ++slot) workers_.emplace_back([this, slot] { Work(slot); });
  return true;
}

void VerifierPool::Stop() {
  std::deque<Job> abandoned;
  {
    const std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
    abandoned.swap(waiting_);
    admitted_ -= abandoned.size();
  }
  wake_.notify_all();
  // A verifier in the middle of a replay is killed; the worker waiting on it then sees it end.
  for (const auto& process : processes_) {
    if (const pid_t pid = process->Id(); pid > 0) ::kill(pid, SIGKILL);
  }
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
  for (const auto& process : processes_) process->Finish(Clock::now());
  for (Job& job : abandoned) job.done({ScoreVerdict::Outcome::Failed, {}, "the services node is stopping"});
}

void VerifierPool::Verify(std::string replayText, std::function<void(ScoreVerdict)> done) {
  // The verifiers read a replay a line: a line break inside the text (JSON whitespace, where it can
  // only be) would split it into two submissions and put every later answer out of step.
  std::replace_if(replayText.begin(), replayText.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  replayText.push_back('\n');
  {
    std::unique_lock lock(mutex_);
    if (stopping_ || processes_.empty()) {
      lock.unlock();
      done({ScoreVerdict::Outcome::Failed, {}, "the score verifiers are not running"});
      return;
    }
    if (admitted_ >= processes_.size() + settings_.maxWaiting) {
      lock.unlock();
      done({ScoreVerdict::Outcome::Busy, {}, "every score verifier is busy"});
      return;
    }
    ++admitted_;
    waiting_.push_back({std::move(replayText), std::move(done)});
  }
  wake_.notify_one();
}

std::vector<pid_t> VerifierPool::ProcessIds() const {
  std::vector<pid_t> ids;
  for (const auto& process : processes_) ids.push_back(process->Id());
  return ids;
}

std::uint64_t VerifierPool::Restarts() const {
  const std::lock_guard lock(mutex_);
  return restarts_;
}

bool VerifierPool::EnsureRunning(std::size_t slot, std::string& error) {
  Process& process = *processes_[slot];
  std::string ended;
  if (process.Running(ended)) return true;
  {
    const std::lock_guard lock(mutex_);
    if (stopping_) return false;
  }
  if (!ended.empty()) spdlog::warn("a score verifier {}; starting another", ended);
  if (!process.Spawn(settings_.program, error)) {
    spdlog::error("the score verifier cannot start again: {}", error);
    return false;
  }
  const std::lock_guard lock(mutex_);
  ++restarts_;
  return true;
}

void VerifierPool::Work(std::size_t slot) {
  const sigset_t pipe = PipeSignal();
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  while (true) {
    std::optional<Job> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait_for(lock, kIdleCheck, [this] { return stopping_ || !waiting_.empty(); });
      if (stopping_) return;
      if (!waiting_.empty()) {
        job.emplace(std::move(waiting_.front()));
        waiting_.pop_front();
      }
    }
    if (!job) {
      // Idle: a verifier that died between submissions is replaced before the next one needs it.
      std::string ignored;
      EnsureRunning(slot, ignored);
      continue;
    }
    ScoreVerdict verdict = Judge(slot, job->text);
    {
      const std::lock_guard lock(mutex_);
      --admitted_;
    }
    job->done(std::move(verdict));
  }
}

ScoreVerdict VerifierPool::Judge(std::size_t slot, const std::string& text) {
  std::string error;
  if (!EnsureRunning(slot, error)) return {ScoreVerdict::Outcome::Failed, {}, "the score verifier cannot start"};
  Process& process = *processes_[slot];
  bool timedOut = false;
  const auto deadline = Clock::now() + settings_.verdictTimeout;
  std::optional<std::string> line = process.Exchange(text, deadline, timedOut, error);
  if (line) return {ScoreVerdict::Outcome::Answered, std::move(*line), {}};
  process.Kill();
  if (timedOut) {
    const double seconds = std::chrono::duration<double>(settings_.verdictTimeout).count();
    spdlog::warn("a score verifier took longer than {:.1f} s over a replay and was stopped", seconds);
    error = fmt::format("the replay's check took longer than {:.1f} s", seconds);
  } else {
    spdlog::warn("a score verifier failed: {}", error);
  }
  std::string ignored;
  EnsureRunning(slot, ignored);
  return {ScoreVerdict::Outcome::Failed, {}, error};
}

}  // namespace relay::api
