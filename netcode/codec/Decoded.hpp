#pragma once
// The outcome of decoding: a value, or the error that made the message unreadable.

#include <optional>
#include <utility>

#include "netcode/codec/CodecError.hpp"

namespace netcode {

template <class T>
class Decoded {
 public:
  Decoded(T value) : value_(std::move(value)) {}  // NOLINT: implicit on purpose, as for std::optional
  Decoded(DecodeError error) : error_(error) {}   // NOLINT

  bool Ok() const { return value_.has_value(); }
  explicit operator bool() const { return Ok(); }
  const T& Value() const& { return *value_; }
  T& Value() & { return *value_; }
  T&& Value() && { return std::move(*value_); }
  const DecodeError& Error() const { return error_; }

 private:
  std::optional<T> value_;
  DecodeError error_;
};

}  // namespace netcode
