#pragma once
// The device log: plain text lines at information, warning or error level, to the console,
// a rotating file in the data directory, and a short in-memory history that tests and the console read.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine::log {

enum class Level { Debug, Info, Warn, Error, Off };

void Write(Level level, std::string_view message);

template <class... A>
void Debug(fmt::format_string<A...> format, A&&... args) { Write(Level::Debug, fmt::format(format, std::forward<A>(args)...)); }
template <class... A>
void Info(fmt::format_string<A...> format, A&&... args) { Write(Level::Info, fmt::format(format, std::forward<A>(args)...)); }
template <class... A>
void Warn(fmt::format_string<A...> format, A&&... args) { Write(Level::Warn, fmt::format(format, std::forward<A>(args)...)); }
template <class... A>
void Error(fmt::format_string<A...> format, A&&... args) { Write(Level::Error, fmt::format(format, std::forward<A>(args)...)); }

void SetLevel(Level level);
// Parses "debug", "info", "warn", "error", "off"; false for anything else.
bool ParseLevel(std::string_view text, Level& level);
// Adds a rotating log file (swishvale.log, 1 MB x 3) in the given folder.
bool LogToFolder(const std::filesystem::path& folder);
// The most recent lines (oldest first), each "level: message".
std::vector<std::string> Recent();
void ClearRecent();

}  // namespace engine::log
