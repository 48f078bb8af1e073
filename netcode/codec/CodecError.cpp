/*
 * Turns a codec error into a short phrase; the views point at string literals, so callers may keep
 * them.
 */
#include "netcode/codec/CodecError.hpp"

namespace netcode {

std::string_view ToString(CodecError error) {
  switch (error) {
    case CodecError::None: return "none";
    case CodecError::Truncated: return "truncated";
    case CodecError::Oversized: return "oversized";
    case CodecError::BadVarint: return "bad varint";
    case CodecError::BadValue: return "bad value";
    case CodecError::BadVersion: return "bad protocol version";
    case CodecError::UnknownKind: return "unknown message kind";
    case CodecError::TrailingBytes: return "trailing bytes";
  }
  // Reached by a value cast to the enum that matches no enumerator.
  return "unknown error";
}

}  // namespace netcode
