#pragma once
// Opens an address in the system's browser through xdg-open, and finds out whether it did: xdg-open
// ending at once with a failure, or missing, means no browser took the address. Headless, nothing
// is opened and the address is logged instead. Only http and https addresses are opened.

#include <chrono>
#include <string>

#include <sys/types.h>

namespace sdk::services {

class UrlOpener {
 public:
  // What became of the last address handed over.
  enum class Outcome { None, Pending, Opened, Failed };

  explicit UrlOpener(bool headless) : headless_(headless) {}
  UrlOpener(const UrlOpener&) = delete;
  UrlOpener& operator=(const UrlOpener&) = delete;
  ~UrlOpener();

  // False when the address is refused or nothing could be started for it (the reason is logged).
  bool Open(const std::string& url);
  // Pending until xdg-open has ended, or has run long enough that a browser stands in front of it.
  // Call it each frame while Pending; the outcome is logged once.
  Outcome Poll();
  [[nodiscard]] Outcome outcome() const { return outcome_; }
  // Why the last address did not open.
  [[nodiscard]] const std::string& failure() const { return failure_; }
  const std::string& LastOpened() const { return lastOpened_; }

 private:
  void Fail(std::string reason);
  void Reap();

  bool headless_;
  std::string lastOpened_;
  Outcome outcome_ = Outcome::None;
  std::string failure_;
  pid_t handler_ = -1;
  std::chrono::steady_clock::time_point handedOverAt_;
};

[[nodiscard]] const char* ToString(UrlOpener::Outcome outcome);

}  // namespace sdk::services
