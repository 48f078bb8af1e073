#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <regex>
#include <sstream>

#include "relay/JsonLogFormatter.hpp"

namespace {

TEST(JsonLogFormatter, WritesOneParsableObjectALineWhateverTheMessageHolds) {
  std::ostringstream out;
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
  spdlog::logger logger("relay", sink);
  logger.set_formatter(std::make_unique<relay::JsonLogFormatter>());
  logger.warn("a \"quoted\" name, a back\\slash,\na second line and a bell \x07");
  logger.info("listening on {}:{}", "127.0.0.1", 7778);

  std::istringstream lines(out.str());
  std::vector<nlohmann::json> events;
  for (std::string line; std::getline(lines, line);) events.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(events.size(), 2u) << out.str();
  EXPECT_EQ(events[0]["level"], "warning");
  EXPECT_EQ(events[0]["logger"], "relay");
  EXPECT_EQ(events[0]["message"], "a \"quoted\" name, a back\\slash,\na second line and a bell \x07");
  EXPECT_EQ(events[1]["message"], "listening on 127.0.0.1:7778");
  EXPECT_TRUE(std::regex_match(events[1]["time"].get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
}

}  // namespace
