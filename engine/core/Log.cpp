/*
 * Sends log lines through one spdlog logger to stderr, a 256-entry memory buffer and, after
 * LogToFolder, a file. The logger and the buffer live in a single shared Logger, so Recent and
 * ClearRecent work on the same buffer that Write fills.
 */
#include "engine/core/Log.hpp"

#include <algorithm>
#include <memory>
#include <mutex>

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine::log {
namespace {

struct Logger {
  // stderr, because the console answers on stdout.
  std::shared_ptr<spdlog::sinks::stderr_color_sink_mt> console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> recent = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256);
  std::shared_ptr<spdlog::logger> logger;

  Logger() {
    recent->set_pattern("%l: %v");
    logger = std::make_shared<spdlog::logger>("swishvale", spdlog::sinks_init_list{console, recent});
    logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
    // logger->set_pattern overwrites the pattern of every sink, so the buffer's shorter one has to
    // be set again after it.
    recent->set_pattern("%l: %v");
    // Debug lines are dropped for all sinks until SetLevel lowers this.
    logger->set_level(spdlog::level::info);
    logger->flush_on(spdlog::level::warn);
  }
};

Logger& Instance() {
  // Built on first use, so logging also works from the constructors of other static objects.
  static Logger instance;
  return instance;
}

spdlog::level::level_enum ToSpd(Level level) {
  switch (level) {
    case Level::Debug: return spdlog::level::debug;
    case Level::Info: return spdlog::level::info;
    case Level::Warn: return spdlog::level::warn;
    case Level::Error: return spdlog::level::err;
    case Level::Off: return spdlog::level::off;
  }
  return spdlog::level::info;
}

}  // namespace

// The message is passed as finished text, not as a format string, so braces in it are printed as
// they are.
void Write(Level level, std::string_view message) { Instance().logger->log(ToSpd(level), message); }

void SetLevel(Level level) { Instance().logger->set_level(ToSpd(level)); }

// Matching is exact and case-sensitive; on failure level keeps its old value.
bool ParseLevel(std::string_view text, Level& level) {
  static constexpr std::pair<std::string_view, Level> kNames[] = {
      {"debug", Level::Debug}, {"info", Level::Info}, {"warn", Level::Warn}, {"error", Level::Error}, {"off", Level::Off}};
  for (const auto& [name, value] : kNames) {
    if (name == text) {
      level = value;
      return true;
    }
  }
  return false;
}

bool LogToFolder(const std::filesystem::path& folder) {
  try {
    auto file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>((folder / "swishvale.log").string(), 1024 * 1024, 3);
    // The logger's pattern reached only the sinks present at that time, so the file sets its own,
    // with the date.
    file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    // Each successful call adds another sink, so calling twice for one folder writes every line
    // twice.
    Instance().logger->sinks().push_back(file);
    return true;
  } catch (const spdlog::spdlog_ex& error) {
    Write(Level::Error, fmt::format("Cannot open the log file in {}: {}", folder.string(), error.what()));
    return false;
  }
}

std::vector<std::string> Recent() {
  auto lines = Instance().recent->last_formatted();
  for (auto& line : lines) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  }
  return lines;
}

void ClearRecent() {
  auto& instance = Instance();
  // Clears by swapping in an empty buffer, which needs its pattern set anew.
  auto fresh = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256);
  fresh->set_pattern("%l: %v");
  auto& sinks = instance.logger->sinks();
  // Both values are cast to the base sink pointer because std::replace takes one type for old and
  // new.
  std::replace(sinks.begin(), sinks.end(), std::shared_ptr<spdlog::sinks::sink>(instance.recent), std::shared_ptr<spdlog::sinks::sink>(fresh));
  // Without this, Recent would go on reading the detached buffer.
  instance.recent = fresh;
}

}  // namespace engine::log
