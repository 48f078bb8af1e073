#pragma once
// The relay's configuration file: each line "name = value" stands for the command-line option
// "--name value" ("foreground = yes" for the one option without a value), "#" starts a comment.
// The file's options come before the command line's, so an option given on both takes the command
// line's value.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace relay {

// The options the file stands for, or none with the file's name and line in error.
std::optional<std::vector<std::string>> ReadConfigArguments(const std::filesystem::path& file, std::string& error);

}  // namespace relay
