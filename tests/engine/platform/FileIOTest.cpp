/*
 * Checks file writing, moving aside, bounded reading and removal of old temporaries on real files,
 * then text conversion and the local clock. The file tests share a fixture that gives each an
 * empty folder of its own, so a count or listing of its entries shows what a call left behind.
 * Failed writes are made real by lowering the process's file-size limit for the length of a scope.
 * The text and clock tests need no folder.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/FileIO.hpp"
#include "engine/platform/TextEncoding.hpp"
#include "engine/platform/WallClock.hpp"

namespace {

namespace fs = std::filesystem;
using namespace engine::platform;

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps two runs at once apart, and the test's name keeps the tests of one run
    // apart. A process id can come round again, so whatever an earlier run left under the same
    // name is cleared first.
    folder_ = fs::temp_directory_path() / ("swish-fileio-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // Nothing can be deleted from a folder its owner may not write to, so the rights come back
    // before the removal.
    fs::permissions(folder_, fs::perms::owner_all);
    fs::remove_all(folder_);
  }
  fs::path folder_;
};

TEST_F(TempFolder, AtomicWriteReplacesWholeFileAndLeavesNoTemporaries) {
  const fs::path file = folder_ / "save.json";
  ASSERT_TRUE(WriteFileAtomically(file, "first version, quite long").ok);
  ASSERT_TRUE(WriteFileAtomically(file, "second").ok);
  EXPECT_EQ(ReadWholeFile(file).value(), "second");
  // One entry is save.json alone. A temporary left by either write would make it two.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator{}), 1);
}

// A file-size limit makes write() fail like a full disk, also for root.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, write() returns an error instead, so this must come before the limit is lowered.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    // Only the soft limit drops. The hard limit stays as it was, so the destructor can raise the
    // soft one again without special rights.
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  // A copy would put the saved limit and handler back a second time, perhaps after someone else
  // had changed them.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  // The limit goes back before the signal handler, so there is no moment with a low limit and a
  // deadly signal.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST_F(TempFolder, FailedWriteKeepsTheOldFileAndSaysWhy) {
  const fs::path file = folder_ / "save.json";
  ASSERT_TRUE(WriteFileAtomically(file, "good").ok);
  WriteResult result;
  {
    // The limit counts for every file this process writes, so the block ends before the checks
    // report anything. The record is 38 bytes long, against 8 allowed.
    const FileSizeLimit diskFull(8);
    result = WriteFileAtomically(file, "a much longer record that does not fit");
  }
  EXPECT_FALSE(result.ok);
  // Only the folder's path is looked for, so the message may name the target or a temporary beside
  // it.
  EXPECT_NE(result.error.find(folder_.string()), std::string::npos) << result.error;
  EXPECT_EQ(ReadWholeFile(file).value(), "good");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator{}), 1) << "the temporary file is removed";

  const WriteResult noFolder = WriteFileAtomically(folder_ / "missing" / "save.json", "x");
  EXPECT_FALSE(noFolder.ok);
}

TEST_F(TempFolder, MoveAsideNeverOverwrites) {
  const fs::path file = folder_ / "save.json";
  ASSERT_TRUE(WriteFileAtomically(file, "one").ok);
  const auto first = MoveAside(file, "20261223");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->filename(), "save.corrupt-20261223.json");
  ASSERT_TRUE(WriteFileAtomically(file, "two").ok);
  // The same stamp again, on purpose: the plain name is already taken by the first copy, so a
  // second one must be found. How it differs is left open.
  const auto second = MoveAside(file, "20261223");
  ASSERT_TRUE(second);
  EXPECT_NE(*first, *second);
  EXPECT_EQ(ReadWholeFile(*first).value(), "one");
  EXPECT_EQ(ReadWholeFile(*second).value(), "two");
  EXPECT_FALSE(fs::exists(file));
}

// What a save path can turn out to be: only a regular file within the limit is read, and nothing
// blocks or grows without bound.
TEST_F(TempFolder, ReadsRegularFilesWithinTheLimitOnlyAndNeverBlocks) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool readable;
    bool tailReadable;  // its last bytes can be read whatever its size
  };
  // The limit is 64 bytes in every case, so 64 can be read whole and 65 cannot. The tail of the
  // 65-byte file is still readable, as it is cut to the last 64.
  const std::vector<Case> cases = {
      {"a regular file", [](const fs::path& p) { std::ofstream(p) << "0123456789"; }, true, true},
      {"a symlink to a regular file", [this](const fs::path& p) {
         std::ofstream(folder_ / "real") << "0123456789";
         fs::create_symlink(folder_ / "real", p);
       }, true, true},
      {"exactly at the limit", [](const fs::path& p) { std::ofstream(p) << std::string(64, 'x'); }, true, true},
      {"over the limit", [](const fs::path& p) { std::ofstream(p) << std::string(65, 'x'); }, false, true},
      {"a symlink to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, false, false},
      {"a FIFO with no writer", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false, false},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, false, false},
      {"missing", [](const fs::path&) {}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = folder_ / "save.json";
    // remove_all does not follow links, so a link goes and its target stays. It also takes folders
    // and FIFOs, and a path that does not exist is no error.
    fs::remove_all(file);
    fs::remove_all(folder_ / "real");
    c.make(file);
    std::string error;
    const auto bytes = ReadWholeFile(file, &error, 64);
    EXPECT_EQ(bytes.has_value(), c.readable) << error;
    if (!c.readable) {
      EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    }
    const auto tail = ReadFileTail(file, 64, &error);
    EXPECT_EQ(tail.has_value(), c.tailReadable) << error;
    if (tail) {
      // A 10-byte file gives all 10 bytes, a 65-byte one gives 64.
      EXPECT_EQ(tail->bytes.size(), std::min<std::uintmax_t>(tail->fileSize, 64));
    }
  }
}

// A sparse file far over any read limit: only its end is read.
TEST_F(TempFolder, ReadsTheTailOfAFileOfAnySize) {
  const fs::path file = folder_ / "events.log";
  constexpr std::uintmax_t kHole = std::uintmax_t{64} << 20U;
  std::ofstream(file) << "oldest\n";
  // Growing the file fills it with zeros up to 64 MiB, mostly without using disk space where the
  // file system supports holes.
  fs::resize_file(file, kHole);
  // Append mode keeps the hole. Opening without it would cut the file back to nothing.
  std::ofstream(file, std::ios::app) << "\nnewest\n";
  // Eight bytes are exactly the last write: a newline, six letters and a newline.
  const auto tail = ReadFileTail(file, 8);
  ASSERT_TRUE(tail);
  EXPECT_EQ(tail->fileSize, kHole + 8);
  EXPECT_EQ(tail->bytes, "\nnewest\n");
}

TEST_F(TempFolder, RemovesOnlyOldTemporariesOfItsOwnTarget) {
  const fs::path target = folder_ / "Swishvale_PlayerData.json";
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
  const auto make = [&](const std::string& name, bool isOld) {
    std::ofstream(folder_ / name) << "partial";
    // The time is set after the stream has closed, as writing would make the file new again.
    if (isOld) fs::last_write_time(folder_ / name, old);
  };
  make(".Swishvale_PlayerData.json.tmp-a1B2c3", true);
  make(".Swishvale_PlayerData.json.tmp-Zz9yX8", true);
  make(".Swishvale_PlayerData.json.tmp-new123", false);     // a write in progress
  make(".Other.json.tmp-a1B2c3", true);                     // another file's
  make("Swishvale_PlayerData.json.tmp-a1B2c3", true);       // not a name the writer makes
  make(".Swishvale_PlayerData.json.tmp-a1B2c3d", true);
  make("Swishvale_PlayerData.json", true);
  // This name ends in six letters like a real temporary and is old enough, but it is a folder and
  // has to stay.
  fs::create_directory(folder_ / ".Swishvale_PlayerData.json.tmp-folder");
  fs::last_write_time(folder_ / ".Swishvale_PlayerData.json.tmp-folder", old);

  // Two go, the old ones with a six-character ending. The seven-character ending is left, and so
  // is the target itself, though it is just as old.
  EXPECT_EQ(RemoveStaleTemporaries(target, std::chrono::minutes(10)), 2);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder_)) left.push_back(entry.path().filename().string());
  // A directory is listed in no fixed order, so the names are sorted before the comparison.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".Other.json.tmp-a1B2c3", ".Swishvale_PlayerData.json.tmp-a1B2c3d",
                                            ".Swishvale_PlayerData.json.tmp-folder", ".Swishvale_PlayerData.json.tmp-new123",
                                            "Swishvale_PlayerData.json", "Swishvale_PlayerData.json.tmp-a1B2c3"}));
}

TEST(TextEncoding, RoundTripsEverySixteenBitSequence) {
  // Half a surrogate pair on its own is not valid UTF-16, yet it must come back unchanged. The
  // zero unit shows that the conversion goes by length and does not stop at a terminator.
  const std::u16string samples[] = {u"", u"plain", u"Caf\u00e9 \u30dc\u30fc\u30eb", u"\U0001F3C0 ball", std::u16string(1, char16_t{0xD800}),
                                    std::u16string{char16_t{0}, char16_t{0x7F}, char16_t{0xDC00}, u'x'}};
  for (const auto& sample : samples) EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(sample)), sample);
  EXPECT_EQ(Utf16ToUtf8(u"Caf\u00e9"), "Caf\xC3\xA9");
  // The literal is split because a hex escape takes in every hex digit that follows, and b is one.
  EXPECT_EQ(Utf8ToUtf16("a\xFF" "b"), u"a\uFFFDb") << "invalid bytes read as the replacement character";
}

TEST(WallClock, CountsFromYearOneInLocalTime) {
  // 2026 is about 639,000 days after 0001-01-01.
  const double days = static_cast<double>(LocalTicksNow()) / kTicksPerSecond / 86400.0;
  // The window runs from about 1999 to about 2054. A count from 1970 would give some tens of
  // thousands of days and fail.
  EXPECT_GT(days, 730'000.0);
  EXPECT_LT(days, 750'000.0);
}

}  // namespace
