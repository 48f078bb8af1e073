/*
 * Turns a line of text into a command call and its JSON answer. Execute splits the line, looks up
 * the first word and passes the rest to the handler as arguments. Handlers read these through the
 * ArgumentAt family, whose ConsoleError travels back to Execute and becomes an error answer.
 */
#include "engine/core/Console.hpp"

#include <charconv>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {

// Adding a name that exists replaces its usage and handler.
void Console::Add(const std::string& name, std::string usage, Handler handler) { commands_[name] = Command{std::move(usage), std::move(handler)}; }

nlohmann::ordered_json Console::Execute(std::string_view line) {
  const Arguments words = Split(line);
  if (words.empty()) return {{"error", "empty command"}};
  const auto it = commands_.find(words.front());
  if (it == commands_.end()) return {{"error", fmt::format("unknown command '{}'; try 'help'", words.front())}};
  const Arguments args(words.begin() + 1, words.end());
  try {
    return it->second.handler(args);
  } catch (const ConsoleError& error) {
    // Caught before the general case, since ConsoleError is itself a std::exception; only bad
    // requests get the usage text.
    return {{"error", error.what()}, {"usage", it->second.usage}};
  } catch (const std::exception& error) {
    return {{"error", fmt::format("'{}' failed: {}", words.front(), error.what())}};
  }
}

nlohmann::ordered_json Console::Help() const {
  nlohmann::ordered_json help = nlohmann::ordered_json::object();
  for (const auto& [name, command] : commands_) help[name] = command.usage;
  return help;
}

// For example, say "a b" "" gives three words: say, a b and an empty one. A backslash not followed
// by a quote, or outside quotes, is kept as it is.
Console::Arguments Console::Split(std::string_view line) {
  Arguments words;
  std::string current;
  bool inQuotes = false;
  bool hasWord = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (inQuotes && c == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
      current.push_back('"');
      ++i;
    } else if (c == '"') {
      inQuotes = !inQuotes;
      // Marks a word even if nothing follows, so that "" counts as an empty argument.
      hasWord = true;
    } else if (!inQuotes && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
      if (hasWord) words.push_back(std::exchange(current, {}));
      hasWord = false;
    } else {
      current.push_back(c);
      hasWord = true;
    }
  }
  // The last word has no space after it; an unclosed quote also ends here, without an error.
  if (hasWord) words.push_back(current);
  return words;
}

const std::string& ArgumentAt(const Console::Arguments& args, std::size_t index, const char* what) {
  if (index >= args.size()) throw ConsoleError(fmt::format("missing {}", what));
  return args[index];
}

int ArgumentAsInt(const Console::Arguments& args, std::size_t index, const char* what) {
  const std::string& text = ArgumentAt(args, index, what);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing stops at the first character that does not fit, so "12x" leaves end short of the
  // text's end. Empty and out-of-range text set error.
  if (error != std::errc{} || end != text.data() + text.size()) throw ConsoleError(fmt::format("{} must be a whole number, not '{}'", what, text));
  return value;
}

double ArgumentAsDouble(const Console::Arguments& args, std::size_t index, const char* what) {
  const std::string& text = ArgumentAt(args, index, what);
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars accepts "inf" and "nan", so these need their own check.
  if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
    throw ConsoleError(fmt::format("{} must be a number, not '{}'", what, text));
  }
  return value;
}

}  // namespace engine
