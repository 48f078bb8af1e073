/*
 * Hands an http or https address to xdg-open as a child process and follows it without blocking.
 * Open() starts the child and sets Pending; repeated Poll() calls settle that to Opened or Failed
 * from the exit code, or to Opened once two seconds have passed. handler_ is the pid still to be
 * collected, or -1, and Reap() collects an ended child without waiting for a running one.
 */
#include "sdk/services/UrlOpener.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.hpp"

extern char** environ;

namespace sdk::services {
namespace {

// xdg-open waits for a browser it starts itself; by then the page is on screen.
constexpr auto kBrowserStartedAfter = std::chrono::seconds(2);

// xdg-open's own exit codes.
std::string Describe(int exitCode) {
  switch (exitCode) {
    case 3: return "xdg-open found no browser for it";
    case 4: return "the browser could not open it";
    default: return fmt::format("xdg-open ended with code {}", exitCode);
  }
}

}  // namespace

const char* ToString(UrlOpener::Outcome outcome) {
  switch (outcome) {
    case UrlOpener::Outcome::Pending: return "pending";
    case UrlOpener::Outcome::Opened: return "opened";
    case UrlOpener::Outcome::Failed: return "failed";
    case UrlOpener::Outcome::None: break;
  }
  return "none";
}

UrlOpener::~UrlOpener() { Reap(); }

bool UrlOpener::Open(const std::string& url) {
  // Addresses come from build settings and the update manifest: never hand the system a file or a
  // program to open.
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
    engine::log::Warn("not opening \"{}\": only http and https addresses are opened", url);
    return false;
  }
  Reap();
  // Set before the start because Fail() and Poll() log this address.
  lastOpened_ = url;
  failure_.clear();
  if (headless_) {
    engine::log::Info("open URL {}", url);
    outcome_ = Outcome::Opened;
    return true;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard output is the console's answer channel; nothing else may write there.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // argv needs writable strings, hence the copies. The address is passed as one argument, not as
  // part of a shell command line, so an & in it does not split it.
  std::string program = "xdg-open";
  std::string address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  const int error = posix_spawnp(&handler_, "xdg-open", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    // A failed start leaves no pid to wait for; -1 makes Reap() pass over it.
    handler_ = -1;
    Fail(error == ENOENT ? "there is no xdg-open to hand it to" : fmt::format("xdg-open could not start: {}", std::strerror(error)));
    return false;
  }
  outcome_ = Outcome::Pending;
  handedOverAt_ = std::chrono::steady_clock::now();
  return true;
}

UrlOpener::Outcome UrlOpener::Poll() {
  if (outcome_ != Outcome::Pending) {
    Reap();
    return outcome_;
  }
  int status = 0;
  const pid_t ended = ::waitpid(handler_, &status, WNOHANG);
  if (ended == handler_) {
    handler_ = -1;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      outcome_ = Outcome::Opened;
    } else {
      Fail(WIFEXITED(status) ? Describe(WEXITSTATUS(status)) : "xdg-open was killed");
      return outcome_;
    }
  } else if (std::chrono::steady_clock::now() - handedOverAt_ >= kBrowserStartedAfter) {
    // handler_ stays set: xdg-open is still running, and a later Reap() can collect it.
    outcome_ = Outcome::Opened;
  } else {
    return outcome_;
  }
  // Reached only on the change from Pending to Opened, hence one log line per address.
  engine::log::Info("opened {} in the browser", lastOpened_);
  return outcome_;
}

void UrlOpener::Fail(std::string reason) {
  outcome_ = Outcome::Failed;
  failure_ = std::move(reason);
  engine::log::Warn("cannot open {}: {}", lastOpened_, failure_);
}

void UrlOpener::Reap() {
  // waitpid() would take 0 or -1 to mean other children of the game, not this one.
  if (handler_ <= 0) return;
  // 0 means still running, so the pid is kept; the pid itself or an error means there is nothing
  // left to collect.
  if (::waitpid(handler_, nullptr, WNOHANG) != 0) handler_ = -1;
}

}  // namespace sdk::services
