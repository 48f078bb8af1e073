/*
 * Writes each log message as one JSON object on its own line. Fixed JSON text is appended as it
 * stands, while level, logger name and payload go through the escaper, so a quote or line break in
 * a message can neither end its string nor split the line.
 */
#include "relay/JsonLogFormatter.hpp"

#include <chrono>
#include <ctime>
#include <string_view>

#include <cstdio>

namespace relay {

namespace {

void Append(spdlog::memory_buf_t& out, std::string_view text) { out.append(text.data(), text.data() + text.size()); }

void AppendEscaped(spdlog::memory_buf_t& out, std::string_view text) {
  for (const char c : text) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and count as below 0x20;
    // as unsigned it is 195 and is copied unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (c == '\n') {
      Append(out, "\\n");
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      Append(out, escaped);
    } else {
      out.push_back(c);
    }
  }
}

}  // namespace

void JsonLogFormatter::format(const spdlog::details::log_msg& message, spdlog::memory_buf_t& out) {
  const auto since = message.time.time_since_epoch();
  const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  const spdlog::string_view_t level = spdlog::level::to_string_view(message.level);
  char time[64];
  // With a four-digit year this comes to 44 characters, which fits the buffer with its terminator.
  std::snprintf(time, sizeof time, "{\"time\":\"%04d-%02d-%02dT%02d:%02d:%02d.%03dZ\",\"level\":\"", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  Append(out, time);
  AppendEscaped(out, std::string_view(level.data(), level.size()));
  Append(out, "\",\"logger\":\"");
  AppendEscaped(out, std::string_view(message.logger_name.data(), message.logger_name.size()));
  Append(out, "\",\"message\":\"");
  AppendEscaped(out, std::string_view(message.payload.data(), message.payload.size()));
  Append(out, "\"}\n");
}

std::unique_ptr<spdlog::formatter> JsonLogFormatter::clone() const { return std::make_unique<JsonLogFormatter>(); }

}  // namespace relay
