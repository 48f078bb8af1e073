#pragma once
// Size limits of the message format, shared by writers and readers.

#include <cstddef>

namespace netcode {

inline constexpr std::size_t kMaxMessageBytes = 16 * 1024;  // one whole message
inline constexpr std::size_t kMaxStringBytes = 1024;        // default cap of one string field
inline constexpr std::size_t kMaxListCount = 256;           // default cap of one list field

}  // namespace netcode
