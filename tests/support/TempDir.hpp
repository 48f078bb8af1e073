#pragma once
// A fresh folder per test, removed afterwards. A test process that was killed leaves its folders
// behind, so each new folder first removes those of test processes that no longer run.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace testsupport {

class TempDir {
 public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            (std::string(kPrefix) + std::to_string(::getpid()) + "-" +
             (info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "dir"));
    RemoveOrphans();
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

  // Folders named "swish-PID-..." whose process is gone.
  static void RemoveOrphans() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), error)) {
      const std::string name = entry.path().filename().string();
      if (!name.starts_with(kPrefix)) continue;
      const std::string_view rest = std::string_view(name).substr(kPrefix.size());
      pid_t owner = 0;
      const auto [end, parsed] = std::from_chars(rest.data(), rest.data() + rest.size(), owner);
      if (parsed != std::errc{} || end == rest.data() || *end != '-' || owner <= 0) continue;
      if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
      std::filesystem::remove_all(entry.path(), error);
    }
  }

 private:
  static constexpr std::string_view kPrefix = "swish-";
  std::filesystem::path path_;
};

}  // namespace testsupport
