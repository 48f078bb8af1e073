// Replays every file of a corpus folder through a fuzz harness's entry point, on a thread with a
// worker-sized stack: code that recurses once per level of its input must fail here, not only on a
// server's thread. The libFuzzer binaries run on the main thread; give them the same stack with
// `ulimit -s 256` in the shell that starts them.
#include <pthread.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

constexpr std::size_t kStackBytes = 256 * 1024;

struct Replay {
  const char* folder = nullptr;
  int count = 0;
};

void* ReplayAll(void* argument) {
  auto& replay = *static_cast<Replay*>(argument);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(replay.folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ++replay.count;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
    return 2;
  }
  Replay replay{.folder = argv[1]};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kStackBytes);
  pthread_t thread;
  const int started = pthread_create(&thread, &attributes, ReplayAll, &replay);
  pthread_attr_destroy(&attributes);
  if (started != 0 || pthread_join(thread, nullptr) != 0) {
    std::fprintf(stderr, "cannot start the replay thread\n");
    return 1;
  }
  if (replay.count == 0) {
    std::fprintf(stderr, "no corpus files in %s\n", argv[1]);
    return 1;
  }
  std::printf("%d passed, 0 failed\n", replay.count);
  return 0;
}
