// Replays every file of a corpus folder through a fuzz harness's entry point. Given a stack size in KB,
// it replays them on a thread with that stack: a server's worker has far less than a main thread's
// 8 MB, and code that recurses once per level of its input must fail here, not only there. (Harnesses
// that keep a world in a static replay on the main thread: a world must be destroyed where it was made.)
// The libFuzzer binaries run on the main thread; give them a small stack with `ulimit -s 256` in the
// shell that starts them.
#include <pthread.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Defined by the harness linked with this main, one harness to a program.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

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

bool ReplayOnStack(Replay& replay, std::size_t stackBytes) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  pthread_t thread;
  const bool started = pthread_attr_setstacksize(&attributes, stackBytes) == 0 &&
                       pthread_create(&thread, &attributes, ReplayAll, &replay) == 0;
  pthread_attr_destroy(&attributes);
  return started && pthread_join(thread, nullptr) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t stackKb = 0;
  const bool stackGiven = argc == 3;
  if ((argc != 2 && !stackGiven) ||
      (stackGiven && std::from_chars(argv[2], argv[2] + std::strlen(argv[2]), stackKb).ec != std::errc{})) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER [STACK_KB]\n", argv[0]);
    return 2;
  }
  Replay replay{.folder = argv[1]};
  if (!stackGiven) {
    ReplayAll(&replay);
  } else if (!ReplayOnStack(replay, stackKb * 1024)) {
    std::fprintf(stderr, "cannot start a replay thread with a stack of %zu KB\n", stackKb);
    return 1;
  }
  if (replay.count == 0) {
    std::fprintf(stderr, "no corpus files in %s\n", argv[1]);
    return 1;
  }
  std::printf("%d passed, 0 failed\n", replay.count);
  return 0;
}
