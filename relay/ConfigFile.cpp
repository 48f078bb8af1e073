/*
 * Turns the settings in a text file into the arguments a command line would hold, in file order.
 * ReadConfigArguments strips comments, splits each line at its equals sign and checks the name
 * with IsOptionName. The first bad line ends the reading with no arguments, so a caller never gets
 * part of a file.
 */
#include "relay/ConfigFile.hpp"

#include <fstream>

namespace relay {

namespace {

constexpr std::size_t kMaxLines = 1000;

std::string Trim(const std::string& text) {
  // The carriage return is trimmed too, so a file with Windows line ends reads the same.
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool IsOptionName(const std::string& name) {
  if (name.empty()) return false;
  for (const char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  // Names are written without dashes, since "--" is added later.
  return name.front() != '-';
}

}  // namespace

std::optional<std::vector<std::string>> ReadConfigArguments(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read the configuration file " + file.string();
    return std::nullopt;
  }
  std::vector<std::string> arguments;
  std::string line;
  for (std::size_t number = 1; std::getline(in, line); ++number) {
    const std::string where = file.string() + " line " + std::to_string(number) + ": ";
    if (number > kMaxLines) {
      error = where + "more lines than a configuration file has";
      return std::nullopt;
    }
    // A '#' cuts the line even inside a value; there is no quoting.
    const std::string content = Trim(line.substr(0, line.find('#')));
    if (content.empty()) continue;
    // Only the first equals sign splits the line: "a = b=c" gives "--a" and "b=c".
    const auto equals = content.find('=');
    if (equals == std::string::npos) {
      error = where + "expected \"name = value\"";
      return std::nullopt;
    }
    const std::string name = Trim(content.substr(0, equals));
    const std::string value = Trim(content.substr(equals + 1));
    if (!IsOptionName(name)) {
      error = where + "\"" + name + "\" is not an option name";
      return std::nullopt;
    }
    if (name == "config") {
      error = where + "a configuration file cannot name another";
      return std::nullopt;
    }
    if (name == "foreground") {
      if (value != "yes" && value != "no") {
        error = where + "foreground needs yes or no";
        return std::nullopt;
      }
      if (value == "yes") arguments.push_back("--foreground");
      continue;
    }
    arguments.push_back("--" + name);
    arguments.push_back(value);
  }
  return arguments;
}

}  // namespace relay
