#pragma once
// An ordered multicast callback list. Raising it is safe while handlers subscribe or unsubscribe:
// a handler removed during a raise is not called afterwards, one added during a raise waits for the next.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using SubscriptionToken = std::uint64_t;

// Tokens are unique across every broadcast of the process, so a token handed to the wrong list (a
// world-scoped broadcast resolved in another world) removes nothing.
inline SubscriptionToken NewSubscriptionToken() {
  static std::atomic<SubscriptionToken> last{0};
  return ++last;
}

template <class... Args>
class Broadcast {
 public:
  using Handler = std::function<void(Args...)>;

  SubscriptionToken Subscribe(Handler handler) {
    const SubscriptionToken token = NewSubscriptionToken();
    entries_.push_back(Entry{token, std::move(handler), true});
    return token;
  }

  // Removing a token that is not subscribed does nothing.
  void Unsubscribe(SubscriptionToken token) {
    for (auto& entry : entries_) {
      if (entry.token == token) entry.live = false;
    }
    if (raiseDepth_ == 0) Compact();
  }

  void Raise(Args... args) {
    ++raiseDepth_;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (!entries_[i].live) continue;
      // Copy so the handler may unsubscribe itself (which would otherwise destroy it mid-call).
      const Handler handler = entries_[i].handler;
      handler(args...);
    }
    --raiseDepth_;
    if (raiseDepth_ == 0) Compact();
  }

  // Tells a subscriber that may outlive the list (a component bound to another object's button) whether
  // the list still exists, so it never unsubscribes from a destroyed one.
  [[nodiscard]] std::weak_ptr<const void> Lifetime() const { return lifetime_; }

  [[nodiscard]] std::size_t SubscriberCount() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.live; }));
  }

 private:
  struct Entry {
    SubscriptionToken token;
    Handler handler;
    bool live;
  };

  void Compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.live; });
  }

  std::vector<Entry> entries_;
  std::shared_ptr<const void> lifetime_ = std::make_shared<int>(0);
  int raiseDepth_ = 0;
};

}  // namespace engine
