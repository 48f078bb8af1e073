#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/ChildProcess.hpp"
#include "support/TempDir.hpp"

namespace {

using namespace std::chrono_literals;

// Orphans are handed to this process instead of init, so a test can see how they ended.
class OrphansComeHere : public ::testing::Test {
 protected:
  void SetUp() override { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
  void TearDown() override { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }

  // True once the process has ended within a few seconds; kills it otherwise, so nothing lingers.
  static bool EndsSoon(pid_t pid) {
    for (int i = 0; i < 300; ++i) {
      if (::waitpid(pid, nullptr, WNOHANG) == pid) return true;
      std::this_thread::sleep_for(10ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return false;
  }
};

TEST_F(OrphansComeHere, AKilledTestTakesItsProgramsWithItAndItsFolderGoesAtTheNextStart) {
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t test = ::fork();
  if (test == 0) {
    // A test killed mid-way, as a time-out kills it: no destructor runs.
    const testsupport::TempDir dir;
    const testsupport::ChildProcess program({"/bin/sleep", "60"});
    const pid_t pid = program.Pid();
    if (::write(report[1], &pid, sizeof pid) == sizeof pid) ::kill(::getpid(), SIGKILL);
    ::_exit(1);
  }
  ::close(report[1]);
  pid_t program = 0;
  ASSERT_EQ(::read(report[0], &program, sizeof program), static_cast<ssize_t>(sizeof program));
  ::close(report[0]);
  ::waitpid(test, nullptr, 0);

  EXPECT_TRUE(EndsSoon(program)) << "the program outlived the test that started it";
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const auto left = std::filesystem::temp_directory_path() / ("swish-" + std::to_string(test) + "-" +
                                                              info->test_suite_name() + "." + info->name());
  // Any test starting meanwhile may have removed it already; by the next folder's creation it is gone.
  const testsupport::TempDir next;
  EXPECT_FALSE(std::filesystem::exists(left)) << "a dead test's folder is left behind";
  EXPECT_TRUE(std::filesystem::exists(next.path()));
}

TEST_F(OrphansComeHere, EndingAProgramEndsWhatItStarted) {
  pid_t helper = 0;
  {
    testsupport::ChildProcess shell({"/bin/sh", "-c", "sleep 60 & echo $!; wait"});
    const auto line = shell.ReadLine(5s);
    ASSERT_TRUE(line);
    helper = std::stoi(*line);
  }
  EXPECT_TRUE(EndsSoon(helper)) << "the program's own child outlived it";
}

}  // namespace
