#pragma once
// The game's version as --version prints it and the update check compares it: the project's version,
// with the commit in development builds.
#include <string_view>

namespace app {

[[nodiscard]] std::string_view GameVersion();

}  // namespace app
