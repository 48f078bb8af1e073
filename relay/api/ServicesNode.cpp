/*
 * Turns command-line options into a running services node. Start builds the parts in the order
 * they need each other: the store, the verifier processes, the timing wrapper round the store, the
 * API and last the HTTP server. The API keeps a reference to the wrapped store and a pointer to
 * the verifiers, and the server a reference to the API, while the node owns them all. A step that
 * fails ends the start with a null node and the reason in error.
 */
#include "relay/api/ServicesNode.hpp"

#include <charconv>
#include <ctime>
#include <map>

#include <SQLiteCpp/Exception.h>
#include <spdlog/spdlog.h>

#include "netcode/codec/Clock.hpp"
#include "relay/api/RedisServicesStore.hpp"
#include "relay/api/SqliteServicesStore.hpp"

namespace relay::api {

namespace {

// Each board's id and its mode (empty when it has none).
std::map<std::string, std::string> SplitBoards(const std::string& list) {
  std::map<std::string, std::string> boards;
  std::size_t start = 0;
  // The last entry has no comma, so it ends at the list's size; start then becomes size + 1 and
  // the loop ends. In "a:Challenge,,b" the entries are [0, 11), an empty one that is skipped, and
  // [13, 14).
  while (start <= list.size()) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    if (comma > start) {
      const std::string entry = list.substr(start, comma - start);
      const std::size_t colon = entry.find(':');
      // An id given twice keeps its last mode, even an empty one: "a:Challenge,a" leaves a without
      // a mode. Only the first ':' splits, so "a:b:c" gives the mode "b:c", which IsMode refuses.
      boards[entry.substr(0, colon)] = colon == std::string::npos ? std::string() : entry.substr(colon + 1);
    }
    start = comma + 1;
  }
  return boards;
}

bool IsMode(const std::string& mode) { return mode.empty() || mode == "Challenge" || mode == "TimeTrail"; }

constexpr std::size_t kMostVerifiers = 64;

// The ranges are plain ASCII, so a byte of a multi-byte character is refused, as are the ',' and
// ':' that SplitBoards splits on and the '/' that separates parts of a request path.
bool IsBoardId(const std::string& id) {
  if (id.empty() || id.size() > ServicesLimits{}.maxBoardIdBytes) return false;
  for (const char c : id) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// Keep this list in step with the branches of ApplyServicesOption: a name listed here without a
// branch there would be accepted and do nothing.
bool IsServicesOption(std::string_view option) {
  return option == "--http-port" || option == "--boards" || option == "--latest-version" ||
         option == "--download-url" || option == "--tls-cert" || option == "--tls-key" || option == "--metrics-access" ||
         option == "--store" || option == "--verifier" || option == "--verifiers";
}

// Checks one option's value and stores it. A name that matches no branch changes nothing and still
// returns true, so ask IsServicesOption first.
bool ApplyServicesOption(std::string_view option, const std::string& value, ServicesOptions& options,
                         std::string& error) {
  if (option == "--http-port") {
    unsigned port = 0;
    const auto parsed = std::from_chars(value.data(), value.data() + value.size(), port);
    // The whole value must be digits: "80x" parses as 80 but stops before the end and is refused.
    // 70000 fits an unsigned and is caught by the range check, before the cast could wrap it to
    // 4464.
    if (parsed.ec != std::errc{} || parsed.ptr != value.data() + value.size() || port > 65535) {
      error = "--http-port needs a number from 0 to 65535";
      return false;
    }
    options.http.port = static_cast<std::uint16_t>(port);
    options.portGiven = true;
  } else if (option == "--boards") {
    const std::map<std::string, std::string> boards = SplitBoards(value);
    for (const auto& [board, mode] : boards) {
      if (!IsBoardId(board)) {
        error = "--boards needs ids of up to 64 letters, digits, '_', '-' or '.', separated by commas";
        return false;
      }
      if (!IsMode(mode)) {
        error = "--boards takes Challenge or TimeTrail after an id's ':', not '" + mode + "'";
        return false;
      }
    }
    // Reached by an empty value or one of commas alone, since empty entries are skipped rather
    // than refused.
    if (boards.empty()) {
      error = "--boards needs at least one leaderboard id";
      return false;
    }
    // Kept as text once checked; Start splits it again.
    options.boards = value;
  } else if (option == "--verifier") {
    options.verifiers.program = value;
  } else if (option == "--verifiers") {
    std::size_t count = 0;
    const auto parsed = std::from_chars(value.data(), value.data() + value.size(), count);
    if (parsed.ec != std::errc{} || parsed.ptr != value.data() + value.size() || count < 1 || count > kMostVerifiers) {
      error = "--verifiers needs a number from 1 to " + std::to_string(kMostVerifiers);
      return false;
    }
    options.verifiers.processes = count;
  } else if (option == "--latest-version") {
    options.latestVersion = value;
  } else if (option == "--download-url") {
    if (value.rfind("https://", 0) != 0 && value.rfind("http://", 0) != 0) {
      error = "--download-url needs an http:// or https:// address";
      return false;
    }
    options.downloadUrl = value;
  } else if (option == "--tls-cert") {
    options.http.certificateFile = value;
  } else if (option == "--tls-key") {
    options.http.privateKeyFile = value;
  } else if (option == "--metrics-access") {
    if (value != "loopback" && value != "any") {
      error = "--metrics-access needs loopback or any";
      return false;
    }
    options.metricsFromAnyAddress = value == "any";
  } else if (option == "--store") {
    if (value == "sqlite") {
      // Drops an address from an earlier --store, as an empty redis is what makes Start open
      // SQLite.
      options.redis.reset();
      return true;
    }
    options.redis = ParseRedisAddress(value);
    if (!options.redis) {
      error = "--store needs sqlite or redis://HOST:PORT";
      return false;
    }
  }
  return true;
}

// Prefers the program in the relay's own folder, then a sibling folder: for /b/relay/prog it tries
// /b/relay/NAME, then /b/NAME/NAME, where NAME is kVerifierProgramName. When neither exists the
// first path is returned, unchecked.
std::filesystem::path DefaultVerifierProgram(const std::filesystem::path& relayProgram) {
  const std::filesystem::path folder = relayProgram.parent_path();
  const std::filesystem::path beside = folder / kVerifierProgramName;
  const std::filesystem::path buildTree = folder.parent_path() / kVerifierProgramName / kVerifierProgramName;
  std::error_code ignored;
  if (!std::filesystem::exists(beside, ignored) && std::filesystem::exists(buildTree, ignored)) return buildTree;
  return beside;
}

// The body runs before any member is destroyed, so the pool stops while the API its verdicts go to
// still exists. The pointer is null when Start failed before creating the pool.
ServicesNode::~ServicesNode() {
  if (verifiers_) verifiers_->Stop();
}

std::unique_ptr<ServicesNode> ServicesNode::Start(const ServicesOptions& options, const std::filesystem::path& dataDir,
                                                  const SigningKey& key, NodeMetrics& metrics, std::string& error) {
  auto node = std::make_unique<ServicesNode>();
  ServicesSettings settings;
  for (const auto& [board, mode] : SplitBoards(options.boards)) {
    settings.boards.insert(board);
    // Only boards with a mode get an entry here, while settings.boards holds them all.
    if (!mode.empty()) settings.boardModes[board] = mode;
  }
  settings.latestVersion = options.latestVersion;
  settings.downloadUrl = options.downloadUrl;
  settings.metricsFromAnyAddress = options.metricsFromAnyAddress;
  if (options.redis) {
    node->store_ = std::make_unique<RedisServicesStore>(*options.redis);
    // A node may start before Redis does: it refuses what needs the store until Redis answers.
    if (!node->store_->Reachable()) spdlog::warn("the services store at redis://{}:{} does not answer yet",
                                                 options.redis->host, options.redis->port);
  } else {
    try {
      std::error_code ignored;
      // An error here is dropped because opening the database next is the step that reports
      // failure.
      std::filesystem::create_directories(dataDir, ignored);
      node->store_ = std::make_unique<SqliteServicesStore>(dataDir / kDatabaseFileName);
    } catch (const SQLite::Exception& e) {
      error = "cannot open the services database " + (dataDir / kDatabaseFileName).string() + ": " + e.what();
      return nullptr;
    }
  }
  VerifierPoolSettings verifiers = options.verifiers;
  if (verifiers.program.empty()) {
    std::error_code ignored;
    // The link names the running executable on Linux. If it cannot be read the path is empty, and
    // the default becomes the bare program name.
    verifiers.program = DefaultVerifierProgram(std::filesystem::read_symlink("/proc/self/exe", ignored));
  }
  node->verifiers_ = std::make_unique<VerifierPool>(verifiers);
  if (!node->verifiers_->Start(error)) return nullptr;
  spdlog::info("{} score verifiers running {}", verifiers.processes, verifiers.program.string());
  node->timedStore_ = std::make_unique<TimedServicesStore>(*node->store_, metrics);
  node->api_ = std::make_unique<ServicesApi>(
      settings, key, *node->timedStore_, netcode::SteadyClock::Instance(),
      [] { return static_cast<std::int64_t>(std::time(nullptr)); }, &metrics, node->verifiers_.get());
  node->server_ = std::make_unique<ServicesHttpServer>(*node->api_, options.http);
  // Started last, because requests can arrive on the server's threads as soon as this succeeds.
  if (!node->server_->Start(error)) return nullptr;
  const std::string& bind = options.http.bindAddress;
  if (!IsLoopbackAddress(bind) && !node->server_->Secure()) {
    spdlog::warn("the services API serves plain HTTP on {}: session tokens cross the network unencrypted; give it "
                 "--tls-cert and --tls-key",
                 bind);
  }
  return node;
}

}  // namespace relay::api
