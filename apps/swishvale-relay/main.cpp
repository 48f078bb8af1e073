// swishvale-relay: the relay and sign-in service, and beside it the services HTTP API (leaderboards,
// analytics, update manifest) on its own port. In the foreground (--foreground, for a service
// manager or a terminal) it logs to standard output; otherwise it detaches and logs to relay.log in its
// data folder. SIGINT or SIGTERM stops it cleanly. GET /healthz and /metrics on the services port are
// for whoever watches it.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include "netcode/codec/RelayMessages.hpp"
#include "relay/ConfigFile.hpp"
#include "relay/JoinCodeDirectory.hpp"
#include "relay/JsonLogFormatter.hpp"
#include "relay/RelaySecret.hpp"
#include "relay/RelayServer.hpp"
#include "relay/api/NodeMetrics.hpp"
#include "relay/api/ServicesNode.hpp"

namespace {

// The only state the signal handler shares with the rest: OnSignal sets it and main's loop reads
// it once a turn. A handler may do very little, so no logging, locking or stopping happens there.
std::atomic<bool> stopRequested{false};

void OnSignal(int) { stopRequested.store(true); }

constexpr const char* kUsage =
    "Usage: swishvale-relay [--config FILE] [--port P] [--bind ADDRESS] [--secret-file F] [--data-dir D]\n"
    "                       [--foreground] [--spin-us N] [--log-level debug|info|warn|error]\n"
    "                       [--log-format text|json] [--node-address HOST:PORT] [--version] [--help]\n"
    "  --config FILE     read options from FILE first, one \"name = value\" a line (\"port = 7778\",\n"
    "                    \"foreground = yes\"); the command line's options win\n"
    "  --port P          UDP port to listen on (default 7778; 0 picks a free one)\n"
    "  --bind ADDRESS    IPv4 address to listen on (default 127.0.0.1)\n"
    "  --secret-file F   token-signing secret (else $SWISHVALE_RELAY_SECRET, else a generated\n"
    "                    relay-secret.key in the data folder)\n"
    "  --data-dir D      data folder (default $XDG_DATA_HOME/swishvale-relay or ~/.local/share/swishvale-relay)\n"
    "  --foreground      stay attached and log to standard output\n"
    "  --spin-us N       after traffic, poll without sleeping for N microseconds (lower latency, more CPU;\n"
    "                    default 0)\n"
    "  --log-level L     debug, info, warn or error (default info)\n"
    "  --log-format F    text (default) or json: one JSON object a line, for log collectors\n"
    "  --node-address A  with --store redis://...: the HOST:PORT players reach this node at, handed out by\n"
    "                    the other nodes for this node's join codes (default: the bound address and port)\n"
    "  (--bind also applies to the services API; --store also holds the join codes of every node)\n";

// What the configuration file and command line settle. A field keeps the default written here
// unless ParseOptions meets its option; secretFile and dataDir stay unset instead, so main can
// tell "not given" from a path.
struct Options {
  std::uint16_t port = relay::kDefaultRelayPort;
  std::string bind = "127.0.0.1";
  std::optional<std::filesystem::path> secretFile;
  std::optional<std::filesystem::path> dataDir;
  bool foreground = false;
  spdlog::level::level_enum level = spdlog::level::info;
  bool jsonLogs = false;
  unsigned spinMicros = 0;
  // Empty means not given: with Redis in use, main then fills in the bound address and port once
  // the server has started.
  std::string nodeAddress;
  relay::api::ServicesOptions services;
};

// Splits at the last colon and needs a non-empty host before it and a whole port after it.
// "play.example:7778" passes; ":7778", "play.example:" and "play.example:77x" do not. Port 0 is
// refused here, though --port takes it, because players must be able to reach this address. The
// host itself is not looked up or checked further.
bool IsNodeAddress(const std::string& text) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || text.size() > netcode::kMaxNodeAddressBytes) return false;
  unsigned port = 0;
  const auto parsed = std::from_chars(text.data() + colon + 1, text.data() + text.size(), port);
  return parsed.ec == std::errc{} && parsed.ptr == text.data() + text.size() && port >= 1 && port <= 65535;
}

