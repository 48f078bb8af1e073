#pragma once
// Runs a piece of a test on a thread of its own with a small stack, so that code which recurses once
// per level of its input fails there (a crash of the test) instead of passing on the main thread's
// megabytes. Worker threads of the servers and phones have far less to spare than a test's main thread.
#include <pthread.h>

#include <cstddef>
#include <functional>

#include <gtest/gtest.h>

namespace testsupport {

inline constexpr std::size_t kSmallStackBytes = 256 * 1024;

inline void RunOnSmallStack(std::function<void()> body, std::size_t stackBytes = kSmallStackBytes) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, stackBytes), 0);
  pthread_t thread;
  const int started = pthread_create(
      &thread, &attributes,
      [](void* argument) -> void* {
        (*static_cast<std::function<void()>*>(argument))();
        return nullptr;
      },
      &body);
  pthread_attr_destroy(&attributes);
  ASSERT_EQ(started, 0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
}

}  // namespace testsupport
