#pragma once
// The automation console: one command per line in, one JSON answer per line out.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Console {
 public:
  using Arguments = std::vector<std::string>;
  // A handler answers with a JSON value; throw ConsoleError for a bad request.
  using Handler = std::function<nlohmann::ordered_json(const Arguments&)>;

  void Add(const std::string& name, std::string usage, Handler handler);
  // Never throws: unknown commands and failing handlers answer {"error": "..."}.
  [[nodiscard]] nlohmann::ordered_json Execute(std::string_view line);
  [[nodiscard]] nlohmann::ordered_json Help() const;

  // Splits on spaces; "double quotes" group words, \" inside quotes is a quote.
  static Arguments Split(std::string_view line);

 private:
  struct Command {
    std::string usage;
    Handler handler;
  };
  std::map<std::string, Command, std::less<>> commands_;
};

struct ConsoleError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Argument helpers that throw ConsoleError with a clear message.
int ArgumentAsInt(const Console::Arguments& args, std::size_t index, const char* what);
double ArgumentAsDouble(const Console::Arguments& args, std::size_t index, const char* what);
const std::string& ArgumentAt(const Console::Arguments& args, std::size_t index, const char* what);

}  // namespace engine
