// swishvale-verify: plays replays headless and answers whether each reproduces its score and end
// poses. Given files, it answers one line per file; given none, it reads one replay a line on standard
// input and answers one line each, for a server that keeps it running and feeds it submissions.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/swishvale/ReplayCommands.hpp"
#include "apps/swishvale/Version.hpp"
#include "engine/core/Log.hpp"
#include "game/gameplay/Replay.hpp"

namespace {

using Json = nlohmann::ordered_json;

// One line of at most the replay cap; a longer one is read to its end and answered as too large.
bool ReadBoundedLine(std::istream& input, std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  char c = 0;
  bool any = false;
  while (input.get(c)) {
    any = true;
    if (c == '\n') return true;
    if (line.size() < game::Replay::kMaxFileBytes) {
      line.push_back(c);
    } else {
      tooLong = true;
    }
  }
  return any;
}

int AnswerLines(std::istream& input, std::ostream& output) {
  std::string line;
  bool tooLong = false;
  while (ReadBoundedLine(input, line, tooLong)) {
    const Json verdict = tooLong ? Json{{"played", false}, {"reproduced", false}, {"error", "not a replay: larger than the replay cap"}}
                                 : app::VerifyReplayText(line, app::GameVersion());
    output << verdict.dump() << '\n' << std::flush;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  engine::log::SetLevel(engine::log::Level::Off);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << "usage: swishvale-verify [FILE...]\n"
                 "  Plays each replay headless and prints a verdict line: {\"reproduced\": true|false, ...}.\n"
                 "  Without files, reads one replay a line on standard input and answers each in turn.\n"
                 "  Exit status with files: 0 when every replay reproduced, 1 otherwise.\n";
    return 0;
  }
  if (!args.empty() && args[0] == "--version") {
    std::cout << "swishvale-verify " << app::GameVersion() << '\n';
    return 0;
  }
  if (args.empty()) return AnswerLines(std::cin, std::cout);
  bool all = true;
  for (const std::string& file : args) {
    const Json verdict = app::VerifyReplayFile(file, app::GameVersion());
    all = all && verdict.value("reproduced", false);
    std::cout << Json{{"file", file}, {"verdict", verdict}}.dump() << '\n';
  }
  return all ? 0 : 1;
}