// Returns false when the program should end at once, with exitCode saying how: 2 for a bad command
// line, 0 after --help or --version. The 2 is set first, so an error path has only to print its
// message and return false. An option given twice keeps its last value, and that is what lets the
// command line win over the configuration file placed before it.
bool ParseOptions(const std::vector<std::string>& argv, Options& options, int& exitCode) {
  exitCode = 2;
  const int argc = static_cast<int>(argv.size());
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage << relay::api::kServicesUsage;
      exitCode = 0;
      return false;
    }
    if (arg == "--version") {
      std::cout << "swishvale-relay " << SWISH_VERSION << "\n";
      exitCode = 0;
      return false;
    }
    // The services API owns its options, so they are tried before this program's own. Each is
    // taken to have a value; when it is the last argument the error is set first and the apply
    // call skipped, so nothing is read past the end.
    if (relay::api::IsServicesOption(arg)) {
      std::string error;
      if (i + 1 >= argc) error = std::string(arg) + " needs a value";
      if (error.empty()) relay::api::ApplyServicesOption(arg, argv[static_cast<std::size_t>(++i)], options.services, error);
      if (!error.empty()) {
        std::cerr << "swishvale-relay: " << error << "\n";
        return false;
      }
      continue;
    }
    if (arg == "--foreground") {
      options.foreground = true;
      continue;
    }
    const bool takesValue =
        arg == "--port" || arg == "--bind" || arg == "--secret-file" || arg == "--data-dir" || arg == "--log-level" ||
        arg == "--spin-us" || arg == "--log-format" || arg == "--node-address";
    if (!takesValue) {
      std::cerr << "swishvale-relay: unknown option " << arg << "\n" << kUsage;
      return false;
    }
    if (i + 1 >= argc) {
      std::cerr << "swishvale-relay: " << arg << " needs a value\n";
      return false;
    }
    // The next argument is the value whatever it looks like: "--bind --port" binds to the text
    // "--port". The increment also keeps the loop from reading the value as an option.
    const std::string value = argv[static_cast<std::size_t>(++i)];
    if (arg == "--port") {
      unsigned port = 0;
      const auto parsed = std::from_chars(value.data(), value.data() + value.size(), port);
      // from_chars stops at the first character that is no digit, so the end pointer must be
      // checked too: "7778x" parses as 7778 but leaves the x over. An unsigned target also refuses
      // "-1".
      if (parsed.ec != std::errc{} || parsed.ptr != value.data() + value.size() || port > 65535) {
        std::cerr << "swishvale-relay: --port needs a number from 0 to 65535\n";
        return false;
      }
      options.port = static_cast<std::uint16_t>(port);
    } else if (arg == "--spin-us") {
      const auto parsed = std::from_chars(value.data(), value.data() + value.size(), options.spinMicros);
      if (parsed.ec != std::errc{} || parsed.ptr != value.data() + value.size() || options.spinMicros > 1'000'000) {
        std::cerr << "swishvale-relay: --spin-us needs a number of microseconds up to 1000000\n";
        return false;
      }
    } else if (arg == "--node-address") {
      if (!IsNodeAddress(value)) {
        std::cerr << "swishvale-relay: --node-address needs HOST:PORT\n";
        return false;
      }
      options.nodeAddress = value;
    } else if (arg == "--bind") {
      options.bind = value;
    } else if (arg == "--secret-file") {
      options.secretFile = std::filesystem::path(value);
    } else if (arg == "--data-dir") {
      options.dataDir = std::filesystem::path(value);
    } else if (arg == "--log-format") {
      if (value != "text" && value != "json") {
        std::cerr << "swishvale-relay: --log-format needs text or json\n";
        return false;
      }
      options.jsonLogs = value == "json";
    } else {
      options.level = spdlog::level::from_str(value);
      // spdlog answers "off" for a name it does not know, so that result counts as an error unless
      // the text really was "off".
      if (options.level == spdlog::level::off && value != "off") {
        std::cerr << "swishvale-relay: unknown log level " << value << "\n";
        return false;
      }
    }
  }
  exitCode = 0;
  return true;
}

