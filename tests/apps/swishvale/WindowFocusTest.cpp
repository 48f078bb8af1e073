#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "support/ChildProcess.hpp"
#include "support/TempDir.hpp"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

std::optional<fs::path> OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const fs::path candidate = fs::path(folder) / program;
    std::error_code error;
    if (fs::is_regular_file(candidate, error)) return candidate;
  }
  return std::nullopt;
}

// An X server of its own on a display number it picks, so that tests running at once never meet.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const fs::path& xvfb)
      : server_({xvfb.string(), "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x1000x24"}) {
    if (const auto number = server_.ReadLine(std::chrono::seconds(20))) name_ = ":" + *number;
  }
  [[nodiscard]] const std::string& name() const { return name_; }

  // Runs xdotool on this display; its output, trimmed.
  std::string Xdotool(const std::string& arguments) const {
    const std::string command = "DISPLAY=" + name_ + " xdotool " + arguments + " 2>/dev/null";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      std::array<char, 256> chunk{};
      while (std::fgets(chunk.data(), chunk.size(), pipe) != nullptr) output += chunk.data();
      ::pclose(pipe);
    }
    while (!output.empty() && (output.back() == '\n' || output.back() == ' ')) output.pop_back();
    return output;
  }

 private:
  testsupport::ChildProcess server_;
  std::string name_;
};

Json Ask(testsupport::ChildProcess& game, const std::string& command) {
  const auto line = game.Ask(command);
  return line ? Json::parse(*line) : Json{{"error", "no answer to " + command}};
}

bool FormShowing(testsupport::ChildProcess& game) { return Ask(game, "state")["AdmobConsentManager"]["sdk"]["formShowing"] == true; }

// A click on a window in the background, as a window manager that gives focus on click delivers it:
// the window is focused and clicked at once. That first click counts, as it does on a focused window.
TEST(WindowFocus, TheClickThatFocusesTheWindowCounts) {
  const auto xvfb = OnPath("Xvfb");
  if (!xvfb || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool (scripts/packages.txt)";
  const VirtualDisplay display(*xvfb);
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  setenv("DISPLAY", display.name().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const testsupport::TempDir dir;
  testsupport::ChildProcess game({SWISHVALE_BINARY, "--console", "--data-dir", dir.path().string(), "--size", "540x960", "--window-at", "0,0"});
  ASSERT_TRUE(game.Started());
  // A windowed game drawn by a software renderer may take its time over the splash on a busy machine.
  ASSERT_TRUE(game.Send("step 240"));
  const auto booted = game.ReadLine(std::chrono::seconds(120));
  ASSERT_TRUE(booted && Json::parse(*booted)["ok"] == true);
  const std::string window = display.Xdotool("search --name Swishvale");
  const std::string root = display.Xdotool("search --maxdepth 0 ''");
  ASSERT_FALSE(window.empty());
  ASSERT_FALSE(root.empty());
  // The privacy form of a first start; its "Close" sits at the middle of the window, near the foot.
  const std::string closeButton = "270 783";

  struct Case {
    const char* name;
    bool focused;
  };
  for (const Case& c : {Case{"a focused window", true}, Case{"a window in the background", false}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(FormShowing(game));
    if (!c.focused) {
      display.Xdotool("windowfocus " + root);
      Ask(game, "step 2");
      ASSERT_NE(display.Xdotool("getwindowfocus"), window);
    }
    display.Xdotool("mousemove --window " + window + " " + closeButton);
    display.Xdotool(c.focused ? "click 1" : "windowfocus " + window + " click 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Ask(game, "step 3");
    EXPECT_FALSE(FormShowing(game)) << "the click pressed Close";
    ASSERT_EQ(Ask(game, "privacy")["formShowing"], true);
    Ask(game, "step 3");
  }
  EXPECT_EQ(Ask(game, "quit")["ok"], true);
  EXPECT_EQ(game.Wait(), 0);
}

}  // namespace
