/*
 * Reads the options, then prints an answer and exits or runs the game on standard input and
 * output. A bad option exits with 2, help and version with 0, and otherwise the game decides.
 */
#include <iostream>
#include <string>
#include <vector>

#include "apps/swishvale/AppOptions.hpp"
#include "apps/swishvale/GameApp.hpp"
#include "apps/swishvale/Version.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const app::ParseResult parsed = app::ParseOptions(args);
  if (!parsed.error.empty()) {
    std::cerr << "swishvale: " << parsed.error << "\n\n" << app::UsageText();
    return 2;
  }
  // Help wins when both help and version are asked for.
  if (parsed.options.showHelp) {
    std::cout << app::UsageText();
    return 0;
  }
  if (parsed.options.showVersion) {
    std::cout << "swishvale " << app::GameVersion() << '\n';
    return 0;
  }
  app::GameApp game(parsed.options);
  return game.Run(std::cin, std::cout);
}