// The options of the configuration file named by --config, then the command line's other options.
bool GatherArguments(int argc, char** argv, std::vector<std::string>& arguments) {
  // A working copy without the program name. Each --config pair is cut out of it, and what is left
  // goes after the arguments read from the files.
  std::vector<std::string> given(argv + 1, argv + argc);
  for (std::size_t i = 0; i < given.size(); ++i) {
    if (given[i] != "--config") continue;
    if (i + 1 >= given.size()) {
      std::cerr << "swishvale-relay: --config needs a value\n";
      return false;
    }
    std::string error;
    const auto fromFile = relay::ReadConfigArguments(given[i + 1], error);
    if (!fromFile) {
      std::cerr << "swishvale-relay: " << error << "\n";
      return false;
    }
    // Several --config options are read in the order given, so a later file wins over an earlier
    // one. Arguments that came from a file are not searched for a further --config here.
    arguments.insert(arguments.end(), fromFile->begin(), fromFile->end());
    given.erase(given.begin() + static_cast<std::ptrdiff_t>(i), given.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    // After the erase the next argument sits at i, so the loop's increment has to land there
    // again. With --config first, i wraps from 0 to the largest size_t and the increment brings it
    // back to 0, which is well defined for an unsigned type.
    --i;
  }
  arguments.insert(arguments.end(), given.begin(), given.end());
  return true;
}

// Positional: allocations, connections, then the server's counters. Used for the first publish
// before the services start and for the regular ones in main's loop.
relay::api::RelayFigures FiguresOf(const relay::RelayServer& server) {
  return {server.Service().AllocationCount(), server.Service().ConnectionCount(), server.Stats()};
}

// Detaches from the terminal: the parent returns false and exits, the child carries on.
bool Daemonize() {
  // Must run while the process has one thread, because fork carries only the calling thread into
  // the child. That is why main calls it before it makes the logger, the relay server or the
  // services.
  const pid_t pid = fork();
  if (pid < 0) return true;  // cannot detach: run attached rather than not at all
  if (pid > 0) {
    std::cout << "swishvale-relay: started in the background, pid " << pid << "\n";
    return false;
  }
  // A new session has no controlling terminal, so closing the one it was started from does not
  // hang up the child. The working directory is left alone, which keeps a relative --data-dir
  // valid.
  setsid();
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    // If the process began with a standard stream closed, open may have returned 0, 1 or 2 itself;
    // closing that would undo the redirection just made.
    if (null > STDERR_FILENO) close(null);
  }
  return true;
}

// Every open services connection is a file descriptor, and the usual soft limit (1,024) is below what
// the API holds open under slow clients; the hard limit is what the administrator allows.
void RaiseOpenFileLimit() {
  rlimit limit{};
  // Nothing to do when the soft limit already equals the hard one. For example, a soft limit of
  // 1,024 under a hard limit of 4,096 becomes 4,096; going beyond the hard limit would need
  // privileges.
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  const rlim_t before = limit.rlim_cur;
  limit.rlim_cur = limit.rlim_max;
  if (setrlimit(RLIMIT_NOFILE, &limit) != 0) {
    spdlog::warn("cannot raise the open file limit above {}", before);
    return;
  }
  spdlog::info("open file limit raised from {} to {}", before, limit.rlim_cur);
}

}  // namespace

