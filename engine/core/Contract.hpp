#pragma once
// What a caller of the engine must hold to, checked where it is broken: a handle still alive, a
// component of the world it is handed to, no new objects while a world is torn down. In debug builds a
// broken check stops the program at once with its message and its place; release builds leave the
// check out, condition and all.
#include <source_location>

namespace engine::contract {

[[noreturn]] void Broken(const char* condition, const char* message, std::source_location where);

}  // namespace engine::contract

#ifdef NDEBUG
#define SWISH_EXPECT(condition, message) static_cast<void>(sizeof(condition))
#else
#define SWISH_EXPECT(condition, message) \
  ((condition) ? static_cast<void>(0) : ::engine::contract::Broken(#condition, message, std::source_location::current()))
#endif
