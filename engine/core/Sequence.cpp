/*
 * Runs coroutines in slices and records what each one is waiting for. Resume hands the promise the
 * current clock and runs the body to its next co_await, where the awaiter writes a wait into the
 * promise. Ready later compares that wait with the clock. The clock must be set before the body
 * runs, because the awaiters read it through the promise.
 */
#include "engine/core/Sequence.hpp"

#include <exception>

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"

namespace engine {
namespace {
// Float frame times summed into a double clock; a wait that is due within this margin is due.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// Returns normally after logging, so the coroutine goes on to its final suspend: Done turns true
// and the caller of Resume sees no exception.
void Sequence::promise_type::unhandled_exception() {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& error) {
    log::Error("A timed sequence failed: {}", error.what());
  } catch (...) {
    log::Error("A timed sequence failed with an unknown error");
  }
}

void Sequence::Resume(const Time& time) {
  if (Done()) return;
  handle_.promise().time = &time;
  // Cleared before the body moves on, since an Until condition points into an awaiter that ends
  // with its co_await.
  handle_.promise().wait = WaitState{};
  handle_.resume();
}

bool Sequence::Ready(const Time& time) const {
  if (Done()) return false;
  const WaitState& wait = handle_.promise().wait;
  switch (wait.kind) {
    case WaitKind::None: return true;
    case WaitKind::GameSeconds: return time.time + kTimeEpsilon >= wait.resumeAt;
    case WaitKind::RealSeconds: return time.unscaledTime + kTimeEpsilon >= wait.resumeAt;
    case WaitKind::NextFrame: return time.frameCount > wait.setOnFrame;
    // The frame test comes first, so the predicate is not called in the frame that set the wait.
    case WaitKind::Until: return time.frameCount > wait.setOnFrame && wait.condition();
  }
  return true;
}

template <WaitKind Kind>
void detail::TimedAwaiter<Kind>::await_suspend(Sequence::Handle handle) const noexcept {
  auto& promise = handle.promise();
  const Time& time = *promise.time;
  promise.wait.kind = Kind;
  promise.wait.setOnFrame = time.frameCount;
  // The deadline is absolute: 0.5 seconds asked for at 2.0 gives 2.5, and the first check at or
  // past that ends the wait.
  promise.wait.resumeAt = (Kind == WaitKind::GameSeconds ? time.time : time.unscaledTime) + seconds;
}

// The template body is defined only in this source file, so users in other files link against
// these two instantiations.
template struct detail::TimedAwaiter<WaitKind::GameSeconds>;
template struct detail::TimedAwaiter<WaitKind::RealSeconds>;

void NextFrame::await_suspend(Sequence::Handle handle) const noexcept {
  auto& promise = handle.promise();
  promise.wait.kind = WaitKind::NextFrame;
  promise.wait.setOnFrame = promise.time->frameCount;
}

void detail::WaitUntil(Sequence::Handle handle, WaitCondition condition) noexcept {
  auto& promise = handle.promise();
  promise.wait.kind = WaitKind::Until;
  promise.wait.setOnFrame = promise.time->frameCount;
  promise.wait.condition = condition;
}

}  // namespace engine
