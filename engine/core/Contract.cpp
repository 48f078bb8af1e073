/*
 * Reports a broken check on stderr with its condition, message and source location, then aborts
 * the process without unwinding the stack.
 */
#include "engine/core/Contract.hpp"

#include <cstdio>
#include <cstdlib>

namespace engine::contract {

void Broken(const char* condition, const char* message, std::source_location where) {
  std::fprintf(stderr, "Contract broken: %s (%s) at %s:%u in %s\n", message, condition, where.file_name(), static_cast<unsigned>(where.line()),
               where.function_name());
  std::fflush(stderr);
  std::abort();
}

}  // namespace engine::contract
