#pragma once
// Why a message could not be read or written: returned as a value, never thrown.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace netcode {

enum class CodecError : std::uint8_t {
  None = 0,
  Truncated,        // the message ended inside a field
  Oversized,        // the whole message, a string, a list or a byte block is above its limit
  BadVarint,        // more than ten bytes, above the field's range, or not the shortest form
  BadValue,         // a bool other than 0/1, a non-finite float, an unknown enum value, bad UTF-8
  BadVersion,       // the header names another protocol version
  UnknownKind,      // the header's message kind is not one this reader knows
  TrailingBytes,    // bytes left after the last field
};

std::string_view ToString(CodecError error);

struct DecodeError {
  CodecError code = CodecError::None;
  std::size_t offset = 0;  // where in the message reading stopped
};

}  // namespace netcode
