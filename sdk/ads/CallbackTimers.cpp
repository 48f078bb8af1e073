/*
 * Keeps delayed calls against a clock that moves only when Advance is called, so nothing runs
 * between frames.
 */
#include "sdk/ads/CallbackTimers.hpp"

#include <algorithm>

namespace sdk::ads {

void CallbackTimers::Schedule(double delay, std::function<void()> complete) {
  pending_.push_back({.due = clock_ + delay, .order = nextOrder_++, .complete = std::move(complete)});
}

void CallbackTimers::Advance(double seconds) {
  clock_ += seconds;
  std::vector<Pending> due;
  // Due entries leave pending_ before any of them runs, so a completion may call Schedule or Clear
  // without disturbing this loop.
  std::erase_if(pending_, [&](Pending& pending) {
    if (pending.due > clock_) return false;
    due.push_back(std::move(pending));
    return true;
  });
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  for (Pending& pending : due) {
    if (pending.complete) pending.complete();
  }
}

}  // namespace sdk::ads
