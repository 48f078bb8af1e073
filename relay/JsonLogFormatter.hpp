#pragma once
// Log lines as JSON objects, one event a line, for log collectors:
//   {"time":"2027-01-03T21:42:13.123Z","level":"info","logger":"relay","message":"listening on ..."}

#include <memory>

#include <spdlog/formatter.h>

namespace relay {

class JsonLogFormatter final : public spdlog::formatter {
 public:
  void format(const spdlog::details::log_msg& message, spdlog::memory_buf_t& out) override;
  [[nodiscard]] std::unique_ptr<spdlog::formatter> clone() const override;
};

}  // namespace relay
