/*
 * Starts a relay as a child process with its standard output on a pipe, and reads that pipe until
 * both port numbers have appeared. The caller receives the child's pid, its ports, its data folder
 * and the pipe's read end. That descriptor can go to DrainLog, whose thread then owns and closes
 * it. The CPU reading works on a pid, while the file limit is raised for the calling process.
 */
#include "RelayProgram.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

namespace bench {

std::optional<RelayProgram> StartRelayProgram(const std::string& path, const std::string& folderPrefix) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  std::string dirTemplate = "/tmp/" + folderPrefix + "-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated buffer.
  std::vector<char> writable(dirTemplate.begin(), dirTemplate.end());
  writable.push_back('\0');
  if (mkdtemp(writable.data()) == nullptr) return std::nullopt;
  RelayProgram relay;
  relay.dataDir = writable.data();
  relay.pid = fork();
  if (relay.pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    execl(path.c_str(), path.c_str(), "--port", "0", "--http-port", "0", "--foreground", "--data-dir",
          relay.dataDir.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails; _exit leaves the stdio buffers copied from the parent
    // unflushed.
    _exit(127);
  }
  // While the parent held the write end open, read would never report the end of output after the
  // child had exited.
  close(fds[1]);
  const std::regex listening(R"(listening on 127\.0\.0\.1:(\d+))");
  const std::regex services(R"(services API on https?://127\.0\.0\.1:(\d+))");
  std::string output;
  std::smatch udp;
  std::smatch http;
  char buffer[256];
  // Both searches are repeated after an append, as the matches point into output and growing it
  // can invalidate them.
  while (!std::regex_search(output, udp, listening) || !std::regex_search(output, http, services)) {
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) {
      close(fds[0]);
      return std::nullopt;
    }
    output.append(buffer, static_cast<std::size_t>(n));
  }
  relay.port = std::stoi(udp[1]);
  relay.httpPort = std::stoi(http[1]);
  relay.logFd = fds[0];
  return relay;
}

std::thread DrainLog(int fd) {
  return std::thread([fd] {
    char sink[4096];
    while (read(fd, sink, sizeof sink) > 0) {
    }
    close(fd);
  });
}

double ProcessCpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto nameEnd = content.rfind(')');
  if (nameEnd == std::string::npos) return 0;
  std::istringstream fields(content.substr(nameEnd + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  // Counting starts at 3 because the first field after the name is the third.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void RaiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace bench
