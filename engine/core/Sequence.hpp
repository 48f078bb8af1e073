#pragma once
// Timed sequences as C++20 coroutines, owned by the component that starts them:
//   co_await Seconds(0.5F);  co_await RealSeconds(0.525F);  co_await Until([&] { return done; });  co_await NextFrame();
// The world resumes them once a frame, after Update. They die with their owner's disable or destruction.
#include <concepts>
#include <coroutine>
#include <type_traits>
#include <utility>

namespace engine {

struct Time;

enum class WaitKind { None, GameSeconds, RealSeconds, Until, NextFrame };

// A condition that the waiting sequence's Until awaiter holds; the wait only points at it.
struct WaitCondition {
  const void* predicate = nullptr;
  bool (*call)(const void* predicate) = nullptr;
  [[nodiscard]] bool operator()() const { return call == nullptr || call(predicate); }
};

struct WaitState {
  WaitKind kind = WaitKind::None;
  double resumeAt = 0.0;
  unsigned long long setOnFrame = 0;
  WaitCondition condition;
};

class Sequence {
 public:
  struct promise_type {
    WaitState wait;
    const Time* time = nullptr;

    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle handle) : handle_(handle) {}
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      Destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { Destroy(); }

  [[nodiscard]] bool Done() const { return !handle_ || handle_.done(); }
  // Runs until the next wait or the end.
  void Resume(const Time& time);
  // True when the current wait is over at this time.
  [[nodiscard]] bool Ready(const Time& time) const;

 private:
  void Destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
template <WaitKind Kind>
struct TimedAwaiter {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle handle) const noexcept;
  void await_resume() const noexcept {}
};
void WaitUntil(Sequence::Handle handle, WaitCondition condition) noexcept;
}  // namespace detail

// Waits this many scaled seconds (frozen while the time scale is 0).
inline detail::TimedAwaiter<WaitKind::GameSeconds> Seconds(double seconds) { return {seconds}; }
// Waits this many real seconds, also while paused.
inline detail::TimedAwaiter<WaitKind::RealSeconds> RealSeconds(double seconds) { return {seconds}; }

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle handle) const noexcept;
  void await_resume() const noexcept {}
};

// GCC 12 destroys a temporary of a co_await expression twice, so an awaiter or a lambda that owns
// something (a shared_ptr, a string, a std::function captured by value) frees it twice. Until therefore
// takes only predicates with nothing to destroy: lambdas capturing by reference, `this` or plain values.
// State a predicate needs lives in the owner or in a named local of the sequence; a callable that owns
// something can still be named in a local and passed as std::ref(local).
template <class Predicate>
concept NonOwningPredicate = std::is_trivially_destructible_v<Predicate> && std::is_copy_constructible_v<Predicate> &&
                             std::predicate<const Predicate&>;

// Checked once a frame from the next frame on.
template <NonOwningPredicate Predicate>
struct Until {
  Predicate predicate;
  explicit Until(Predicate condition) : predicate(std::move(condition)) {}
  bool await_ready() const noexcept { return false; }
  // The awaiter lives in the coroutine frame while the sequence waits, so the wait may point at it.
  void await_suspend(Sequence::Handle handle) const noexcept {
    detail::WaitUntil(handle, WaitCondition{&predicate, [](const void* held) {
                                              return static_cast<bool>((*static_cast<const Predicate*>(held))());
                                            }});
  }
  void await_resume() const noexcept {}
};

}  // namespace engine