// Exit status is 2 for a bad command line, 1 when the secret, the relay or an explicitly placed
// services API cannot be set up, and 0 otherwise. In the background the parent has already
// returned 0 by the time those later steps run, so their failures show only in relay.log.
int main(int argc, char** argv) {
  Options options;
  int exitCode = 0;
  std::vector<std::string> arguments;
  if (!GatherArguments(argc, argv, arguments)) return 2;
  if (!ParseOptions(arguments, options, exitCode)) return exitCode;
  const std::filesystem::path dataDir = options.dataDir.value_or(relay::DefaultRelayDataDirectory());

  if (!options.foreground) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (!Daemonize()) return 0;
  }
  // The file sink rolls over at 1 << 20 bytes (1 MiB) and keeps three older files beside the
  // current one, so the logs take about 4 MiB at most.
  std::shared_ptr<spdlog::logger> logger;
  if (options.foreground) {
    logger = std::make_shared<spdlog::logger>("relay", std::make_shared<spdlog::sinks::stdout_sink_mt>());
  } else {
    logger = std::make_shared<spdlog::logger>(
        "relay", std::make_shared<spdlog::sinks::rotating_file_sink_mt>((dataDir / "relay.log").string(), 1 << 20, 3));
  }
  if (options.jsonLogs) logger->set_formatter(std::make_unique<relay::JsonLogFormatter>());
  logger->set_level(options.level);
  // Lines at info and above reach the file or terminal at once; debug lines may wait in the buffer
  // until the next such line.
  logger->flush_on(spdlog::level::info);
  // The free spdlog functions used from here on write through this logger, so it has to be in
  // place before the secret is loaded and reported.
  spdlog::set_default_logger(logger);

  relay::SecretSettings secretSettings;
  secretSettings.secretFile = options.secretFile;
  // getenv returns null for a variable that is not set, so the value is assigned only when there
  // is one.
  if (const char* env = std::getenv(relay::kSecretEnvironmentVariable)) secretSettings.environmentValue = env;
  secretSettings.dataDirectory = dataDir;
  std::string error;
  const auto secret = relay::LoadSigningSecret(secretSettings, error);
  if (!secret) {
    spdlog::error("cannot load the signing secret: {}", error);
    return 1;
  }
  spdlog::info("signing secret from {}", secret->origin);
  // The test reads the wording of the origin, so a change to the text LoadSigningSecret reports
  // for a generated secret must be matched here. It only warns; the node still starts.
  if (options.services.redis && secret->origin.starts_with("generated")) {
    spdlog::warn("nodes that share Redis need one signing secret: give every node the same --secret-file, or a "
                 "player signed in at this node is a stranger at the others");
  }

  relay::RelayServerSettings settings;
  settings.bindAddress = options.bind;
  settings.port = options.port;
  settings.config.signingKey = secret->key;
  settings.spinAfterTraffic = std::chrono::microseconds(options.spinMicros);
  // Declared before the server because the settings carry a bare pointer to it: locals are
  // destroyed in reverse order, so the directory outlives the server that uses it.
  std::unique_ptr<relay::JoinCodeDirectory> directory;
  if (options.services.redis) {
    directory = std::make_unique<relay::JoinCodeDirectory>(*options.services.redis, options.nodeAddress);
    settings.directory = directory.get();
  }
  relay::RelayServer server(settings);
  if (!server.Start(error)) {
    spdlog::error("{}", error);
    return 1;
  }
  if (directory && options.nodeAddress.empty()) {
    directory->SetNodeAddress(options.bind + ":" + std::to_string(server.Port()));
  }
  if (directory) spdlog::info("join codes shared through redis://{}:{}; this node is {}", options.services.redis->host,
                              options.services.redis->port, directory->NodeAddress());
  // Written only once the relay has started, and by the child, so the number is that of the
  // process to signal.
  if (!options.foreground) {
    std::ofstream(dataDir / "relay.pid") << getpid() << "\n";
  }

  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // Writing to a connection whose other end has closed would otherwise end the whole process with
  // SIGPIPE; ignored, the write fails with EPIPE instead.
  signal(SIGPIPE, SIG_IGN);

  RaiseOpenFileLimit();
  options.services.http.bindAddress = options.bind;
  // Declared before the services so that it outlives them, and filled once before they start so
  // the first reader finds real figures.
  relay::api::NodeMetrics metrics;
  metrics.PublishRelay(FiguresOf(server));
  const auto services = relay::api::ServicesNode::Start(options.services, dataDir, secret->key, metrics, error);
  // An API port the administrator asked for must work, so failing to open it ends the program.
  if (!services && options.services.portGiven) {
    spdlog::error("{}", error);
    return 1;
  }
  // On its default port the API may be taken by another server on this machine: the relay runs on.
  if (!services) spdlog::error("{}; the relay runs without the services API", error);
  if (services) spdlog::info("services API on {}://{}:{}", services->Secure() ? "https" : "http", options.bind, services->Port());
  spdlog::info("listening on {}:{}", options.bind, server.Port());
  auto lastReport = std::chrono::steady_clock::now();
  auto lastPublish = lastReport;
  // An hour back is far beyond the longest spin allowed, one second, so the first turn does not
  // count as following traffic.
  auto lastTraffic = lastReport - std::chrono::hours(1);
  while (!stopRequested.load()) {
    const auto now = std::chrono::steady_clock::now();
    const bool spinning = now - lastTraffic < settings.spinAfterTraffic;
    if (server.ServiceOnce(std::chrono::milliseconds(spinning ? 0 : 5))) lastTraffic = now;
    // The published figures are refreshed four times a second rather than every turn, so a reader
    // may see values about a quarter of a second old.
    if (now - lastPublish >= std::chrono::milliseconds(250)) {
      lastPublish = now;
      metrics.PublishRelay(FiguresOf(server), now);
    }
    // The clock is read afresh because ServiceOnce may have waited since the turn's first reading.
    if (std::chrono::steady_clock::now() - lastReport >= std::chrono::seconds(60)) {
      lastReport = std::chrono::steady_clock::now();
      const auto& stats = server.Stats();
      spdlog::info("allocations {} connections {} forwarded {} packets ({} bytes), dropped {} oversized {} rate "
                   "{} malformed, {} sign-ins, {} failed joins",
                   server.Service().AllocationCount(), server.Service().ConnectionCount(), stats.packetsForwarded,
                   stats.bytesForwarded, stats.droppedOversized, stats.droppedRateLimited, stats.droppedMalformed,
                   stats.signIns, stats.failedJoins);
    }
  }
  spdlog::info("stopping");
  // The relay stops first; the services and the join code directory go when main returns. A pid
  // file that cannot be removed is ignored, as the error code is not looked at.
  server.Stop();
  if (!options.foreground) {
    std::error_code ec;
    std::filesystem::remove(dataDir / "relay.pid", ec);
  }
  spdlog::info("stopped");
  return 0;
}
