#include <gtest/gtest.h>

#include <fstream>

#include "relay/ConfigFile.hpp"
#include "support/TempDir.hpp"

namespace {

using Arguments = std::vector<std::string>;

std::optional<Arguments> Read(const std::string& text, std::string& error) {
  const testsupport::TempDir dir;
  const auto file = dir.path() / "relay.conf";
  std::ofstream(file) << text;
  return relay::ReadConfigArguments(file, error);
}

TEST(RelayConfigFile, EachLineStandsForItsCommandLineOption) {
  std::string error;
  const auto arguments = Read(
      "# a comment\n"
      "\n"
      "port = 7778\n"
      "  bind=0.0.0.0   # every interface\n"
      "foreground = yes\n"
      "metrics-access = any\r\n"
      "foreground = no\n",
      error);
  ASSERT_TRUE(arguments) << error;
  EXPECT_EQ(*arguments, (Arguments{"--port", "7778", "--bind", "0.0.0.0", "--foreground", "--metrics-access", "any"}));
}

TEST(RelayConfigFile, RefusesWhatIsNoOptionNamingTheLine) {
  const struct {
    const char* text;
    const char* says;
  } cases[] = {
      {"port 7778\n", "line 1: expected \"name = value\""},
      {"# fine\n--port = 1\n", "line 2: \"--port\" is not an option name"},
      {"Port = 1\n", "is not an option name"},
      {"config = /etc/other.conf\n", "cannot name another"},
      {"foreground = maybe\n", "foreground needs yes or no"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Read(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(relay::ReadConfigArguments("/nonexistent/relay.conf", error));
  EXPECT_NE(error.find("/nonexistent/relay.conf"), std::string::npos);
}

}  // namespace
