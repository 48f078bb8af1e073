#pragma once
// The swishvale-relay program as a benchmark starts it: in the foreground on a free UDP port (and a
// free services port), its data in a fresh temporary folder, its standard output read until it has
// named its ports; and the process figures the relay benchmarks report.

#include <sys/types.h>

#include <optional>
#include <string>
#include <thread>

namespace bench {

struct RelayProgram {
  pid_t pid = -1;
  int port = 0;        // the relay's UDP port
  int httpPort = 0;    // the services API's port
  int logFd = -1;      // the rest of its standard output, for the caller to read or drain
  std::string dataDir;
};

// none when the program cannot be started or ends before naming both ports.
std::optional<RelayProgram> StartRelayProgram(const std::string& path, const std::string& folderPrefix);

// Reads and drops the rest of the log so the pipe never fills, closing it at the end.
std::thread DrainLog(int fd);

// User plus system CPU seconds the process has used so far.
double ProcessCpuSeconds(pid_t pid);

// Up to the hard limit: floods and slow clients hold many sockets.
void RaiseOpenFileLimit();

}  // namespace bench
